// Paints the panel window under its widgets from the theme's tokens: the rounded window with
// its solid colour, ruled paper with the margin line, the checker, gradients with soft glows;
// and the galaxies of the galaxy sky, rendered once per size and only turned when painted.
#pragma once

#include "panel/sky.h"
#include "theme/theme.h"

#include <QImage>
#include <QRect>

#include <array>

class QPainter;

namespace trundle::panel {

inline constexpr int RAIL_WIDTH = 220;
inline constexpr int TOP_BAR_HEIGHT = 46;
inline constexpr int WINDOW_RADIUS = 12;

void paintBackdrop(QPainter& p, const QRect& r, const theme::Tokens& t, bool noBackdrop);

// The three galaxies, pre-rendered (blurred, hue-shifted, squeezed); `spin` turns them.
class GalaxyLayer {
  public:
    void prepare(double dpr);
    bool ready() const { return !images_[0].isNull(); }
    // `ms`: time since the sky appeared; no spin under reduced motion.
    void paint(QPainter& p, const QRect& r, double ms, bool spin) const;

  private:
    std::array<QImage, 3> images_;
};

}  // namespace trundle::panel
