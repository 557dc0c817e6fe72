#include "roles/menu_place.h"

#include <algorithm>
#include <cmath>

namespace trundle {

namespace {

// Payload numbers may be anything JSON holds: a value outside int's range (or not finite)
// would make the conversion undefined.
int roundHalfUp(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(std::floor(v + 0.5), -1e9, 1e9));
}

}  // namespace

double menuMaxHeight(const MenuArea& area, double dpr) {
    return 0.9 * (area.bottom - area.top) / (dpr > 0 ? dpr : 1.0);
}

RectI placeMenu(const MenuAnchor& anchor, double rootW, double rootH, double dpr) {
    const MenuArea& a = anchor.area;
    RectI p;
    p.w = static_cast<int>(std::ceil(rootW * dpr));
    p.h = static_cast<int>(std::ceil(rootH * dpr));
    double left = anchor.x + p.w > a.right ? anchor.x - p.w : anchor.x;
    double top = anchor.y + p.h > a.bottom ? anchor.y - p.h : anchor.y;
    // Not std::clamp: when the menu is wider than the area the upper bound falls below the
    // lower one, and the left/top edge must win.
    left = std::max(a.left, std::min(left, std::max(a.left, a.right - p.w)));
    top = std::max(a.top, std::min(top, std::max(a.top, a.bottom - p.h)));
    p.x = roundHalfUp(left);
    p.y = roundHalfUp(top);
    return p;
}

}  // namespace trundle
