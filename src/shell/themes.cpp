#include "shell/themes.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>

// Q_INIT_RESOURCE must be called outside any namespace.
static void initFontResources() {
    Q_INIT_RESOURCE(fonts);
}

namespace trundle {

namespace {

QColor rgba(int r, int g, int b, double a) {
    return QColor(r, g, b, static_cast<int>(a * 255 + 0.5));
}

}  // namespace

ThemeColors themeColors(const std::string& theme, bool dark) {
    if (theme == "glass") {
        // Frosted white (or deep violet) over the backdrop; solid when there is none.
        return dark ? ThemeColors{rgba(255, 255, 255, 0.08), QColor(0xF0ECFF),
                                  rgba(185, 162, 255, 0.45), rgba(185, 162, 255, 0.22),
                                  QColor(0xF0ECFF),          QColor(0xB9A2FF),
                                  QColor(0x1D1830)}
                    : ThemeColors{rgba(255, 255, 255, 0.55), QColor(0x241B3D),
                                  rgba(91, 63, 208, 0.35),   rgba(91, 63, 208, 0.14),
                                  QColor(0x241B3D),          QColor(0x5B3FD0),
                                  QColor(0xECE7F8)};
    }
    if (theme == "notebook") {
        return {QColor(0xFFFEF8), QColor(0x1C1C1C), QColor(0x1C1C1C), QColor(0xFFF3B0),
                QColor(0x1C1C1C), QColor(0x6B6B6B), QColor(0xFFFEF8)};
    }
    if (theme == "pixel") {
        return {QColor(0x34305C), QColor(0xFFF1E8), QColor(0x0B0A18), QColor(0x0B0A18),
                QColor(0xFFEC27), QColor(0xFF9CC0), QColor(0x1D1B33)};
    }
    if (theme == "forest") {
        return {QColor(0x1F3D31), QColor(0xF6EFD6), QColor(0xD9B45A), QColor(0xF6DA8A),
                QColor(0x0C1B15), QColor(0xF2CF72), QColor(0x14291F)};
    }
    if (theme == "galaxy") {
        return {QColor(0x1D1050), QColor(0xF4EFFF), QColor(0xB78CFF), QColor(0x8F5CF5),
                QColor(0xFFFFFF), QColor(0xCFAEFF), QColor(0x130836)};
    }
    return dark
               ? ThemeColors{QColor(0x211C30), QColor(0xF0ECFF), QColor(0x3E3560), QColor(0x342B50),
                             QColor(0xF0ECFF), QColor(0xA78BFA), QColor(0x15121D)}
               : ThemeColors{QColor(0xFFFFFF), QColor(0x241B3D), QColor(0xD8CEF3), QColor(0xEEE8FB),
                             QColor(0x241B3D), QColor(0x6A49D6), QColor(0xF7F4FD)};
}

ThemeFont themeFont(const std::string& theme) {
    if (theme == "notebook")
        return {{"Ink Free", "Segoe Print", "Bradley Hand", "Comic Sans MS", "cursive"}, 14};
    if (theme == "pixel")
        return {{PIXEL_FONT_FAMILY, "Consolas", "Lucida Console", "monospace"}, 15};
    if (theme == "forest")
        return {{"Constantia", "Palatino Linotype", "Book Antiqua", "Georgia", "serif"}, 14};
    if (theme == "galaxy")
        return {{"Bahnschrift", "Segoe UI Variable Display", "Segoe UI", "sans-serif"}, 14};
    return {{"Segoe UI Variable Text", "Segoe UI", "sans-serif"}, 13};
}

QFont toQFont(const ThemeFont& font) {
    QFont f;
    f.setFamilies(font.families);
    f.setPixelSize(font.pixelSize);
    return f;
}

bool systemPrefersDark() {
    // Qt 6.4 names no colour scheme; the platform palette follows the system's mode.
    const QPalette p = QGuiApplication::palette();
    return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
}

bool loadPixelFont() {
    static const bool loaded = [] {
        initFontResources();
        return QFontDatabase::addApplicationFont(":/fonts/PixelifySans-Regular.ttf") >= 0;
    }();
    return loaded;
}

QString appIconPath() {
    initFontResources();
    return ":/fonts/app-icon.png";
}

}  // namespace trundle
