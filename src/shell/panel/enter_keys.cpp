#include "shell/panel/enter_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace trundle::panel {

EnterPresses::EnterPresses(QWidget& window) : window_(window) {
    // Key presses go to the focused widget, which the panel makes and remakes on every
    // render; the application sees them all first.
    qApp->installEventFilter(this);
}

EnterPresses::~EnterPresses() {
    qApp->removeEventFilter(this);
}

bool EnterPresses::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || button->window() != &window_ || !button->isEnabled() || !button->hasFocus())
        return false;
    if (!key->isAutoRepeat()) button->animateClick();
    return true;
}

}  // namespace trundle::panel
