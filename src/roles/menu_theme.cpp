/*
 * A stored theme counts only if it equals an entry of THEMES; otherwise, or when unset,
 * DEFAULT_THEME applies.
 */
#include "roles/menu_theme.h"

namespace trundle {

std::string themeOrDefault(const std::optional<std::string>& stored) {
    if (stored) {
        for (const char* t : THEMES)
            if (*stored == t) return *stored;
    }
    return DEFAULT_THEME;
}

Tint menuAcrylicTint(bool dark) {
    return dark ? Tint{22, 16, 42, 150} : Tint{246, 242, 255, 150};
}

}  // namespace trundle
