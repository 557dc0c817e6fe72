/*
 * Keeps the window's size and place in step with the sprite, whose x and y are the sprite's corner
 * and not the window's. layoutCharacter resizes the window, reads new bounds and puts the pet back
 * on valid ground; refreshBounds only renews the bounds and x. updateWindowPosition subtracts the
 * padding and sends the move.
 */
#include "pet/geometry.h"

#include "pet/climbing.h"
#include "pet/platforms.h"
#include "pet/rules.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace trundle {

int padPx(int logical, double dpr) {
    // For example 78 at a scale of 1.25 is 97.5 and becomes 98.
    return static_cast<int>(roundHalfUp(logical * dpr));
}

int sidePx(double logical, double dpr) {
    // A product such as 0.95 × 100 may land a hair above an integer; that is not a new pixel.
    return static_cast<int>(std::ceil(logical * dpr - 1e-9));
}

PointI windowSize(const Pet& p, int side) {
    return {side + 2 * p.padX, side + p.padTop};
}

PointI windowPos(const Pet& p, int px, int py) {
    return {px - p.padX, py - p.padTop};
}

void layoutCharacter(Pet& p) {
    // A call made while a layout is running only asks for another pass; the outer loop repeats
    // with the latest settings instead of nesting.
    if (p.layoutRunning) {
        p.layoutAgain = true;
        return;
    }
    p.layoutRunning = true;
    try {
        do {
            p.layoutAgain = false;
            int side = sidePx(shownSize(p), p.dpr);
            PointI size = windowSize(p, side);
            p.io.window->setSize(size.x, size.y);
            p.sizePx = side;
            auto bounds = readBounds(p, side);
            if (!bounds) throw std::runtime_error(NO_MONITOR_MESSAGE);
            p.bounds = bounds;
            // Needs the new bounds stored above, because the drop clamps x to them.
            if (p.surface != "floor") dropFromSurface(p);
            p.x = std::clamp(p.x, bounds->minX, std::max(bounds->minX, bounds->maxX));
            // A carried pet follows the pointer and a falling one its own arc, so neither is
            // snapped to the ground.
            if (p.state != "grab" && p.state != "fall") {
                auto level = groundLevel(p);
                if (!level) p.standingId.reset();
                p.y = level.value_or(p.bounds->groundY);
            }
        } while (p.layoutAgain);
    } catch (const std::exception& e) {
        p.io.log("Aplicar opción:", e.what());
    }
    // Cleared after the catch, so a failed layout does not block the later ones.
    p.layoutRunning = false;
}

void refreshBounds(Pet& p) {
    // Skips pets that are carried, in the air or on a wall or ceiling, where new limits would
    // disturb the motion under way.
    if (!p.character || p.state == "grab" || p.state == "fall" || p.surface != "floor") return;
    try {
        auto bounds = readBounds(p, p.sizePx);
        if (!bounds) return;
        p.bounds = bounds;
        p.x = std::clamp(p.x, bounds->minX, std::max(bounds->minX, bounds->maxX));
    } catch (const std::exception&) {
        // The next refresh tries again.
    }
}

void updateWindowPosition(Pet& p) {
    auto rounded =
        std::pair{static_cast<int>(roundHalfUp(p.x)), static_cast<int>(roundHalfUp(p.y))};
    // Moves below a pixel send nothing: 10.2 and 10.4 both round to 10. A call made during
    // setPosition is dropped, and a later call sends the newer place.
    if (p.moveOutstanding || p.lastSent == rounded) return;
    p.lastSent = rounded;
    p.moveOutstanding = true;
    try {
        PointI at = windowPos(p, rounded.first, rounded.second);
        p.io.window->setPosition(at.x, at.y);
    } catch (const std::exception& e) {
        p.io.log("setPosition:", e.what());
    }
    // The shell's move completes before it returns; the next one may go.
    p.moveOutstanding = false;
}

}  // namespace trundle
