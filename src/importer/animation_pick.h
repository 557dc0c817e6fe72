// Choosing frames for one animation from an action's poses, and the speeds the poses imply.
#pragma once

#include "importer/actions.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace trundle {

constexpr double TICK_MS = 40;
constexpr double TICKS_PER_SECOND = 25;
constexpr std::size_t FULL_FRAMES = 48;

struct PickedAnimation {
    std::vector<std::string> frames;
    double fps = 1;
    std::vector<Pose> poses;  // the poses whose images are present
    std::string source;       // the action it came from
};

struct PickOptions {
    std::size_t maxFrames = 8;
    bool full = false;
};

// Tries the actions in order; the first with a pose whose image is present wins.
std::optional<PickedAnimation> pickAnimation(const ActionMap& actions,
                                             const std::set<std::string>& files,
                                             const std::vector<std::string>& names,
                                             PickOptions options = {});

// Pixels per second of the horizontal motion, or the fallback when that is not above 0.
double speedOf(const std::vector<Pose>& poses, double fallback);

// Halves toward positive infinity.
double roundHalfUp(double v);
// To one decimal place, halves upward.
double roundTenth(double v);

}  // namespace trundle
