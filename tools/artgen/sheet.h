// Contact sheet: every animation of a character as a labelled row of enlarged frames.
#pragma once

#include <string>
#include <vector>

namespace artgen {

// With keys in only, just those rows, enlarged 4x instead of 2x.
void writeSheet(const std::string& characterDir, const std::string& outPng,
                const std::vector<std::string>& only = {});

}  // namespace artgen
