// Paints the panel window under its widgets from the theme's tokens: the rounded window with
// its solid colour, ruled paper with the margin line, the checker, gradients with soft glows;
// and the galaxies of the galaxy sky, rendered once per size and only turned when painted.
#pragma once

#include "panel/sky.h"
#include "theme/theme.h"

#include <QImage>
#include <QRect>
#include <QRegion>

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
    // What the galaxies can cover in a window of rect `r`, whatever their turn: each
    // galaxy's ellipse in bands, so widgets between them are not repainted with them.
    QRegion area(const QRect& r) const;

  private:
    std::array<QImage, 3> images_;
};

// The window's painted ground, kept between paints: the backdrop is painted once per size,
// theme and dpr, the galaxies are laid over it once per galaxy step, and every other repaint
// (the stars' small regions, widgets changing) only copies from it.
class BackdropCache {
  public:
    void invalidate() { backdrop_ = QImage(); }
    // Paints the ground over `region` (the painter's clip); `galaxies` may be null.
    void paint(QPainter& p, const QRect& r, const QRegion& region, double dpr,
               const theme::Tokens& t, bool noBackdrop, const GalaxyLayer* galaxies, double ms,
               bool spin);
    // Lays the galaxies at `ms` over the kept backdrop; returns the window area that changed.
    QRegion turnGalaxies(const GalaxyLayer& galaxies, double ms, bool spin);

  private:
    QImage backdrop_;  // the theme's ground alone
    QImage ground_;    // the ground with the galaxies of the last step
    QRect rect_;
    double dpr_ = 0;
    const theme::Tokens* tokens_ = nullptr;
    bool noBackdrop_ = false;
    bool withGalaxies_ = false;
};

}  // namespace trundle::panel
