// The six themes as data: one record per theme with named tokens, in light and dark where the
// theme follows the system's colour mode. The menu window's style sheet, the panel's style
// sheet and the custom painting (ruled paper, checker, gradients, glows) are all made from it,
// so a colour changes in one place.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trundle::theme {

// Straight (not premultiplied) colour.
struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;
    bool operator==(const Rgba&) const = default;
};

constexpr Rgba hex(std::uint32_t rgb, int alpha = 255) {
    return {int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF), alpha};
}
// Alpha as a fraction, rounded to the nearest byte.
constexpr Rgba rgba(int r, int g, int b, double alpha) {
    return {r, g, b, int(alpha * 255 + 0.5)};
}
inline constexpr Rgba CLEAR{0, 0, 0, 0};

// What paints the window under the widgets.
enum class Backdrop {
    Solid,     // the background colour
    Glass,     // clear over the window effect; the solid colour without one
    Ruled,     // squared paper with a margin line
    Checker,   // a faint checker over the background
    Gradient,  // a vertical gradient with soft glows
};

// A soft radial glow: centre as fractions of the window, radius as a fraction of its width.
struct Glow {
    double x = 0.5;
    double y = 0.0;
    double radius = 0.5;
    Rgba color;
};

// Corner radii; uneven corners (the notebook's hand-drawn boxes) give each corner two radii.
struct Corners {
    int radius = 8;
    bool uneven = false;
};

struct Pen {
    Rgba color;
    double width = 1;
    bool dashed = false;
};

// The menu window's look.
struct MenuTokens {
    Rgba surface;
    Rgba line;           // outer border, scroll thumb
    int lineWidth = 1;
    Rgba hover;          // item under the pointer
    Rgba hoverTo;        // gradient end of the hover (same as hover when flat)
    bool hoverAcross = false;  // gradient left to right instead of top to bottom
    Rgba hoverText;
    Rgba thumb;
    Rgba thumbHover;
    Rgba thumbBorder = CLEAR;
    Rgba track = CLEAR;
    Pen trackEdge{CLEAR, 0};
    int scrollWidth = 12;
    Corners itemCorners{6};
    Corners thumbCorners{8};
    Pen separator;
    // Background painting.
    Rgba paintTop;
    Rgba paintBottom;
    int gridStep = 0;  // squared paper when above 0
    Rgba grid;
    int innerGlow = 0;  // width of a soft band inside each edge
    Rgba innerGlowColor;
};

struct Tokens {
    // Window and surfaces.
    Rgba background;
    Rgba rail;
    Rgba surface;   // cards, dock, inputs
    Rgba surfaceHover;
    Rgba solid;     // glass without its backdrop effect
    // Text.
    Rgba text;
    Rgba muted;     // secondary text
    // Accents and states.
    Rgba accent;
    Rgba accentStrong;
    Rgba onAccent;  // text on an accent fill
    Rgba selected;  // the current page in the rail, pressed buttons
    Rgba success;
    Rgba warning;
    Rgba error;
    Rgba idle;      // the status dot with nothing on screen
    Rgba focus;     // focus rings
    // Lines.
    Rgba border;    // around cards and controls
    Rgba hairline;  // rules between areas
    Corners corners{8};
    int cardRadius = 14;
    int borderWidth = 1;
    // Type.
    std::vector<std::string> fonts;  // in order of preference
    int fontPx = 13;
    // The brand name's left-to-right gradient: start, middle at 65 %, end.
    std::array<Rgba, 3> brand;
    // Background painting.
    Backdrop backdrop = Backdrop::Solid;
    std::vector<Rgba> gradient;  // top to bottom, evenly spaced
    std::vector<Glow> glows;
    int ruleStep = 0;
    Rgba rule;
    Rgba margin;
    int checkerStep = 0;
    Rgba checker;
    MenuTokens menu;
};

struct ThemeRecord {
    const char* name;
    bool followsSystem;  // light and dark differ
    Tokens light;
    Tokens dark;
};

inline constexpr std::array<const char*, 6> THEMES = {"violet", "glass",  "notebook",
                                                      "pixel",  "forest", "galaxy"};
inline constexpr const char* DEFAULT_THEME = "violet";
inline constexpr const char* THEME_KEY = "theme";
inline constexpr const char* PIXEL_FONT_FAMILY = "Pixelify Sans";

bool isTheme(std::string_view name);
// The stored value when it names a theme, else the default.
std::string themeOrDefault(const std::optional<std::string>& stored);

// The record of `name`; unknown names read as the default theme.
const ThemeRecord& themeRecord(std::string_view name);
// The tokens of `name` in the system's current mode (themes with one look ignore `dark`).
const Tokens& themeTokens(std::string_view name, bool dark);

// The glass theme's window effect tint for the panel and for the menu window.
Rgba panelGlassTint(bool dark);
Rgba menuGlassTint(bool dark);

}  // namespace trundle::theme
