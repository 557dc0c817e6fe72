/*
 * Passes timers on to the shared service and remembers their ids, so that cancel ignores ids that
 * are not this group's or have already fired.
 */
#include "pet/timer_group.h"

namespace trundle {

TimerGroup::Id TimerGroup::after(double ms, std::function<void()> fn) {
    auto ids = alive_;
    // The id exists only after the wrapper is built, so it is handed over through this shared
    // cell.
    auto self = std::make_shared<Id>(0);
    Id id = timers_->after(ms, [ids, self, fn = std::move(fn)] {
        ids->erase(*self);
        fn();
    });
    *self = id;
    alive_->insert(id);
    return id;
}

TimerGroup::Id TimerGroup::every(double ms, std::function<void()> fn) {
    Id id = timers_->every(ms, std::move(fn));
    alive_->insert(id);
    return id;
}

void TimerGroup::cancel(Id id) {
    if (alive_->erase(id)) timers_->cancel(id);
}

void TimerGroup::cancelAll() {
    for (Id id : *alive_) timers_->cancel(id);
    alive_->clear();
}

}  // namespace trundle
