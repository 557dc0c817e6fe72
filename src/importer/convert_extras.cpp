/*
 * Adds the pack's own actions to a Build, first as single behaviours and then as sequences that
 * chain several animations. Both passes walk the actions in file order and take key numbers from
 * one shared counter, which MAX_EXTRAS limits. A sequence step reuses an animation already listed
 * in keyOf and creates a new extra only when there is none, so the core and standard entries must
 * be registered beforehand.
 */
#include "importer/convert.h"
#include "importer/convert_internal.h"

#include <algorithm>
#include <cmath>

namespace trundle::convert_detail {

namespace {

bool isPlayableType(const std::optional<std::string>& type) {
    return type && (*type == "Stay" || *type == "Move" || *type == "Animate");
}

// Both prefixes share the counter, so numbers do not repeat across them: extra1, extra2, then
// seq3.
std::string nextKey(Build& b, const char* prefix) {
    return prefix + std::to_string(++b.counter);
}

}  // namespace

void addExtras(Build& b) {
    for (const auto& [name, action] : b.actions.entries()) {
        if (b.counter >= MAX_EXTRAS) break;
        if (isHandledAction(name) || isWindowAction(name)) continue;
        // The border must be given and be Floor here, whereas stepFor also accepts a target with
        // no border at all.
        if (action.border != "Floor" || !isPlayableType(action.type)) continue;
        auto picked = pickFor(b, name, *action.type);
        if (!picked) continue;
        std::string key = nextKey(b, "extra");
        b.animations[key] = animationJson(*picked);
        b.keyOf[name] = key;
        Json behavior = Json{{"label", name}, {"weight", 0}};
        if (*action.type == "Animate") {
            behavior["once"] = true;
        } else {
            behavior["minMs"] = 3000;
            behavior["maxMs"] = 6000;
        }
        if (*action.type == "Move") behavior["speed"] = speedOf(picked->poses, 30);
        b.behaviors[key] = std::move(behavior);
    }
}

namespace {

// One step of a sequence, or nullopt when the reference makes the sequence unusable.
std::optional<Json> stepFor(Build& b, const Reference& ref, bool& custom) {
    const ActionRecord* target = b.actions.find(ref.name);
    if (!target || !isPlayableType(target->type)) return std::nullopt;
    if (target->border && *target->border != "Floor") return std::nullopt;
    if (isWindowAction(ref.name)) return std::nullopt;
    // One reference outside the handled names is enough to make the whole sequence custom.
    if (!isHandledAction(ref.name)) custom = true;

    std::string key;
    if (auto known = b.keyOf.find(ref.name); known != b.keyOf.end()) {
        key = known->second;
    } else {
        auto picked = pickFor(b, ref.name, *target->type);
        if (!picked || b.counter >= MAX_EXTRAS) return std::nullopt;
        key = nextKey(b, "extra");
        b.animations[key] = animationJson(*picked);
        b.keyOf[ref.name] = key;
    }
    // Without a duration of its own, a step lasts 75 ticks, or 75 * 40 = 3000 ms. An Animate
    // target instead lasts the sum of its poses, including those whose images are absent.
    double ticks = 75;
    if (ref.ticks) {
        ticks = *ref.ticks;
    } else if (*target->type == "Animate") {
        ticks = 0;
        for (const Pose& p : target->poses) ticks += p.duration;
    }
    double ms = roundHalfUp(ticks * TICK_MS);
    // NaN is tested first because clamp would let it through. A 5-tick step comes to 200 ms and is
    // raised to 300; 600 ticks come to 24000 and are cut to 20000.
    ms = std::isnan(ms) ? 300.0 : std::clamp(ms, 300.0, 20000.0);
    Json step = Json{{"animation", key}, {"ms", ms}};
    if (*target->type == "Move") step["speed"] = speedOf(target->poses, 30);
    return step;
}

}  // namespace

void addSequences(Build& b) {
    for (const auto& [name, action] : b.actions.entries()) {
        if (b.counter >= MAX_EXTRAS) break;
        if (action.type != "Sequence" || isHandledAction(name) || isWindowAction(name) ||
            action.refs.empty())
            continue;
        bool usable = true, custom = false;
        Json steps = Json::array();
        for (const Reference& ref : action.refs) {
            auto step = stepFor(b, ref, custom);
            if (!step) {
                usable = false;
                break;
            }
            steps.push_back(std::move(*step));
        }
        // One unusable step drops the whole sequence, and so does having handled actions only. The
        // key is taken after this test, so a dropped sequence uses no number itself.
        if (!usable || !custom || steps.empty()) continue;
        std::string key = nextKey(b, "seq");
        b.behaviors[key] = Json{{"label", name}, {"weight", 2}, {"steps", std::move(steps)}};
    }
}

}  // namespace trundle::convert_detail
