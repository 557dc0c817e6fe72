// The help view: hero with the way back to the welcome pages and the folder button, the first
// steps, the shortcuts and gestures, the questions and answers, and the folder section.
#include "shell/panel/accessible_buttons.h"
#include "shell/panel/illustrations.h"
#include "shell/panel/view_page.h"
#include "shell/themes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace trundle::panel {

// faq() counts from 1 to this number and builds the keys "faq.q1" to "faq.q18" and "faq.a1" to
// "faq.a18" from it. A new question needs both texts and a higher count here, or it stays off the
// page.
inline constexpr int FAQ_COUNT = 18;

namespace {

// A line has either keys or a gesture name. shortcuts() looks only at whether keys is empty, and
// then reads gestureKey, so a line without keys must have one. The caps are shown as written here,
// while the other two fields are text keys that go through ctx_.t().
struct ShortcutLine {
    std::vector<const char*> keys;  // key caps joined by "+", or none
    const char* gestureKey;         // a gesture name when there are no keys
    const char* descriptionKey;
};

// Built on the first call and kept, so the returned reference stays valid. The order here is the
// order on the page.
const std::vector<ShortcutLine>& shortcutLines() {
    static const std::vector<ShortcutLine> lines = {
        {{"Ctrl", "Alt", "P"}, nullptr, "sc.pause"},
        {{"Ctrl", "Alt", "H"}, nullptr, "sc.hide"},
        {{}, "sc.rightChar", "sc.rightCharT"},
        {{}, "sc.click", "sc.clickT"},
        {{}, "sc.grab", "sc.grabT"},
        {{}, "sc.trayLeft", "sc.trayLeftT"},
        {{}, "sc.trayRight", "sc.trayRightT"},
        {{}, "sc.drag", "sc.dragT"},
    };
    return lines;
}

// Returns a label without a parent. The layout it is added to gives it one, so every caller must
// add it to a layout or own it.
QLabel* wrapped(const QString& text, const char* objectName = nullptr) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    if (objectName) l->setObjectName(objectName);
    return l;
}

class HelpPage : public ViewPage {
  public:
    // Keeps a reference, so the context must live as long as the page. The button handlers below
    // capture the page itself, so the page in turn must stay while its widgets can still send
    // signals.
    explicit HelpPage(PageContext& ctx) : ctx_(ctx) {}

    // Fills the empty body from top to bottom and returns the title for the caller to show. The
    // layout belongs to the body, so everything added to it is deleted with the body.
    QString build(QWidget& body) override {
        auto* col = new QVBoxLayout(&body);
        col->setContentsMargins(0, 0, 16, 10);
        col->setSpacing(12);
        hero(*col);
        steps(*col);
        shortcuts(*col);
        faq(*col);
        section(*col, "hlp.folder");
        col->addWidget(wrapped(ctx_.t("hlp.folderText"), "muted"));
        col->addStretch();
        // Runs last because it finds only the buttons that are already children of the body. A
        // button added after this line would keep the plain arrow cursor.
        for (auto* b : body.findChildren<QPushButton*>()) b->setCursor(Qt::PointingHandCursor);
        return ctx_.t("help.title");
    }

  private:
    QColor color(const theme::Rgba& c) const { return toQColor(c); }

    void section(QVBoxLayout& col, const char* key) {
        auto* l = new QLabel(ctx_.t(key));
        l->setObjectName("sectionTitle");
        l->setAccessibleName(l->text());
        col.addWidget(l);
    }

    void hero(QVBoxLayout& col) {
        auto* card = new QFrame();
        card->setObjectName("card");
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(16, 12, 18, 14);
        auto* picture = new IllustrationView(Illustration::Welcome, ctx_.tokens, ctx_.t("ill.welcome"));
        picture->setFixedSize(230, 170);
        row->addWidget(picture);
        auto* text = new QVBoxLayout();
        text->setSpacing(8);
        text->addStretch();
        text->addWidget(wrapped(ctx_.t("hlp.heroTitle"), "heroTitle"));
        text->addWidget(wrapped(ctx_.t("hlp.heroText"), "muted"));
        auto* buttons = new QHBoxLayout();
        auto* again = new QPushButton(ctx_.t("help.welcomeAgain"));
        again->setObjectName("primary");
        again->setAccessibleName(again->text());
        // The button is also the receiver, so the connection ends when the button is deleted.
        QObject::connect(again, &QPushButton::clicked, again,
                         [this] { ctx_.logic.showWelcomeAgain(); });
        auto* folder = new QPushButton(ctx_.icons.icon("folder", color(ctx_.tokens.text)),
                                       ctx_.t("help.openFolder"));
        folder->setAccessibleName(folder->text());
        folder->setIconSize(QSize(18, 18));
        QObject::connect(folder, &QPushButton::clicked, folder,
                         [this] { ctx_.logic.openCharactersFolder(); });
        buttons->addWidget(again);
        buttons->addWidget(folder);
        buttons->addStretch();
        text->addLayout(buttons);
        text->addStretch();
        // Adding the nested layout to the card's row gives its labels and buttons their parent,
        // and the stretch of 1 hands them the width the fixed picture leaves.
        row->addLayout(text, 1);
        col.addWidget(card);
    }

