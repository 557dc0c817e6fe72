/*
 * Lists the screens and answers cursor queries from a cached point, reading it again only once it
 * is at least 8 ms old.
 */
#include "shell/qt_desktop.h"

#include "platform/pointer.h"
#include "shell/screen_map.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

namespace trundle {

std::vector<MonitorInfo> QtDesktop::monitors() const {
    std::vector<MonitorInfo> out;
    for (QScreen* s : QGuiApplication::screens()) out.push_back(monitorOf(s));
    return out;
}

PointI QtDesktop::cursorPosition() const {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    qint64 now = clock.elapsed();
    // The starting -1000 makes the first call read. After a read at 100, a call at 107 reuses the
    // point.
    if (now - cursorAt_ >= 8) {
        auto ahead = platform::pointerAhead();
        cursor_ = ahead ? PointI{ahead->x, ahead->y} : toPhysical(QCursor::pos());
        cursorAt_ = now;
    }
    return cursor_;
}

}  // namespace trundle
