// The pet role: one pet in one pet window. It owns its record, its bus listeners, its timers,
// its catalogue and its sound player; all of them end when it is destroyed. The shell calls
// frame() once per display frame, forwards the pointer and paints drawing() and bubble().
#pragma once

#include "core/bus.h"
#include "core/role.h"
#include "i18n/catalogue.h"
#include "pet/drawing.h"
#include "pet/pet.h"
#include "sounds/sounds.h"
#include "model/available.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trundle {

enum class PointerButton { Primary, Secondary, Other };

// Loads a character by id; nullopt with the error on failure.
using CharacterLoader =
    std::function<std::optional<Character>(const std::string& id, std::string& error)>;

struct PetOptions {
    std::vector<std::string> languages;  // the user's interface languages, most preferred first
    CharacterLoader loader;              // default: loadCharacter through the host commands
    // Sound output for tests; default: the window's SoundPlayer on env.audio.
    std::function<void(const std::string& kind, double volume)> playSound;
};

class PetRole : public Role {
  public:
    PetRole(RoleEnv env, PetOptions options);
    ~PetRole() override;
    PetRole(const PetRole&) = delete;
    PetRole& operator=(const PetRole&) = delete;

    // Once per display frame, with the role's clock.
    void frame(double now);
    // Pointer input in physical screen pixels; the pointer is captured between press and
    // release, and a lost capture counts as a release.
    void pointerPress(PointerButton button, double x, double y);
    void pointerMove(double x, double y);
    void pointerRelease();
    void contextMenuRequest(double x, double y);

    DrawCommand drawing() const { return drawCommand(pet_); }
    const BubbleState& bubble() const { return pet_.bubble; }
    bool held() const { return pet_.state == "grab"; }

    Pet& pet() { return pet_; }
    const Pet& pet() const { return pet_; }
    const RoleEnv& env() const { return env_; }

    // Start steps: listeners first, then the character, then the window (throws on failure).
    void start(const Available& available);

  private:
    void listen();
    void applyCharacter(const std::string& id);

    RoleEnv env_;
    PetOptions options_;
    RoleBus bus_;
    TimerGroup timers_;
    Catalogue catalogue_;
    SoundPlayer player_;
    Pet pet_;
    bool closed_ = false;
};

// The pet role entry: reads the start parameters ("char", "x", "dir") from the window,
// registers the listeners, loads the character, places the pet on the floor and shows the
// window. Throws with the reason when the pet cannot start.
std::unique_ptr<PetRole> runCharacter(RoleEnv& env, const Available& available,
                                      PetOptions options = {});

}  // namespace trundle
