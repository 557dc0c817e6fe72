// The pet's bounds on its monitor and the window tops it may stand on.
#pragma once

#include "pet/pet.h"

#include <optional>
#include <utility>

namespace trundle {

inline constexpr const char* NO_MONITOR_MESSAGE = "No se pudo leer el monitor actual";

struct Landing {
    std::optional<std::int64_t> id;  // none: the floor
    double level = 0;
};

// Bounds of the monitor named by the setting `monitor`, else of the pet window's monitor.
std::optional<Bounds> readBounds(const Pet& p, int sizePx);

// A `trundle:windows` payload as a list of platforms; anything malformed is left out.
std::vector<Platform> parsePlatforms(const Json& payload);

bool windowsOn(const Pet& p);
double footMargin(const Pet& p);
double standLevel(const Pet& p, const Platform& q);
bool topUsable(const Pet& p, std::size_t i, double cx);
const Platform* standingPlatform(const Pet& p, std::size_t* index = nullptr);
std::optional<double> groundLevel(const Pet& p);
std::pair<double, double> limits(const Pet& p);
std::optional<Landing> findLanding(const Pet& p, double prevY, double nextY, double cx);

}  // namespace trundle
