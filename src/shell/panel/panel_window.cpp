#include "shell/panel/panel_window.h"

#include "panel/panel_logic.h"
#include "shell/panel/panel_frame.h"
#include "shell/role_window.h"

namespace trundle {

namespace {

struct PanelWindowRole : Role {
    PanelWindowRole(RoleWindow& window, const std::vector<std::string>& languages)
        : logic(std::make_unique<panel::PanelLogic>(window.env(), languages)),
          frame(std::make_unique<panel::PanelFrame>(window, *logic)) {
        logic->run(*frame);
    }
    // The frame goes first: its pages and timers use the logic.
    ~PanelWindowRole() override {
        frame.reset();
        logic.reset();
    }
    std::unique_ptr<panel::PanelLogic> logic;
    std::unique_ptr<panel::PanelFrame> frame;
};

}  // namespace

std::unique_ptr<Role> runPanelWindow(RoleWindow& window, const std::vector<std::string>& languages) {
    return std::make_unique<PanelWindowRole>(window, languages);
}

}  // namespace trundle
