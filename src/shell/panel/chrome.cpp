/*
 * Draws the fixed parts around the panel's views: the top bar, the rail with navigation,
 * favourites and languages, and the dock with the status. Clicks are passed to PanelLogic or, for
 * the window buttons, to the window. What the widgets show comes back through applyWidth(),
 * setMaximized(), setCurrent() and showStatus(), so their owner must call these when the width,
 * window state, view or status changes. The top bar and the dock keep references to the tokens and
 * icons, which must outlive them.
 */
#include "shell/panel/chrome.h"

#include "shell/panel/accessible_buttons.h"
#include "shell/panel/favorites_box.h"
#include "shell/panel/illustrations.h"
#include "shell/themes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

namespace trundle::panel {

namespace {

constexpr const char* MAKER = "Trundle Works";

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The product name in bold 17 px, filled with the brand gradient.
class BrandName : public DragHandle {
  public:
    BrandName(const theme::Tokens& t) : tokens_(t) {
        QFont f = font();
        f.setPixelSize(17);
        f.setBold(true);
        setFont(f);
        // Measured with the bold font just set, plus 4 px to spare, so the layout can neither cut
        // the name nor stretch it, and the gradient spans the text.
        setFixedWidth(QFontMetrics(f).horizontalAdvance(APP_NAME) + 4);
        setAccessibleName(APP_NAME);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, toQColor(tokens_.brand[0]));
        g.setColorAt(0.65, toQColor(tokens_.brand[1]));
        g.setColorAt(1, toQColor(tokens_.brand[2]));
        // Text is drawn with the pen, so the gradient has to go in as the pen's brush. It runs
        // over the widget's width, with the second colour at 65 % of it.
        p.setPen(QPen(QBrush(g), 1));
        p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, APP_NAME);
    }

  private:
    const theme::Tokens& tokens_;
};

class Mascot : public DragHandle {
  public:
    Mascot() { setFixedSize(40, 40); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Without smoothing the image keeps hard pixel edges when scaled to the 40 px square.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(rect(), mascotImage());
    }
};

