// Shared state of one conversion, between the core mapping and the extras.
#pragma once

#include "core/json.h"
#include "importer/animation_pick.h"

#include <map>
#include <set>
#include <string>

namespace trundle::convert_detail {

struct StandardRow {
    const char* action;
    const char* key;
    const char* label;
    double weight;
    double minMs, maxMs;  // unused when `once`
    bool once;
    bool moves;
    double fallbackSpeed;
    bool full;
    bool spawnCopy;
};

extern const StandardRow STANDARD_BEHAVIORS[12];

struct Build {
    const ActionMap& actions;
    const std::set<std::string>& files;
    Json animations = Json::object();
    Json behaviors = Json::object();
    std::map<std::string, std::string> keyOf;  // action name to animation key
    int counter = 0;
};

Json animationJson(const PickedAnimation& a, bool withAnchor = false);
std::optional<PickedAnimation> pickFor(const Build& b, const std::string& action,
                                       const std::string& type);

// Steps 10 and 11: actions of the pack's own, then sequences made of them.
void addExtras(Build& b);
void addSequences(Build& b);

}  // namespace trundle::convert_detail
