// A shell for tests: virtual time advanced by hand, scripted random numbers, fake monitors
// and a recorded list of window calls. Work posted to the loop runs when drained.
#pragma once

#include "core/role.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace trundle::fake {

class Loop : public Dispatcher {
  public:
    void post(std::function<void()> work) override { queue_.push_back(std::move(work)); }
    // Runs queued work, including work queued meanwhile; returns how many ran.
    int drain(int limit = 100000);
    bool idle() const { return queue_.empty(); }

  private:
    std::deque<std::function<void()>> queue_;
};

// Virtual monotonic time shared by the clock and the timers.
class Time : public Clock, public WallClock, public Timers {
  public:
    explicit Time(double wallStart = 1.7e12) : wallStart_(wallStart) {}
    double now() const override { return now_; }
    double nowMs() const override { return wallStart_ + now_; }
    Id after(double ms, std::function<void()> fn) override;
    Id every(double ms, std::function<void()> fn) override;
    void cancel(Id id) override { timers_.erase(id); }
    // Moves time forward, firing due timers in time order.
    void advance(double ms);
    void set(double t) { now_ = t; }
    std::size_t pendingTimers() const { return timers_.size(); }

  private:
    struct Timer {
        double due;
        double period;  // 0 for one-shot
        std::function<void()> fn;
    };
    double now_ = 0;
    double wallStart_;
    Id next_ = 1;
    std::map<Id, Timer> timers_;
};

// Returns scripted values in order, then `fallback` forever.
class ScriptedRandom : public Random {
  public:
    explicit ScriptedRandom(std::vector<double> values = {}, double fallback = 0.5)
        : values_(values.begin(), values.end()), fallback_(fallback) {}
    double next() override;
    void push(double v) { values_.push_back(v); }
    void setFallback(double v) { fallback_ = v; }
    int draws() const { return draws_; }

  private:
    std::deque<double> values_;
    double fallback_;
    int draws_ = 0;
};

class FakeWindow : public Window {
  public:
    explicit FakeWindow(std::string label, double dpr = 1.0, Json params = Json::object())
        : label_(std::move(label)), dpr_(dpr), params_(std::move(params)) {}
    std::string label() const override { return label_; }
    Json params() const override { return params_; }
    double dpr() const override { return dpr_; }
    RectI geometry() const override { return geometry_; }
    void setPosition(int x, int y) override;
    void setSize(int w, int h) override;
    void show() override { visible_ = true, record("show"); }
    void hide() override { visible_ = false, record("hide"); }
    bool isVisible() const override { return visible_; }
    void focus() override { record("focus"); }
    void setIgnoreCursorEvents(bool ignore) override;
    void setLayer(Layer layer) override;
    void setCursorShape(CursorShape shape) override;
    std::optional<MonitorInfo> currentMonitor() const override { return monitor; }

    std::vector<std::string> calls;
    std::optional<MonitorInfo> monitor;
    bool ignoresCursor = false;
    Layer layer = Layer::Top;
    CursorShape cursor = CursorShape::Default;

  private:
    void record(std::string call) { calls.push_back(std::move(call)); }
    std::string label_;
    double dpr_;
    Json params_;
    RectI geometry_;
    bool visible_ = false;
};

class FakeDesktop : public Desktop {
  public:
    std::vector<MonitorInfo> monitors() const override { return monitorList; }
    PointI cursorPosition() const override { return cursor; }
    std::vector<MonitorInfo> monitorList;
    PointI cursor;
};

class FakeWindowFactory : public WindowFactory {
  public:
    void create(const std::string& label, const WindowOptions& options,
                std::function<void(const std::string&)> onFailed) override;
    std::vector<std::string> labels() const override;
    void destroy(const std::string& label) override;
    void show(const std::string& label) override { calls.push_back("show " + label); }
    void focus(const std::string& label) override { calls.push_back("focus " + label); }
    void unminimize(const std::string& label) override { calls.push_back("unminimize " + label); }

    std::map<std::string, WindowOptions> open;  // by label
    std::vector<std::string> order;             // creation order of open windows
    std::vector<std::string> calls;
    bool failNext = false;
    Dispatcher* loop = nullptr;  // failures are reported later, as a real shell does
};

// A monitor with its work area (a task bar of `taskbar` physical pixels at the bottom).
MonitorInfo monitorAt(int x, int y, int w, int h, double dpr = 1.0, int taskbar = 40);

// A complete environment for one role on shared fakes.
struct World {
    Loop loop;
    Time time;
    ScriptedRandom random;
    Log log{{}};
    EventBus bus{loop};
    FakeDesktop desktop;
    FakeWindowFactory windows;
    CommandTable commands;
    std::unique_ptr<KeyValueStore> store;
    GlobalShortcuts* shortcuts = nullptr;  // handed to every role when set

    World();
    ~World();
    std::filesystem::path storeDir;
    // An environment for a role labelled `label` with its own window.
    RoleEnv env(const std::string& label, FakeWindow* window = nullptr);
};

}  // namespace trundle::fake
