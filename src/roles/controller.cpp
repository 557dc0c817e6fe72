/*
 * Keeps the pet roster, the windows and the stored pet list in step. Bus events and start-up edit
 * pets_ and create or destroy the matching windows, after which changed() saves the ids,
 * broadcasts the counts and rebuilds the tray. Roster and windows are joined by label: pet labels
 * start with "pet-", while "menu" and "panel" are fixed. run() is the entry point and its order
 * matters: the clean-up takes every pet window, so it must come before the saved pets are
 * restored.
 */
#include "roles/controller.h"

#include "model/events.h"
#include "roles/monitors.h"

#include <cmath>

namespace trundle {

namespace {

// Decides two things that must agree: whether a new window gets a start position, and whether
// addPet marks the pet temporary. A spawn whose x is not a finite number counts as none.
bool spawnPositioned(const std::optional<Spawn>& spawn) {
    return spawn && isFiniteNumber(spawn->x);
}

// Pet and menu windows: hidden at first, transparent, undecorated, on top, no taskbar entry.
WindowOptions overlayOptions(std::string title, int width, int height, bool shadow) {
    WindowOptions o;
    o.title = std::move(title);
    o.width = width;
    o.height = height;
    o.visible = false;
    o.transparent = true;
    o.decorations = false;
    o.alwaysOnTop = true;
    o.skipTaskbar = true;
    o.resizable = false;
    o.shadow = shadow;
    return o;
}

}  // namespace

WindowOptions petWindowOptions(const std::string& characterId, const std::optional<Spawn>& spawn) {
    WindowOptions o = overlayOptions(PET_WINDOW_TITLE, 128, 128, false);
    o.takesFocus = false;
    o.params = Json::object();
    o.params["char"] = characterId;
    if (spawnPositioned(spawn)) {
        // Handed over as text parameters, the position unchanged.
        o.params["x"] = numberText(spawn->x.get<double>());
        // Only the number 1 gives "1"; a missing direction, the text "1" or 0 all give "-1".
        o.params["dir"] = (spawn->dir.is_number() && spawn->dir.get<double>() == 1) ? "1" : "-1";
    }
    return o;
}

WindowOptions menuWindowOptions() {
    return overlayOptions(std::string("Trundlings") + " menu", 220, 200, true);
}

WindowOptions panelWindowOptions() {
    WindowOptions o;
    o.title = "Trundlings";
    o.width = 980;
    o.height = 680;
    o.minWidth = 780;
    o.minHeight = 540;
    o.centered = true;
    o.decorations = false;
    o.transparent = true;
    o.resizable = true;
    o.visible = true;
    return o;
}

Controller::Controller(RoleEnv& env, Available available, ControllerHooks hooks)
    : env_(env), bus_(*env.bus), available_(std::move(available)), hooks_(std::move(hooks)) {
    settings_ = loadSettings(*env_.store, *env_.random);
    monitors_ = std::make_unique<Monitors>(*this, [this] {
        if (hooks_.rebuildTray) hooks_.rebuildTray();
    });
}

// Defined here, where Monitors is a complete type, as unique_ptr needs for deletion. monitors_ is
// the last member and so goes first, while the bus and settings it reaches through the controller
// still exist.
Controller::~Controller() = default;

void Controller::listen() {
    bus_.listen(events::ADD, [this](const Json& p) {
        if (p.is_string()) {
            addPet(p.get<std::string>());
        } else if (p.is_object() && p.contains("id") && p["id"].is_string()) {
            addPet(p["id"].get<std::string>(), Spawn{p.value("x", Json()), p.value("dir", Json())});
        }
        changed();
    });
    bus_.listen(events::GONE, [this](const Json& p) {
        if (p.is_string())
            std::erase_if(pets_,
                          [&](const RosterEntry& e) { return e.label == p.get<std::string>(); });
        changed();
    });
    bus_.listen(events::REDUCE, [this](const Json& p) {
        // Without a string the label to keep is empty, which matches no pet, so the whole roster
        // goes.
        std::string keep = p.is_string() ? p.get<std::string>() : std::string();
        std::erase_if(pets_, [&](const RosterEntry& e) { return e.label != keep; });
        destroyWindows(keep);
        changed();
    });
    bus_.listen(events::CLEAR, [this](const Json&) {
        pets_.clear();
        destroyWindows();
        changed();
    });
    bus_.listen(events::REMOVE_ONE, [this](const Json& p) {
        if (p.is_string()) removeOnePet(p.get<std::string>());
    });
    bus_.listen(events::RESCAN, [this](const Json&) {
        try {
            // When the listing throws, the assignment never happens and the earlier list stays in
            // use.
            available_ = listCharacters(env_);
        } catch (const std::exception& e) {
            env_.logger()("Personajes:", e.what());
        }
        changed();
    });
    bus_.listen(events::PETS_REQUEST, [this](const Json&) { broadcastPets(); });
    monitors_->listen();
}

void Controller::run() {
    listen();
    // Leftovers of an earlier controller: pet windows, the panel, the menu window.
    destroyWindows();
    destroyWindowByLabel("panel");
    recreateMenuWindow();

    // Comes before restorePets, which matches saved ids against available_ and so needs the list
    // re-read after an upgrade.
    if (hooks_.upgradeOldImports) {
        std::vector<std::string> names;
        try {
            names = hooks_.upgradeOldImports();
        } catch (const std::exception& e) {
            env_.logger()("Actualizar personajes:", e.what());
            names.clear();
        }
        if (!names.empty()) {
            try {
                available_ = listCharacters(env_);
            } catch (const std::exception& e) {
                env_.logger()("Personajes:", e.what());
            }
            std::string list;
            for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
            if (hooks_.showInfo && hooks_.text)
                hooks_.showInfo("Trundlings", hooks_.text("upg.msg", {{"list", list}}));
        }
    }
    if (hooks_.createTray) hooks_.createTray();
    if (hooks_.startMonitors)
        hooks_.startMonitors(*monitors_);
    else
        monitors_->start(env_.shortcuts);
    restorePets();

    bus_.listen(events::OPEN_PANEL, [this](const Json&) {
        try {
            openPanel();
        } catch (const std::exception& e) {
            env_.logger()("Abrir panel:", e.what());
        }
    });
    auto welcome = env_.store->get("welcomeDone");
    if (!welcome || *welcome != "1") {
        try {
            openPanel();
        } catch (const std::exception& e) {
            env_.logger()("Abrir panel:", e.what());
        }
    }
}

void Controller::restorePets() {
    Json list = Json::array();
    if (auto stored = env_.store->get("pets")) {
        if (auto parsed = parseJson(*stored)) list = *parsed;
    }
    // With "none" the roster starts empty whatever was stored. Otherwise a missing, unreadable or
    // empty list falls back to the first available character, so available_ must not be empty
    // here.
    if (settings_.startWith == "none") {
        list = Json::array();
    } else if (!list.is_array() || list.empty()) {
        list = Json::array({available_.front().id});
    }
    for (const auto& id : list) {
        if (!id.is_string()) continue;
        for (const auto& a : available_) {
            // Ids with no available character are dropped. A repeated id adds a pet each time,
            // while the break keeps one list entry from adding two.
            if (a.id == id.get<std::string>()) {
                addPet(a.id);
                break;
            }
        }
    }
    changed();
}

// Silently does nothing at the limit, and leaves saving and broadcasting to the caller, so
// restorePets can add several pets and call changed() once.
void Controller::addPet(const std::string& characterId, const std::optional<Spawn>& spawn) {
    if (static_cast<int>(pets_.size()) >= settings_.maxPets) return;
    // The counter separates pets added within one millisecond: at 5000.7 ms the first two pets get
    // labels ending in 5000-0 and 5000-1.
    std::string label =
        "pet-" + numberText(std::floor(env_.wall->nowMs())) + "-" + std::to_string(petCounter_++);
    bool temp = spawnPositioned(spawn);
    WindowOptions options = petWindowOptions(characterId, spawn);
    // A pet added while the pets are hidden (a screen lock, say) must not show before the
    // others do: its own Settings copy would only learn of it at the next broadcast.
    if (settings_.hidden) options.params["hidden"] = "1";
    env_.windows->create(
        label, options, [this, label](const std::string& error) {
            env_.logger()("No se pudo crear el personaje:", error);
            std::erase_if(pets_, [&](const RosterEntry& e) { return e.label == label; });
            changed();
        });
    pets_.push_back({label, characterId, temp});
}

void Controller::removeLastPet() {
    if (pets_.empty()) return;
    std::string label = pets_.back().label;
    pets_.pop_back();
    destroyWindowByLabel(label);
    changed();
}

void Controller::removeOnePet(const std::string& characterId) {
    for (auto it = pets_.rbegin(); it != pets_.rend(); ++it) {
        if (it->id != characterId) continue;
        std::string label = it->label;
        // A reverse iterator's base() points one past its element, hence the step first. With a
        // roster of cat, dog, cat and cat to remove, it stands at index 2, next(it).base() gives
        // index 2 and the newest cat goes. The erase invalidates it, so the label is copied before
        // and the loop left after.
        pets_.erase(std::next(it).base());
        destroyWindowByLabel(label);
        changed();
        return;
    }
}

// Works from the open windows rather than the roster, so pet windows left by an earlier controller
// go too. The prefix spares the menu and the panel; pets_ is untouched, so callers adjust it
// themselves.
void Controller::destroyWindows(const std::optional<std::string>& keepLabel) {
    for (const auto& label : env_.windows->labels()) {
        if (label.rfind("pet-", 0) != 0) continue;
        if (keepLabel && label == *keepLabel) continue;
        env_.windows->destroy(label);
    }
}

void Controller::destroyWindowByLabel(const std::string& label) {
    for (const auto& l : env_.windows->labels()) {
        if (l == label) env_.windows->destroy(l);
    }
}

void Controller::recreateMenuWindow() {
    destroyWindowByLabel("menu");
    env_.windows->create("menu", menuWindowOptions(), [this](const std::string& error) {
        env_.logger()("No se pudo crear el menú:", error);
    });
}

// Writes one id per lasting pet in roster order, so cat, dog, cat is stored with both cats and
// restorePets can bring back both. Temporary pets are left out.
void Controller::savePets() {
    Json ids = Json::array();
    for (const auto& e : pets_)
        if (!e.temp) ids.push_back(e.id);
    env_.store->set("pets", ids.dump(), env_.label);
}

Json Controller::counts() const {
    Json c = Json::object();
    for (const auto& e : pets_) c[e.id] = c.value(e.id, 0) + 1;
    return c;
}

void Controller::broadcastPets() {
    bus_.emit(events::PETS, Json{{"counts", counts()}, {"max", settings_.maxPets}});
}

void Controller::changed() {
    savePets();
    broadcastPets();
    if (hooks_.rebuildTray) hooks_.rebuildTray();
}

void Controller::openPanel() {
    for (const auto& l : env_.windows->labels()) {
        if (l != "panel") continue;
        env_.windows->show("panel");
        env_.windows->unminimize("panel");
        env_.windows->focus("panel");
        return;
    }
    env_.windows->create("panel", panelWindowOptions(), [this](const std::string& error) {
        env_.logger()("No se pudo abrir el panel:", error);
    });
}

void Controller::setPaused(bool value) {
    monitors_->setPaused(value);
}

// Leaves the roster and the stored list alone, so the pets saved by the last changed() are there
// for the next start. quitProcess comes last, after the windows are destroyed.
void Controller::quit() {
    destroyWindows();
    destroyWindowByLabel("menu");
    destroyWindowByLabel("panel");
    if (hooks_.quitProcess) hooks_.quitProcess();
}

}  // namespace trundle
