/*
 * Converts between physical pixels and Qt's logical ones, screen by screen: a distance from the
 * screen's origin is multiplied or divided by its pixel ratio, while the origin stays as it is.
 * Towards logical, the screen is found by its physical bounds; the other way, Qt finds it unless
 * the caller names one.
 */
#include "shell/screen_map.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace trundle {

namespace {

RectI nativeGeometry(QScreen* s) {
    QRect g = s->geometry();
    double dpr = s->devicePixelRatio();
    // Only the extent scales: a screen at x 1920, 1280 wide at ratio 1.5, covers physical x 1920
    // to 3839.
    return {g.x(), g.y(), static_cast<int>(std::lround(g.width() * dpr)),
            static_cast<int>(std::lround(g.height() * dpr))};
}

}  // namespace

QScreen* screenAtPhysical(PointI p) {
    for (QScreen* s : QGuiApplication::screens()) {
        RectI r = nativeGeometry(s);
        if (p.x >= r.x && p.x < r.right() && p.y >= r.y && p.y < r.bottom()) return s;
    }
    // A point on no screen falls to the primary one, which is null when no screen exists.
    return QGuiApplication::primaryScreen();
}

QPoint toLogical(PointI physical) {
    QScreen* s = screenAtPhysical(physical);
    if (!s) return {physical.x, physical.y};
    QPoint origin = s->geometry().topLeft();
    double dpr = s->devicePixelRatio();
    // With origin 1920 and ratio 1.5, physical x 2220 is 300 in, so logical 1920 + 200 = 2120.
    return {origin.x() + static_cast<int>(std::lround((physical.x - origin.x()) / dpr)),
            origin.y() + static_cast<int>(std::lround((physical.y - origin.y()) / dpr))};
}

PointI toPhysical(QPoint logical, QScreen* screen) {
    if (!screen) screen = QGuiApplication::screenAt(logical);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {logical.x(), logical.y()};
    QPoint origin = screen->geometry().topLeft();
    double dpr = screen->devicePixelRatio();
    return {origin.x() + static_cast<int>(std::lround((logical.x() - origin.x()) * dpr)),
            origin.y() + static_cast<int>(std::lround((logical.y() - origin.y()) * dpr))};
}

RectI physicalRect(const QRect& logical, QScreen* screen) {
    PointI tl = toPhysical(logical.topLeft(), screen);
    double dpr = screen ? screen->devicePixelRatio() : 1.0;
    return {tl.x, tl.y, static_cast<int>(std::lround(logical.width() * dpr)),
            static_cast<int>(std::lround(logical.height() * dpr))};
}

MonitorInfo monitorOf(QScreen* s) {
    MonitorInfo m;
    // `s` must not be null here.
    m.bounds = nativeGeometry(s);
    m.workArea = physicalRect(s->availableGeometry(), s);
    m.dpr = s->devicePixelRatio();
    m.primary = s == QGuiApplication::primaryScreen();
    return m;
}

}  // namespace trundle
