// Physical (native) pixels <-> Qt's device-independent pixels. Qt keeps each screen's origin
// and scales only the extent, so a point maps through the screen that holds it.
#pragma once

#include "core/window.h"

#include <QPoint>
#include <QRect>

class QScreen;

namespace trundle {

QScreen* screenAtPhysical(PointI p);
QPoint toLogical(PointI physical);
PointI toPhysical(QPoint logical, QScreen* screen = nullptr);
RectI physicalRect(const QRect& logical, QScreen* screen);
MonitorInfo monitorOf(QScreen* screen);

}  // namespace trundle
