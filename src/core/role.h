// Everything a role receives from the shell. A role meets other roles only through the bus,
// the store and the commands.
#pragma once

#include "core/bus.h"
#include "core/commands.h"
#include "core/log.h"
#include "core/loop.h"
#include "core/store.h"
#include "core/window.h"

#include <string>

namespace trundle {

class AudioOutput;  // pet/sounds

// A running role; it ends (with its listeners and timers) when destroyed.
class Role {
  public:
    virtual ~Role() = default;
};

struct RoleEnv {
    std::string label;
    EventBus* bus = nullptr;
    KeyValueStore* store = nullptr;
    const CommandTable* commands = nullptr;
    Log* log = nullptr;
    Clock* clock = nullptr;
    WallClock* wall = nullptr;
    Random* random = nullptr;
    Timers* timers = nullptr;
    Window* window = nullptr;  // the role's own window
    Desktop* desktop = nullptr;
    WindowFactory* windows = nullptr;  // used by the controller
    AudioOutput* audio = nullptr;

    RoleLog logger() const { return RoleLog(log, label); }
};

}  // namespace trundle
