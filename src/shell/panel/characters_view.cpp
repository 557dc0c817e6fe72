// Stand-in for the characters view (replaced by the characters view's own work): the list of
// characters with an add button each, and the dock.
#include "model/events.h"
#include "shell/panel/view_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace trundle::panel {

namespace {

// One row per character, made from the state as it stands when build() runs; the rows are not
// refreshed afterwards. The page calls no character code itself: a click emits an event with the
// id on the logic's bus.
class CharactersPage : public ViewPage {
  public:
    explicit CharactersPage(PageContext& ctx) : ctx_(ctx) {}

    QString build(QWidget& body) override {
        auto* col = new QVBoxLayout(&body);
        col->setContentsMargins(0, 0, 8, 0);
        col->setSpacing(8);
        for (const auto& c : ctx_.logic.state().characters) {
            auto* card = new QFrame();
            card->setObjectName("card");
            auto* row = new QHBoxLayout(card);
            row->setContentsMargins(14, 10, 10, 10);
            row->addWidget(new QLabel(QString::fromStdString(c.name)), 1);
            // The same text, with the character's name filled in, is both the label and the
            // accessible name, so the buttons can be told apart when read aloud.
            QString add = ctx_.t("chars.addAnother", {{"name", c.name}});
            auto* b = new QPushButton(ctx_.icons.icon("plus", toQColor(ctx_.tokens.text)), add);
            b->setAccessibleName(add);
            // Copied because the click comes long after the loop variable is gone.
            std::string id = c.id;
            QObject::connect(b, &QPushButton::clicked, b,
                             [this, id] { ctx_.logic.bus().emit(events::ADD, id); });
            row->addWidget(b);
            col->addWidget(card);
        }
        // Takes the spare height, so a short list stays at the top.
        col->addStretch();
        return ctx_.t("chars.title");
    }
    bool showsDock() const override { return true; }

  private:
    static QColor toQColor(const theme::Rgba& c) { return QColor(c.r, c.g, c.b, c.a); }
    PageContext& ctx_;
};

}  // namespace

std::unique_ptr<ViewPage> makeCharactersPage(PageContext& ctx) {
    return std::make_unique<CharactersPage>(ctx);
}

}  // namespace trundle::panel