// These buttons show no text, so the name goes into both the tool tip and the accessible name.
QPushButton* iconButton(const QString& name, const QIcon& icon, const char* objectName) {
    auto* b = new QPushButton();
    b->setObjectName(objectName);
    b->setIcon(icon);
    b->setIconSize(QSize(16, 16));
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

// Hands the move over to the window system, which follows the pointer from here on. The name, the
// mascot and the top bar's spacer share this handler, so the window can be dragged by any of them.
void DragHandle::mousePressEvent(QMouseEvent* e) {
    // windowHandle() is null until the window has a native one; such a press, like one with
    // another button, gets the default handling.
    if (e->button() == Qt::LeftButton && window()->windowHandle()) {
        window()->windowHandle()->startSystemMove();
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

TopBar::TopBar(PanelLogic& logic, const theme::Tokens& t, const Icons& icons, QWidget* window)
    : logic_(logic), tokens_(t), icons_(icons), window_(window) {
    setObjectName("topBar");
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(46);
    auto tr = [&](const char* key) { return qs(logic_.t(key)); };
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new Mascot());
    row->addWidget(new BrandName(t));
    auto* credit = new QLabel(tr("top.credit") + " " + MAKER);
    credit->setObjectName("credit");
    row->addWidget(credit);
    QColor text = toQColor(t.text);
    youtube = new QPushButton(icons.icon("play-fill", QColor(0xE0, 0x21, 0x17)), "YouTube");
    youtube->setObjectName("pillYoutube");
    youtube->setAccessibleName(tr("top.youtube"));
    kofi = new QPushButton(icons.icon("cup", QColor(0x1D, 0x8F, 0xC4)), "Ko-fi");
    kofi->setObjectName("pillKofi");
    kofi->setAccessibleName(tr("top.kofi"));
    // The accessible name is set before this loop because the tool tip is copied from it. Both
    // remain when applyWidth() takes the visible text away.
    for (auto* pill : {youtube, kofi}) {
        pill->setCursor(Qt::PointingHandCursor);
        pill->setToolTip(pill->accessibleName());
        pill->setIconSize(QSize(16, 16));
        row->addWidget(pill);
    }
    QObject::connect(youtube, &QPushButton::clicked, this, [this] { logic_.openLink("youtube"); });
    QObject::connect(kofi, &QPushButton::clicked, this, [this] { logic_.openLink("kofi"); });
    // The spacer centres the note and moves the window.
    auto* spacer = new DragHandle();
    auto* spacerRow = new QHBoxLayout(spacer);
    spacerRow->setContentsMargins(0, 0, 0, 0);
    note = new QLabel();
    note->setObjectName("notePill");
    // The heart needs rich text for its own colour, so the translated note is escaped; a < or & in
    // it would otherwise be read as markup.
    note->setTextFormat(Qt::RichText);
    // The text presentation selector keeps the heart a plain glyph in the note's colour.
    note->setText("<span style='color:#E0457B'>♥\uFE0E</span> " + tr("top.note").toHtmlEscaped());
    note->setAccessibleName(tr("top.note"));
    note->setAttribute(Qt::WA_TransparentForMouseEvents);  // presses reach the handle
    spacerRow->addStretch();
    spacerRow->addWidget(note, 0, Qt::AlignVCenter);
    spacerRow->addStretch();
    row->addWidget(spacer, 1);
    // Window buttons.
    auto* minimize = iconButton(tr("win.minimize"), icons.icon("minimize", text), "winButton");
    maximize = iconButton(tr("win.maximize"), icons.icon("square", text), "winButton");
    auto* close = iconButton(tr("win.close"), icons.icon("close", text), "winClose");
    row->setSpacing(0);
    for (auto* b : {minimize, maximize, close}) row->addWidget(b);
    QObject::connect(minimize, &QPushButton::clicked, this, [this] { window_->showMinimized(); });
    // The click just asks the window to change. The button's icon and name are updated by
    // setMaximized().
    QObject::connect(maximize, &QPushButton::clicked, this, [this] {
        if (window_->isMaximized())
            window_->showNormal();
        else
            window_->showMaximized();
    });
    QObject::connect(close, &QPushButton::clicked, this, [this] { window_->close(); });
    // White symbol under the pointer on the red close button.
    QIcon normal = icons.icon("close", text), hot = icons.icon("close", Qt::white);
    // Swaps the icon as the pointer enters and leaves, because a style sheet colour does not
    // recolour an icon's picture. The cast relies on the filter being installed on a push button
    // and nothing else.
    struct Hover : QObject {
        QIcon normal, hot;
        bool eventFilter(QObject* o, QEvent* e) override {
            auto* b = static_cast<QPushButton*>(o);
            if (e->type() == QEvent::Enter) b->setIcon(hot);
            if (e->type() == QEvent::Leave) b->setIcon(normal);
            // False lets the button handle the event too, so its own hover style and clicks keep
            // working.
            return false;
        }
    };
    auto* hover = new Hover();
    // As a child of the button the filter is deleted together with it.
    hover->setParent(close);
    hover->normal = normal;
    hover->hot = hot;
    close->installEventFilter(hover);
}

// Narrow windows lose content in two steps. At 981 px all is shown, at 950 the two link buttons
// keep just their icons, and at 900 the note goes too.
void TopBar::applyWidth(int windowWidth) {
    bool compact = windowWidth <= 980;
    youtube->setText(compact ? QString() : QString("YouTube"));
    kofi->setText(compact ? QString() : QString("Ko-fi"));
    note->setVisible(windowWidth > 900);
}

// Icon, accessible name and tool tip change together, so they describe what the next click does:
// restore when maximized, maximize otherwise.
void TopBar::setMaximized(bool maximized) {
    QColor text = toQColor(tokens_.text);
    QString name = qs(logic_.t(maximized ? "win.restore" : "win.maximize"));
    maximize->setIcon(icons_.icon(maximized ? "squares" : "square", text));
    maximize->setAccessibleName(name);
    maximize->setToolTip(name);
}

Rail::Rail(PanelLogic& logic, const theme::Tokens& t, const Icons& icons) {
    setObjectName("rail");
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(220);
    auto tr = [&](const char* key) { return qs(logic.t(key)); };
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 18, 14, 16);
    col->setSpacing(4);
    auto* navBox = new QWidget();
    navBox->setAccessibleName(tr("nav.label"));
    auto* navCol = new QVBoxLayout(navBox);
    navCol->setContentsMargins(0, 0, 0, 0);
    navCol->setSpacing(4);
    QColor text = toQColor(t.text);
    for (const auto& v : VIEWS) {
        auto* b = new QPushButton(icons.icon(v.icon, text), tr(v.labelKey));
        b->setObjectName("navButton");
        b->setCheckable(true);
        refreshAccessible(b);
        b->setIconSize(QSize(20, 20));
        b->setAccessibleName(tr(v.labelKey));
        // setCurrent() and navButton() find a button by this property, not by its label, which
        // changes with the language.
        b->setProperty("view", v.id);
        b->setCursor(Qt::PointingHandCursor);
        std::string id = v.id;
        QObject::connect(b, &QPushButton::clicked, b, [&logic, b, id] {
            // A click has already toggled the checkable button. This puts the mark back to what
            // the state says before asking for the view, so clicking the current view does not
            // uncheck it. During the welcome the button stays unmarked.
            b->setChecked(logic.state().view == id && !logic.state().welcome);
            logic.goTo(id);
        });
        navCol->addWidget(b);
        nav.push_back(b);
    }
    col->addWidget(navBox);
    col->addSpacing(14);
    favorites_ = new FavoritesBox(logic.part<CharactersLogic>(), t, icons);
    col->addWidget(favorites_);
    col->addStretch(1);
    auto* langTitle = new QLabel(tr("lang.label"));
    langTitle->setObjectName("langTitle");
    col->addWidget(langTitle);
    auto* langRow = new QHBoxLayout();
    langRow->setSpacing(6);
    langEs = new QPushButton(tr("lang.es"));
    langEn = new QPushButton(tr("lang.en"));
    // The pairs keep each button next to its language code, and the loop copies the code into a
    // string that the click handler can own.
    for (auto [b, code] : {std::pair{langEs, "es"}, std::pair{langEn, "en"}}) {
        b->setObjectName("langButton");
        b->setCheckable(true);
        refreshAccessible(b);
        b->setChecked(logic.catalogue().getLang() == code);
        b->setAccessibleName(b->text());
        // Each name is written in its own language.
        b->setLocale(QLocale(code == std::string("es") ? QLocale::Spanish : QLocale::English));
        b->setCursor(Qt::PointingHandCursor);
        std::string c = code;
        QObject::connect(b, &QPushButton::clicked, b, [&logic, b, c] {
            // As with the navigation, the click's own toggle is undone first, and the mark follows
            // the language in use.
            b->setChecked(logic.catalogue().getLang() == c);
            logic.setLang(c);
        });
        langRow->addWidget(b, 1);
    }
    col->addLayout(langRow);
}

// Checks the button of `view` and unchecks the others; a name that matches none leaves all
// unchecked. setChecked() does not emit clicked, so this cannot start another navigation.
void Rail::setCurrent(const std::string& view) {
    for (auto* b : nav) b->setChecked(b->property("view").toString().toStdString() == view);
}

// Null when no button belongs to `view`, so callers must test the result.
QPushButton* Rail::navButton(const std::string& view) const {
    for (auto* b : nav)
        if (b->property("view").toString().toStdString() == view) return b;
    return nullptr;
}

// The status light. It ignores the mouse, so presses on it reach the dock. Setting `color` does
// not repaint by itself; the caller has to call update().
class Dock::Dot : public QWidget {
  public:
    Dot() {
        setFixedSize(12, 12);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QColor color;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The circle is 10 px wide in a 12 px widget, which leaves 1 px around it for the smoothed
        // edge.
        p.drawEllipse(QRectF(1, 1, 10, 10));
    }
};

Dock::Dock(PanelLogic& logic, const theme::Tokens& t, const Icons& icons)
    : logic_(logic), tokens_(t), icons_(icons) {
    setObjectName("dock");
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 10, 8);
    row->setSpacing(10);
    dot_ = new Dot();
    row->addWidget(dot_);
    text = new QLabel();
    text->setObjectName("statusText");
    row->addWidget(text, 1);
    // Made without text or icon; showStatus() supplies both and must run before the dock is
    // useful.
    pause = new QPushButton();
    removeAll = new QPushButton(icons.icon("close", toQColor(t.text)), qs(logic.t("btn.removeAll")));
    removeAll->setAccessibleName(removeAll->text());
    for (auto* b : {pause, removeAll}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setIconSize(QSize(16, 16));
        row->addWidget(b);
    }
    QObject::connect(pause, &QPushButton::clicked, this,
                     [this] { logic_.setPaused(!logic_.settings().paused); });
    QObject::connect(removeAll, &QPushButton::clicked, this, [this] { logic_.removeAll(); });
}

