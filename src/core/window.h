// The window shell as the logic sees it: a role's own window, the desktop (monitors and the
// cursor), and the window factory the controller uses. Positions and run-time sizes are
// physical pixels in virtual-screen coordinates; creation sizes are logical pixels.
#pragma once

#include "core/json.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trundle {

struct PointI {
    int x = 0;
    int y = 0;
};

struct RectI {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool operator==(const RectI&) const = default;
};

struct MonitorInfo {
    RectI bounds;    // physical pixels
    RectI workArea;  // physical pixels, without task bars and docks
    double dpr = 1.0;
    bool primary = false;
};

struct WindowOptions {
    int width = 128;  // logical pixels
    int height = 128;
    int minWidth = 0;
    int minHeight = 0;
    bool visible = true;
    bool transparent = false;
    bool decorations = true;
    bool alwaysOnTop = false;
    bool skipTaskbar = false;
    bool resizable = true;
    bool shadow = true;
    bool centered = false;
    // False for windows that never take the keyboard focus (the pets): the window system may
    // then leave their placement and stacking to us.
    bool takesFocus = true;
    std::string title;
    Json params = Json::object();  // start parameters the new role reads (e.g. "char")
};

enum class Layer { Top, Bottom };

enum class CursorShape { Default, OpenHand, ClosedHand };

// One role's own window.
class Window {
  public:
    virtual ~Window() = default;
    virtual std::string label() const = 0;
    virtual Json params() const = 0;
    virtual double dpr() const = 0;
    virtual RectI geometry() const = 0;  // physical
    virtual void setPosition(int x, int y) = 0;
    virtual void setSize(int w, int h) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    virtual void focus() = 0;
    virtual void setIgnoreCursorEvents(bool ignore) = 0;
    virtual void setLayer(Layer layer) = 0;
    virtual void setCursorShape(CursorShape shape) = 0;
    virtual std::optional<MonitorInfo> currentMonitor() const = 0;
};

class Desktop {
  public:
    virtual ~Desktop() = default;
    virtual std::vector<MonitorInfo> monitors() const = 0;
    virtual PointI cursorPosition() const = 0;  // physical
};

// Creating and managing windows by label (the controller's job).
class WindowFactory {
  public:
    virtual ~WindowFactory() = default;
    // onFailed is called once, later, if the window cannot be created.
    virtual void create(const std::string& label, const WindowOptions& options,
                        std::function<void(const std::string& error)> onFailed) = 0;
    virtual std::vector<std::string> labels() const = 0;
    virtual void destroy(const std::string& label) = 0;
    virtual void show(const std::string& label) = 0;
    virtual void focus(const std::string& label) = 0;
    virtual void unminimize(const std::string& label) = 0;
};

}  // namespace trundle
