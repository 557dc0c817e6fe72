// Everything a role receives from the shell. A role meets other roles only through the bus,
// the store and the commands.
#pragma once

#include "core/audio.h"
#include "core/bus.h"
#include "core/commands.h"
#include "core/log.h"
#include "core/loop.h"
#include "core/shortcuts.h"
#include "core/store.h"
#include "core/window.h"

#include <string>

namespace trundle {

// A running role; it ends (with its listeners and timers) when destroyed.
class Role {
  public:
    virtual ~Role() = default;
};

// What every role of the process shares; the host fills it once.
struct SharedEnv {
    EventBus* bus = nullptr;
    KeyValueStore* store = nullptr;
    const CommandTable* commands = nullptr;
    Log* log = nullptr;
    WallClock* wall = nullptr;
    Desktop* desktop = nullptr;
    WindowFactory* windows = nullptr;  // used by the controller
    AudioOutput* audio = nullptr;
    GlobalShortcuts* shortcuts = nullptr;  // the controller registers, others may ask
};

// What each role has of its own.
struct OwnEnv {
    std::string label;
    Clock* clock = nullptr;
    Random* random = nullptr;
    Timers* timers = nullptr;
    Window* window = nullptr;  // the role's own window
};

struct RoleEnv : SharedEnv, OwnEnv {
    RoleLog logger() const { return RoleLog(log, label); }
};

// The one place a role's environment is put together.
inline RoleEnv roleEnv(const SharedEnv& shared, const OwnEnv& own) {
    RoleEnv env;
    static_cast<SharedEnv&>(env) = shared;
    static_cast<OwnEnv&>(env) = own;
    return env;
}

}  // namespace trundle
