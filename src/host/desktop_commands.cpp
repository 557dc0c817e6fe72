/*
 * Turns the platform layer's answers about windows and applications into JSON, asking afresh on
 * each call and keeping no state. An unknown foreground application is answered as null.
 */
#include "host/desktop_commands.h"

#include "platform/desktop.h"

namespace trundle {

void registerDesktopCommands(CommandTable& table) {
    table.add("list_windows", {}, [](const Json&) {
        // Made an array explicitly, so that no windows gives [] and not null.
        Json out = Json::array();
        for (const auto& w : platform::listWindows()) {
            out.push_back(Json{{"id", w.id}, {"x", w.x}, {"y", w.y}, {"w", w.w}, {"h", w.h}});
        }
        return CommandResult::ok(std::move(out));
    });
    table.add("fullscreen_app_active", {},
              [](const Json&) { return CommandResult::ok(platform::fullscreenAppActive()); });
    table.add("foreground_app", {}, [](const Json&) {
        auto name = platform::foregroundApp();
        return CommandResult::ok(name ? Json(*name) : Json(nullptr));
    });
    table.add("open_apps", {},
              [](const Json&) { return CommandResult::ok(Json(platform::openApps())); });
}

}  // namespace trundle
