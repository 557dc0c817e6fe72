/*
 * Turns a theme's tokens into what the menu draws with. menuLook fills the style sheet template
 * and adds the pens and colours used by hand-written painting; paintMenuBackground draws the layer
 * beneath the widgets from the same look. A dashed track edge takes its own path: edgeCss leaves
 * it out of the sheet, menuLook stores it as trackLine, and MenuScrollBar draws it over the styled
 * bar.
 */
#include "shell/menu_window_style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRect>

namespace trundle {

namespace {

// %1 text, %2 line, %3 line width, %4 item corners, %5 hover background, %6 hover text,
// %7 scroll width, %8 track, %9 track edge, %10 thumb, %11 thumb border, %12 thumb corners,
// %13 thumb hover.
const char* TEMPLATE = R"(
QScrollArea#menuRoot { background: transparent; border: %3px solid %2; }
QWidget#menuList, QWidget#menuChildren { background: transparent; }
QPushButton#menuItem, QPushButton#menuGroup {
    text-align: left; border: none; background: transparent; %4
    padding: 7px 12px; color: %1; }
QPushButton#menuItem:hover, QPushButton#menuGroup:hover { background: %5; color: %6; }
QScrollBar:vertical { width: %7px; background: %8; margin: 0; border: none; %9 }
QScrollBar::handle:vertical { background: %10; border: 3px solid %11;
    background-clip: padding; %12 min-height: 24px; }
QScrollBar::handle:vertical:hover { background: %13; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
)";

// Equal end colours give a plain colour. Otherwise hoverAcross sets the gradient's end point to 1,
// 0 (left to right) or 0, 1 (top to bottom), in coordinates relative to the button.
QString hoverCss(const theme::MenuTokens& m) {
    if (m.hover == m.hoverTo) return cssColor(m.hover);
    return QString("qlineargradient(x1: 0, y1: 0, x2: %1, y2: %2, stop: 0 %3, stop: 1 %4)")
        .arg(m.hoverAcross ? 1 : 0)
        .arg(m.hoverAcross ? 0 : 1)
        .arg(cssColor(m.hover), cssColor(m.hoverTo));
}

QString edgeCss(const theme::Pen& edge) {
    // An empty result simply drops the border from the template's track rule.
    if (edge.width <= 0 || edge.dashed) return {};  // a dashed edge is painted, not styled
    return QString("border-left: %1px %2 %3;")
        .arg(edge.width)
        .arg(edge.dashed ? "dashed" : "solid")
        .arg(cssColor(edge.color));
}

void fillGradient(QPainter& p, const QRect& r, QColor top, QColor bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

// A soft band inside each edge, fading inwards.
void innerGlow(QPainter& p, const QRect& r, int width, QColor color) {
    // The far end keeps the glow's own colour with alpha 0, so the fade changes only in strength
    // and not in hue.
    QColor clear = color;
    clear.setAlpha(0);
    auto band = [&](QPointF from, QPointF to, QRectF area) {
        QLinearGradient g(from, to);
        g.setColorAt(0, color);
        g.setColorAt(1, clear);
        p.fillRect(area, g);
    };
    QRectF f(r);
    // The bands run the full length of their sides and so overlap in the corners, where a
    // translucent glow comes out stronger.
    band(f.topLeft(), f.topLeft() + QPointF(0, width), QRectF(f.left(), f.top(), f.width(), width));
    band(f.bottomLeft(), f.bottomLeft() - QPointF(0, width),
         QRectF(f.left(), f.bottom() - width, f.width(), width));
    band(f.topLeft(), f.topLeft() + QPointF(width, 0),
         QRectF(f.left(), f.top(), width, f.height()));
    band(f.topRight(), f.topRight() - QPointF(width, 0),
         QRectF(f.right() - width, f.top(), width, f.height()));
}

}  // namespace

QString cornerCss(const theme::Corners& c) {
    if (!c.uneven) return QString("border-radius: %1px;").arg(c.radius);
    // Hand-drawn: each corner a little different, none of them round.
    int big = c.radius, small = std::max(1, c.radius * 3 / 8);
    // Radius 8 gives 8, 3 and 9: corners of 8 by 3, 3 by 9, 9 by 3 and 3 by 8 pixels, clockwise
    // from the top left. The lower limit of 1 matters for small radii, where 2 * 3 / 8 would be 0.
    return QString("border-top-left-radius: %1px %2px; border-top-right-radius: %2px %3px; "
                   "border-bottom-right-radius: %3px %2px; border-bottom-left-radius: %2px %1px;")
        .arg(big)
        .arg(small)
        .arg(big + 1);
}

MenuLook menuLook(const std::string& theme, bool dark, bool glassSolid) {
    MenuLook look;
    look.theme = theme;
    look.dark = dark;
    look.glassSolid = glassSolid;
    // The look points into the theme table instead of copying the tokens; theme and dark together
    // choose the entry.
    look.tokens = &theme::themeTokens(theme, dark);
    const theme::Tokens& t = *look.tokens;
    const theme::MenuTokens& m = t.menu;
    look.text = toQColor(t.text);
    look.hoverText = toQColor(m.hoverText);
    look.font = themeFont(theme);
    toQFont(look.font);  // registers the fallbacks as substitutes of the first family
    // Each arg() call fills the lowest-numbered markers still left, so the calls must keep the
    // order of the list above TEMPLATE. The font rule has a %1 and %2 of its own and is therefore
    // completed before it is joined on. The font needs at least one family, as front() on an empty
    // list is undefined.
    look.styleSheet = QString("* { font-family: \"%1\"; font-size: %2px; }")
                          .arg(look.font.families.front())
                          .arg(look.font.pixelSize) +
                      QString(TEMPLATE)
                          .arg(cssColor(t.text), cssColor(m.line))
                          .arg(m.lineWidth)
                          .arg(cornerCss(m.itemCorners), hoverCss(m), cssColor(m.hoverText))
                          .arg(m.scrollWidth)
                          .arg(cssColor(m.track), edgeCss(m.trackEdge), cssColor(m.thumb),
                               cssColor(m.thumbBorder), cornerCss(m.thumbCorners),
                               cssColor(m.thumbHover));
    // Flat caps keep the dashes at their own length instead of extending them into the gaps.
    look.separator = QPen(toQColor(m.separator.color), m.separator.width,
                          m.separator.dashed ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap);
    // The sheet's scroll bar width again, as a number that QtMenuView::measure can add.
    look.scrollBarWidth = m.scrollWidth;
    // Style sheets draw whole pixels only: a dashed track edge is painted by the scroll bar.
    if (m.trackEdge.width > 0 && m.trackEdge.dashed)
        look.trackLine = QPen(toQColor(m.trackEdge.color), m.trackEdge.width, Qt::DashLine,
                              Qt::FlatCap);
    return look;
}

void MenuScrollBar::paintEvent(QPaintEvent* e) {
    QScrollBar::paintEvent(e);
    // With no look or no track line, the bar stays as the style sheet drew it.
    if (!look_ || !look_->trackLine) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(*look_->trackLine);
    double x = look_->trackLine->widthF() / 2.0;  // the line's left edge on the bar's edge
    p.drawLine(QPointF(x, 0), QPointF(x, height()));
}

void paintMenuBackground(QPainter& p, const QRect& r, const MenuLook& look) {
    const theme::Tokens& t = *look.tokens;
    const theme::MenuTokens& m = t.menu;
    if (t.backdrop == theme::Backdrop::Glass) {
        // Over the acrylic backdrop the window stays clear; without it, the solid colour.
        if (look.glassSolid) p.fillRect(r, toQColor(t.solid));
        // Glass ends here, so it gets neither the grid nor the inner glow, even when the solid
        // colour was painted.
        return;
    }
    if (m.paintTop == m.paintBottom)
        p.fillRect(r, toQColor(m.paintTop));
    else
        fillGradient(p, r, toQColor(m.paintTop), toQColor(m.paintBottom));
    // A step of 0 means no grid, and this test also keeps the loops below from running without
    // advancing. In a window 200 wide, a step of 20 draws vertical lines at 20, 40 and so on up to
    // 180.
    if (m.gridStep > 0) {
        p.setPen(QPen(toQColor(m.grid), 1));
        for (int x = r.left() + m.gridStep; x < r.right(); x += m.gridStep)
            p.drawLine(x, r.top(), x, r.bottom());
        for (int y = r.top() + m.gridStep; y < r.bottom(); y += m.gridStep)
            p.drawLine(r.left(), y, r.right(), y);
    }
    // The glow comes last so that it also tints the grid lines near the edges.
    if (m.innerGlow > 0) innerGlow(p, r, m.innerGlow, toQColor(m.innerGlowColor));
}

}  // namespace trundle
