// The four welcome pages: illustration, title, text, the step dots and the buttons.
#include "shell/panel/illustrations.h"
#include "shell/panel/view_page.h"
#include "shell/themes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace trundle::panel {

namespace {

// Holds catalogue keys, not text: build() looks them up each time, so a fresh page follows the
// current language.
struct WelcomeText {
    Illustration picture;
    const char* pictureKey;
    const char* titleKey;
    const char* textKey;
};
// Indexed by the logic's step, so the order here is the order of the pages.
constexpr WelcomeText PAGES[WELCOME_PAGES] = {
    {Illustration::Welcome, "ill.welcome", "wel.1t", "wel.1"},
    {Illustration::Import, "ill.import", "wel.2t", "wel.2"},
    {Illustration::Themes, "ill.themes", "wel.3t", "wel.3"},
    {Illustration::Tray, "ill.tray", "wel.4t", "wel.4"},
};

// Four dots, the current one drawn wide.
class StepDots : public QWidget {
  public:
    StepDots(int current, const theme::Tokens& t, const QString& name) : current_(current), t_(t) {
        // Four dots of 10, three gaps of 8, and the 14 by which the current dot (24) is wider: 78.
        // The count is written out here while painting loops to WELCOME_PAGES, so the two must
        // change together.
        setFixedSize(4 * 10 + 3 * 8 + 14, 12);
        setAccessibleName(name);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        double x = 0;
        // With current_ at 1 the dots start at 0, 18, 50 and 68, and the last ends at 78, the full
        // width.
        for (int i = 0; i < WELCOME_PAGES; ++i) {
            bool on = i == current_;
            double w = on ? 24 : 10;
            p.setBrush(toQColor(on ? t_.accentStrong : t_.hairline));
            // An accent with any transparency leaves accentStrong in place.
            if (on && t_.accent.a == 255) p.setBrush(toQColor(t_.accent));
            p.drawRoundedRect(QRectF(x, 1, w, 10), 5, 5);
            x += w + 8;
        }
    }

  private:
    int current_;
    // Held by reference, so the tokens must outlive the widget.
    const theme::Tokens& t_;
};

// Shows one step and never moves itself: the buttons only call the logic, which holds the step
// that the next build() reads.
class WelcomePage : public ViewPage {
  public:
    explicit WelcomePage(PageContext& ctx) : ctx_(ctx) {}

    QString build(QWidget& body) override {
        // Keeps the table index in range: a step of 7 shows the last page, -1 the first.
        int step = std::clamp(ctx_.logic.state().step, 0, WELCOME_PAGES - 1);
        const WelcomeText& page = PAGES[step];
        const theme::Tokens& t = ctx_.tokens;
        auto* col = new QVBoxLayout(&body);
        col->setContentsMargins(40, 10, 40, 10);
        col->setSpacing(16);
        // Paired with the stretch at the end, this centres the content vertically.
        col->addStretch(1);
        col->addWidget(new IllustrationView(page.picture, t, ctx_.t(page.pictureKey),
                                            ctx_.t("ill.trayText")));
        title_ = new QLabel(ctx_.t(page.titleKey));
        title_->setObjectName("welcomeTitle");
        // A label takes no focus by default; this one must, since focusTarget() offers it in place
        // of a header's title.
        title_->setFocusPolicy(Qt::StrongFocus);
        title_->setAlignment(Qt::AlignHCenter);
        title_->setWordWrap(true);
        title_->setAccessibleName(title_->text());
        col->addWidget(title_);
        auto* text = new QLabel(ctx_.t(page.textKey));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignHCenter);
        text->setObjectName("muted");
        col->addWidget(text);
        auto* dotsRow = new QHBoxLayout();
        dotsRow->addStretch();
        // Steps count from 0 but are announced from 1, so step 0 is given as 1 of WELCOME_PAGES.
        dotsRow->addWidget(new StepDots(step, t,
                                        ctx_.t("wel.step", {{"i", step + 1}, {"n", WELCOME_PAGES}})));
        dotsRow->addStretch();
        col->addLayout(dotsRow);
        auto* buttons = new QHBoxLayout();
        buttons->setSpacing(10);
        auto* skip = new QPushButton(ctx_.t("wel.skip"));
        skip->setObjectName("link");
        skip->setAccessibleName(skip->text());
        // The button is the context object, so the connection ends with it. The lambda holds a
        // bare `this`, so the page must live as long as the button can be clicked.
        QObject::connect(skip, &QPushButton::clicked, skip,
                         [this] { ctx_.logic.finishWelcome(true); });
        buttons->addWidget(skip);
        buttons->addStretch();
        if (step > 0) {
            auto* back = new QPushButton(ctx_.t("wel.back"));
            back->setAccessibleName(back->text());
            QObject::connect(back, &QPushButton::clicked, back, [this] { ctx_.logic.welcomeBack(); });
            buttons->addWidget(back);
        }
        // The last page changes only the label and drops the arrow; its click still goes to
        // welcomeNext(), which has to handle the end.
        bool last = step == WELCOME_PAGES - 1;
        auto* next = new QPushButton(ctx_.t(last ? "wel.start" : "wel.next"));
        next->setObjectName("primary");
        next->setAccessibleName(next->text());
        if (!last) {
            next->setIcon(ctx_.icons.icon("arrow", toQColor(t.onAccent)));
            next->setLayoutDirection(Qt::RightToLeft);  // the arrow after the text
        }
        QObject::connect(next, &QPushButton::clicked, next, [this] { ctx_.logic.welcomeNext(); });
        buttons->addWidget(next);
        col->addLayout(buttons);
        col->addStretch(1);
        // Must follow addLayout(buttons): only then do the buttons become children of `body`,
        // where findChildren() can see them.
        for (auto* b : body.findChildren<QPushButton*>()) b->setCursor(Qt::PointingHandCursor);
        return title_->text();
    }
    bool hasHeader() const override { return false; }
    QWidget* focusTarget() override { return title_; }

  private:
    PageContext& ctx_;
    // Null until build() has run, then owned by `body` through its layout.
    QLabel* title_ = nullptr;
};

}  // namespace

std::unique_ptr<ViewPage> makeWelcomePage(PageContext& ctx) {
    return std::make_unique<WelcomePage>(ctx);
}

}  // namespace trundle::panel
