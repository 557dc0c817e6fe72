// What the settings view and the backup actions need from the panel around them. The panel
// frame fills the operations it owns (pausing, themes, the sky, announcements, redrawing);
// tests fill them with recorders.
#pragma once

#include "core/role.h"
#include "model/settings.h"

#include <functional>
#include <string>
#include <vector>

namespace trundle {
class Catalogue;
class Dialogs;
class GlobalShortcuts;
}  // namespace trundle

namespace trundle::panel {

struct PanelContext {
    RoleEnv* env = nullptr;
    Settings* settings = nullptr;  // the panel's own copy, edited in place
    Catalogue* catalogue = nullptr;
    Dialogs* dialogs = nullptr;
    GlobalShortcuts* shortcuts = nullptr;  // absent where the system has none

    // Owned by the frame.
    std::function<void(bool paused)> setPaused;
    std::function<void(const std::string& theme)> applyTheme;  // applies and stores it
    std::function<std::string()> currentTheme;
    std::function<void()> updateSky;  // for the current theme
    std::function<void(const std::string& message)> announce;
    // Renders the current view again without moving the focus.
    std::function<void()> renderView;
    // The character cards and favourite rows follow the limit and the favourites.
    std::function<void()> refreshCards;
    // The favourites as the characters view keeps them; it is told when a restore replaced them.
    std::function<std::vector<std::string>()> favorites;
    std::function<void(const std::vector<std::string>&)> setFavorites;
    // Plays one of the pets' sound effects at a volume.
    std::function<void(const std::string& kind, double volume)> playSound;

    std::string t(const std::string& key, const Json& vars = Json::object()) const;
    void save() const;       // the persistent fields under "settings"; failures ignored
    void broadcast() const;  // trundle:settings with the whole record
};

}  // namespace trundle::panel
