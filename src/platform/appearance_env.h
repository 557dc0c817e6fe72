// The environment override shared by both backends: "1" yes, "0" no, else not set.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace trundle::platform {

inline std::optional<bool> appearanceOverride(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    std::string s(v);
    if (s == "1") return true;
    if (s == "0") return false;
    return std::nullopt;
}

}  // namespace trundle::platform
