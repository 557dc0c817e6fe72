// A top-level window that runs one role: it implements the logic's Window interface in
// physical pixels and forwards painting and pointer input to hooks the role's view sets.
#pragma once

#include "core/role.h"
#include "core/window.h"
#include "platform/window_pictures.h"
#include "shell/qt_loop.h"

#include <QRegion>
#include <QWidget>

#include <climits>
#include <functional>
#include <vector>
#include <memory>
#include <optional>

namespace trundle {

struct PointerHooks {
    std::function<void(PointI screen, Qt::MouseButton)> press;
    std::function<void(PointI screen)> move;
    std::function<void(PointI screen, Qt::MouseButton)> release;
    std::function<void(PointI screen)> contextMenu;
};

class RoleWindow : public QWidget, public Window {
  public:
    RoleWindow(const std::string& label, const WindowOptions& options);
    ~RoleWindow() override;

    // Window
    std::string label() const override { return label_; }
    Json params() const override { return options_.params; }
    double dpr() const override;
    RectI geometry() const override;
    void setPosition(int x, int y) override;
    void setSize(int w, int h) override;
    void show() override;
    void hide() override;
    bool isVisible() const override { return QWidget::isVisible(); }
    void focus() override;
    void setIgnoreCursorEvents(bool ignore) override;
    void setLayer(Layer layer) override;
    void setCursorShape(CursorShape shape) override;
    std::optional<MonitorInfo> currentMonitor() const override;

    // The part of the window that exists natively, relative to the window and in physical
    // pixels; nothing = all of it. The rest of the rectangle stays empty and costs the window
    // system nothing when the window moves. Painting and repaint areas keep whole-window
    // coordinates.
    void setNativeArea(std::optional<RectI> area);
    void repaintArea(const QRectF& logical);
    // Shows a picture the window system keeps, its top-left at `at` (whole-window physical
    // pixels), without painting: no pixels sent, no wait for the server. False where that
    // cannot be done now (not shown or not painted yet, outside the native area, no such path
    // here): repaint then. What Qt keeps of the window is then behind, so its next paint or
    // exposure repaints it whole.
    bool showKept(const platform::WindowPicture& picture, PointI at);

    RoleEnv& env() { return env_; }
    void setRole(std::unique_ptr<Role> role) { role_ = std::move(role); }
    Role* role() const { return role_.get(); }

    std::function<void(QPainter&)> paintHook;
    // Runs `work` just after a frame once the window has painted for the first time (or at
    // once when it has). A window's first paint fills a new backing store, which is slow
    // enough without other work in the same turn.
    void afterFirstPaint(std::function<void()> work);
    // While painting: the region being repainted, in logical pixels.
    const QRegion& paintRegion() const { return paintRegion_; }
    PointerHooks pointer;
    std::function<void()> focusLost;
    std::function<void(int key)> keyPressed;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void changeEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

  private:
    std::string label_;
    WindowOptions options_;
    QtClock clock_;
    QtRandom random_;
    QtTimers timers_;
    RoleEnv env_;
    std::unique_ptr<Role> role_;
    void syncQtPosition();
    void dropDirectMoves();
    void moveQt();
    PointI nativeOrigin() const;
    QSize nativeLogicalSize() const;
    void placeNative();

    RectI physical_;  // the whole window as last asked for, physical pixels
    std::optional<RectI> area_;
    QRegion paintRegion_;
    bool painted_ = false;
    bool behind_ = false;  // shown without painting since Qt's last whole paint
    std::vector<std::function<void()>> afterPaint_;
    QPoint placedAt_{INT_MIN, INT_MIN};  // Qt's position and size as this window last set them
    QSize placedSize_;
    bool movedDirect_ = false;  // the last move skipped Qt, which may not know the place
    bool nativeStale_ = false;  // direct moves happened since Qt last placed the window
    void resyncNative();
    bool unmanaged_ = false;    // the window manager leaves this window alone; we stack it
};

}  // namespace trundle
