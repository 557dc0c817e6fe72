#include "shell/panel/panel_window.h"

#include "panel/panel_logic.h"
#include "shell/panel/panel_frame.h"
#include "shell/frame_ticker.h"
#include "shell/role_window.h"

#include <memory>

namespace trundle {

namespace {

struct PanelWindowRole : Role {
    PanelWindowRole(RoleWindow& window, const std::vector<std::string>& languages)
        : logic(std::make_unique<panel::PanelLogic>(window.env(), languages)),
          frame(std::make_unique<panel::PanelFrame>(window, *logic)) {
        // A shown window is built once it has painted empty: that first paint fills a new
        // backing store, and together with the build it would hold up the pets' frames.
        if (!window.isVisible()) {
            logic->run(*frame);
            return;
        }
        window.afterFirstPaint([this, w = &window, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.expired()) return;
            // Painted after the next frame: the build and its first paint, back to back,
            // would be one long stall.
            w->setUpdatesEnabled(false);
            logic->run(*frame);
            FrameTicker::instance().afterFrame(w, [w] { w->setUpdatesEnabled(true); });
        });
    }
    // The frame goes first: its pages and timers use the logic.
    ~PanelWindowRole() override {
        frame.reset();
        logic.reset();
    }
    std::unique_ptr<panel::PanelLogic> logic;
    std::unique_ptr<panel::PanelFrame> frame;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<Role> runPanelWindow(RoleWindow& window, const std::vector<std::string>& languages) {
    return std::make_unique<PanelWindowRole>(window, languages);
}

}  // namespace trundle
