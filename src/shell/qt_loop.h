// The event-loop side of the seam on Qt: posting, timers, clocks, randomness and the worker
// pool that runs long commands.
#pragma once

#include "core/commands.h"
#include "core/loop.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThreadPool>

#include <map>
#include <random>

class QTimer;

namespace trundle {

class QtDispatcher : public Dispatcher {
  public:
    void post(std::function<void()> work) override;
};

class QtClock : public Clock {
  public:
    QtClock() { timer_.start(); }
    double now() const override { return static_cast<double>(timer_.nsecsElapsed()) / 1e6; }

  private:
    QElapsedTimer timer_;
};

class QtWallClock : public WallClock {
  public:
    double nowMs() const override;
};

class QtRandom : public Random {
  public:
    QtRandom();
    double next() override;

  private:
    std::mt19937_64 engine_;
    std::uniform_real_distribution<double> dist_{0.0, 1.0};
};

// Timers of one role, owned by a QObject so they end with it.
class QtTimers : public Timers {
  public:
    explicit QtTimers(QObject* owner) : owner_(owner) {}
    ~QtTimers() override;
    Id after(double ms, std::function<void()> fn) override;
    Id every(double ms, std::function<void()> fn) override;
    void cancel(Id id) override;

  private:
    Id start(double ms, bool repeat, std::function<void()> fn);
    QObject* owner_;
    Id next_ = 1;
    std::map<Id, QTimer*> timers_;
};

class QtExecutor : public Executor {
  public:
    QtExecutor();
    void run(std::function<CommandResult()> work, std::function<void(CommandResult)> done) override;

  private:
    QThreadPool pool_;
};

}  // namespace trundle
