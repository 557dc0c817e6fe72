// One timer drives every frame loop of the process: fewer wake-ups than a timer per window.
// Each subscriber asks for a minimum interval (16 ms for display rate, 48 ms in saver mode).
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
        double last = -1e18;
        std::function<void(double)> fn;
    };
    QTimer timer_;
    std::map<Id, Sub> subs_;
    Id next_ = 1;
};

}  // namespace trundle
