#include "pet/window_sync.h"

#include "pet/drawing.h"
#include "pet/geometry.h"
#include "pet/interaction.h"
#include "pet/rules.h"
#include "pet/state_machine.h"

#include <cmath>
#include <exception>

namespace trundle {

void updateClickThrough(Pet& p) {
    if (p.pollOutstanding || !p.character) return;
    double t = now(p);
    if (p.lastCursor && !isHolding(p) && t - p.lastPollAt < FAR_POLL_MS) {
        double cx = p.x + p.sizePx / 2.0, cy = p.y + p.sizePx / 2.0;
        double reach = p.sizePx + 250 * p.dpr;
        if (std::hypot(p.lastCursor->x - cx, p.lastCursor->y - cy) > reach) return;
    }
    p.lastPollAt = t;
    p.pollOutstanding = true;
    try {
        PointI cursor = p.io.desktop->cursorPosition();
        p.lastCursor = PointD{static_cast<double>(cursor.x), static_cast<double>(cursor.y)};
        bool ignore = p.state != "grab" && !isOverCharacter(p, *p.lastCursor);
        if (p.ignoring != ignore) {
            p.ignoring = ignore;
            p.io.window->setIgnoreCursorEvents(ignore);
        }
    } catch (const std::exception& e) {
        p.io.log("click-through:", e.what());
    }
    p.pollOutstanding = false;
}

void applyLayer(Pet& p) {
    if (p.appliedLayer == p.settings.layer) return;
    p.appliedLayer = p.settings.layer;
    try {
        p.io.window->setLayer(p.settings.layer == "bottom" ? Layer::Bottom : Layer::Top);
    } catch (const std::exception&) {
        // Layer changes are best effort.
    }
}

void applySettings(Pet& p, const Json& payload) {
    bool wasHidden = p.settings.hidden;
    mergeSettings(p.settings, payload);
    applyLayer(p);
    if (p.settings.hidden != wasHidden) {
        // A hidden window loses the pointer's capture and never hears the button go up: a
        // held pet drops as on a release instead of hanging where it was carried.
        if (p.settings.hidden && p.state == "grab") releasePet(p);
        try {
            if (p.settings.hidden)
                p.io.window->hide();
            else
                p.io.window->show();
        } catch (const std::exception&) {
            // Hiding and showing are best effort.
        }
    }
    if (p.character) layoutCharacter(p);
}

}  // namespace trundle
