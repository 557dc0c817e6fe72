// Measurements taken from rendered samples, the way one would read a recording.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trundle::test {

inline constexpr int RATE = 48000;

float peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX);
// Seconds at which the signal rises above `threshold` after at least `quietSeconds` below it.
std::vector<double> onsets(const std::vector<float>& s, double threshold, double quietSeconds);
// Seconds of each upward zero crossing, interpolated between samples.
std::vector<double> upwardCrossings(const std::vector<float>& s, std::size_t from = 0,
                                    std::size_t to = SIZE_MAX);

}  // namespace trundle::test
