// The menu window's role: shows a pet's context menu next to the pointer and sends the
// chosen item back to that pet.
#pragma once

#include "core/bus.h"
#include "core/role.h"
#include "roles/menu_items.h"
#include "roles/menu_place.h"
#include "roles/menu_theme.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trundle {

inline constexpr double MENU_HIDE_DELAY_MS = 4000;

struct MenuSize {
    double w = 0;
    double h = 0;
};

// What the role asks of the widgets that draw the menu (Qt in the program, a fake in tests).
class MenuView {
  public:
    struct Handlers {
        std::function<void(const std::string& id)> choose;
        std::function<void()> groupToggled;  // after a group opened or closed
        std::function<void()> pointerLeft;   // the pointer left the menu root
        std::function<void()> pointerEntered;
        std::function<void()> dismiss;  // focus lost or Escape
    };
    virtual ~MenuView() = default;
    virtual void setHandlers(Handlers handlers) = 0;
    virtual bool prefersDark() const = 0;
    // `glassSolid`: the glass theme without its backdrop effect.
    virtual void applyTheme(const std::string& theme, bool glassSolid) = 0;
    // False when the window cannot take the effect.
    virtual bool setAcrylic(const Tint& tint) = 0;
    virtual void clearAcrylic() = 0;
    // Makes the theme's font ready before the menu shows; may throw.
    virtual void loadThemeFont(const std::string& theme) = 0;
    virtual void render(const std::vector<MenuEntry>& entries) = 0;
    // Limits the root to `maxHeight` logical pixels (it scrolls beyond) and measures it.
    virtual MenuSize measure(double maxHeight) = 0;
};

class MenuRole : public Role {
  public:
    MenuRole(RoleEnv& env, MenuView& view);
    ~MenuRole() override;

    void show(const Json& payload);
    void hide();
    void choose(const std::string& id);
    void place();
    void render(const Json& items);
    // Returns the theme applied.
    std::string applyMenuTheme();

    const std::string& target() const { return target_; }
    const MenuAnchor& anchor() const { return anchor_; }
    bool glassOn() const { return glassOn_; }
    bool glassOff() const { return glassOff_; }

  private:
    void cancelHideTimer();
    void pointerLeft();

    RoleEnv& env_;
    MenuView& view_;
    RoleBus bus_;
    double dpr_;
    std::string target_;
    MenuAnchor anchor_;
    Timers::Id hideTimer_ = 0;
    bool glassOn_ = false;
    bool glassOff_ = false;
};

// The menu window's body: listens for trundle:menu-show from its start.
std::unique_ptr<MenuRole> runMenu(RoleEnv& env, MenuView& view);

}  // namespace trundle
