// The six themes' colours and fonts as the menu window draws them, in light and dark
// variants, and the fonts the program ships.
#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

#include <string>

namespace trundle {

struct ThemeColors {
    QColor surface;  // the menu's background
    QColor text;
    QColor strongLine;  // borders, rules, scroll thumb
    QColor softAccent;  // item hover background
    QColor hoverText;
    QColor muted;  // scroll thumb on hover
    QColor solid;  // glass without its backdrop effect
};

// Unknown names read as "violet". Themes with one character ignore `dark`.
ThemeColors themeColors(const std::string& theme, bool dark);

struct ThemeFont {
    QStringList families;  // in order of preference
    int pixelSize = 13;
};
ThemeFont themeFont(const std::string& theme);
QFont toQFont(const ThemeFont& font);

// Whether the system currently asks for a dark colour scheme.
bool systemPrefersDark();

inline constexpr const char* PIXEL_FONT_FAMILY = "Pixelify Sans";
// Registers the shipped pixel font with the application (once); false when it fails.
bool loadPixelFont();

// The application icon, embedded beside the font.
QString appIconPath();

}  // namespace trundle
