// The panel's themes: the stored choice, the window effect of the glass theme and the sky.
#include "panel/panel_logic.h"

#include <exception>

namespace trundle::panel {

// Reads the store on each call, so it can differ from theme_, the theme on show, after
// applyTheme() with store false.
std::string PanelLogic::currentTheme() const {
    return theme::themeOrDefault(env_.store->get(theme::THEME_KEY));
}

const theme::Tokens& PanelLogic::tokens() const {
    // Without a view the light variant is assumed.
    return theme::themeTokens(theme_, view_ && view_->prefersDark());
}

// An unknown name falls back to the default theme. The effect is applied before showTheme()
// because it decides noBackdrop_, which is passed there.
void PanelLogic::applyTheme(const std::string& name, bool store) {
    theme_ = theme::isTheme(name) ? name : theme::DEFAULT_THEME;
    if (store) env_.store->set(theme::THEME_KEY, theme_, env_.label);  // failures ignored
    applyEffect(theme_);
    if (view_) view_->showTheme(theme_, noBackdrop_);
    updateSky(theme_);
}

// Tries to give the glass theme a window backdrop, acrylic first and then mica; if neither is
// taken, noBackdrop_ has the theme drawn solid. Other themes clear a backdrop that is on.
void PanelLogic::applyEffect(const std::string& name) {
    if (!view_) return;
    if (name != "glass") {
        noBackdrop_ = false;
        if (glassOn_) {
            try {
                view_->clearBackdrop();
            } catch (const std::exception&) {
                // Off either way.
            }
            glassOn_ = false;
        }
        return;
    }
    // Asked again every time the theme is applied; the tint follows the mode of the moment.
    auto attempt = [](auto&& fn) {
        // An exception counts as a refusal, so a throw from setAcrylic() still leads on to
        // setMica().
        try {
            return fn();
        } catch (const std::exception&) {
            return false;
        }
    };
    if (!view_->canTakeEffects()) {
        noBackdrop_ = true;
        return;
    }
    theme::Rgba tint = theme::panelGlassTint(view_->prefersDark());
    bool ok = attempt([&] { return view_->setAcrylic(tint); }) ||
              attempt([&] { return view_->setMica(); });
    if (!ok) {
        noBackdrop_ = true;
        return;
    }
    glassOn_ = true;
    noBackdrop_ = false;
}

void PanelLogic::updateSky(const std::string& requested) {
    if (!view_) return;
    // Effects switched off turn any theme into the empty name, so the check below also removes a
    // sky on show.
    std::string name = settings_.effects ? requested : std::string();
    // The same sky is left alone: its layout is random and would otherwise jump on each call.
    if (name == skyTheme_) return;
    view_->removeSky();
    cancelShootingStar();
    skyTheme_.clear();
    const SkyEntry* entry = skyEntry(name);
    if (!entry) return;
    bool reduced = view_->prefersReducedMotion();
    skyTheme_ = name;
    view_->showSky(layOutSky(*entry, *env_.random, view_->windowSize(), reduced));
    if (entry->shootingStars && !reduced) scheduleShootingStar(firstShootingStarDelay(*env_.random));
}

void PanelLogic::scheduleShootingStar(double delayMs) {
    // Each star schedules the next, so one timer is pending at a time; the chain ends when the sky
    // is gone or the timer is cancelled.
    shootingTimer_ = env_.timers->after(delayMs, [this] {
        shootingTimer_ = 0;
        if (!view_ || skyTheme_.empty()) return;
        view_->shootStar(drawShootingStar(*env_.random, view_->windowSize()));
        scheduleShootingStar(nextShootingStarDelay(*env_.random));
    });
}

void PanelLogic::cancelShootingStar() {
    if (shootingTimer_) env_.timers->cancel(shootingTimer_);
    shootingTimer_ = 0;
}

}  // namespace trundle::panel
