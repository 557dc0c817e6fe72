// A 3x5 pixel font for sheet labels (lower-case letters, digits, a few signs).
#pragma once

#include "image.h"

#include <string>

namespace artgen {

// Draws text with each font pixel as a scale-by-scale block; returns the width drawn.
int drawText(Image& img, int x, int y, const std::string& text, int scale, Rgba c);

}  // namespace artgen
