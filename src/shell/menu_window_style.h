// The look of the menu window per theme, made from the theme table: a style sheet for its
// widgets, the pen of its separators and the painting of its background.
#pragma once

#include "shell/themes.h"

#include <QColor>
#include <QPen>
#include <QScrollBar>
#include <QString>

#include <optional>
#include <string>

class QPainter;
class QRect;

namespace trundle {

struct MenuLook {
    std::string theme;
    bool dark = false;
    bool glassSolid = false;  // glass theme without its backdrop effect
    const theme::Tokens* tokens = nullptr;  // an entry of the table, alive for the program
    QColor text;
    QColor hoverText;
    ThemeFont font;
    QString styleSheet;
    QPen separator;           // drawn along the middle of the separator widget
    int separatorMargin = 4;  // above and below the line
    int scrollBarWidth = 12;
    // A line along the scroll track's left side, painted over the style sheet's track
    // (style sheets only draw whole-pixel borders); none when the theme has no such line.
    std::optional<QPen> trackLine;
};

MenuLook menuLook(const std::string& theme, bool dark, bool glassSolid);

// The menu's vertical scroll bar: the style sheet's look plus the look's track line.
class MenuScrollBar : public QScrollBar {
  public:
    explicit MenuScrollBar(const MenuLook* look) : QScrollBar(Qt::Vertical), look_(look) {}

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    const MenuLook* look_;
};

// Paints the window under the root: background colour, gradient, grid or nothing (glass
// over its backdrop), and an inner glow.
void paintMenuBackground(QPainter& p, const QRect& r, const MenuLook& look);

// Style-sheet text for corner radii: even, or the hand-drawn uneven corners.
QString cornerCss(const theme::Corners& c);

}  // namespace trundle
