// One timer drives every frame loop of the process: fewer wake-ups than a timer per window.
// Each subscriber asks for an interval (16 ms for display rate, 48 ms in saver mode); the
// timer runs at the shortest one asked and every subscriber hears every tick. Which ticks a
// subscriber acts on is its own rule (a pet's saver cap lives in the engine), so no second
// rule on another clock drops a frame that came a little early.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace trundle {

class FrameTicker : public QObject {
  public:
    using Id = int;
    static FrameTicker& instance();

    Id subscribe(double intervalMs, std::function<void(double nowMs)> onFrame);
    void setInterval(Id id, double intervalMs);
    void unsubscribe(Id id);
    // Runs `work` just after the next frame (from the loop when no frame loop runs), unless
    // `context` is gone by then. Long work put there delays the next frame by its own length
    // at most: it never lands between two ticks together with a paint and other work.
    void afterFrame(QObject* context, std::function<void()> work);

  private:
    FrameTicker();
    void tick();
    void retime();

    struct Sub {
        double interval;
        std::function<void(double)> fn;
    };
    QTimer timer_;
    std::map<Id, Sub> subs_;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> after_;
    Id next_ = 1;
};

}  // namespace trundle
