// Painting one sprite frame as a DrawCommand describes it, in the window's physical pixels.
#pragma once

#include "pet/drawing.h"

#include <QImage>

class QPainter;

namespace trundle {

// The frame as the window shows it: scaled to w×h with nearest-neighbour sampling, mirrored
// left-to-right, then turned clockwise by `angle`. Null for angles that are not quarter turns,
// which only the transformed drawing renders exactly.
QImage preparedSprite(const QImage& frame, int w, int h, bool mirror, double angle);

// Paints cmd's sprite; `prepared` (may be null) is preparedSprite's image for it, drawn as a
// plain copy when given. `dpr` maps the painter's logical pixels to physical ones.
void paintSprite(QPainter& p, double dpr, const DrawCommand& cmd, const QImage& frame,
                 const QImage* prepared);

}  // namespace trundle
