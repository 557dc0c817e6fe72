#include "shell/role_window.h"

#include "platform/window_move.h"
#include "shell/screen_map.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace trundle {

namespace {

Qt::WindowFlags flagsFor(const WindowOptions& o) {
    Qt::WindowFlags f = o.skipTaskbar ? Qt::Tool : Qt::Window;
    if (!o.decorations) f |= Qt::FramelessWindowHint;
    if (o.alwaysOnTop) f |= Qt::WindowStaysOnTopHint;
    if (!o.shadow) f |= Qt::NoDropShadowWindowHint;
    return f;
}

PointI physicalOf(const QPointF& global) {
    return toPhysical(global.toPoint());
}

}  // namespace

RoleWindow::RoleWindow(const std::string& label, const WindowOptions& options)
    : QWidget(nullptr, flagsFor(options)), label_(label), options_(options), timers_(this) {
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

    env_.label = label;
    env_.clock = &clock_;
    env_.random = &random_;
    env_.timers = &timers_;
    env_.window = this;
}

RoleWindow::~RoleWindow() {
    // The role goes first: its listeners and timers must not outlive the window.
    role_.reset();
}

double RoleWindow::dpr() const {
    return devicePixelRatioF();
}

RectI RoleWindow::geometry() const {
    RectI r = physicalRect(QWidget::geometry(), screen());
    // Qt hears of a direct move only when the server's notice arrives.
    if (movedDirect_) r.x = physical_.x, r.y = physical_.y;
    return r;
}

void RoleWindow::setPosition(int x, int y) {
    physical_.x = x, physical_.y = y;
    // QWidget::move rewrites the size hints and reads the frame extents (a round trip) on every
    // call; a shown window goes straight to the server and Qt follows its ConfigureNotify.
    if (QWidget::isVisible() &&
        platform::moveWindowDirect(static_cast<std::uintptr_t>(winId()), x, y)) {
        movedDirect_ = true;
        return;
    }
    movedDirect_ = false;
    move(toLogical({x, y}));
}

void RoleWindow::syncQtPosition() {
    // Before Qt places the window itself, its idea of the position must be the latest one.
    if (!movedDirect_) return;
    movedDirect_ = false;
    move(toLogical({physical_.x, physical_.y}));
}

void RoleWindow::setSize(int w, int h) {
    physical_.w = w, physical_.h = h;
    syncQtPosition();
    double ratio = dpr();
    QSize logical(static_cast<int>(std::ceil(w / ratio)), static_cast<int>(std::ceil(h / ratio)));
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (!options_.resizable) {
        setFixedSize(logical);
    } else {
        resize(logical);
    }
}

void RoleWindow::show() {
    syncQtPosition();
    QWidget::show();
}

void RoleWindow::hide() {
    QWidget::hide();
}

void RoleWindow::focus() {
    raise();
    activateWindow();
}

void RoleWindow::setIgnoreCursorEvents(bool ignore) {
    if (QWindow* w = windowHandle()) w->setFlag(Qt::WindowTransparentForInput, ignore);
}

void RoleWindow::setLayer(Layer layer) {
    QWindow* w = windowHandle();
    if (!w) return;
    bool bottom = layer == Layer::Bottom;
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
    QScreen* s = screen();
    if (!s) s = QGuiApplication::primaryScreen();
    if (!s) return std::nullopt;
    return monitorOf(s);
}

void RoleWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (testAttribute(Qt::WA_TranslucentBackground)) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (paintHook) paintHook(p);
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
