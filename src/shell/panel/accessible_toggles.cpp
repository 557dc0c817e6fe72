/*
 * Presents Switch and ThemeSwatch objects to assistive technology as a check box and a radio
 * button whose toggle and press actions both end in click(). The concrete type picks the role in
 * factory. The checked state is read from the button at each query, so there is no copy to keep in
 * step.
 */
#include "shell/panel/accessible_toggles.h"

#include "shell/panel/setting_rows.h"
#include "shell/panel/theme_swatch.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

namespace trundle::panel {

namespace {

class ClickToggle : public QAccessibleWidget {
  public:
    ClickToggle(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            QString name = widget()->accessibleName();
            return name.isEmpty() ? button()->text() : name;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }

    QStringList actionNames() const override {
        return QStringList{toggleAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (name == toggleAction() || name == pressAction()) {
            // A disabled control ignores the action here; it is not passed on to the base class.
            if (widget()->isEnabled()) button()->click();
        } else {
            QAccessibleWidget::doAction(name);
        }
    }

  private:
    // This relies on both types accepted by factory being QAbstractButtons.
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* s = dynamic_cast<Switch*>(object)) return new ClickToggle(s, QAccessible::CheckBox);
    if (auto* t = dynamic_cast<ThemeSwatch*>(object))
        return new ClickToggle(t, QAccessible::RadioButton);
    // Null leaves other objects to the remaining factories.
    return nullptr;
}

}  // namespace

void installAccessibleToggles() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

}  // namespace trundle::panel
