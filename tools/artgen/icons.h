// The application icon: bramble's idle pose cropped to its pixels, squared and scaled with
// nearest neighbour (by whole multiples where it grows, so pixels stay square), for the desktop's
// icon theme and for the Windows executable.
#pragma once

#include "image.h"

#include <string>

namespace artgen {

inline constexpr int ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};

Image iconAt(const Image& art, int size);
// <dir>/<n>x<n>/app.trundle.trundlings.png for every size.
void writeIconPngs(const Image& art, const std::string& dir);
// One .ico holding every size: 32-bit bitmaps with their masks, the 256 px one as PNG.
void writeIco(const Image& art, const std::string& path);

}  // namespace artgen
