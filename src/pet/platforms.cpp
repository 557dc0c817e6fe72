/*
 * Works out where a pet may be: the area of its monitor and the window tops that can carry it.
 * Levels and limits are positions of the sprite's top-left corner, with y growing downwards. The
 * order of the window list matters, because an earlier window covers the tops of later ones.
 * Landing and staying both go through topUsable, so a top is judged by the same rule in both
 * cases.
 */
#include "pet/platforms.h"

#include <string>

namespace trundle {

std::optional<Bounds> readBounds(const Pet& p, int sizePx) {
    std::optional<MonitorInfo> monitor;
    if (p.settings.monitor != "auto" && p.io.desktop) {
        for (const MonitorInfo& m : p.io.desktop->monitors()) {
            // The setting names a monitor by its corner, as in "1920,0". When no monitor has that
            // corner, the window's current one is used.
            if (std::to_string(m.bounds.x) + "," + std::to_string(m.bounds.y) ==
                p.settings.monitor) {
                monitor = m;
                break;
            }
        }
    }
    if (!monitor && p.io.window) monitor = p.io.window->currentMonitor();
    if (!monitor) return std::nullopt;
    const RectI& a = monitor->workArea;
    // The sprite side is taken off the far edges: a work area from 0 to 1920 and a 100 px sprite
    // give a maxX of 1820.
    return Bounds{static_cast<double>(a.x), static_cast<double>(a.x + a.w - sizePx),
                  static_cast<double>(a.y), static_cast<double>(a.y + a.h - sizePx)};
}

std::vector<Platform> parsePlatforms(const Json& payload) {
    std::vector<Platform> out;
    if (!payload.is_array()) return out;
    out.reserve(payload.size());
    for (const Json& v : payload) {
        if (!isRecord(v)) continue;
        const Json* id = member(v, "id");
        auto x = numberAt(v, "x"), y = numberAt(v, "y"), w = numberAt(v, "w"), h = numberAt(v, "h");
        if (!id || !isInteger(*id) || !x || !y || !w || !h) continue;
        // Order is kept, since topUsable relies on it.
        out.push_back({id->get<std::int64_t>(), *x, *y, *w, *h});
    }
    return out;
}

bool windowsOn(const Pet& p) {
    return p.settings.walkOnWindows && !p.platforms.empty() && p.bounds.has_value();
}

double footMargin(const Pet& p) {
    return 0.25 * p.sizePx;
}

double standLevel(const Pet& p, const Platform& q) {
    return q.y - p.sizePx;
}

// Tells whether platform i can carry a pet whose centre is at cx. With a 100 px sprite the margin
// is 25, so the window must be at least 58 wide; one at x 200 with width 300 accepts centres from
// 224 to 476. The standing level must also keep clear of the top of the work area and of the
// floor.
bool topUsable(const Pet& p, std::size_t i, double cx) {
    const Platform& q = p.platforms[i];
    double m = footMargin(p);
    if (q.w < 2 * m + 8) return false;
    if (cx < q.x + m - 1 || cx > q.x + q.w - m + 1) return false;
    double s = standLevel(p, q);
    if (s < p.bounds->minY + 4 || s > p.bounds->groundY - 12 * p.dpr) return false;
    double edge = q.y + 1;
    // Looks one pixel below the top edge at cx; an earlier window that contains that point hides
    // the footing.
    for (std::size_t k = 0; k < i; ++k) {
        const Platform& o = p.platforms[k];
        if (o.x <= cx && cx <= o.x + o.w && o.y <= edge && edge <= o.y + o.h) return false;
    }
    return true;
}

// The index is written only when the window is found.
const Platform* standingPlatform(const Pet& p, std::size_t* index) {
    if (!p.standingId) return nullptr;
    for (std::size_t i = 0; i < p.platforms.size(); ++i) {
        if (p.platforms[i].id == *p.standingId) {
            if (index) *index = i;
            return &p.platforms[i];
        }
    }
    return nullptr;
}

// Empty means the support is lost: the window is gone, covered, too narrow or no longer under the
// pet's centre, or walking on windows is off. Without a standingId the floor counts, and bounds
// must be set.
std::optional<double> groundLevel(const Pet& p) {
    if (!p.standingId) return p.bounds->groundY;
    std::size_t i = 0;
    const Platform* q = standingPlatform(p, &i);
    if (!q || !windowsOn(p) || !topUsable(p, i, p.x + p.sizePx / 2.0)) return std::nullopt;
    return standLevel(p, *q);
}

std::pair<double, double> limits(const Pet& p) {
    const Bounds& b = *p.bounds;
    if (const Platform* q = standingPlatform(p)) {
        double m = footMargin(p), half = p.sizePx / 2.0;
        // Keeps the pet's centre a foot margin inside the window: with the 100 px sprite above, x
        // runs from 175 to 425.
        return {std::max(b.minX, q->x + m - half), std::min(b.maxX, q->x + q->w - m - half)};
    }
    return {b.minX, b.maxX};
}

std::optional<Landing> findLanding(const Pet& p, double prevY, double nextY, double cx) {
    if (!windowsOn(p)) return std::nullopt;
    std::optional<Landing> best;
    for (std::size_t i = 0; i < p.platforms.size(); ++i) {
        double s = standLevel(p, p.platforms[i]);
        // Only tops crossed in this step count, with half a pixel of slack at the start. Falling
        // from 300 to 340 past usable levels 310 and 330 lands on 310, the first one met.
        if (s < prevY - 0.5 || s > nextY) continue;
        if (best && s >= best->level) continue;
        if (!topUsable(p, i, cx)) continue;
        best = Landing{p.platforms[i].id, s};
    }
    return best;
}

}  // namespace trundle
