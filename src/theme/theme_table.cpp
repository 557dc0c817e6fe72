/*
 * Builds the colour and size tokens of the six themes and looks them up by name. Each theme has a
 * builder that fills a Tokens value; the glass builders start from the violet ones, and every menu
 * starts from flatMenu before its theme adjusts it. table() runs the builders once, at its first
 * use, and keeps the records, so the references that themeRecord and themeTokens return stay valid
 * and callers share one copy. Fields a builder doesn't set keep the defaults of the struct.
 */
#include "theme/theme.h"

namespace trundle::theme {

namespace {

const std::vector<std::string> SYSTEM_FONTS = {"Segoe UI Variable Text", "Segoe UI", "sans-serif"};
const std::array<Rgba, 3> BRAND_LIGHT = {hex(0x6A49D6), hex(0xA24FC2), hex(0xC8487F)};
const std::array<Rgba, 3> BRAND_DARK = {hex(0xB79CF5), hex(0xD79BE8), hex(0xF59CC4)};

// A menu with no gradients: both hover ends and both paint ends get the same colour. `line` also
// colours the scroll thumb and the separator, and `muted` is used for the hovered thumb alone;
// violet passes its accent there. The track stays clear and the grid and inner glow stay off.
MenuTokens flatMenu(Rgba surface, Rgba line, Rgba hover, Rgba hoverText, Rgba muted) {
    MenuTokens m;
    m.surface = surface;
    m.line = line;
    m.hover = m.hoverTo = hover;
    m.hoverText = hoverText;
    m.thumb = line;
    m.thumbHover = muted;
    m.separator = {line, 1};
    m.paintTop = m.paintBottom = surface;
    return m;
}

// Also the base of glassLight, so a change here reaches the glass theme wherever that builder
// doesn't set the token itself.
Tokens violetLight() {
    Tokens t;
    t.background = hex(0xF7F4FD);
    t.rail = hex(0xEEE8FB);
    t.surface = hex(0xFFFFFF);
    t.surfaceHover = hex(0xF3EEFD);
    // Copies the value as it is now, so the background must be set before this line.
    t.solid = t.background;
    t.text = hex(0x241B3D);
    t.muted = hex(0x5E5679);
    t.accent = hex(0x6A49D6);
    t.accentStrong = hex(0x5234B8);
    t.onAccent = hex(0xFFFFFF);
    t.selected = hex(0xE2D8FB);
    t.success = hex(0x1E9E57);
    t.warning = hex(0xD98A00);
    t.error = hex(0xC42B1C);
    t.idle = hex(0x9D97AE);
    t.focus = hex(0x6A49D6);
    t.border = hex(0xE3DCF5);
    t.hairline = hex(0xD8CEF3);
    t.fonts = SYSTEM_FONTS;
    t.brand = BRAND_LIGHT;
    // These colours repeat the surface, hairline, rail, text and accent above as separate
    // literals; a change to one of those tokens must be made here too.
    t.menu = flatMenu(hex(0xFFFFFF), hex(0xD8CEF3), hex(0xEEE8FB), hex(0x241B3D), hex(0x6A49D6));
    return t;
}

// The base of glassDark, as violetLight is of glassLight. The accent is pale here, so the text on
// it takes the dark background colour.
Tokens violetDark() {
    Tokens t;
    t.background = hex(0x15121D);
    t.rail = hex(0x1B1727);
    t.surface = hex(0x211C30);
    t.surfaceHover = hex(0x2A2440);
    t.solid = t.background;
    t.text = hex(0xF0ECFF);
    t.muted = hex(0xB6AECF);
    t.accent = hex(0xA78BFA);
    t.accentStrong = hex(0xC3B0FF);
    t.onAccent = hex(0x15121D);
    t.selected = hex(0x342B50);
    t.success = hex(0x4ADE80);
    t.warning = hex(0xFBBF24);
    t.error = hex(0xF87171);
    t.idle = hex(0x6F6888);
    t.focus = hex(0xC3B0FF);
    t.border = hex(0x322A48);
    t.hairline = hex(0x3E3560);
    t.fonts = SYSTEM_FONTS;
    t.brand = BRAND_DARK;
    // The hover repeats `selected` in this mode, where the light menu repeats the rail colour.
    t.menu = flatMenu(hex(0x211C30), hex(0x3E3560), hex(0x342B50), hex(0xF0ECFF), hex(0xA78BFA));
    return t;
}

Tokens glassLight() {
    Tokens t = violetLight();
    t.backdrop = Backdrop::Glass;
    t.background = CLEAR;
    // Set explicitly because the copy from violet holds violet's own background, and this theme's
    // background is now clear.
    t.solid = hex(0xECE7F8);
    // rgba rounds the fraction to a byte: 0.28 * 255 + 0.5 is 71.9, which is stored as 71.
    t.rail = rgba(255, 255, 255, 0.28);
    t.surface = rgba(255, 255, 255, 0.55);
    t.surfaceHover = rgba(255, 255, 255, 0.72);
    t.accent = hex(0x5B3FD0);
    t.accentStrong = hex(0x4930B0);
    t.focus = hex(0x5B3FD0);
    t.selected = rgba(91, 63, 208, 0.16);
    t.border = rgba(255, 255, 255, 0.7);
    t.hairline = rgba(91, 63, 208, 0.22);
    t.cardRadius = 16;
    t.menu = flatMenu(rgba(255, 255, 255, 0.55), rgba(91, 63, 208, 0.35),
                      rgba(91, 63, 208, 0.14), hex(0x241B3D), hex(0x5B3FD0));
    // Must follow flatMenu, which has just set both ends to the surface colour; clear ends add no
    // second layer of paint.
    t.menu.paintTop = t.menu.paintBottom = CLEAR;
    return t;
}

Tokens glassDark() {
    Tokens t = violetDark();
    t.backdrop = Backdrop::Glass;
    t.background = CLEAR;
    t.solid = hex(0x1D1830);
    t.rail = rgba(20, 14, 40, 0.30);
    // White at a low alpha lightens what lies beneath: 0.08 becomes alpha 20 and the hover's 0.14
    // becomes 36, so a hovered surface looks brighter.
    t.surface = rgba(255, 255, 255, 0.08);
    t.surfaceHover = rgba(255, 255, 255, 0.14);
    t.accent = hex(0xB9A2FF);
    t.accentStrong = hex(0xD3C4FF);
    t.focus = hex(0xD3C4FF);
    t.selected = rgba(185, 162, 255, 0.22);
    t.border = rgba(255, 255, 255, 0.14);
    t.hairline = rgba(185, 162, 255, 0.30);
    t.cardRadius = 16;
    t.menu = flatMenu(rgba(255, 255, 255, 0.08), rgba(185, 162, 255, 0.45),
                      rgba(185, 162, 255, 0.22), hex(0xF0ECFF), hex(0xB9A2FF));
    t.menu.paintTop = t.menu.paintBottom = CLEAR;
    return t;
}

Tokens notebook() {
    Tokens t;
    t.background = hex(0xFBFAF4);
    t.rail = hex(0xFBFAF4);
    t.surface = hex(0xFFFEF8);
    t.surfaceHover = hex(0xFFF8D6);
    t.solid = t.background;
    t.text = hex(0x1C1C1C);
    t.muted = hex(0x4F4F4F);
    t.accent = rgba(255, 214, 64, 0.60);  // highlighter
    // The accent is a translucent yellow, so the strong accent, focus and border use the ink
    // colour of the text to stay visible on paper.
    t.accentStrong = hex(0x1C1C1C);
    t.onAccent = hex(0x1C1C1C);
    t.selected = hex(0xFFF3B0);
    t.success = hex(0x2E8B57);
    t.warning = hex(0xE08A00);
    t.error = hex(0xD0392F);
    t.idle = hex(0x9A9A9A);
    t.focus = hex(0x1C1C1C);
    t.border = hex(0x1C1C1C);
    t.hairline = hex(0x6B6B6B);
    t.corners = {8, true};
    t.cardRadius = 10;
    t.borderWidth = 2;
    t.fonts = {"Ink Free", "Segoe Print", "Bradley Hand", "Comic Sans MS", "cursive"};
    t.fontPx = 14;
    t.brand = {hex(0x1C1C1C), hex(0x3A3A3A), hex(0x1C1C1C)};
    t.backdrop = Backdrop::Ruled;
    t.ruleStep = 24;
    t.rule = hex(0xCFDCEA);
    t.margin = hex(0xE0777D);

    MenuTokens& m = t.menu;
    // Replaces the whole menu, so every adjustment through `m` has to come after it. The same
    // holds for the other builders that do this.
    m = flatMenu(hex(0xFFFEF8), hex(0x1C1C1C), hex(0xFFF3B0), hex(0x1C1C1C), hex(0x6B6B6B));
    m.lineWidth = 2;
    m.itemCorners = m.thumbCorners = {8, true};
    m.track = hex(0xFFFEF8);
    m.trackEdge = {hex(0x6B6B6B), 1.5, true};
    // flatMenu made the thumb the ink colour of the outline; this softer grey sets it apart from
    // the border.
    m.thumb = hex(0x4A4A4A);
    m.thumbHover = hex(0x6B6B6B);
    m.separator = {hex(0x6B6B6B), 1.5, true};
    // Any step above 0 turns the squares on in the menu. It is independent of ruleStep, which
    // spaces the window's paper at 24, though both use the same line colour.
    m.gridStep = 22;
    m.grid = hex(0xCFDCEA);
    return t;
}

Tokens pixel() {
    Tokens t;
    t.background = hex(0x1D1B33);
    t.rail = hex(0x262345);
    t.surface = hex(0x34305C);
    t.surfaceHover = hex(0x403B70);
    t.solid = t.background;
    t.text = hex(0xFFF1E8);
    t.muted = hex(0xC2C3C7);
    t.accent = hex(0xFFEC27);
    t.accentStrong = hex(0xFF77A8);
    t.onAccent = hex(0x1D1B33);
    // Darker than the background and equal to the border, so a selected item looks sunken instead
    // of lit.
    t.selected = hex(0x0B0A18);
    t.success = hex(0x00E436);
    t.warning = hex(0xFFA300);
    t.error = hex(0xFF6B6B);
    t.idle = hex(0x83769C);
    t.focus = hex(0xFFEC27);
    t.border = hex(0x0B0A18);
    t.hairline = hex(0x0B0A18);
    t.corners = {0};
    t.cardRadius = 0;
    t.borderWidth = 3;
    // The pixel family comes first; the monospace families stand in where it isn't available.
    t.fonts = {PIXEL_FONT_FAMILY, "Consolas", "Lucida Console", "monospace"};
    t.fontPx = 15;
    t.brand = {hex(0xFFEC27), hex(0xFFA300), hex(0xFF77A8)};
    t.backdrop = Backdrop::Checker;
    t.checkerStep = 8;
    // 0.035 becomes alpha 9 of 255, which keeps the checker barely visible behind text.
    t.checker = rgba(255, 255, 255, 0.035);

    MenuTokens& m = t.menu;
    m = flatMenu(hex(0x34305C), hex(0x0B0A18), hex(0x0B0A18), hex(0xFFEC27), hex(0xFF9CC0));
    m.lineWidth = 4;
    m.itemCorners = m.thumbCorners = {0};
    m.scrollWidth = 16;
    m.track = hex(0x12112A);
    // The dashed flag keeps its default of false, so this edge is solid, unlike the notebook's.
    m.trackEdge = {hex(0x0B0A18), 3};
    m.thumb = hex(0xFF77A8);
    m.thumbHover = hex(0xFF9CC0);
    m.thumbBorder = hex(0x0B0A18);
    m.separator = {hex(0x0B0A18), 3};
    return t;
}

Tokens forest() {
    Tokens t;
    t.background = hex(0x0C1B15);
    t.rail = hex(0x0F211A);
    t.surface = hex(0x1F3B30);
    t.surfaceHover = hex(0x27493B);
    // The lower colour of the gradient below, whereas `background` is its upper one; keep the
    // three in step.
    t.solid = hex(0x14291F);
    t.text = hex(0xF6EFD6);
    t.muted = hex(0xC9C2A6);
    t.accent = hex(0xF2CF72);
    t.accentStrong = hex(0xE6BD55);
    t.onAccent = hex(0x0C1B15);
    t.selected = rgba(242, 207, 114, 0.18);
    t.success = hex(0x7BD88F);
    t.warning = hex(0xF2A541);
    t.error = hex(0xF07B6B);
    t.idle = hex(0x7C8C80);
    t.focus = hex(0xF2CF72);
    t.border = rgba(224, 186, 98, 0.35);  // gold hairlines
    t.hairline = rgba(224, 186, 98, 0.35);
    t.fonts = {"Constantia", "Palatino Linotype", "Book Antiqua", "Georgia", "serif"};
    t.fontPx = 14;
    t.brand = {hex(0xF6DA8A), hex(0xF2CF72), hex(0xE6BD55)};
    t.backdrop = Backdrop::Gradient;
    t.gradient = {hex(0x0C1B15), hex(0x14291F)};
    // Centred on the top edge with a radius of 0.55 of the width: in a window 1000 wide it sits at
    // x 500 and reaches 550 out, so its upper half falls outside.
    t.glows = {{0.5, 0.0, 0.55, rgba(110, 200, 140, 0.16)}};

    MenuTokens& m = t.menu;
    m = flatMenu(hex(0x1F3D31), hex(0xD9B45A), hex(0xF6DA8A), hex(0x0C1B15), hex(0xF2CF72));
    m.lineWidth = 2;
    // Differs from the hover colour flatMenu copied here, which turns the hover into a gradient;
    // hoverAcross stays false, so it runs top to bottom.
    m.hoverTo = hex(0xDCAE45);
    m.thumb = hex(0xE6BD55);
    m.thumbHover = hex(0xF2CF72);
    m.separator = {rgba(224, 186, 98, 0.5), 1};
    m.paintTop = hex(0x1F3D31);
    m.paintBottom = hex(0x172F25);
    return t;
}

Tokens galaxy() {
    Tokens t;
    t.background = hex(0x0B0620);
    // Rail, surface and hover are translucent so that the gradient and glows show through the
    // widgets.
    t.rail = rgba(14, 8, 42, 0.5);
    t.surface = rgba(54, 31, 116, 0.5);
    t.surfaceHover = rgba(74, 45, 150, 0.6);
    t.solid = hex(0x130836);
    t.text = hex(0xF4EFFF);
    t.muted = hex(0xC9BEE8);
    t.accent = hex(0xCFAEFF);
    t.accentStrong = hex(0x8F5CF5);
    t.onAccent = hex(0x0B0620);
    t.selected = rgba(143, 92, 245, 0.35);
    t.success = hex(0x6EE7B7);
    t.warning = hex(0xFCD34D);
    t.error = hex(0xFF8FA3);
    t.idle = hex(0x7D72A6);
    t.focus = hex(0xCFAEFF);
    t.border = rgba(183, 140, 255, 0.30);
    t.hairline = rgba(183, 140, 255, 0.22);
    t.fonts = {"Bahnschrift", "Segoe UI Variable Display", "Segoe UI", "sans-serif"};
    t.fontPx = 14;
    t.brand = BRAND_DARK;
    t.backdrop = Backdrop::Gradient;
    // Three evenly spaced stops put the lightest colour at mid-height, with darker ones at the top
    // and bottom.
    t.gradient = {hex(0x09041D), hex(0x130836), hex(0x0B0626)};
    t.glows = {{0.85, 0.05, 0.45, rgba(143, 92, 245, 0.30)},   // violet
               {0.10, 0.90, 0.40, rgba(236, 72, 153, 0.20)},   // pink
               {0.45, 0.55, 0.35, rgba(59, 130, 246, 0.16)}};  // blue

    MenuTokens& m = t.menu;
    m = flatMenu(hex(0x1D1050), hex(0xB78CFF), hex(0x8F5CF5), hex(0xFFFFFF), hex(0xCFAEFF));
    m.hoverTo = hex(0x6F3DE0);
    m.hoverAcross = true;
    m.thumb = hex(0xA577FF);
    m.thumbHover = hex(0xCFAEFF);
    m.separator = {rgba(190, 150, 255, 0.4), 1};
    m.paintTop = hex(0x1D1050);
    m.paintBottom = hex(0x120A38);
    // Turns on the soft band inside the menu's edges, 20 wide; the other themes leave it at 0.
    m.innerGlow = 20;
    m.innerGlowColor = rgba(143, 92, 245, 0.25);
    return t;
}

const std::array<ThemeRecord, 6>& table() {
    // Violet must stay first, since themeRecord falls back to the front record. Names must match
    // THEMES: one added there alone would pass isTheme and still get violet's tokens. Themes with
    // one look fill both modes from the same builder.
    static const std::array<ThemeRecord, 6> records = {{
        {"violet", true, violetLight(), violetDark()},
        {"glass", true, glassLight(), glassDark()},
        {"notebook", false, notebook(), notebook()},
        {"pixel", false, pixel(), pixel()},
        {"forest", false, forest(), forest()},
        {"galaxy", false, galaxy(), galaxy()},
    }};
    return records;
}

}  // namespace

bool isTheme(std::string_view name) {
    for (const char* t : THEMES)
        if (name == t) return true;
    return false;
}

std::string themeOrDefault(const std::optional<std::string>& stored) {
    // The test for a value comes first, so an empty optional is never read. Matching is exact:
    // "Pixel" isn't a theme and gives "violet".
    return stored && isTheme(*stored) ? *stored : std::string(DEFAULT_THEME);
}

const ThemeRecord& themeRecord(std::string_view name) {
    for (const auto& r : table())
        if (name == r.name) return r;
    return table().front();
}

const Tokens& themeTokens(std::string_view name, bool dark) {
    const ThemeRecord& r = themeRecord(name);
    // Reads as (followsSystem && dark), so a theme with one look gives its light record in either
    // mode.
    return r.followsSystem && dark ? r.dark : r.light;
}

Rgba panelGlassTint(bool dark) {
    return dark ? Rgba{22, 16, 42, 140} : Rgba{246, 242, 255, 140};
}

Rgba menuGlassTint(bool dark) {
    // The panel's colours with alpha 150 instead of 140, about 59 % against 55 %, so the menu's
    // tint is slightly denser.
    return dark ? Rgba{22, 16, 42, 150} : Rgba{246, 242, 255, 150};
}

}  // namespace trundle::theme