// Redraws the whole dock from one status record: dot, text, pause button and the visibility of the
// remove button. The label names the action, not the state, so a paused panel offers to resume.
void Dock::showStatus(const StatusLine& s) {
    const theme::Tokens& t = tokens_;
    dot_->color = toQColor(s.dot == StatusDot::Paused   ? t.warning
                           : s.dot == StatusDot::Active ? t.success
                                                        : t.idle);
    dot_->update();
    // The number of pets goes into the text as `n`.
    text->setText(qs(logic_.t(s.textKey, Json{{"n", s.pets}})));
    QString label = qs(logic_.t(s.paused ? "btn.resume" : "btn.pause"));
    pause->setText(label);
    pause->setAccessibleName(label);
    pause->setObjectName(s.paused ? "primary" : "");
    pause->setIcon(icons_.icon(s.paused ? "play" : "pause",
                               toQColor(s.paused ? t.onAccent : t.text)));
    // The new object name takes effect in the style sheet after unpolish and polish. paused_
    // remembers the state last styled, so a status that changes just the pet count skips this
    // work.
    if (paused_ != s.paused) {
        pause->style()->unpolish(pause);
        pause->style()->polish(pause);
        paused_ = s.paused;
    }
    removeAll->setVisible(s.removeAllVisible);
}

}  // namespace trundle::panel
