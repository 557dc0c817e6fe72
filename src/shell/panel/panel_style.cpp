/*
 * Turns a theme's tokens into the one Qt style sheet string for the panel window. Colours become
 * CSS text first, then fill rule templates that pick widgets by class and object name. General
 * rules for a class come first, and the named rules after them override just what differs. A
 * widget whose object name matches no named rule keeps the general look of its class, with no
 * error, so a name must change here and at the widget together. The characters view's rules join
 * the same string before it is returned.
 */
#include "shell/panel/panel_style.h"

#include "shell/menu_window_style.h"
#include "shell/panel/characters_style.h"
#include "shell/themes.h"

#include <QStringList>

#include <algorithm>

namespace trundle::panel {

namespace {

// Blends two colours channel by channel, alpha included; t = 0 gives a and t = 1 gives b. Adding
// 0.5 before the cut to int rounds to the nearest value: channels 100 and 151 at t = 0.5 give
// 125.5, which becomes 126.
QString mix(const theme::Rgba& a, const theme::Rgba& b, double t) {
    auto m = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
    return cssColor({m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)});
}

}  // namespace

QString panelStyleSheet(const theme::Tokens& t, bool /*noBackdrop*/) {
    QString families;
    for (const auto& f : t.fonts) families += "\"" + QString::fromStdString(f) + "\", ";
    // Drops the comma and space left after the last family.
    families.chop(2);
    const QString text = cssColor(t.text), muted = cssColor(t.muted), accent = cssColor(t.accent),
                  onAccent = cssColor(t.onAccent),
                  surface = cssColor(t.surface), surfaceHover = cssColor(t.surfaceHover),
                  border = cssColor(t.border), hairline = cssColor(t.hairline),
                  selected = cssColor(t.selected), focus = cssColor(t.focus),
                  rail = cssColor(t.rail);
    // Used below as whole declarations, not as a bare value, so the text has to bring its own
    // semicolon.
    const QString corners = cornerCss(t.corners);
    const int bw = t.borderWidth;
    // Accent fills: strong where the accent is a highlighter or too pale for a fill.
    const bool paleAccent = t.accent.a < 255;
    const QString primaryFill = accent;
    // A translucent accent hovers in the selected colour. An opaque one hovers halfway to
    // accentStrong: a red of 200 against 150 becomes 175.
    const QString primaryHover = paleAccent ? cssColor(t.selected) : mix(t.accent, t.accentStrong, 0.5);

    QStringList css;
    css << QString("* { font-family: %1; font-size: %2px; color: %3; }")
               .arg(families)
               .arg(t.fontPx)
               .arg(text);
    // These containers paint nothing, so what lies behind them shows through. The last selector
    // reaches the widget inside the scroll area's viewport.
    css << "QWidget#panelRoot, QWidget#contentArea, QWidget#pageBody, QScrollArea, "
           "QScrollArea > QWidget > QWidget { background: transparent; border: none; }";
    css << QString("QWidget#topBar { background: transparent; border-bottom: 1px solid %1; }")
               .arg(hairline);
    css << QString("QWidget#rail { background: %1; border-right: 1px solid %2; }")
               .arg(rail, hairline);
    css << QString("QLabel#credit, QLabel#muted, QLabel#langTitle, QLabel#railTitle { color: %1; }")
               .arg(muted);
    css << "QLabel#langTitle, QLabel#railTitle { font-size: 12px; font-weight: 600; }";
    // The transparent border holds the room for the focus ring. The focus rule then changes a
    // colour and no size, so the title doesn't jump when it gains focus.
    css << QString("QLabel#viewTitle, QLabel#welcomeTitle { font-size: 20px; font-weight: 600; "
                   "border: 2px solid transparent; border-radius: 6px; padding: 0 2px; }");
    css << QString("QLabel#viewTitle:focus, QLabel#welcomeTitle:focus { border-color: %1; }")
               .arg(focus);
    css << "QLabel#sectionTitle { font-size: 16px; font-weight: 600; margin-top: 10px; }";
    css << "QLabel#heroTitle { font-size: 18px; font-weight: 700; }";
    // Buttons: plain, primary, link, pills, rail, window buttons.
    css << QString("QPushButton { background: %1; color: %2; border: %3px solid %4; %5 "
                   "padding: 7px 14px; font-weight: 600; }")
               .arg(surface, text)
               .arg(bw)
               .arg(border, corners);
    css << QString("QPushButton:hover { background: %1; }").arg(surfaceHover);
    css << QString("QPushButton:pressed { background: %1; }").arg(selected);
    // The ring is at least 2px wide even in themes with thinner borders: a borderWidth of 1 gives
    // 2, and 3 stays 3.
    css << QString("QPushButton:focus { border: %1px solid %2; }").arg(std::max(2, bw)).arg(focus);
    css << QString("QPushButton#primary { background: %1; color: %2; border-color: %3; }")
               .arg(primaryFill, onAccent, paleAccent ? border : primaryFill);
    css << QString("QPushButton#primary:hover { background: %1; }").arg(primaryHover);
    // A rule with an object name outranks QPushButton:focus, so the border colour set for #primary
    // would hide the focus colour. That is why named buttons with their own border colour repeat
    // the focus rule; the ring's width still comes from the general one.
    css << QString("QPushButton#primary:focus { border-color: %1; }").arg(focus);
    css << QString("QPushButton#link { background: transparent; border: 2px solid transparent; "
                   "color: %1; text-decoration: underline; padding: 7px 6px; }")
               .arg(muted);
    css << QString("QPushButton#link:hover { color: %1; }").arg(text);
    css << QString("QPushButton#link:focus { border-color: %1; }").arg(focus);
    // The content height of 30px plus the 2px border above and below makes 34px, and the radius of
    // 17px is half of that, which gives fully round ends.
    css << QString("QPushButton#pillYoutube, QPushButton#pillKofi { border-radius: 17px; "
                   "padding: 0 12px; min-height: 30px; max-height: 30px; border: 2px solid "
                   "transparent; }");
    // These tints are fixed and do not follow the theme. Hover keeps the hue and raises the alpha,
    // for example from 0.14 to 0.24.
    css << "QPushButton#pillYoutube { background: rgba(230, 33, 23, 0.14); }"
           "QPushButton#pillYoutube:hover { background: rgba(230, 33, 23, 0.24); }"
           "QPushButton#pillKofi { background: rgba(41, 171, 224, 0.16); }"
           "QPushButton#pillKofi:hover { background: rgba(41, 171, 224, 0.28); }";
    css << QString("QPushButton#pillYoutube:focus, QPushButton#pillKofi:focus { border-color: %1; }")
               .arg(focus);
    css << QString("QLabel#notePill { background: %1; border: 1px solid %2; border-radius: 13px; "
                   "padding: 3px 12px; color: %3; }")
               .arg(surface, border, muted);
    // Sizes here are for the content, so with the 2px border on both sides a window button
    // measures 46px each way.
    css << QString("QPushButton#winButton, QPushButton#winClose { background: transparent; "
                   "border: 2px solid transparent; border-radius: 0; padding: 0; "
                   "min-width: 42px; max-width: 42px; min-height: 42px; max-height: 42px; }");
    css << QString("QPushButton#winButton:hover { background: %1; }").arg(selected);
    css << "QPushButton#winClose:hover { background: #C42B1C; }";
    css << QString("QPushButton#winButton:focus, QPushButton#winClose:focus { border-color: %1; }")
               .arg(focus);
    css << QString("QPushButton#navButton { text-align: left; background: transparent; "
                   "border: 2px solid transparent; padding: 9px 12px; font-weight: 600; }");
    css << QString("QPushButton#navButton:hover { background: %1; }").arg(surfaceHover);
    // The checked and hover rules weigh the same, so the later one wins. Kept after hover, this
    // rule lets the current entry hold its selected fill under the pointer.
    css << QString("QPushButton#navButton:checked { background: %1; color: %2; }")
               .arg(selected, text);
    css << QString("QPushButton#navButton:focus { border-color: %1; }").arg(focus);
    css << QString("QPushButton#langButton { padding: 6px 4px; }");
    css << QString("QPushButton#langButton:checked { background: %1; color: %2; border-color: %3; }")
               .arg(primaryFill, onAccent, paleAccent ? border : primaryFill);
    // The checked rule sets a border colour that would cover the general focus ring, so the two
    // states together need a rule of their own.
    css << QString("QPushButton#langButton:checked:focus { border-color: %1; }").arg(focus);
    // Content blocks.
    css << QString("QFrame#card, QWidget#dock, QFrame#favBox { background: %1; border: %2px solid %3; "
                   "border-radius: %4px; }")
               .arg(surface)
               .arg(bw)
               .arg(border)
               .arg(t.cardRadius);
    css << "QFrame#card QLabel, QWidget#dock QLabel, QFrame#favBox QLabel { background: transparent; "
           "border: none; }";
    // The bottom edge is 2px thicker than the others, like the front of a key: a borderWidth of 1
    // gives 3px there.
    css << QString("QLabel#keyCap { background: %1; border: %2px solid %3; border-bottom-width: "
                   "%4px; border-radius: 5px; padding: 1px 7px; font-weight: 600; }")
               .arg(surfaceHover)
               .arg(bw)
               .arg(border)
               .arg(bw + 2);
    // The radius is half of the fixed 26px side, which makes the shape a circle.
    css << QString("QLabel#stepNumber { background: %1; color: %2; border-radius: 13px; "
                   "min-width: 26px; max-width: 26px; min-height: 26px; max-height: 26px; "
                   "font-weight: 700; }")
               .arg(primaryFill, onAccent);
    css << QString("QPushButton#faqQuestion { text-align: left; background: transparent; "
                   "border: 2px solid transparent; padding: 8px 6px; }");
    css << QString("QPushButton#faqQuestion:hover { background: %1; }").arg(surfaceHover);
    css << QString("QPushButton#faqQuestion:focus { border-color: %1; }").arg(focus);
    css << QString("QLabel#faqAnswer { color: %1; padding: 0 8px 8px 8px; }").arg(muted);
    // Zero height removes the arrow buttons, and the minimum height keeps the handle large enough
    // to grab on a very long page.
    css << QString("QScrollBar:vertical { width: 12px; background: transparent; border: none; }"
                   "QScrollBar::handle:vertical { background: %1; border-radius: 5px; "
                   "min-height: 30px; margin: 2px; }"
                   "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                   "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
               .arg(hairline);
    // The characters view's own parts, in the window's one sheet: a sheet per page would be
    // matched again for every card.
    css << charactersStyleSheet(t);
    // A tooltip is a window of its own, so the solid colour is preferred. A solid with alpha 0
    // counts as not set and falls back to the surface colour.
    css << QString("QToolTip { background: %1; color: %2; border: 1px solid %3; }")
               .arg(cssColor(t.solid.a ? t.solid : t.surface), text, border);
    return css.join('\n');
}

}  // namespace trundle::panel
