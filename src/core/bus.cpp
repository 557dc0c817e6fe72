/*
 * Queues events on the dispatcher and hands each to the listeners registered before it was sent.
 * emit numbers the event, and deliver compares that number with each listener's since. RoleBus
 * records the ids it registers so that it can remove them together.
 */
#include "core/bus.h"

#include <exception>
#include <vector>

namespace trundle {

void EventBus::emit(const std::string& name, Json payload) {
    std::uint64_t seq = nextSeq_++;
    // The tap runs at once, inside emit, and must come before the payload is moved into the queued
    // task.
    if (tap_) tap_(name, payload);
    dispatcher_.post(
        [this, name, payload = std::move(payload), seq] { deliver(name, payload, seq); });
}

EventBus::ListenerId EventBus::listen(const std::string& name, Handler handler) {
    ListenerId id = nextId_++;
    // After events 1 and 2, nextSeq_ is 3, so this listener skips both even if they are still
    // queued.
    listeners_[id] = Listener{name, nextSeq_, std::make_shared<Handler>(std::move(handler))};
    return id;
}

void EventBus::unlisten(ListenerId id) {
    listeners_.erase(id);
}

void EventBus::deliver(const std::string& name, const Json& payload, std::uint64_t seq) {
    // Snapshot first: handlers may add or remove listeners while we deliver.
    std::vector<std::pair<ListenerId, std::shared_ptr<Handler>>> targets;
    for (const auto& [id, l] : listeners_) {
        if (l.name == name && l.since <= seq) targets.emplace_back(id, l.handler);
    }
    for (auto& [id, handler] : targets) {
        if (!listeners_.count(id)) continue;  // removed by an earlier handler
        try {
            (*handler)(payload);
        } catch (const std::exception& e) {
            if (onError_) onError_(name, e.what());
        }
    }
}

RoleBus::~RoleBus() {
    clear();
}

void RoleBus::listen(const std::string& name, EventBus::Handler handler) {
    ids_.push_back(bus_->listen(name, std::move(handler)));
}

void RoleBus::clear() {
    for (auto id : ids_) bus_->unlisten(id);
    ids_.clear();
}

}  // namespace trundle
