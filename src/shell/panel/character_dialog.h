// The per-character dialog: size and speed factors of one character, modal inside the panel
// over the dimmed window. However it closes, the record is saved and broadcast.
#pragma once

#include "panel/panel_context.h"
#include "panel/settings_editor.h"

#include <QWidget>

#include <string>

class QFrame;

namespace trundle::panel {

class SliderRow;

class CharacterDialog : public QWidget {
  public:
    // Opens over `window` at once; it deletes itself when closed.
    static CharacterDialog* open(PanelContext& ctx, QWidget* window, const std::string& id,
                                 const std::string& name);
    ~CharacterDialog() override;

    QFrame* box() const { return box_; }
    SliderRow* sizeRow() const { return size_; }
    SliderRow* speedRow() const { return speed_; }
    void finish();

  protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool focusNextPrevChild(bool next) override;

  private:
    CharacterDialog(PanelContext& ctx, QWidget* window, std::string id, const std::string& name);
    void fill();
    void place();

    PanelContext& ctx_;
    SettingsEditor editor_;
    std::string id_;
    QString name_;
    QFrame* box_ = nullptr;
    SliderRow* size_ = nullptr;
    SliderRow* speed_ = nullptr;
    bool closed_ = false;
};

}  // namespace trundle::panel
