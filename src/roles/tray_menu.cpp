/*
 * Turns the controller's state into a tray menu and the chosen items back into controller calls.
 * The ids set by buildMenu are matched again in runAction, so both must change together. attach
 * has to come before create, which does nothing without a controller, and rebuild does nothing
 * until create has put up an icon.
 */
#include "roles/tray_menu.h"

#include <exception>

namespace trundle {

TrayMenu buildMenu(const Available& available, const std::vector<RosterEntry>& roster,
                   const Settings& settings, const TextLookup& text) {
    // Without a lookup the key itself becomes the visible text.
    auto t = [&](const char* key, const std::map<std::string, std::string>& vars = {}) {
        return text ? text(key, vars) : std::string(key);
    };
    TrayMenuItem separator;
    separator.separator = true;

    TrayMenuItem add{{}, t("tray.add"), true, false, {}, true};
    // At the pet limit the characters stay listed but disabled: with maxPets 5, a roster of 4
    // leaves them enabled and a roster of 5 does not.
    bool room = static_cast<int>(roster.size()) < settings.maxPets;
    for (const auto& c : available) add.children.push_back({"add:" + c.id, c.name, room});

    bool any = !roster.empty();
    std::string remove =
        any ? t("tray.removeN", {{"n", std::to_string(roster.size())}}) : t("tray.remove");
    return {
        {"open-panel", t("tray.open")},
        {"pause", settings.paused ? t("btn.resume") : t("btn.pause")},
        separator,
        add,
        {"remove-pet", remove, any},
        separator,
        {"quit", t("tray.quit")},
    };
}

ControllerTray::ControllerTray(TrayFacility& facility, TextLookup text, RoleLog log)
    : facility_(facility), text_(std::move(text)), log_(std::move(log)) {}

void ControllerTray::attach(Controller& controller) {
    controller_ = &controller;
}

void ControllerTray::fillHooks(ControllerHooks& hooks) {
    // The hooks capture this object, so it must outlive their use.
    hooks.createTray = [this] { create(); };
    hooks.rebuildTray = [this] { rebuild(); };
}

void ControllerTray::create() {
    if (!controller_) return;
    // A leftover icon of an earlier controller goes first.
    try {
        facility_.remove(TRAY_ID);
    } catch (const std::exception&) {
    }
    TrayFacility::Callbacks callbacks{[this](const std::string& id) { runAction(id); },
                                      [this] { click(); }};
    const TrayMenu menu =
        buildMenu(controller_->available(), controller_->roster(), controller_->settings(), text_);
    try {
        facility_.create(TRAY_ID, TRAY_TOOLTIP, menu, std::move(callbacks));
        created_ = true;
        shown_ = menu;
    } catch (const std::exception& e) {
        // Without an icon the pets, the hotkeys and the panel still work.
        log_("Bandeja:", e.what());
    }
}

void ControllerTray::rebuild() {
    if (!controller_ || !created_) return;
    TrayMenu menu =
        buildMenu(controller_->available(), controller_->roster(), controller_->settings(), text_);
    if (menu == shown_) return;
    facility_.setMenu(TRAY_ID, menu);
    // Recorded after setMenu returns: if that throws, the old model stays and the next rebuild
    // tries again.
    shown_ = std::move(menu);
}

void ControllerTray::click() {
    openPanel();
}

void ControllerTray::openPanel() {
    try {
        controller_->openPanel();
    } catch (const std::exception& e) {
        log_("Abrir panel:", e.what());
    }
}

void ControllerTray::runAction(const std::string& id) {
    if (!controller_) return;
    static const std::string ADD = "add:";
    if (id == "open-panel") {
        openPanel();
    } else if (id == "pause") {
        // Reads the setting at the moment of the click, so the toggle does not depend on the menu
        // text being current.
        controller_->setPaused(!controller_->settings().paused);
    } else if (id.rfind(ADD, 0) == 0) {
        // The rest of the id names the character: "add:cat" adds "cat".
        controller_->addPet(id.substr(ADD.size()));
        controller_->changed();
    } else if (id == "remove-pet") {
        controller_->removeLastPet();
    } else if (id == "quit") {
        controller_->quit();
    }
}

}  // namespace trundle
