/*
 * Turns bus payloads and stored texts into the panel's counts and favourites. Input is checked
 * item by item: unsuitable entries are skipped and the rest kept, and a container of the wrong
 * kind gives an empty result, not an error.
 */
#include "panel/panel_state.h"

#include <cmath>

namespace trundle::panel {

int petsOnScreen(const PanelState& s) {
    int total = 0;
    for (const auto& [id, n] : s.counts) total += n;
    return total;
}

std::map<std::string, int> countsFromPayload(const Json& counts) {
    std::map<std::string, int> out;
    if (!counts.is_object()) return out;
    for (const auto& [id, n] : counts.items()) {
        if (!n.is_number()) continue;
        double v = n.get<double>();
        // Reading as double lets 3.0 count as 3 while 2.5 and 0 are dropped; the upper bound keeps
        // the conversion to int in range.
        if (std::isfinite(v) && v > 0 && std::floor(v) == v && v < 1e9) out[id] = int(v);
    }
    return out;
}

std::map<std::string, int> countsFromStoredPets(const std::string& text) {
    std::map<std::string, int> out;
    // With exceptions off, bad text gives a discarded value, which is no array. For example,
    // ["a","b",{"id":"a"}] gives a = 2 and b = 1.
    Json doc = Json::parse(text, nullptr, false);
    if (!doc.is_array()) return out;
    for (const auto& entry : doc) {
        // Entries are ids; records carrying an id count too.
        if (entry.is_string())
            ++out[entry.get<std::string>()];
        else if (entry.is_object() && entry.contains("id") && entry["id"].is_string())
            ++out[entry["id"].get<std::string>()];
    }
    return out;
}

std::vector<std::string> favoritesFromStore(const std::string& text) {
    std::vector<std::string> out;
    Json doc = Json::parse(text, nullptr, false);
    if (!doc.is_array()) return out;
    for (const auto& v : doc)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

}  // namespace trundle::panel
