/*
 * Drives the subscribers' frames from one shared timer, so their window changes can go out
 * together. subscribe, setInterval and unsubscribe all end in retime, which fits the timer to the
 * shortest interval or stops it when nobody is left. Each tick calls the subscribers with one
 * common time and then runs the work queued by afterFrame.
 */
#include "shell/frame_ticker.h"

#include "platform/window_move.h"
#include "shell/bench_trace.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace trundle {

namespace {
QElapsedTimer& clock() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
}  // namespace

FrameTicker& FrameTicker::instance() {
    static FrameTicker* ticker = new FrameTicker();  // lives as long as the process
    return *ticker;
}

FrameTicker::FrameTicker() {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

FrameTicker::Id FrameTicker::subscribe(double intervalMs, std::function<void(double)> onFrame) {
    Id id = next_++;
    subs_[id] = Sub{intervalMs, std::move(onFrame)};
    retime();
    return id;
}

void FrameTicker::setInterval(Id id, double intervalMs) {
    auto it = subs_.find(id);
    if (it == subs_.end() || it->second.interval == intervalMs) return;
    it->second.interval = intervalMs;
    retime();
}

void FrameTicker::unsubscribe(Id id) {
    subs_.erase(id);
    retime();
}

// Intervals of 16.7 and 33 give a 16 ms timer, and both subscribers are then called on every tick;
// the longer interval does not skip any.
void FrameTicker::retime() {
    if (subs_.empty()) {
        timer_.stop();
        // No frame comes any more: what waited for one runs from the loop.
        for (auto& [context, work] : std::exchange(after_, {}))
            if (context) QTimer::singleShot(0, context.data(), std::move(work));
        return;
    }
    double shortest = 1e9;
    for (const auto& [id, s] : subs_) shortest = std::min(shortest, s.interval);
    int ms = std::max(1, static_cast<int>(shortest));
    // An active timer with the right interval is left alone, as starting it again would push back
    // the pending tick.
    if (!timer_.isActive() || timer_.interval() != ms) timer_.start(ms);
}

void FrameTicker::tick() {
    benchTrace("pets-frame");
    platform::RequestBatch batch;  // every window's frame leaves in one write
    double now = static_cast<double>(clock().nsecsElapsed()) / 1e6;
    // The ids are copied because a callback may change subs_ during the round; one removed by an
    // earlier callback is skipped below.
    std::vector<Id> due;
    for (const auto& [id, s] : subs_) due.push_back(id);
    for (Id id : due) {
        auto it = subs_.find(id);
        if (it == subs_.end()) continue;
        auto fn = it->second.fn;  // the callback may unsubscribe
        fn(now);
    }
    // Work queued during this round waits for the next frame.
    auto after = std::exchange(after_, {});
    // Work whose context object has been destroyed is dropped.
    for (auto& [context, work] : after)
        if (context) work();
}

void FrameTicker::afterFrame(QObject* context, std::function<void()> work) {
    // Without a running timer no frame would ever pick the work up, so it goes to the event loop
    // instead.
    if (!timer_.isActive()) {
        QTimer::singleShot(0, context, std::move(work));
        return;
    }
    after_.emplace_back(context, std::move(work));
}

}  // namespace trundle
