// Stand-in for the settings view (replaced by the settings view's own work): the theme list.
#include "shell/panel/view_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace trundle::panel {

namespace {

class SettingsPage : public ViewPage {
  public:
    explicit SettingsPage(PageContext& ctx) : ctx_(ctx) {}

    QString build(QWidget& body) override {
        auto* col = new QVBoxLayout(&body);
        col->setContentsMargins(0, 0, 8, 0);
        auto* heading = new QLabel(ctx_.t("set.themes"));
        heading->setObjectName("sectionTitle");
        col->addWidget(heading);
        auto* grid = new QGridLayout();
        int i = 0;
        for (const char* name : theme::THEMES) {
            std::string key = std::string("theme.") + name;
            auto* b = new QPushButton(ctx_.t(key.c_str()));
            b->setCheckable(true);
            b->setChecked(ctx_.logic.shownTheme() == name);
            b->setAccessibleName(b->text());
            std::string n = name;
            QObject::connect(b, &QPushButton::clicked, b, [this, n] { ctx_.logic.applyTheme(n); });
            grid->addWidget(b, i / 3, i % 3);
            ++i;
        }
        col->addLayout(grid);
        col->addStretch();
        return ctx_.t("set.title");
    }

  private:
    PageContext& ctx_;
};

}  // namespace

std::unique_ptr<ViewPage> makeSettingsPage(PageContext& ctx) {
    return std::make_unique<SettingsPage>(ctx);
}

}  // namespace trundle::panel
