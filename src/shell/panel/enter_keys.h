// Enter and Return press the focused button, as Space does. Qt leaves that to dialogs'
// default buttons; in the panel every button, check box and switch answers both keys.
#pragma once

#include <QObject>

class QWidget;

namespace trundle::panel {

class EnterPresses : public QObject {
  public:
    // Watches key presses for the widgets of `window` only.
    explicit EnterPresses(QWidget& window);
    ~EnterPresses() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget& window_;
};

}  // namespace trundle::panel
