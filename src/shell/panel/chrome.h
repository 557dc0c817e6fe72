// The panel's chrome: the top bar (brand, credit, link pills, note, window buttons), the rail
// (navigation, favourites box, language switch) and the dock (status dot and text, pause,
// remove all). Built from the logic and the theme; rebuilt whole on a language or theme change.
#pragma once

#include "panel/panel_logic.h"
#include "shell/panel/icons.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace trundle::panel {

class FavoritesBox;

// Pressing here and moving moves the undecorated window.
class DragHandle : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void mousePressEvent(QMouseEvent* e) override;
};

class TopBar : public QWidget {
  public:
    TopBar(PanelLogic& logic, const theme::Tokens& t, const Icons& icons, QWidget* window);
    // At 980 px or less the pills show only their symbols; at 900 or less the note hides.
    void applyWidth(int windowWidth);
    void setMaximized(bool maximized);

    QPushButton* youtube = nullptr;
    QPushButton* kofi = nullptr;
    QLabel* note = nullptr;
    QPushButton* maximize = nullptr;

  private:
    PanelLogic& logic_;
    const theme::Tokens& tokens_;
    const Icons& icons_;
    QWidget* window_;
};

class Rail : public QWidget {
  public:
    Rail(PanelLogic& logic, const theme::Tokens& t, const Icons& icons);
    // The current page's button (none on the welcome pages).
    void setCurrent(const std::string& view);
    QPushButton* navButton(const std::string& view) const;
    // The favourites box, filled by the characters view's logic.
    FavoritesBox* favorites() const { return favorites_; }

    std::vector<QPushButton*> nav;
    QPushButton* langEs = nullptr;
    QPushButton* langEn = nullptr;

  private:
    FavoritesBox* favorites_ = nullptr;
};

class Dock : public QWidget {
  public:
    Dock(PanelLogic& logic, const theme::Tokens& t, const Icons& icons);
    void showStatus(const StatusLine& s);

    QLabel* text = nullptr;
    QPushButton* pause = nullptr;
    QPushButton* removeAll = nullptr;

  private:
    class Dot;
    PanelLogic& logic_;
    const theme::Tokens& tokens_;
    const Icons& icons_;
    Dot* dot_ = nullptr;
    bool paused_ = false;
};

}  // namespace trundle::panel
