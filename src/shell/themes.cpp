/*
 * Turns theme tokens into Qt colours and fonts, and loads the font and icon embedded as resources.
 */
#include "shell/themes.h"

#include "platform/appearance.h"

#include <QFontDatabase>

// Q_INIT_RESOURCE must be called outside any namespace.
static void initFontResources() {
    Q_INIT_RESOURCE(fonts);
}

namespace trundle {

QString cssColor(const theme::Rgba& c) {
    return QString("rgba(%1, %2, %3, %4)").arg(c.r).arg(c.g).arg(c.b).arg(c.a);
}

ThemeFont themeFont(const std::string& name) {
    const theme::Tokens& t = theme::themeTokens(name, false);
    ThemeFont f;
    for (const auto& family : t.fonts) f.families << QString::fromStdString(family);
    f.pixelSize = t.fontPx;
    return f;
}

QFont toQFont(const ThemeFont& font) {
    // front() needs at least one family. For A, B, C this registers B and C as substitutes for A.
    QFont::insertSubstitutions(font.families.front(), font.families.mid(1));
    QFont f;
    f.setFamilies(font.families);
    f.setPixelSize(font.pixelSize);
    return f;
}

bool systemPrefersDark() {
    return platform::prefersDarkMode();
}

bool loadPixelFont() {
    // The initialiser runs once, so a failed load is remembered, not retried.
    static const bool loaded = [] {
        initFontResources();
        return QFontDatabase::addApplicationFont(":/fonts/PixelifySans-Regular.ttf") >= 0;
    }();
    return loaded;
}

QString appIconPath() {
    // The icon may be wanted before the font was loaded; initialising the resource again is
    // harmless.
    initFontResources();
    return ":/fonts/app-icon.png";
}

}  // namespace trundle
