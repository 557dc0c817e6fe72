// The panel's logic: the state record, the start-up order, navigation, welcome pages, status,
// announcements, pausing, themes with their window effect and sky, the language switch and
// the incoming events. Qt-free; the widgets are its PanelView. Views added later (characters,
// settings) read and change the state through this object and ask it to render.
#pragma once

#include "core/role.h"
#include "i18n/catalogue.h"
#include "panel/panel_state.h"
#include "panel/panel_view.h"
#include "model/settings.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace trundle::panel {

class PanelLogic {
  public:
    // `languages`: the user's interface languages, most preferred first.
    PanelLogic(RoleEnv& env, std::vector<std::string> languages);
    ~PanelLogic();
    PanelLogic(const PanelLogic&) = delete;
    PanelLogic& operator=(const PanelLogic&) = delete;

    // The start-up steps, in order; the view must outlive the logic's use of it.
    void run(PanelView& view);

    // Navigation and drawing.
    void goTo(const std::string& view);
    void render(bool moveFocus);
    void updateStatus();
    void announce(const std::string& message);

    // Welcome pages.
    void welcomeNext();
    void welcomeBack();
    void finishWelcome(bool showCharacters = true);
    void showWelcomeAgain();  // from the help view: page 1, "welcomeDone" stays

    // Pets.
    void setPaused(bool value);
    void removeAll();

    // Themes.
    std::string currentTheme() const;
    void applyTheme(const std::string& name, bool store = true);
    void updateSky(const std::string& name);
    const std::string& shownTheme() const { return theme_; }
    const theme::Tokens& tokens() const;
    bool glassOn() const { return glassOn_; }
    bool noBackdrop() const { return noBackdrop_; }
    const std::string& skyShown() const { return skyTheme_; }

    // Language.
    void setLang(const std::string& code);
    std::string t(std::string_view key, const Json& vars = Json::object()) const {
        return catalogue_.t(key, vars);
    }
    Catalogue& catalogue() { return catalogue_; }

    // Links and folders (failures ignored).
    void openLink(const std::string& name);
    void openCharactersFolder();

    // The character list (start-up step 7; again after an import or a rescan).
    void loadCharacters();
    // The window gained the focus.
    void focusGained();

    PanelState& state() { return state_; }
    const PanelState& state() const { return state_; }
    Settings& settings() { return settings_; }
    RoleEnv& env() { return env_; }
    RoleBus& bus() { return bus_; }
    PanelView* view() { return view_; }

    // A view's lasting logic, made on first use as T(PanelLogic&) and kept as long as the
    // panel (favourites, slider throttles, reminder edits...). Parts go before the state.
    template <class T>
    T& part() {
        auto& slot = parts_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>(*this);
        return *static_cast<T*>(slot.get());
    }

  private:
    void onSettings(const Json& payload);
    void onPets(const Json& payload);
    void onRemindersState(const Json& payload);
    void onLang(const std::string& code);
    void applyEffect(const std::string& name);
    void scheduleShootingStar(double delayMs);
    void cancelShootingStar();
    void sortCharacters();

    RoleEnv& env_;
    RoleBus bus_;
    Catalogue catalogue_;
    Settings settings_;
    PanelState state_;
    PanelView* view_ = nullptr;
    std::string theme_ = theme::DEFAULT_THEME;
    bool glassOn_ = false;
    bool noBackdrop_ = false;
    std::string skyTheme_;
    Timers::Id announceTimer_ = 0;
    Timers::Id shootingTimer_ = 0;
    Catalogue::Unsubscribe langListener_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> parts_;
};

}  // namespace trundle::panel
