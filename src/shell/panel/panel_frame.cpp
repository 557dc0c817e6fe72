/*
 * Builds and runs the panel's contents inside a window that it only refers to: top bar, rail,
 * scrolling view, dock, sky and edge grips. showTheme has to come before buildFrame, because every
 * part is built with the tokens it selects. After that render replaces the page in the view, while
 * showStatus and changed pass news on to the parts that exist. The window's painting and events
 * reach this class through a paint hook and an event filter, which the destructor takes away
 * again. Parts that may be in the middle of their own handler are retired and deleted a turn
 * later.
 */
#include "shell/panel/panel_frame.h"

#include "platform/appearance.h"
#include "platform/memory.h"
#include "platform/window_effects.h"
#include "shell/bench_trace.h"
#include "shell/frame_ticker.h"
#include "panel/settings_part.h"
#include "shell/panel/accessible_buttons.h"
#include "shell/panel/character_dialog.h"
#include "shell/panel/characters_window.h"
#include "shell/panel/enter_keys.h"
#include "shell/panel/fade_effect.h"
#include "shell/panel/panel_style.h"
#include "shell/panel/sky_layer.h"
#include "shell/qt_dialogs.h"
#include "shell/role_window.h"
#include "shell/themes.h"

#include <algorithm>
#include <utility>
#include <QEvent>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmapCache>
#include <QMouseEvent>
#include <QApplication>
#include <QParallelAnimationGroup>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>

namespace trundle::panel {

namespace {

// Thickness of the edge strips in pixels. The corners are squares of twice this size.
constexpr int GRIP = 6;
constexpr int FADE_MS = 200;
// The view starts this many pixels low and rises to its place while it fades in.
constexpr int FADE_RISE = 6;
constexpr int WAIT_FOR_PAINT_MS = 250;  // a window that never paints still gets its view

// An edge or corner of the window: pressing there lets the window manager resize it.
class EdgeGrip : public QWidget {
  public:
    // A value with both a horizontal and a vertical edge is a corner and gets a diagonal cursor.
    // Top left and bottom right share one diagonal, the other two corners the other.
    EdgeGrip(QWidget* window, Qt::Edges edges) : QWidget(window), edges_(edges) {
        setFocusPolicy(Qt::NoFocus);
        bool h = edges & (Qt::LeftEdge | Qt::RightEdge), v = edges & (Qt::TopEdge | Qt::BottomEdge);
        if (h && v)
            setCursor((edges == (Qt::TopEdge | Qt::LeftEdge) ||
                       edges == (Qt::BottomEdge | Qt::RightEdge))
                          ? Qt::SizeFDiagCursor
                          : Qt::SizeBDiagCursor);
        else
            setCursor(h ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    }
    Qt::Edges edges() const { return edges_; }

  protected:
    // The resize is handed to the window system, which needs a native window, so the press does
    // nothing until there is one.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemResize(edges_);
    }

