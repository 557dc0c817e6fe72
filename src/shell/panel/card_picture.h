// Drawing a character frame into a box as the cards and favourite rows show it: scaled with
// nearest-neighbour sampling so pixel art stays crisp, optionally mirrored.
#pragma once

#include "character/definition.h"

#include <QImage>
#include <QRectF>

class QPainter;

namespace trundle::panel {

// The frame's straight RGBA pixels as an image that shares the frame's memory.
QImage frameImage(const Frame& frame);

// Where paintCardPicture draws `frame` (mirrored or not).
QRectF cardPictureRect(const Frame& frame, double centerX, double bottom, double height);

// `frame` ready to draw `height` pixels high at `dpr`: scaled with nearest-neighbour sampling,
// mirrored, premultiplied. Kept, it makes each later paint a plain copy.
QImage cardPictureImage(const Frame& frame, bool mirrored, double height, double dpr);

// Draws `frame` `height` pixels high (keeping its proportions), centred on `centerX`, its
// bottom at `bottom`: cardPictureImage, made for this one paint.
void paintCardPicture(QPainter& p, const Frame& frame, bool mirrored, double centerX,
                      double bottom, double height);

}  // namespace trundle::panel
