#include "shell/qt_desktop.h"

#include "shell/screen_map.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace trundle {

std::vector<MonitorInfo> QtDesktop::monitors() const {
    std::vector<MonitorInfo> out;
    for (QScreen* s : QGuiApplication::screens()) out.push_back(monitorOf(s));
    return out;
}

PointI QtDesktop::cursorPosition() const { return toPhysical(QCursor::pos()); }

}  // namespace trundle
