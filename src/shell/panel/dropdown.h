// The drop-down list of the settings rows: a button with the chosen option's text and a
// chevron; the list opens over the window and is driven from the keyboard alone.
#pragma once

#include "panel/settings_rules.h"

#include <QPointer>
#include <QPushButton>

#include <functional>
#include <vector>

#include <QFrame>

namespace trundle::panel {

class Dropdown : public QPushButton {
  public:
    explicit Dropdown(QWidget* parent = nullptr);
    ~Dropdown() override;

    void setOptions(std::vector<Choice> options);
    const std::vector<Choice>& options() const { return options_; }
    // Shows `value`'s text (the first option's when it is none of them).
    void setValue(const std::string& value);
    const std::string& value() const { return value_; }
    // Called with the chosen option's value after the list closed.
    std::function<void(const std::string&)> onChosen;

    bool isOpen() const { return list_ != nullptr; }
    QFrame* list() const { return qobject_cast<QFrame*>(list_.data()); }
    void openList();
    // Closes without a choice; `refocus` puts the focus back on the button.
    void closeList(bool refocus);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void choose(int index);
    void focusOption(int index);
    int focusedOption() const;
    void updateText();

    std::vector<Choice> options_;
    std::string value_;
    // Held as a widget: while its parent deletes it, the list is no longer a QFrame, and the
    // application-wide filter below still sees events then.
    QPointer<QWidget> list_;
    std::vector<QPushButton*> rows_;
};

}  // namespace trundle::panel