    void steps(QVBoxLayout& col) {
        section(col, "hlp.start");
        for (int i = 1; i <= 4; ++i) {
            auto* row = new QHBoxLayout();
            row->setSpacing(12);
            auto* number = new QLabel(QString::number(i));
            number->setObjectName("stepNumber");
            number->setAlignment(Qt::AlignCenter);
            row->addWidget(number, 0, Qt::AlignTop);
            auto* text = new QVBoxLayout();
            text->setSpacing(2);
            // Step 2 takes its title from "hlp.s2t" and its text from "hlp.s2". The strings are
            // named variables so that the pointers from c_str() stay valid during the calls to
            // t().
            std::string t = "hlp.s" + std::to_string(i) + "t", d = "hlp.s" + std::to_string(i);
            auto* title = wrapped(ctx_.t(t.c_str()));
            title->setStyleSheet("font-weight: 600;");
            text->addWidget(title);
            text->addWidget(wrapped(ctx_.t(d.c_str()), "muted"));
            row->addLayout(text, 1);
            col.addLayout(row);
        }
    }

    void shortcuts(QVBoxLayout& col) {
        section(col, "hlp.keys");
        auto* card = new QFrame();
        card->setObjectName("card");
        auto* list = new QVBoxLayout(card);
        list->setContentsMargins(14, 10, 14, 10);
        list->setSpacing(8);
        for (const auto& line : shortcutLines()) {
            auto* row = new QHBoxLayout();
            auto* left = new QWidget();
            // The same width for each line makes the descriptions start in one column, whatever
            // the number of caps.
            left->setFixedWidth(230);
            auto* caps = new QHBoxLayout(left);
            caps->setContentsMargins(0, 0, 0, 0);
            caps->setSpacing(4);
            QString spoken;
            if (line.keys.empty()) {
                auto* g = new QLabel(ctx_.t(line.gestureKey));
                g->setStyleSheet("font-weight: 600;");
                caps->addWidget(g);
                spoken = g->text();
            } else {
                // For Ctrl, Alt and P this adds five labels, three caps with two plus signs
                // between them, and gathers "Ctrl+Alt+P" in spoken.
                for (std::size_t k = 0; k < line.keys.size(); ++k) {
                    if (k) caps->addWidget(new QLabel("+"));
                    auto* cap = new QLabel(line.keys[k]);
                    cap->setObjectName("keyCap");
                    caps->addWidget(cap);
                    spoken += (k ? "+" : "") + QString(line.keys[k]);
                }
            }
            caps->addStretch();
            // The name goes on the container, so the whole combination can be read as one phrase
            // instead of cap by cap.
            left->setAccessibleName(spoken);
            row->addWidget(left);
            row->addWidget(wrapped(ctx_.t(line.descriptionKey)), 1);
            list->addLayout(row);
        }
        col.addWidget(card);
    }

    // Each question is a card with a checkable button above its answer. The button's checked state
    // is the open state, and several answers can be open at once.
    void faq(QVBoxLayout& col) {
        section(col, "hlp.faq");
        for (int i = 1; i <= FAQ_COUNT; ++i) {
            std::string q = "faq.q" + std::to_string(i), a = "faq.a" + std::to_string(i);
            auto* item = new QFrame();
            item->setObjectName("card");
            auto* box = new QVBoxLayout(item);
            box->setContentsMargins(4, 2, 4, 2);
            box->setSpacing(0);
            // The number is filled in first and the text last, so a percent sign followed by a
            // digit in the question is not taken for a placeholder.
            QString question = QString("%1. %2").arg(i).arg(ctx_.t(q.c_str()));
            auto* summary = new QPushButton(question);
            summary->setObjectName("faqQuestion");
            summary->setCheckable(true);
            refreshAccessible(summary);
            summary->setAccessibleName(question);
            summary->setIcon(ctx_.icons.icon("chevron", color(ctx_.tokens.muted)));
            summary->setLayoutDirection(Qt::RightToLeft);  // the chevron at the far end
            summary->setStyleSheet("text-align: right;");  // reads as left in right-to-left
            auto* answer = wrapped(ctx_.t(a.c_str()), "faqAnswer");
            answer->setLayoutDirection(Qt::LeftToRight);
            // Hidden explicitly, so that showing the page does not show the answer along with its
            // parent.
            answer->setVisible(false);
            // Both widgets sit in the same card and are deleted together, so the captured pointers
            // are good whenever the signal arrives. The icon is made anew on each toggle: a minus
            // when open, the chevron when closed.
            QObject::connect(summary, &QPushButton::toggled, answer, [this, summary, answer](bool open) {
                answer->setVisible(open);
                summary->setIcon(ctx_.icons.icon(open ? "minus" : "chevron",
                                                 color(ctx_.tokens.muted)));
            });
            box->addWidget(summary);
            box->addWidget(answer);
            col.addWidget(item);
        }
    }

    PageContext& ctx_;
};

}  // namespace

std::unique_ptr<ViewPage> makeHelpPage(PageContext& ctx) {
    return std::make_unique<HelpPage>(ctx);
}

}  // namespace trundle::panel
