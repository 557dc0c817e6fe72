/*
 * Wires a panel context to the fake shell so that panel logic runs without a window. Frame
 * operations only leave a line in frame, events from the bus are kept with their time, and writes
 * of the settings key are kept as text.
 */
#include "panel_world.h"

#include "model/events.h"

namespace trundle::testing {

PanelWorld::PanelWorld(std::map<std::string, std::string> stored,
                       std::vector<std::string> preferred) {
    env = world.env("panel");
    for (const auto& [key, value] : stored) world.store->set(key, value, "setup");
    world.store->watch("observer", [this](const std::string& key,
                                          const std::optional<std::string>& value) {
        if (key == SETTINGS_KEY && value) saves.push_back(*value);
    });
    // Runs the notifications of the setup writes now, before the event tap exists, so they don't
    // turn up in a test's first settle().
    world.loop.drain();
    catalogue = std::make_unique<Catalogue>(world.store.get(), "panel", env.logger(),
                                            std::move(preferred));
    world.bus.setTap([this](const std::string& name, const Json& payload) {
        sent.push_back({name, payload, world.time.now()});
    });
    // The context points into this object and the callbacks capture it, so a PanelWorld must not
    // be moved or copied.
    ctx.env = &env;
    ctx.settings = &settings;
    ctx.catalogue = catalogue.get();
    ctx.dialogs = &dialogs;
    ctx.shortcuts = &shortcuts;
    // Changes and broadcasts the record but stores nothing, unlike applyTheme below, which also
    // writes its key.
    ctx.setPaused = [this](bool p) {
        frame.push_back(p ? "setPaused true" : "setPaused false");
        settings.paused = p;
        world.bus.emit(events::SETTINGS, settingsToJson(settings));
    };
    ctx.applyTheme = [this](const std::string& name) {
        frame.push_back("applyTheme " + name);
        theme = name;
        world.store->set("theme", name, "panel");
    };
    ctx.currentTheme = [this] { return theme; };
    ctx.updateSky = [this] { frame.push_back("updateSky"); };
    ctx.announce = [this](const std::string& m) { frame.push_back("announce " + m); };
    ctx.renderView = [this] { frame.push_back("render"); };
    ctx.refreshCards = [this] { frame.push_back("refreshCards"); };
    ctx.favorites = [this] { return favorites; };
    // Only the memory copy changes here, so a stored "favorites" text must come from the code
    // under test.
    ctx.setFavorites = [this](const std::vector<std::string>& f) { favorites = f; };
    ctx.playSound = [this](const std::string& kind, double volume) {
        frame.push_back("play " + kind + " " + numberText(volume));
    };
}

int PanelWorld::count(const std::string& name) const {
    int n = 0;
    for (const auto& e : sent) n += e.name == name;
    return n;
}

std::vector<double> PanelWorld::times(const std::string& name) const {
    std::vector<double> out;
    for (const auto& e : sent) {
        if (e.name == name) out.push_back(e.at);
    }
    return out;
}

}  // namespace trundle::testing
