#include "importer/animation_pick.h"

#include <cmath>

namespace trundle {

double roundHalfUp(double v) {
    return std::floor(v + 0.5);
}
double roundTenth(double v) {
    return std::floor(v * 10 + 0.5) / 10;
}

namespace {

// 25 ticks per second over the average pose duration. Durations are whatever the file says
// (negative ones included), so a result that is no frame rate falls back to 1, and a slow one
// that would round to 0 keeps the smallest rate that one decimal can show.
double fpsOf(const std::vector<Pose>& poses) {
    double sum = 0;
    for (const Pose& p : poses) sum += p.duration;
    double fps = roundTenth(TICKS_PER_SECOND / (sum / static_cast<double>(poses.size())));
    if (!std::isfinite(fps) || fps < 0) return 1;
    return fps == 0 ? 0.1 : fps;
}

}  // namespace

std::optional<PickedAnimation> pickAnimation(const ActionMap& actions,
                                             const std::set<std::string>& files,
                                             const std::vector<std::string>& names,
                                             PickOptions options) {
    for (const std::string& name : names) {
        const ActionRecord* action = actions.find(name);
        if (!action) continue;
        PickedAnimation picked;
        picked.source = name;
        for (const Pose& pose : action->poses) {
            if (files.count(pose.image)) picked.poses.push_back(pose);
        }
        if (picked.poses.empty()) continue;
        for (const Pose& pose : picked.poses) {
            if (options.full) {
                if (picked.frames.size() == FULL_FRAMES) break;
                picked.frames.push_back(pose.image);
            } else if (picked.frames.empty() || picked.frames.back() != pose.image) {
                picked.frames.push_back(pose.image);
            }
        }
        if (!options.full && picked.frames.size() > options.maxFrames)
            picked.frames.resize(options.maxFrames);
        picked.fps = picked.frames.size() <= 1 ? 1 : fpsOf(picked.poses);
        return picked;
    }
    return std::nullopt;
}

double speedOf(const std::vector<Pose>& poses, double fallback) {
    double ticks = 0, moved = 0;
    for (const Pose& p : poses) {
        ticks += p.duration;
        moved += std::fabs(p.vx) * p.duration;
    }
    double speed = ticks == 0 ? 0 : roundHalfUp(moved / ticks * TICKS_PER_SECOND);
    return std::isfinite(speed) && speed > 0 ? speed : fallback;
}

}  // namespace trundle
