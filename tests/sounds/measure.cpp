/*
 * Finds peaks, onsets and rising zero crossings in half-open sample ranges cut at the buffer's
 * end, with times in seconds at RATE.
 */
#include "measure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace trundle::test {

float peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float p = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

std::vector<double> onsets(const std::vector<float>& s, double threshold, double quietSeconds) {
    std::vector<double> found;
    const auto quiet = static_cast<std::size_t>(quietSeconds * RATE);
    bool any = false;
    std::size_t lastLoud = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (std::fabs(s[i]) <= threshold) continue;
        // The gap runs from the last loud sample, not the last onset, so a steady tone's brief
        // dips through zero don't count as new onsets.
        if (!any || i - lastLoud > quiet) found.push_back(static_cast<double>(i) / RATE);
        any = true;
        lastLoud = i;
    }
    return found;
}

std::vector<double> upwardCrossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    std::vector<double> found;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < std::min(to, s.size()); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            // Linear interpolation: -0.25 followed by 0.75 gives 0.25, a quarter sample past i -
            // 1.
            const double frac = s[i - 1] / (s[i - 1] - s[i]);
            found.push_back((static_cast<double>(i - 1) + frac) / RATE);
        }
    }
    return found;
}

}  // namespace trundle::test
