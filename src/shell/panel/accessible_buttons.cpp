/*
 * Gives buttons with certain object names an accessibility interface that reports their checked
 * state as selected, pressed or expanded. Qt asks factory for an interface when it needs one; the
 * object name picks the Kind, which fixes the role and the state flags. Qt keeps the interfaces it
 * gets, so a button named later has to go through refreshAccessible.
 */
#include "shell/panel/accessible_buttons.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

namespace trundle::panel {

namespace {

enum class Kind { Page, Language, Question };

class StateButton : public QAccessibleWidget {
  public:
    StateButton(QWidget* w, Kind kind)
        : QAccessibleWidget(w, kind == Kind::Page ? QAccessible::PageTab : QAccessible::Button),
          kind_(kind) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            QString name = widget()->accessibleName();
            // An explicit accessible name wins; the visible text is the fallback.
            return name.isEmpty() ? button()->text() : name;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        bool on = button()->isChecked();
        switch (kind_) {
            case Kind::Page:
                s.selectable = true;
                s.selected = on;
                break;
            case Kind::Language:
                s.pressed = on;
                break;
            case Kind::Question:
                s.expandable = true;
                s.expanded = on;
                s.collapsed = !on;
                break;
        }
        return s;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (name == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }

  private:
    // The cast holds because factory creates this class only for objects that passed its
    // QAbstractButton test.
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
    Kind kind_;
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* b = qobject_cast<QAbstractButton*>(object);
    if (!b) return nullptr;
    const QString name = b->objectName();
    if (name == "navButton") return new StateButton(b, Kind::Page);
    if (name == "langButton") return new StateButton(b, Kind::Language);
    if (name == "faqQuestion") return new StateButton(b, Kind::Question);
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

}  // namespace

void refreshAccessible(QObject* button) {
    installAccessibleButtons();
    if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(button)) {
        // An interface that is already ours is kept, so repeated calls cost little.
        if (!dynamic_cast<StateButton*>(i))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
    }
}

void installAccessibleButtons() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

}  // namespace trundle::panel
