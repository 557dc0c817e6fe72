#include "shell/menu_window_style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRect>

namespace trundle {

namespace {

QString css(const QColor& c) {
    return QString("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Shared rules; %1 text, %2 strong line, %3 soft accent, %4 hover text, %5 muted.
const char* BASE = R"(
QScrollArea#menuRoot { background: transparent; border: 1px solid %2; }
QWidget#menuList, QWidget#menuChildren { background: transparent; }
QPushButton#menuItem, QPushButton#menuGroup {
    text-align: left; border: none; background: transparent; border-radius: 6px;
    padding: 7px 12px; color: %1; }
QPushButton#menuItem:hover, QPushButton#menuGroup:hover { background: %3; color: %4; }
QScrollBar:vertical { width: 12px; background: transparent; margin: 0; border: none; }
QScrollBar::handle:vertical { background: %2; border: 3px solid transparent;
    background-clip: padding; border-radius: 8px; min-height: 24px; }
QScrollBar::handle:vertical:hover { background: %5; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
)";

const char* NOTEBOOK = R"(
QScrollArea#menuRoot { border: 2px solid #1c1c1c; }
QPushButton#menuItem, QPushButton#menuGroup {
    border-top-left-radius: 8px 3px; border-top-right-radius: 3px 9px;
    border-bottom-right-radius: 9px 3px; border-bottom-left-radius: 3px 8px; }
QPushButton#menuItem:hover, QPushButton#menuGroup:hover { background: #fff3b0; }
QScrollBar:vertical { background: #fffef8; }
QScrollBar::handle:vertical { background: #4a4a4a;
    border-top-left-radius: 8px 3px; border-top-right-radius: 3px 9px;
    border-bottom-right-radius: 9px 3px; border-bottom-left-radius: 3px 8px; }
QScrollBar::handle:vertical:hover { background: #6b6b6b; }
)";

const char* PIXEL = R"(
QScrollArea#menuRoot { border: 4px solid #0b0a18; }
QPushButton#menuItem, QPushButton#menuGroup { border-radius: 0; }
QPushButton#menuItem:hover, QPushButton#menuGroup:hover { background: #0b0a18; color: #ffec27; }
QScrollBar:vertical { width: 16px; background: #12112a; border: none; border-left: 3px solid #0b0a18; }
QScrollBar::handle:vertical { background: #ff77a8; border: 3px solid #0b0a18; border-radius: 0; }
QScrollBar::handle:vertical:hover { background: #ff9cc0; }
)";

const char* FOREST = R"(
QScrollArea#menuRoot { border: 2px solid #d9b45a; }
QPushButton#menuItem:hover, QPushButton#menuGroup:hover {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #f6da8a, stop: 1 #dcae45);
    color: #0c1b15; }
QScrollBar::handle:vertical { background: #e6bd55; }
QScrollBar::handle:vertical:hover { background: #f2cf72; }
)";

const char* GALAXY = R"(
QScrollArea#menuRoot { border: 1px solid #b78cff; }
QPushButton#menuItem:hover, QPushButton#menuGroup:hover {
    background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, stop: 0 #8f5cf5, stop: 1 #6f3de0);
    color: white; }
QScrollBar::handle:vertical { background: #a577ff; }
QScrollBar::handle:vertical:hover { background: #cfaeff; }
)";

void fillGradient(QPainter& p, const QRect& r, QColor top, QColor bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

// A soft band inside each edge, fading inwards.
void innerGlow(QPainter& p, const QRect& r, int width, QColor color) {
    QColor clear = color;
    clear.setAlpha(0);
    auto band = [&](QPointF from, QPointF to, QRectF area) {
        QLinearGradient g(from, to);
        g.setColorAt(0, color);
        g.setColorAt(1, clear);
        p.fillRect(area, g);
    };
    QRectF f(r);
    band(f.topLeft(), f.topLeft() + QPointF(0, width), QRectF(f.left(), f.top(), f.width(), width));
    band(f.bottomLeft(), f.bottomLeft() - QPointF(0, width),
         QRectF(f.left(), f.bottom() - width, f.width(), width));
    band(f.topLeft(), f.topLeft() + QPointF(width, 0),
         QRectF(f.left(), f.top(), width, f.height()));
    band(f.topRight(), f.topRight() - QPointF(width, 0),
         QRectF(f.right() - width, f.top(), width, f.height()));
}

}  // namespace

MenuLook menuLook(const std::string& theme, bool dark, bool glassSolid) {
    MenuLook look;
    look.theme = theme;
    look.dark = dark;
    look.glassSolid = glassSolid;
    look.colors = themeColors(theme, dark);
    look.font = themeFont(theme);
    const ThemeColors& c = look.colors;
    // Style sheets take one family; the others of the theme stand in as its substitutes.
    QFont::insertSubstitutions(look.font.families.front(), look.font.families.mid(1));
    look.styleSheet = QString("* { font-family: \"%1\"; font-size: %2px; }")
                          .arg(look.font.families.front())
                          .arg(look.font.pixelSize) +
                      QString(BASE).arg(css(c.text), css(c.strongLine), css(c.softAccent),
                                        css(c.hoverText), css(c.muted));
    look.separator = QPen(c.strongLine, 1, Qt::SolidLine, Qt::FlatCap);
    if (theme == "notebook") {
        look.styleSheet += NOTEBOOK;
        look.separator = QPen(QColor(0x6B6B6B), 1.5, Qt::DashLine, Qt::FlatCap);
        look.trackLine = QPen(QColor(0x6B6B6B), 1.5, Qt::DashLine, Qt::FlatCap);
    } else if (theme == "pixel") {
        look.styleSheet += PIXEL;
        look.separator = QPen(QColor(0x0B0A18), 3, Qt::SolidLine, Qt::FlatCap);
        look.scrollBarWidth = 16;
    } else if (theme == "forest") {
        look.styleSheet += FOREST;
        look.separator = QPen(QColor(224, 186, 98, 128), 1, Qt::SolidLine, Qt::FlatCap);
    } else if (theme == "galaxy") {
        look.styleSheet += GALAXY;
        look.separator = QPen(QColor(190, 150, 255, 102), 1, Qt::SolidLine, Qt::FlatCap);
    }
    return look;
}

void MenuScrollBar::paintEvent(QPaintEvent* e) {
    QScrollBar::paintEvent(e);
    if (!look_ || !look_->trackLine) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(*look_->trackLine);
    double x = look_->trackLine->widthF() / 2.0;  // the line's left edge on the bar's edge
    p.drawLine(QPointF(x, 0), QPointF(x, height()));
}

void paintMenuBackground(QPainter& p, const QRect& r, const MenuLook& look) {
    const std::string& t = look.theme;
    if (t == "glass") {
        // Over the acrylic backdrop the window stays clear; without it, the solid colour.
        if (look.glassSolid) p.fillRect(r, look.colors.solid);
    } else if (t == "notebook") {
        p.fillRect(r, QColor(0xFFFEF8));
        p.setPen(QPen(QColor(0xCFDCEA), 1));
        for (int x = r.left() + 22; x < r.right(); x += 22) p.drawLine(x, r.top(), x, r.bottom());
        for (int y = r.top() + 22; y < r.bottom(); y += 22) p.drawLine(r.left(), y, r.right(), y);
    } else if (t == "forest") {
        fillGradient(p, r, QColor(0x1F3D31), QColor(0x172F25));
    } else if (t == "galaxy") {
        fillGradient(p, r, QColor(0x1D1050), QColor(0x120A38));
        innerGlow(p, r, 20, QColor(143, 92, 245, 64));
    } else {
        p.fillRect(r, look.colors.surface);
    }
}

}  // namespace trundle
