// Where the context menu goes: next to the pointer, inside the work area, never taller than
// 90 % of it. Positions and sizes are physical pixels unless named logical.
#pragma once

#include "core/window.h"

namespace trundle {

struct MenuArea {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool operator==(const MenuArea&) const = default;
};

struct MenuAnchor {
    double x = 0;
    double y = 0;
    MenuArea area;
    bool operator==(const MenuAnchor&) const = default;
};

// The tallest the menu root may be, in logical pixels; beyond it the root scrolls.
double menuMaxHeight(const MenuArea& area, double dpr);

// The window's size and position for a measured root of `rootW` × `rootH` logical pixels:
// it opens to the left near the right edge, upwards near the bottom, and is clamped inside
// the area with the top-left corner winning when the menu is larger than the area.
RectI placeMenu(const MenuAnchor& anchor, double rootW, double rootH, double dpr);

}  // namespace trundle
