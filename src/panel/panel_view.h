// What the panel's logic asks of its widgets (Qt in the program, a recording fake in tests).
// The logic decides; the view shows and forwards the user's actions back to the logic.
#pragma once

#include "panel/panel_status.h"
#include "panel/sky.h"
#include "theme/theme.h"

#include <string>

namespace trundle {
class Dialogs;
}  // namespace trundle

namespace trundle::panel {

// What changed, for the view page on show to follow without a full render.
enum class PanelChange { Counts, Favorites, Characters, Reminders, Settings };

class PanelView {
  public:
    virtual ~PanelView() = default;

    // Start-up step 1: mark the window as the panel, title it.
    virtual void markWindow(const std::string& title) = 0;
    // Start-up steps 4 and 6: the frame (top bar, rail, content area, live region) and,
    // again after a language change, its texts.
    virtual void buildFrame() = 0;
    virtual void rebuildChrome() = 0;
    // Draws the welcome page or the view the state names; focus to its title when asked.
    virtual void render(bool moveFocus) = 0;
    // Lets the page on show follow a change in place.
    virtual void changed(PanelChange what) = 0;
    virtual void showStatus(const StatusLine& status) = 0;
    // The invisible polite live region.
    virtual void setLiveText(const std::string& text) = 0;

    // Themes: the window's palette and fonts, and the no-backdrop mark (glass drawn solid).
    virtual void showTheme(const std::string& name, bool noBackdrop) = 0;
    virtual bool prefersDark() const = 0;
    virtual bool prefersReducedMotion() const = 0;
    // The window effect; each reports failure.
    virtual bool canTakeEffects() const = 0;
    virtual bool setAcrylic(const theme::Rgba& tint) = 0;
    virtual bool setMica() = 0;
    virtual void clearBackdrop() = 0;

    // The sky layer: shown (replacing any), or removed; shooting stars come one by one.
    virtual void showSky(const Sky& sky) = 0;
    virtual void removeSky() = 0;
    virtual void shootStar(const ShootingStar& star) = 0;
    // The window's logical size, for laying out the sky.
    virtual SizeD windowSize() const = 0;

    // The system's file dialogs and message boxes over the panel (none where there are none).
    virtual Dialogs* dialogs() { return nullptr; }
    // The per-character dialog of one character, modal over the panel.
    virtual void openCharacterDialog(const std::string& id, const std::string& name) {
        (void)id, (void)name;
    }
};

}  // namespace trundle::panel
