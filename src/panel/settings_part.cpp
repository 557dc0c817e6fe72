/*
 * Connects the settings handlers to the panel: it fills a PanelContext with callbacks into
 * PanelLogic and hands that context to the editor and the backup actions. Callbacks that could
 * rebuild the page go through later(), which runs them from a zero-delay timer after the calling
 * handler has returned; the others act at once.
 */
#include "panel/settings_part.h"

#include "core/json.h"
#include "model/settings.h"

#include <algorithm>

namespace trundle::panel {

// Member order matters: the editor keeps a reference to ctx_, so ctx_ is built before it and
// destroyed after it.
SettingsPart::SettingsPart(PanelLogic& logic)
    : logic_(logic),
      ctx_(makeContext()),
      sounds_([&logic] { return logic.env().audio; }),
      editor_(ctx_),
      backup_(ctx_) {}

PanelContext SettingsPart::makeContext() {
    PanelContext ctx;
    RoleEnv& env = logic_.env();
    ctx.env = &env;
    ctx.settings = &logic_.settings();
    ctx.catalogue = &logic_.catalogue();
    ctx.dialogs = logic_.view() ? logic_.view()->dialogs() : nullptr;
    ctx.shortcuts = env.shortcuts;
    // The record is changed at once, so a read right after the click sees the new state; the
    // panel's own reaction waits for the loop.
    ctx.setPaused = [this](bool paused) {
        logic_.settings().paused = paused;
        later([this, paused] { logic_.setPaused(paused); });
    };
    ctx.applyTheme = [this](const std::string& name) {
        later([this, name] { logic_.applyTheme(name); });
    };
    ctx.currentTheme = [this] { return logic_.currentTheme(); };
    ctx.updateSky = [this] { logic_.updateSky(logic_.shownTheme()); };
    ctx.announce = [this](const std::string& m) { logic_.announce(m); };
    ctx.renderView = [this] {
        later([this] {
            // Checked when the task runs, not when it is queued, since the user may have left the
            // view by then.
            if (!logic_.state().welcome && logic_.state().view == "settings") logic_.render(false);
        });
    };
    ctx.refreshCards = [this] {
        if (PanelView* v = logic_.view()) {
            v->changed(PanelChange::Settings);
            v->changed(PanelChange::Favorites);
        }
        logic_.updateStatus();
    };
    ctx.favorites = [this] { return logic_.state().favorites; };
    ctx.setFavorites = [this](const std::vector<std::string>& favs) {
        logic_.state().favorites = favs;
        if (PanelView* v = logic_.view()) v->changed(PanelChange::Favorites);
    };
    ctx.playSound = [this](const std::string& kind, double volume) {
        sounds_.play(kind, volume);
    };
    return ctx;
}

SettingsPart::~SettingsPart() {
    // Queued tasks capture `this`, so none may outlive the part.
    for (Timers::Id id : pending_) logic_.env().timers->cancel(id);
}

// The callback needs its own id to leave pending_, but after() returns it only once the callback
// exists; the shared slot carries it in.
void SettingsPart::later(std::function<void()> fn) {
    auto id = std::make_shared<Timers::Id>(0);
    *id = logic_.env().timers->after(0, [this, id, fn = std::move(fn)] {
        pending_.erase(std::remove(pending_.begin(), pending_.end(), *id), pending_.end());
        fn();
    });
    pending_.push_back(*id);
}

bool openCharacterSettings(PanelLogic& logic, const std::string& id) {
    const auto& list = logic.state().characters;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.id == id; });
    if (it == list.end() || !logic.view()) return false;
    logic.view()->openCharacterDialog(id, it->name);
    return true;
}

}  // namespace trundle::panel
