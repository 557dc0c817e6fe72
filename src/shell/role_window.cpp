#include "shell/role_window.h"

#include "platform/window_move.h"
#include "platform/window_stack.h"
#include "shell/bench_trace.h"
#include "shell/frame_ticker.h"
#include "shell/screen_map.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <utility>

namespace trundle {

namespace {

// Windows that never take the focus are left out of the window manager's hands where we
// stack them ourselves.
bool unmanaged(const WindowOptions& o) {
    return !o.takesFocus && platform::selfStackedWindows();
}

Qt::WindowFlags flagsFor(const WindowOptions& o) {
    Qt::WindowFlags f = o.skipTaskbar ? Qt::Tool : Qt::Window;
    if (!o.decorations) f |= Qt::FramelessWindowHint;
    if (o.alwaysOnTop) f |= Qt::WindowStaysOnTopHint;
    if (!o.shadow) f |= Qt::NoDropShadowWindowHint;
    if (unmanaged(o)) f |= Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus;
    return f;
}

PointI physicalOf(const QPointF& global) {
    return toPhysical(global.toPoint());
}

}  // namespace

RoleWindow::RoleWindow(const std::string& label, const WindowOptions& options)
    : QWidget(nullptr, flagsFor(options)),
      label_(label),
      options_(options),
      timers_(this),
      unmanaged_(unmanaged(options)) {
    setWindowTitle(QString::fromStdString(options.title));
    if (options.transparent) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    if (options.skipTaskbar) setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(options.width, options.height);
    if (options.minWidth > 0 || options.minHeight > 0)
        setMinimumSize(options.minWidth, options.minHeight);
    if (!options.resizable) setFixedSize(options.width, options.height);
    if (options.centered) {
        if (QScreen* s = QGuiApplication::primaryScreen())
            move(s->availableGeometry().center() - rect().center());
    }
    winId();  // native window now, so flags can be switched on the live window later
    // Our own managed windows (the menu, the panel) stay above the pets.
    if (!unmanaged_ && platform::selfStackedWindows())
        platform::noteOwnWindow(static_cast<std::uintptr_t>(winId()));
    physical_ = physicalRect(QWidget::geometry(), screen());
    if (QWindow* w = windowHandle()) w->installEventFilter(this);

    env_.label = label;
    env_.clock = &clock_;
    env_.random = &random_;
    env_.timers = &timers_;
    env_.window = this;
}

RoleWindow::~RoleWindow() {
    // The role goes first: its listeners and timers must not outlive the window.
    role_.reset();
    platform::forgetDirectMoves(static_cast<std::uintptr_t>(winId()));
    platform::forgetWindow(static_cast<std::uintptr_t>(winId()));
    platform::forgetPictureWindow(static_cast<std::uintptr_t>(winId()));
}

double RoleWindow::dpr() const {
    return devicePixelRatioF();
}

RectI RoleWindow::geometry() const {
    RectI r = physicalRect(QWidget::geometry(), screen());
    // Where Qt is where it was put, the exact physical numbers asked for hold (at a fractional
    // ratio Qt's whole logical pixels would round them); Qt may not have heard of a direct move.
    if (movedDirect_ || QWidget::pos() == placedAt_) {
        PointI n = nativeOrigin();
        r.x = n.x, r.y = n.y;
    }
    if (area_) return {r.x - area_->x, r.y - area_->y, physical_.w, physical_.h};
    if (QWidget::size() == placedSize_) r.w = physical_.w, r.h = physical_.h;
    return r;
}

PointI RoleWindow::nativeOrigin() const {
    if (!area_) return {physical_.x, physical_.y};
    return {physical_.x + area_->x, physical_.y + area_->y};
}

QSize RoleWindow::nativeLogicalSize() const {
    double ratio = dpr();
    int w = area_ ? area_->w : physical_.w, h = area_ ? area_->h : physical_.h;
    return {static_cast<int>(std::ceil(w / ratio)), static_cast<int>(std::ceil(h / ratio))};
}

void RoleWindow::setPosition(int x, int y) {
    physical_.x = x, physical_.y = y;
    // QWidget::move rewrites the size hints and reads the frame extents (a round trip) on every
    // call; a shown window goes straight to the server.
    PointI n = nativeOrigin();
    QSize native = size() * devicePixelRatioF();
    if (QWidget::isVisible() &&
        platform::moveWindowDirect(static_cast<std::uintptr_t>(winId()), n.x, n.y, native.width(),
                                   native.height())) {
        movedDirect_ = true;
        return;
    }
    moveQt();
}

void RoleWindow::dropDirectMoves() {
    if (movedDirect_) {
        platform::forgetDirectMoves(static_cast<std::uintptr_t>(winId()));
        nativeStale_ = true;
    }
    movedDirect_ = false;
}

void RoleWindow::resyncNative() {
    // After direct moves Qt's window still believes in the place before them. Where Qt's new
    // place equals that one, Qt sees no move and the system keeps the window where the last
    // direct move left it (a hidden pet that landed where it was picked up would show in the
    // air): the position is asked for again, by way of a neighbouring one.
    if (!nativeStale_) return;
    nativeStale_ = false;
    QWindow* w = windowHandle();
    if (!w) return;
    QPoint at = QWidget::pos();
    w->setPosition(at + QPoint(1, 0));
    w->setPosition(at);
}

void RoleWindow::moveQt() {
    dropDirectMoves();
    placedAt_ = toLogical(nativeOrigin());
    move(placedAt_);
    if (QWidget::isVisible()) resyncNative();
}

void RoleWindow::syncQtPosition() {
    // Before Qt places the window itself, its idea of the position must be the latest one.
    if (movedDirect_) moveQt();
}

void RoleWindow::placeNative() {
    // One request for place and size, so the content never shows at the old corner.
    QSize logical = nativeLogicalSize();
    dropDirectMoves();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    placedAt_ = toLogical(nativeOrigin());
    placedSize_ = logical;
    setGeometry(QRect(placedAt_, logical));
    if (!options_.resizable) setFixedSize(logical);
}

void RoleWindow::setSize(int w, int h) {
    // Where the user or the system moved the window, Qt's position is the one to keep.
    RectI now = geometry();
    physical_ = {now.x, now.y, w, h};
    placeNative();
}

void RoleWindow::setNativeArea(std::optional<RectI> area) {
    if (area && (area->w <= 0 || area->h <= 0)) area.reset();
    if (area == area_) return;
    RectI whole = geometry();
    whole.w = physical_.w, whole.h = physical_.h;  // exact, where Qt's size is rounded
    area_ = area;
    physical_ = whole;
    placeNative();
    update();
}

void RoleWindow::repaintArea(const QRectF& logical) {
    // Qt's copy of the window is behind what was shown without painting: a partial paint would
    // flush old pixels around the new ones.
    if (behind_) return update();
    if (!area_) return update(logical.toAlignedRect());
    double ratio = dpr();
    update(logical.translated(-area_->x / ratio, -area_->y / ratio).toAlignedRect());
}

bool RoleWindow::showKept(const platform::WindowPicture& picture, PointI at) {
    if (!painted_ || !QWidget::isVisible()) return false;
    PointI origin = area_ ? PointI{area_->x, area_->y} : PointI{0, 0};
    int x = at.x - origin.x, y = at.y - origin.y;
    QSize native = size() * devicePixelRatioF();
    if (x < 0 || y < 0 || x + picture.width() > native.width() ||
        y + picture.height() > native.height())
        return false;
    if (!platform::showPicture(static_cast<std::uintptr_t>(winId()), picture, x, y)) return false;
    behind_ = true;
    return true;
}

bool RoleWindow::eventFilter(QObject* watched, QEvent* e) {
    // An exposure flushes what Qt keeps unless something is left to paint: make it repaint.
    if (behind_ && e->type() == QEvent::Expose && watched == windowHandle()) update();
    return false;
}

void RoleWindow::show() {
    syncQtPosition();
    resyncNative();
    QWidget::show();
    // Mapping leaves the stacking as it was; the window manager may have moved on meanwhile.
    if (unmanaged_) platform::restackLayers();
}

void RoleWindow::hide() {
    QWidget::hide();
}

void RoleWindow::focus() {
    raise();
    activateWindow();
}

void RoleWindow::setIgnoreCursorEvents(bool ignore) {
    QWindow* w = windowHandle();
    if (!w) return;
    w->setFlag(Qt::WindowTransparentForInput, ignore);
    platform::windowEventsChanged(static_cast<std::uintptr_t>(winId()));  // Qt chose others
}

void RoleWindow::setLayer(Layer layer) {
    QWindow* w = windowHandle();
    if (!w) return;
    bool bottom = layer == Layer::Bottom;
    if (unmanaged_) return platform::keepInLayer(static_cast<std::uintptr_t>(winId()), bottom);
    w->setFlag(Qt::WindowStaysOnTopHint, !bottom);
    w->setFlag(Qt::WindowStaysOnBottomHint, bottom);
    if (bottom) {
        lower();
    } else {
        raise();
    }
}

void RoleWindow::setCursorShape(CursorShape shape) {
    switch (shape) {
        case CursorShape::OpenHand:
            setCursor(Qt::OpenHandCursor);
            break;
        case CursorShape::ClosedHand:
            setCursor(Qt::ClosedHandCursor);
            break;
        case CursorShape::Default:
            unsetCursor();
            break;
    }
}

std::optional<MonitorInfo> RoleWindow::currentMonitor() const {
    // Qt's screen follows Qt's idea of the position, which direct moves leave behind.
    RectI g = geometry();
    QScreen* s = movedDirect_ ? screenAtPhysical({g.x + g.w / 2, g.y + g.h / 2}) : screen();
    if (!s) s = QGuiApplication::primaryScreen();
    if (!s) return std::nullopt;
    return monitorOf(s);
}

void RoleWindow::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    paintRegion_ = e->region();
    if ((QRegion(rect()) - paintRegion_).isEmpty()) behind_ = false;
    if (testAttribute(Qt::WA_TranslucentBackground)) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // Rect by rect: one fill over a region of many small rects (the panel's stars) is
        // split across threads by the raster engine, which costs more than the fill. A pixel
        // of margin covers rounding at fractional scales; the clip keeps it inside.
        for (const QRect& r : paintRegion_) p.fillRect(r.adjusted(-1, -1, 1, 1), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (area_) {
        double ratio = dpr();
        p.translate(-area_->x / ratio, -area_->y / ratio);
    }
    if (paintHook) paintHook(p);
    if (!painted_) {
        painted_ = true;
        // For measured runs: a new window's first paint fills a new backing store, the floor
        // of what opening a window costs.
        benchTrace(("first-paint:" + label_).c_str());
        for (auto& work : std::exchange(afterPaint_, {}))
            FrameTicker::instance().afterFrame(this, std::move(work));
    }
}

void RoleWindow::afterFirstPaint(std::function<void()> work) {
    if (painted_)
        FrameTicker::instance().afterFrame(this, std::move(work));
    else
        afterPaint_.push_back(std::move(work));
}

void RoleWindow::mousePressEvent(QMouseEvent* e) {
    if (pointer.press) pointer.press(physicalOf(e->globalPosition()), e->button());
}

void RoleWindow::mouseMoveEvent(QMouseEvent* e) {
    if (pointer.move) pointer.move(physicalOf(e->globalPosition()));
}

void RoleWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (pointer.release) pointer.release(physicalOf(e->globalPosition()), e->button());
}

void RoleWindow::contextMenuEvent(QContextMenuEvent* e) {
    if (pointer.contextMenu) pointer.contextMenu(toPhysical(e->globalPos()));
}

void RoleWindow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && focusLost) focusLost();
}

void RoleWindow::keyPressEvent(QKeyEvent* e) {
    if (keyPressed) keyPressed(e->key());
    QWidget::keyPressEvent(e);
}

}  // namespace trundle
