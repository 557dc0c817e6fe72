/*
 * Drives the panel from one state record: user actions and bus events change state_ or settings_,
 * then the view is asked to redraw fully through render() or to follow in place through changed().
 * run() must come first, since it sets view_, and several methods skip their drawing while that is
 * null. Pausing and removal go out as bus events, and the counts come back through onPets(). A
 * language switch goes to the catalogue and returns through onLang(), which does the redrawing.
 */
#include "panel/panel_logic.h"

#include "panel/character_entries.h"
#include "panel/characters_logic.h"
#include "panel/name_order.h"
#include "model/events.h"

#include <exception>
#include <stdexcept>

namespace trundle::panel {

// env is kept by reference and its bus, store and random are dereferenced here, so they must
// already be set and env must outlive this object.
PanelLogic::PanelLogic(RoleEnv& env, std::vector<std::string> languages)
    : env_(env),
      bus_(*env.bus),
      catalogue_(env.store, env.label, env.logger(), std::move(languages)),
      settings_(loadSettings(*env.store, *env.random)) {}

PanelLogic::~PanelLogic() {
    // Parts hold a reference to this object, so they go while every member still exists. The
    // listener and both timers capture this and are released next.
    parts_.clear();
    if (langListener_) langListener_();
    cancelShootingStar();
    if (announceTimer_) env_.timers->cancel(announceTimer_);
}

void PanelLogic::run(PanelView& view) {
    view_ = &view;
    // 1. The window.
    view_->markWindow(APP_NAME);
    // 2. The stored theme, not stored again.
    applyTheme(currentTheme(), false);
    // 3. The state.
    auto done = env_.store->get(WELCOME_DONE_KEY);
    // Anything but an exact "1", a missing value included, brings up the welcome pages.
    state_.welcome = !(done && *done == "1");
    // Stored pets give the first drawing its counts; the controller's answer replaces them later.
    if (auto pets = env_.store->get(PETS_KEY)) state_.counts = countsFromStoredPets(*pets);
    if (auto favs = env_.store->get(FAVORITES_KEY)) state_.favorites = favoritesFromStore(*favs);
    // 4 and 6. The frame: top bar, rail, content area, live region, overlay.
    view_->buildFrame();
    // 5. Listeners: language first, then the events.
    langListener_ = catalogue_.onLang([this](const std::string& code) { onLang(code); }, this);
    // Subscribed before PETS_REQUEST is emitted at the end, so the answer finds its listener.
    bus_.listen(events::REMINDERS_STATE, [this](const Json& p) { onRemindersState(p); });
    bus_.listen(events::PETS, [this](const Json& p) { onPets(p); });
    bus_.listen(events::SETTINGS, [this](const Json& p) { onSettings(p); });
    // 7. The characters.
    loadCharacters();
    // 8. The current view, without moving the focus; then ask the controller for counts.
    render(false);
    bus_.emit(events::PETS_REQUEST);
}

void PanelLogic::loadCharacters() {
    state_.characters.clear();
    try {
        CommandResult r = env_.commands->invoke("list_characters");
        // A failed command is thrown so that it shares the catch below with a read error: both
        // log, leave the list empty and still refresh the favourites.
        if (r.failed()) throw std::runtime_error(r.error);
        // Unusable definitions stay in the list: the characters view shows why.
        state_.characters = readCharacterEntries(r.value);
    } catch (const std::exception& e) {
        env_.logger()("Leer personajes:", e.what());
        state_.characters.clear();
    }
    sortCharacters();
    part<CharactersLogic>().renderFavorites();
}

// The order depends on the language, so this runs after each load and again in onLang().
void PanelLogic::sortCharacters() {
    sortByName(state_.characters, catalogue_.getLang());
}

void PanelLogic::focusGained() {
    // Characters copied into or deleted from the folder by hand show up on return.
    part<CharactersLogic>().syncCharacters();
}

void PanelLogic::goTo(const std::string& view) {
    // Passing false stores the mark without drawing, so the page is drawn once, below, with the
    // new view.
    if (state_.welcome) finishWelcome(false);
    state_.view = view;
    render(true);
}

void PanelLogic::render(bool moveFocus) {
    if (!view_) return;
    view_->render(moveFocus);
    // Comes after every drawing because the status line also carries the rail highlight, which
    // depends on view and welcome.
    updateStatus();
}

void PanelLogic::updateStatus() {
    if (view_) view_->showStatus(statusLine(state_, settings_.paused));
}

void PanelLogic::announce(const std::string& message) {
    if (!view_) return;
    // A newer message replaces one still waiting, so of two sent within the delay just the second
    // is spoken.
    if (announceTimer_) env_.timers->cancel(announceTimer_);
    view_->setLiveText("");
    // Emptied first, so the same message said twice is spoken twice.
    announceTimer_ = env_.timers->after(ANNOUNCE_DELAY_MS, [this, message] {
        // Zero means no timer is pending; reset here so that a fired id is not cancelled later.
        announceTimer_ = 0;
        if (view_) view_->setLiveText(message);
    });
}

void PanelLogic::welcomeNext() {
    // With 4 pages the steps are 0 to 3: at step 3, 3 + 1 >= 4 finishes instead of moving on.
    if (state_.step + 1 >= WELCOME_PAGES) {
        finishWelcome(true);
        return;
    }
    ++state_.step;
    render(true);
}

void PanelLogic::welcomeBack() {
    if (state_.step == 0) return;
    --state_.step;
    render(true);
}

void PanelLogic::finishWelcome(bool showCharacters) {
    state_.welcome = false;
    env_.store->set(WELCOME_DONE_KEY, "1", env_.label);  // a failed write is ignored
    if (!showCharacters) return;
    state_.view = "characters";
    render(true);
}

void PanelLogic::showWelcomeAgain() {
    state_.welcome = true;
    // Finishing leaves step where it was, so it is reset to open on the first page.
    state_.step = 0;
    render(true);
}

void PanelLogic::setPaused(bool value) {
    settings_.paused = value;
    bus_.emit(events::SETTINGS, settingsToJson(settings_));
    updateStatus();
    // The settings page shows the pause state, so it is redrawn if on show, without taking the
    // focus.
    if (view_ && !state_.welcome && state_.view == "settings") view_->render(false);
    announce(t(value ? "set.pausedMsg" : "set.runningMsg"));
}

void PanelLogic::removeAll() {
    // The counts change when the controller answers with trundle:pets.
    bus_.emit(events::CLEAR);
}

void PanelLogic::onSettings(const Json& payload) {
    // Taken before the merge, which overwrites settings_ in place; the redraw and the sky update
    // run just when their value really changed.
    bool wasPaused = settings_.paused;
    bool hadEffects = settings_.effects;
    mergeSettings(settings_, payload);
    updateStatus();
    if (view_ && !state_.welcome && state_.view == "settings" && wasPaused != settings_.paused)
        view_->render(false);
    if (hadEffects != settings_.effects) updateSky(theme_);
    if (view_) view_->changed(PanelChange::Settings);
    // The limit may have moved: add buttons and favourite rows follow it.
    part<CharactersLogic>().refreshCards();
}

void PanelLogic::onPets(const Json& payload) {
    // The counts are replaced as a whole, so an id absent from the payload loses its count. A
    // payload that is no object clears them all, while maxPets keeps its last value.
    state_.counts = countsFromPayload(payload.is_object() ? payload.value("counts", Json())
                                                          : Json());
    if (payload.is_object() && payload.contains("max") && payload["max"].is_number())
        state_.maxPets = payload["max"].get<int>();
    if (view_) {
        view_->changed(PanelChange::Counts);
        view_->changed(PanelChange::Favorites);
    }
    part<CharactersLogic>().refreshCards();  // cards, favourites and the status
}

void PanelLogic::onRemindersState(const Json& payload) {
    state_.remindersState = payload;
    if (view_) view_->changed(PanelChange::Reminders);
}

void PanelLogic::setLang(const std::string& code) {
    catalogue_.setLang(code);
}

void PanelLogic::onLang(const std::string& code) {
    // Names are re-sorted before the redraw, and the announcement comes last, already in the new
    // language.
    sortCharacters();
    if (!view_) return;
    view_->rebuildChrome();
    render(false);
    announce(t(code == "es" ? "lang.es" : "lang.en"));
}

void PanelLogic::openLink(const std::string& name) {
    env_.commands->call("open_link", Json{{"name", name}}, [](CommandResult) {});
}

void PanelLogic::openCharactersFolder() {
    env_.commands->call("open_characters_folder", Json::object(), [](CommandResult) {});
}

}  // namespace trundle::panel
