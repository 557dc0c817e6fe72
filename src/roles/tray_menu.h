// The controller's tray icon: its native menu as a plain model, the actions of its items,
// and the glue that creates and rebuilds it through the shell's tray facility.
#pragma once

#include "core/log.h"
#include "roles/controller.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace trundle {

inline constexpr const char* TRAY_ID = "trundle-tray";
inline constexpr const char* TRAY_TOOLTIP = "Trundlings";

struct TrayMenuItem {
    std::string id;  // empty for separators and submenus
    std::string text;
    bool enabled = true;
    bool separator = false;
    std::vector<TrayMenuItem> children;
    bool submenu = false;  // shown as a submenu even when empty
    bool operator==(const TrayMenuItem&) const = default;
};
using TrayMenu = std::vector<TrayMenuItem>;

using TextLookup = std::function<std::string(const std::string& key,
                                             const std::map<std::string, std::string>& vars)>;

// Open, pause or resume, a separator, the add submenu, remove, a separator, quit.
TrayMenu buildMenu(const Available& available, const std::vector<RosterEntry>& roster,
                   const Settings& settings, const TextLookup& text);

// The shell's tray: native icons by id.
class TrayFacility {
  public:
    struct Callbacks {
        std::function<void(const std::string& itemId)> item;
        std::function<void()> click;  // left button released on the icon
    };
    virtual ~TrayFacility() = default;
    virtual void remove(const std::string& id) = 0;
    // Throws when no icon can be shown.
    virtual void create(const std::string& id, const std::string& tooltip, const TrayMenu& menu,
                        Callbacks callbacks) = 0;
    virtual void setMenu(const std::string& id, const TrayMenu& menu) = 0;
};

class ControllerTray {
  public:
    ControllerTray(TrayFacility& facility, TextLookup text, RoleLog log);

    void attach(Controller& controller);
    // createTray and rebuildTray of the controller's hooks.
    void fillHooks(ControllerHooks& hooks);

    void create();
    // Builds the menu again and hands it to the icon only when it differs from the one shown:
    // the hiding poll re-sends the settings record every 1.5 s while hidden, and replacing
    // the native menu each time would close it under the user's pointer.
    void rebuild();
    void runAction(const std::string& id);
    void click();
    bool exists() const { return created_; }

  private:
    void openPanel();

    TrayFacility& facility_;
    TextLookup text_;
    RoleLog log_;
    Controller* controller_ = nullptr;
    bool created_ = false;
    TrayMenu shown_;  // the model the icon's menu was last built from
};

}  // namespace trundle
