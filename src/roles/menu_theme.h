// Which theme the menu window shows and the tint of the glass theme's acrylic backdrop.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace trundle {

inline constexpr std::array<const char*, 6> THEMES = {"violet", "glass",  "notebook",
                                                      "pixel",  "forest", "galaxy"};
inline constexpr const char* DEFAULT_THEME = "violet";
inline constexpr const char* THEME_KEY = "theme";

// The stored value when it names a theme, else the default.
std::string themeOrDefault(const std::optional<std::string>& stored);

struct Tint {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;
    bool operator==(const Tint&) const = default;
};

// The menu's acrylic tint in the system's dark or light colour scheme.
Tint menuAcrylicTint(bool dark);

}  // namespace trundle