  private:
    Qt::Edges edges_;
};

// The title: takes the focus by program and by Tab, so screen readers start there.
QLabel* titleLabel(const QString& text, const QString& name) {
    auto* l = new QLabel(text);
    l->setObjectName("viewTitle");
    l->setTextInteractionFlags(Qt::NoTextInteraction);  // resets the focus policy: first
    l->setFocusPolicy(Qt::StrongFocus);
    l->setAccessibleName(name.isEmpty() ? text : name);
    return l;
}

}  // namespace

// The hook and the filter both point back to this object, so it must not be moved and has to undo
// both in its destructor.
PanelFrame::PanelFrame(RoleWindow& window, PanelLogic& logic) : window_(window), logic_(logic) {
    installAccessibleButtons();
    enterPresses_ = std::make_unique<EnterPresses>(window_);
    window_.installEventFilter(this);
    window_.paintHook = [this](QPainter& p) {
        // Until a theme is set nothing is painted, and the frame does not count as painted either.
        if (!tokens_) return;
        if (!painted_) {
            painted_ = true;
            benchTrace("panel-first-frame");
            // The view is built after this frame, since creating widgets in the middle of a paint
            // would hold it up.
            if (viewWaits_) FrameTicker::instance().afterFrame(this, [this] { buildWaitingView(); });
        }
        // The galaxies are part of the ground, not of the sky layer, but take their time and
        // running state from it. Without such a sky the ground gets a null pointer and zero.
        bool galaxies = sky_ && sky_->sky().galaxies;
        ground_.paint(p, window_.rect(), window_.paintRegion(), window_.devicePixelRatioF(),
                      *tokens_, noBackdrop_,
                      galaxies ? &galaxies_ : nullptr, galaxies ? sky_->elapsedMs() : 0,
                      galaxies && sky_->running());
    };
}

// The window and its widgets may live on after this, so whatever could still call back into the
// frame is stopped or unhooked here.
PanelFrame::~PanelFrame() {
    if (fade_) static_cast<QAbstractAnimation*>(fade_.data())->stop();
    // An open per-character dialog saves through the logic: it goes while the logic is here.
    for (auto* dialog : window_.findChildren<QWidget*>("dialogShade")) delete dialog;
    characters_.reset();
    // What the panel cached and freed goes back once the window has gone.
    QTimer::singleShot(0, qApp, [] {
        QPixmapCache::clear();
        platform::releaseFreedMemory();
    });
    // The marker captures this object, and the catalogue belongs to the logic, which may outlive
    // it.
    logic_.catalogue().setContentMarker(nullptr);
    window_.paintHook = nullptr;
    window_.removeEventFilter(this);
}

void PanelFrame::markWindow(const std::string& title) {
    window_.setWindowTitle(QString::fromStdString(title));
    window_.setObjectName("panel");
    // Closing the panel ends it, with everything it runs; the next open builds a new one.
    window_.setAttribute(Qt::WA_DeleteOnClose, true);
    // Asking for the id creates the native window if there is none yet.
    if (!window_.windowHandle()) window_.winId();
    // The window's content language, for screen readers.
    logic_.catalogue().setContentMarker([this](const std::string& lang) {
        window_.setLocale(QLocale(QString::fromStdString(lang)));
    });
}

// Points tokens_ at the set for the current theme and the system's dark setting, then applies it
// to the window. Parts built earlier still hold the previous set, so showTheme rebuilds them
// afterwards.
void PanelFrame::restyle() {
    tokens_ = &theme::themeTokens(theme_, prefersDark());
    if (theme_ == "pixel") loadPixelFont();
    window_.setStyleSheet(panelStyleSheet(*tokens_, noBackdrop_));
    ThemeFont f = themeFont(theme_);
    window_.setFont(toQFont(f));
    window_.update();
}

void PanelFrame::showTheme(const std::string& name, bool noBackdrop) {
    // Taken before restyle, which sets tokens_. On the first call, or before buildFrame, there are
    // no parts to rebuild yet.
    bool first = !tokens_;
    theme_ = name;
    noBackdrop_ = noBackdrop;
    restyle();
    if (first || !rootLayout_) return;
    // Icons and painted parts take the new colours.
    rebuildChrome();
    render(false);
}

// Needs tokens_ to be set. It creates the lasting containers once, while the top bar, rail and
// dock come from buildChrome, so that a theme change can replace them alone.
void PanelFrame::buildFrame() {
    window_.setMinimumSize(780, 540);
    rootLayout_ = new QVBoxLayout(&window_);
    rootLayout_->setContentsMargins(1, 1, 1, 1);
    rootLayout_->setSpacing(0);
    mainRow_ = new QHBoxLayout();
    mainRow_->setSpacing(0);
    content_ = new QWidget();
    content_->setObjectName("contentArea");
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(28, 24, 28, 14);
    contentLayout_->setSpacing(12);
    header_ = new QWidget();
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(0, 0, 0, 0);
    contentLayout_->addWidget(header_);
    scroll_ = new QScrollArea();
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the ground painted on the window show through behind the page.
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setFocusPolicy(Qt::NoFocus);
    contentLayout_->addWidget(scroll_, 1);
    mainRow_->addWidget(content_, 1);
    rootLayout_->addLayout(mainRow_, 1);
    // The polite live region: present for screen readers, invisible on screen.
    live_ = new QLabel(&window_);
    live_->setObjectName("liveRegion");
    live_->setAccessibleName("");
    live_->setGeometry(0, 0, 1, 1);
    live_->setStyleSheet("color: transparent; background: transparent;");
    live_->setFocusPolicy(Qt::NoFocus);
    // The tokens are passed as a function, not as a reference, so this part reads the current set
    // after a theme change.
    characters_ = std::make_unique<CharactersWindow>(
        window_, logic_, [this]() -> const theme::Tokens& { return *tokens_; },
        prefersReducedMotion());
    buildChrome();
    // Edges come before corners. The grips are raised in this order, so the corners end up on top
    // where they overlap the ends of the edges.
    for (Qt::Edges e : {Qt::Edges(Qt::LeftEdge), Qt::Edges(Qt::RightEdge), Qt::Edges(Qt::TopEdge),
                        Qt::Edges(Qt::BottomEdge), Qt::TopEdge | Qt::LeftEdge,
                        Qt::TopEdge | Qt::RightEdge, Qt::BottomEdge | Qt::LeftEdge,
                        Qt::BottomEdge | Qt::RightEdge})
        grips_.push_back(new EdgeGrip(&window_, e));
    placeGrips();
}

// Creates the three parts and gives them the present state: width, maximised or not, last status
// and current page. A rebuilt part therefore needs no new message to look right.
void PanelFrame::buildChrome() {
    top_ = new TopBar(logic_, *tokens_, icons_, &window_);
    rail_ = new Rail(logic_, *tokens_, icons_);
    dock_ = new Dock(logic_, *tokens_, icons_);
    rootLayout_->insertWidget(0, top_);
    mainRow_->insertWidget(0, rail_);
    contentLayout_->addWidget(dock_);
    top_->applyWidth(window_.width());
    top_->setMaximized(window_.isMaximized());
    dock_->showStatus(status_);
    // On the first call there is no page, so the dock stays hidden until render shows one.
    dock_->setVisible(page_ && page_->showsDock());
    rail_->setCurrent(status_.railCurrent);
    fixTabOrder();
    // New children of the window are stacked above older ones, so the grips have to be raised
    // again, and the sky after them.
    for (auto* g : grips_) g->raise();
    if (sky_) sky_->raise();
}

// Remembers the focus as a part and a position among its focusable widgets. If the focus was on
// the fourth of them in the rail, index is 3 and the fourth in the new rail gets it. If the new
// part has fewer, the focus is not set.
void PanelFrame::rebuildChrome() {
    // Keep the focus where it was: the same place in the rebuilt part.
    QWidget* focused = window_.focusWidget();
    QWidget* oldParts[] = {top_, rail_, dock_};
    int part = -1, index = -1;
    for (int i = 0; i < 3 && focused; ++i) {
        if (!oldParts[i]->isAncestorOf(focused)) continue;
        auto list = oldParts[i]->findChildren<QWidget*>();
        list.removeIf([](QWidget* w) { return w->focusPolicy() == Qt::NoFocus; });
        part = i;
        index = int(std::find(list.begin(), list.end(), focused) - list.begin());
    }
    // Taken out of the window at once, so searches and layouts no longer meet them, but deleted
    // later, as the change may have started in a handler of one of them.
    for (QWidget* w : oldParts) {
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    }
    buildChrome();
    if (part >= 0) {
        QWidget* newParts[] = {top_, rail_, dock_};
        auto list = newParts[part]->findChildren<QWidget*>();
        list.removeIf([](QWidget* w) { return w->focusPolicy() == Qt::NoFocus; });
        if (index >= 0 && index < int(list.size())) list[index]->setFocus(Qt::OtherFocusReason);
    }
}

void PanelFrame::buildWaitingView() {
    // Both the paint hook and the timer can lead here. Once render has built the view the flag is
    // down, and the later call does nothing.
    if (!viewWaits_) return;
    // The view is painted after the next frame, not in the turn that built it.
    content_->setUpdatesEnabled(false);
    render(std::exchange(viewFocus_, false));
    // Bound to the content widget and capturing only that, so updates come back on even if the
    // frame has gone by then.
    FrameTicker::instance().afterFrame(content_, [c = content_] { c->setUpdatesEnabled(true); });
}

// Replaces the page with a new one for the current state. The steps depend on each other: retire
// the old page, build the new one, swap the header and body, then set the tab order and last the
// focus.
void PanelFrame::render(bool moveFocus) {
    // The first view waits for the frame's first paint. Built in the same turn, the window's
    // first paint, the view and its grid would hold up the pets' frames for over 100 ms.
    if (!painted_ && window_.isVisible()) {
        if (!viewWaits_) QTimer::singleShot(WAIT_FOR_PAINT_MS, this, [this] { buildWaitingView(); });
        viewWaits_ = true;
        // Several calls can come in while the view waits. If any of them asked for the focus, the
        // view takes it when it is built.
        viewFocus_ = viewFocus_ || moveFocus;
        return;
    }
    viewWaits_ = false;
    const PanelState& s = logic_.state();
    // The welcome page goes before whatever view is selected.
    std::string id = s.welcome ? "welcome" : s.view;
    // The old page may be running one of its own handlers: it goes once that returns.
    if (page_) {
        // The page holds a reference to its context, so both are kept together, and below the
        // pages are cleared before the contexts. Moving the owning pointers does not move the
        // objects, so that reference stays valid.
        retired_.push_back(std::move(page_));
        retiredContexts_.push_back(std::move(context_));
        QTimer::singleShot(0, this, [this] {
            retired_.clear();
            retiredContexts_.clear();
        });
    }
    QWidget* focused = window_.focusWidget();
    // Has to be found out now, as the old body and its widgets are deleted further down.
    bool focusInBody = focused && body_ && body_->isAncestorOf(focused);
    context_ = std::make_unique<PageContext>(PageContext{logic_, *tokens_, icons_});
    page_ = pageFor(id)(*context_);
    pageId_ = id;
    auto* body = new QWidget();
    body->setObjectName("pageBody");
    QString title = page_->build(*body);
    // The header.
    auto* headerRow = static_cast<QHBoxLayout*>(header_->layout());
    // takeAt hands over the layout item but not its widget, so each is deleted on its own.
    while (QLayoutItem* item = headerRow->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Cleared because the old label is on its way out, and a page without a header must not leave
    // it in the tab order.
    title_ = nullptr;
    if (page_->hasHeader()) {
        title_ = titleLabel(title, page_->titleName());
        headerRow->addWidget(title_);
        headerRow->addStretch();
    }
    header_->setVisible(page_->hasHeader());
    if (focusInBody) window_.setFocus();  // the old body goes; keep the focus in the window
    scroll_->setWidget(body);  // deletes the old body
    body_ = body;
    scroll_->verticalScrollBar()->setValue(0);
    dock_->setVisible(page_->showsDock());
    // Comes after the new title and body are in place, since their widgets are new and have no
    // position in the order yet.
    fixTabOrder();
    if (!prefersReducedMotion()) fadeIn(content_);
    if (moveFocus) {
        // A page with a header gets the focus on its title, any other on the widget it names,
        // which may be none.
        QWidget* target = title_ ? title_ : page_->focusTarget();
        if (target) target->setFocus(Qt::OtherFocusReason);
    }
}

void PanelFrame::fixTabOrder() {
    // Tab goes in visual order: top bar, rail, the view's title and body, the dock.
    std::vector<QWidget*> chain;
    // Collects a part's widgets in the order of its children, not by their place on screen. Code
    // that builds a part should create its controls in the order Tab is to follow.
    auto add = [&chain](QWidget* root) {
        if (!root) return;
        for (QWidget* w : root->findChildren<QWidget*>())
            if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
    };
    add(top_);
    add(rail_);
    // Added by itself, because the search finds the children of a widget but not the widget.
    if (title_) chain.push_back(title_);
    add(body_);
    add(dock_);
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// Fades and lifts the widget with two animations in one group. The lift is done through the
// margins of the content layout.
void PanelFrame::fadeIn(QWidget* w) {
    // An earlier group would go on writing the margins alongside the new one. It deletes itself
    // when it stops, so the pointer is tested first.
    if (fade_) static_cast<QAbstractAnimation*>(fade_.data())->stop();
    auto* effect = new FadeEffect(w);
    w->setGraphicsEffect(effect);  // replaces (and deletes) any earlier one
    auto* group = new QParallelAnimationGroup(w);
    auto* opacity = new QVariantAnimation(group);
    opacity->setDuration(FADE_MS);
    opacity->setStartValue(0.0);
    opacity->setEndValue(1.0);
    // Bound to the effect, so the connection ends as soon as another effect replaces it.
    QObject::connect(opacity, &QVariantAnimation::valueChanged, effect,
                     [effect](const QVariant& v) { effect->setOpacity(v.toDouble()); });
    auto* rise = new QVariantAnimation(group);
    rise->setDuration(FADE_MS);
    rise->setStartValue(FADE_RISE);
    rise->setEndValue(0);
    rise->setEasingCurve(QEasingCurve::OutCubic);
    // Bound to the layout, not the frame: the window's widgets may outlive the frame.
    QObject::connect(rise, &QVariantAnimation::valueChanged, contentLayout_,
                     [layout = contentLayout_](const QVariant& v) {
                         // The offset is added at the top and taken off at the bottom, so the
                         // height left for the view stays the same: 30 and 8 at the start, 24 and
                         // 14 at the end, 38 in both cases.
                         layout->setContentsMargins(28, 24 + v.toInt(), 28, 14 - v.toInt());
                     });
    group->addAnimation(opacity);
    group->addAnimation(rise);
    // Takes the effect off once the fade has run to its end, so the widget is painted directly
    // again.
    QObject::connect(group, &QAbstractAnimation::finished, w, [w] { w->setGraphicsEffect(nullptr); });
    fade_ = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

bool PanelFrame::fading() const {
    return fade_ && static_cast<QAbstractAnimation*>(fade_.data())->state() ==
                        QAbstractAnimation::Running;
}

// Before the first render there is no page to tell. render reads the logic's state when it runs,
// so it starts from the latest one.
void PanelFrame::changed(PanelChange what) {
    if (page_) page_->changed(what);
}

// Kept as well as shown, because buildChrome gives it to each new dock and rail. Before buildFrame
// it is only kept.
void PanelFrame::showStatus(const StatusLine& status) {
    status_ = status;
    if (dock_) dock_->showStatus(status);
    if (rail_) rail_->setCurrent(status.railCurrent);
}

void PanelFrame::setLiveText(const std::string& text) {
    if (!live_) return;
    QString t = QString::fromStdString(text);
    live_->setText(t);
    live_->setAccessibleName(t);
}

bool PanelFrame::prefersDark() const {
    return platform::prefersDarkMode();
}

bool PanelFrame::prefersReducedMotion() const {
    return platform::prefersReducedMotion();
}

bool PanelFrame::canTakeEffects() const {
    return platform::windowEffectsAvailable();
}

bool PanelFrame::setAcrylic(const theme::Rgba& tint) {
    return platform::setAcrylic(static_cast<std::uintptr_t>(window_.winId()), tint.r, tint.g,
                                tint.b, tint.a);
}

bool PanelFrame::setMica() {
    return platform::setMica(static_cast<std::uintptr_t>(window_.winId()));
}

void PanelFrame::clearBackdrop() {
    platform::clearBackdrop(static_cast<std::uintptr_t>(window_.winId()));
}

// Replaces any earlier sky. The galaxies are prepared for the window's pixel ratio before the tick
// that turns them is set, and each tick repaints only the area that turnGalaxies returns.
void PanelFrame::showSky(const Sky& sky) {
    removeSky();
    ground_.invalidate();
    sky_ = new SkyLayer(&window_, sky, *logic_.env().random);
    if (sky.galaxies) {
        galaxies_.prepare(window_.devicePixelRatioF());
        sky_->galaxyTick = [this] {
            window_.update(ground_.turnGalaxies(galaxies_, sky_->elapsedMs(), sky_->running()));
        };
    }
    sky_->show();
    sky_->raise();
    syncSkyRunning();
    window_.update();
}

// Deleted at once and set to null, since the paint hook reads the pointer on each paint. The tick
// that captures this object goes with it.
void PanelFrame::removeSky() {
    if (!sky_) return;
    ground_.invalidate();
    delete sky_;
    sky_ = nullptr;
    window_.update();
}

void PanelFrame::shootStar(const ShootingStar& star) {
    if (sky_) sky_->shoot(star);
}

SizeD PanelFrame::windowSize() const {
    return {double(window_.width()), double(window_.height())};
}

// The sky runs only while it can be seen. A new sky and every show, hide or change of window state
// come through here.
void PanelFrame::syncSkyRunning() {
    if (!sky_) return;
    bool shown = window_.isVisible() && !window_.isMinimized();
    sky_->setRunning(shown);
}

// In a window of 780 by 540 the right edge is a strip 6 wide at x 774 over the full height, and
// the bottom right corner a square of 12 at (768, 528).
void PanelFrame::placeGrips() {
    int w = window_.width(), h = window_.height();
    for (QWidget* g : grips_) {
        Qt::Edges e = static_cast<EdgeGrip*>(g)->edges();
        int x = e & Qt::RightEdge ? w - GRIP : 0;
        int y = e & Qt::BottomEdge ? h - GRIP : 0;
        int gw = (e & (Qt::LeftEdge | Qt::RightEdge)) ? GRIP : w;
        int gh = (e & (Qt::TopEdge | Qt::BottomEdge)) ? GRIP : h;
        if ((e & (Qt::LeftEdge | Qt::RightEdge)) && (e & (Qt::TopEdge | Qt::BottomEdge)))
            gw = gh = GRIP * 2;
        // Picks out the corners: an edge strip is either 6 wide or as wide as the window, which is
        // at least 780.
        if (gw == GRIP * 2) {
            x = e & Qt::RightEdge ? w - gw : 0;
            y = e & Qt::BottomEdge ? h - gh : 0;
        }
        g->setGeometry(x, y, gw, gh);
        g->raise();
    }
}

// Only watches. It returns false throughout, so the window still handles each event itself. Events
// can arrive before buildFrame, when there is no top bar and the list of grips is empty.
bool PanelFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return false;
    switch (event->type()) {
        case QEvent::Resize:
            if (top_) top_->applyWidth(window_.width());
            placeGrips();
            if (sky_) sky_->setGeometry(window_.rect());
            break;
        case QEvent::WindowStateChange:
            if (top_) top_->setMaximized(window_.isMaximized());
            syncSkyRunning();
            break;
        case QEvent::Show:
        case QEvent::Hide:
            syncSkyRunning();
            break;
        default:
            break;
    }
    return false;
}

}  // namespace trundle::panel

namespace trundle::panel {

Dialogs* PanelFrame::dialogs() {
    // Created on first use and kept, so the returned pointer is good for as long as the frame
    // lives.
    if (!dialogs_) dialogs_ = std::make_unique<QtDialogs>(&window_);
    return dialogs_.get();
}

void PanelFrame::openCharacterDialog(const std::string& id, const std::string& name) {
    CharacterDialog::open(logic_.part<SettingsPart>().context(), &window_, id, name);
}

}  // namespace trundle::panel
