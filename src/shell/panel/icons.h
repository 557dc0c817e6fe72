// The panel's line icons: our own drawings on a 24-unit grid with round caps and joins
// (stroke 1.75), kept as path data and drawn as vectors at any size and pixel ratio, in the
// colour asked for.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QString>

class QPainter;
class QRectF;

namespace trundle::panel {

// The 21 icons of the panel plus the window and link symbols.
inline constexpr const char* ICON_NAMES[] = {
    "ghost", "sliders", "help",  "plus",   "minus", "search", "upload", "folder",
    "pause", "play",    "close", "arrow",  "check", "star",   "chevron", "pencil",
    "copy",  "alert",   "info",  "cross",  "globe",
    // symbols of the top bar
    "cup", "heart", "square", "squares", "minimize", "play-fill"};

class Icons {
  public:
    // An icon that draws itself crisply at every size; unknown names draw nothing.
    QIcon icon(const QString& name, const QColor& color) const;
    // Draws `name` fitted into `box`.
    static void paint(QPainter& p, const QString& name, const QRectF& box, const QColor& color);
    static bool has(const QString& name);
    // The outline of `name` on the 24-unit grid.
    static QPainterPath path(const QString& name);
};

}  // namespace trundle::panel
