/*
 * Turns the theme's tokens into the style rules of the characters view. The rules are collected
 * one by one and joined into a single text. They select widgets by object name, so a name set in
 * the widget code must match the one written here.
 */
#include "shell/panel/characters_style.h"

#include "shell/menu_window_style.h"

#include <QStringList>

#include <algorithm>

namespace trundle::panel {

QString charactersStyleSheet(const theme::Tokens& t) {
    const QString text = cssColor(t.text), muted = cssColor(t.muted), accent = cssColor(t.accent),
                  onAccent = cssColor(t.onAccent), surface = cssColor(t.surface),
                  hover = cssColor(t.surfaceHover), border = cssColor(t.border),
                  selected = cssColor(t.selected), focus = cssColor(t.focus);
    const int bw = t.borderWidth;
    QStringList css;
    // The string arguments fill %1 and %2 together; each later arg() fills the lowest number left,
    // so the width goes to %3 and the border colour to %4. The order of the calls must follow the
    // numbering.
    css << QString("QLineEdit#charactersSearch { background: %1; color: %2; border: %3px solid %4; "
                   "border-radius: 10px; padding: 7px 8px; }")
               .arg(surface, text)
               .arg(bw)
               .arg(border);
    // The focus border is at least 2 px: a theme width of 1 becomes 2, a width of 3 stays 3.
    css << QString("QLineEdit#charactersSearch:focus { border: %1px solid %2; }")
               .arg(std::max(2, bw))
               .arg(focus);
    css << QString("QLabel#charactersHint, QLabel#cardDetail, QLabel#favoritesEmpty, "
                   "QLabel#emptyText { color: %1; background: transparent; }")
               .arg(muted);
    css << "QLabel#cardName { font-weight: 600; background: transparent; }";
    css << "QLabel#cardCount { background: transparent; font-size: 12px; }";
    // The transparent border already takes its 2 px, so focus changes just its colour and the icon
    // does not move.
    css << QString("QToolButton#cardIcon { background: transparent; border: 2px solid transparent; "
                   "border-radius: 8px; padding: 1px; }"
                   "QToolButton#cardIcon:hover { background: %1; }"
                   "QToolButton#cardIcon:checked { background: %2; }"
                   "QToolButton#cardIcon:focus { border-color: %3; }")
               .arg(hover, selected, focus);
    css << QString("QToolButton#cardSettings { background: %1; border: %2px solid %3; "
                   "border-radius: 8px; padding: 2px; }"
                   "QToolButton#cardSettings:hover { background: %4; }"
                   "QToolButton#cardSettings:focus { border: 2px solid %5; }")
               .arg(surface)
               .arg(bw)
               .arg(border, hover, focus);
    css << QString("QFrame#favBox QLabel#favoriteBadge { background: %1; color: %2; border-radius: 9px; "
                   "padding: 0 6px; font-weight: 700; }")
               .arg(accent, onAccent);
    return css.join('\n');
}

}  // namespace trundle::panel
