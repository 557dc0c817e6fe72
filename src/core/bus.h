// Broadcast events between roles. Sending queues the event; it is delivered later from the
// event loop to every listener of that name in every role, the sender included. A listener
// hears only events sent after it registered.
#pragma once

#include "core/json.h"
#include "core/loop.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace trundle {

class EventBus {
  public:
    using Handler = std::function<void(const Json& payload)>;
    using ListenerId = std::uint64_t;

    explicit EventBus(Dispatcher& dispatcher) : dispatcher_(dispatcher) {}

    void emit(const std::string& name, Json payload = nullptr);
    ListenerId listen(const std::string& name, Handler handler);
    void unlisten(ListenerId id);

    // Optional observer of every send (used by the shell to mirror events for tests/tools).
    void setTap(std::function<void(const std::string&, const Json&)> tap) { tap_ = std::move(tap); }
    // A handler that throws does not stop delivery to the others; its error goes here.
    void setErrorSink(std::function<void(const std::string&, const std::string&)> sink) {
        onError_ = std::move(sink);
    }

  private:
    struct Listener {
        std::string name;
        std::uint64_t since;  // sequence number at registration
        std::shared_ptr<Handler> handler;
    };
    void deliver(const std::string& name, const Json& payload, std::uint64_t seq);

    Dispatcher& dispatcher_;
    std::uint64_t nextSeq_ = 1;
    ListenerId nextId_ = 1;
    std::map<ListenerId, Listener> listeners_;
    std::function<void(const std::string&, const Json&)> tap_;
    std::function<void(const std::string&, const std::string&)> onError_;
};

// A role's handle on the bus: its listeners end when the handle does.
class RoleBus {
  public:
    explicit RoleBus(EventBus& bus) : bus_(&bus) {}
    ~RoleBus();
    RoleBus(const RoleBus&) = delete;
    RoleBus& operator=(const RoleBus&) = delete;

    void emit(const std::string& name, Json payload = nullptr) {
        bus_->emit(name, std::move(payload));
    }
    void listen(const std::string& name, EventBus::Handler handler);
    void clear();

  private:
    EventBus* bus_;
    std::vector<EventBus::ListenerId> ids_;
};

}  // namespace trundle
