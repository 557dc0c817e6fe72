/*
 * Draws one theme choice by hand, without calling the radio button's own painting, so the checked
 * and focused states show only through what is drawn here. The theme id picks a fixed palette for
 * the miniature, while the frame, name, description and focus ring use the widget's palette or a
 * fixed grey. Each repaint reads the state afresh and keeps nothing for the next.
 */
#include "shell/panel/theme_swatch.h"

#include "shell/panel/accessible_toggles.h"

#include <QPainter>
#include <QPainterPath>

namespace trundle::panel {

namespace {

// Background, rail, surface, text and accent of each theme's miniature.
struct Mini {
    QColor background, rail, surface, text, accent;
};

// An id not listed gets the last palette, so painting always has colours. A new theme needs its
// own line here or it shows that palette.
Mini miniOf(const std::string& theme) {
    if (theme == "glass") return {"#dfe9f5", "#cfdcee", "#f4f8fd", "#1d2a3a", "#3b82f6"};
    if (theme == "notebook") return {"#fbf7ec", "#f1e9d2", "#fffdf6", "#2f2a22", "#c0392b"};
    if (theme == "pixel") return {"#1f2140", "#2a2d57", "#34386b", "#f5f1d6", "#ffcf4a"};
    if (theme == "forest") return {"#18261e", "#1f3327", "#27402f", "#e7f2e4", "#8fd07a"};
    if (theme == "galaxy") return {"#0b0620", "#160c36", "#2a1760", "#f4efff", "#cfaeff"};
    return {"#f7f4fd", "#eee8fb", "#ffffff", "#241b3d", "#6a49d6"};
}

}  // namespace

ThemeSwatch::ThemeSwatch(std::string theme, const QString& name, const QString& description,
                         QWidget* parent)
    : QRadioButton(parent), theme_(std::move(theme)), name_(name), description_(description) {
    installAccessibleToggles();
    setAccessibleName(name);
    setAccessibleDescription(description);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(160);  // room for a description of two lines
}

void ThemeSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Mini m = miniOf(theme_);
    QColor line = palette().color(QPalette::WindowText);
    // Inset by 1.5 so that the checked border, 2.5 wide and reaching 1.25 outside its path, is not
    // cut off at the widget's edge.
    QRectF card = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(isChecked() ? palette().color(QPalette::Highlight) : QColor(128, 128, 128, 70),
                  isChecked() ? 2.5 : 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(card, 12, 12);

    // The miniature panel: rail, top bar, two cards and an accent button.
    QRectF mini(card.left() + 10, card.top() + 10, card.width() - 20, 78);
    p.setPen(Qt::NoPen);
    p.setBrush(m.background);
    p.drawRoundedRect(mini, 8, 8);
    p.setBrush(m.rail);
    p.drawRoundedRect(QRectF(mini.left() + 4, mini.top() + 4, 34, mini.height() - 8), 6, 6);
    p.setBrush(m.surface);
    // The 58 is 46 up to the first card, 6 between the cards and 6 at the right: a widget 220 wide
    // gives a miniature of 197 and cards of 69.5.
    double cw = (mini.width() - 58) / 2;
    for (int i = 0; i < 2; ++i) {
        p.drawRoundedRect(QRectF(mini.left() + 46 + i * (cw + 6), mini.top() + 18, cw, 48), 6, 6);
    }
    p.setBrush(m.accent);
    p.drawRoundedRect(QRectF(mini.left() + 46, mini.top() + 6, 40, 7), 3, 3);
    p.setBrush(m.text);
    for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(mini.left() + 21, mini.top() + 16 + i * 14), 3, 3);

    p.setPen(line);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    QRectF text(card.left() + 12, mini.bottom() + 6, card.width() - 24, 20);
    // The dot marks the choice without relying on colour.
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, (isChecked() ? QString::fromUtf8("\u25cf ") : "") + name_);
    p.setFont(font());
    QColor muted = line;
    muted.setAlpha(170);
    p.setPen(muted);
    p.drawText(QRectF(card.left() + 12, text.bottom(), card.width() - 24, card.bottom() - text.bottom() - 4),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, description_);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1.5, Qt::DashLine));
        // The brush still holds the theme's text colour and would fill the card over everything
        // drawn.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card.adjusted(3, 3, -3, -3), 10, 10);
    }
}

}  // namespace trundle::panel
