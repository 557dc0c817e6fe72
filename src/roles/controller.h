// The controller: owner of the pet roster and the only role that creates or destroys windows.
#pragma once

#include "core/bus.h"
#include "core/role.h"
#include "model/settings.h"
#include "roles/start.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trundle {

class Monitors;

struct RosterEntry {
    std::string label;
    std::string id;
    bool temp = false;
    bool operator==(const RosterEntry&) const = default;
};

struct Spawn {
    Json x;
    Json dir;
};

// What the controller reaches beyond its RoleEnv; each hook may be empty.
struct ControllerHooks {
    // Rewrites converted characters made by older importers; returns their display names.
    std::function<std::vector<std::string>()> upgradeOldImports;
    // An information box that is not waited for.
    std::function<void(const std::string& title, const std::string& text)> showInfo;
    // Catalogue lookup for the controller's texts.
    std::function<std::string(const std::string& key, const std::map<std::string, std::string>&)>
        text;
    // Tray (created at start-up, rebuilt on every change).
    std::function<void()> createTray;
    std::function<void()> rebuildTray;
    // Start-up step 7: starts the background monitors; without it they get the global
    // shortcuts of the role's environment (Monitors::start).
    std::function<void(Monitors&)> startMonitors;
    // Called when the quit sequence has destroyed every other window.
    std::function<void()> quitProcess;
};

inline constexpr const char* PET_WINDOW_TITLE = "Trundle";

class Controller : public Role {
  public:
    Controller(RoleEnv& env, Available available, ControllerHooks hooks);
    ~Controller() override;

    // Start-up, in order: listeners, clean-up, menu window, upgrade, tray, monitors, pets,
    // open-panel listener, welcome.
    void run();

    void addPet(const std::string& characterId, const std::optional<Spawn>& spawn = std::nullopt);
    void removeLastPet();
    void removeOnePet(const std::string& characterId);
    void destroyWindows(const std::optional<std::string>& keepLabel = std::nullopt);
    void destroyWindowByLabel(const std::string& label);
    void savePets();
    Json counts() const;
    void broadcastPets();
    void changed();
    void openPanel();
    void recreateMenuWindow();
    void quit();
    // Pause or resume every pet (the tray's pause item and the pause hotkey).
    void setPaused(bool value);

    const std::vector<RosterEntry>& roster() const { return pets_; }
    const Available& available() const { return available_; }
    Settings& settings() { return settings_; }
    RoleBus& bus() { return bus_; }
    RoleEnv& env() { return env_; }
    Monitors& monitors() { return *monitors_; }

  private:
    void listen();
    void restorePets();

    RoleEnv& env_;
    RoleBus bus_;
    Available available_;
    ControllerHooks hooks_;
    Settings settings_;
    std::vector<RosterEntry> pets_;
    long long petCounter_ = 0;
    std::unique_ptr<Monitors> monitors_;
};

// Window options of the roles the controller creates.
WindowOptions petWindowOptions(const std::string& characterId, const std::optional<Spawn>& spawn);
WindowOptions menuWindowOptions();
WindowOptions panelWindowOptions();

}  // namespace trundle
