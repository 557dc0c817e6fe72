/*
 * Lets a test decide when things happen: posted work waits for drain and timers fire only inside
 * advance, so a timer that posts work needs a drain after the advance. World ties both to one bus,
 * store and command table, and env passes these to each role. The window fakes update plain fields
 * and append text to a call list that tests can read back in order.
 */
#include "fake_shell.h"

#include <filesystem>
#include <limits>

#include <unistd.h>

namespace trundle::fake {

int Loop::drain(int limit) {
    int ran = 0;
    // Each item leaves the queue before it runs, so work may post more; the limit stops work that
    // keeps reposting itself.
    while (!queue_.empty() && ran < limit) {
        auto work = std::move(queue_.front());
        queue_.pop_front();
        work();
        ++ran;
    }
    return ran;
}

Timers::Id Time::after(double ms, std::function<void()> fn) {
    Id id = next_++;
    timers_[id] = Timer{now_ + std::max(0.0, ms), 0, std::move(fn)};
    return id;
}

Timers::Id Time::every(double ms, std::function<void()> fn) {
    Id id = next_++;
    // The floor of 1 ms keeps a zero period from being stored, which advance would take for a
    // one-shot.
    double period = std::max(1.0, ms);
    timers_[id] = Timer{now_ + period, period, std::move(fn)};
    return id;
}

// Searches again after each callback, so timers it adds or cancels count at once. Equal due times
// fire in id order, as the map is sorted and the comparison strict. With every(10) set at 0,
// advance(25) fires at 10 and 20, then leaves the timer due at 30.
void Time::advance(double ms) {
    double end = now_ + ms;
    for (;;) {
        Id due = 0;
        double when = std::numeric_limits<double>::infinity();
        for (const auto& [id, t] : timers_) {
            if (t.due <= end && t.due < when) when = t.due, due = id;
        }
        if (!due) break;
        now_ = when;
        // Copied out first, so the callback survives the erase below or cancelling itself.
        auto fn = timers_[due].fn;
        if (timers_[due].period > 0) {
            timers_[due].due += timers_[due].period;
        } else {
            timers_.erase(due);
        }
        fn();
    }
    now_ = end;
}

double ScriptedRandom::next() {
    ++draws_;
    if (values_.empty()) return fallback_;
    double v = values_.front();
    values_.pop_front();
    return v;
}

void FakeWindow::setPosition(int x, int y) {
    geometry_.x = x, geometry_.y = y;
    record("move " + std::to_string(x) + "," + std::to_string(y));
}

void FakeWindow::setSize(int w, int h) {
    geometry_.w = w, geometry_.h = h;
    record("size " + std::to_string(w) + "x" + std::to_string(h));
}

void FakeWindow::setIgnoreCursorEvents(bool ignore) {
    ignoresCursor = ignore;
    record(ignore ? "click-through on" : "click-through off");
}

void FakeWindow::setLayer(Layer l) {
    layer = l;
    record(l == Layer::Top ? "layer top" : "layer bottom");
}

void FakeWindow::setCursorShape(CursorShape shape) {
    cursor = shape;
    record(shape == CursorShape::ClosedHand ? "cursor grabbing"
           : shape == CursorShape::OpenHand ? "cursor grab"
                                            : "cursor default");
}

void FakeWindowFactory::create(const std::string& label, const WindowOptions& options,
                               std::function<void(const std::string&)> onFailed) {
    calls.push_back("create " + label);
    if (failNext) {
        failNext = false;
        // Posted, so the failure arrives at a later drain; without a loop it goes unreported.
        if (onFailed && loop) loop->post([onFailed] { onFailed("creación fallida"); });
        return;
    }
    open[label] = options;
    order.push_back(label);
}

std::vector<std::string> FakeWindowFactory::labels() const {
    return order;
}

void FakeWindowFactory::destroy(const std::string& label) {
    calls.push_back("destroy " + label);
    open.erase(label);
    std::erase(order, label);
}

MonitorInfo monitorAt(int x, int y, int w, int h, double dpr, int taskbar) {
    MonitorInfo m;
    m.bounds = {x, y, w, h};
    m.workArea = {x, y, w, h - taskbar};
    m.dpr = dpr;
    m.primary = x == 0 && y == 0;
    return m;
}

World::World() {
    log.setEcho(false);
    static int counter = 0;
    // The process id and counter keep parallel test runs and several worlds in one process apart.
    storeDir = std::filesystem::temp_directory_path() /
               ("trundle-world-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(storeDir);
    store = std::make_unique<KeyValueStore>(storeDir / "store.json", loop);
    commands.setDispatcher(&loop);
    windows.loop = &loop;
    desktop.monitorList.push_back(monitorAt(0, 0, 1920, 1080));
}

World::~World() {
    std::error_code ec;
    std::filesystem::remove_all(storeDir, ec);
}

RoleEnv World::env(const std::string& label, FakeWindow* window) {
    SharedEnv shared;
    shared.bus = &bus;
    shared.store = store.get();
    shared.commands = &commands;
    shared.log = &log;
    shared.wall = &time;
    shared.desktop = &desktop;
    shared.windows = &windows;
    shared.shortcuts = shortcuts;
    return roleEnv(shared, {label, &time, &random, &time, window});
}

}  // namespace trundle::fake
