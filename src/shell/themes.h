// Qt's side of the theme table: colours, fonts and the fonts the program ships.
#pragma once

#include "theme/theme.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <string>

namespace trundle {

inline QColor toQColor(const theme::Rgba& c) {
    return QColor(c.r, c.g, c.b, c.a);
}
// "rgba(r, g, b, a)" for style sheets.
QString cssColor(const theme::Rgba& c);

struct ThemeFont {
    QStringList families;  // in order of preference
    int pixelSize = 13;
};
ThemeFont themeFont(const std::string& theme);
// A font that falls back along the theme's families; style sheets name only the first, so
// the others are registered as its substitutes.
QFont toQFont(const ThemeFont& font);

// Whether the system currently asks for a dark colour scheme.
bool systemPrefersDark();

using theme::PIXEL_FONT_FAMILY;
// Registers the shipped pixel font with the application (once); false when it fails.
bool loadPixelFont();

// The application icon, embedded beside the font.
QString appIconPath();

}  // namespace trundle
