// A role's own timers on the shared Timers service: all of them end when the group does.
#pragma once

#include "core/loop.h"

#include <functional>
#include <memory>
#include <set>

namespace trundle {

class TimerGroup {
  public:
    using Id = Timers::Id;

    explicit TimerGroup(Timers* timers) : timers_(timers), alive_(std::make_shared<Ids>()) {}
    ~TimerGroup() { cancelAll(); }
    TimerGroup(const TimerGroup&) = delete;
    TimerGroup& operator=(const TimerGroup&) = delete;

    Id after(double ms, std::function<void()> fn);
    Id every(double ms, std::function<void()> fn);
    void cancel(Id id);
    void cancelAll();
    std::size_t size() const { return alive_->size(); }

  private:
    using Ids = std::set<Id>;
    Timers* timers_;
    std::shared_ptr<Ids> alive_;  // shared with the one-shot wrappers, which drop their own id
};

}  // namespace trundle
