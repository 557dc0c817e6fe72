// The seam between logic and the event loop: posting work, timers, clocks, randomness.
// The Qt shell implements these on QCoreApplication; tests use the fakes in tests/support.
#pragma once

#include <cstdint>
#include <functional>

namespace trundle {

// Runs work later on the GUI thread, in the order posted.
class Dispatcher {
  public:
    virtual ~Dispatcher() = default;
    virtual void post(std::function<void()> work) = 0;
};

// Monotonic milliseconds; each role's clock starts at 0 when the role starts.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

// Wall-clock milliseconds since the Unix epoch.
class WallClock {
  public:
    virtual ~WallClock() = default;
    virtual double nowMs() const = 0;
};

// Uniform numbers in [0, 1); every random choice of a role goes through its source.
class Random {
  public:
    virtual ~Random() = default;
    virtual double next() = 0;
};

// One-shot and repeating timers; a role's timers end with the role.
class Timers {
  public:
    using Id = std::uint64_t;
    virtual ~Timers() = default;
    virtual Id after(double ms, std::function<void()> fn) = 0;
    virtual Id every(double ms, std::function<void()> fn) = 0;
    virtual void cancel(Id id) = 0;
};

}  // namespace trundle
