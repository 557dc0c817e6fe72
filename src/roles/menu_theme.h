// Which theme the menu window shows and the tint of the glass theme's acrylic backdrop; the
// names and values come from the one theme table.
#pragma once

#include "theme/theme.h"

namespace trundle {

using theme::DEFAULT_THEME;
using theme::THEME_KEY;
using theme::THEMES;
using theme::themeOrDefault;
using Tint = theme::Rgba;

// The menu's acrylic tint in the system's dark or light colour scheme.
inline Tint menuAcrylicTint(bool dark) {
    return theme::menuGlassTint(dark);
}

}  // namespace trundle
