// One timer drives every frame loop of the process: fewer wake-ups than a timer per window.
// Each subscriber asks for an interval (16 ms for display rate, 48 ms in saver mode); the
// timer runs at the shortest one asked and every subscriber hears every tick. Which ticks a
// subscriber acts on is its own rule (a pet's saver cap lives in the engine), so no second
// rule on another clock drops a frame that came a little early.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <map>

namespace trundle {

class FrameTicker : public QObject {
  public:
    using Id = int;
    static FrameTicker& instance();

    Id subscribe(double intervalMs, std::function<void(double nowMs)> onFrame);
    void setInterval(Id id, double intervalMs);
    void unsubscribe(Id id);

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
    Id next_ = 1;
};

}  // namespace trundle
