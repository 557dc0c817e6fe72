// Process entry: the host's start-up, then the event loop until the last window is gone.
#include "app/host.h"

#include <QApplication>
#include <QThreadPool>

int main(int argc, char** argv) {
    // Wayland lets no client place its own windows or read the global cursor: use XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication app(argc, argv);
    // The raster engine hands the rows of taller fills to the global thread pool. The panel
    // repaints many small areas at once (its stars), where waking threads costs more than the
    // fill: one helper thread keeps that cost down. Our own work has pools of its own.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QApplication::setApplicationName("Trundlings");
    QApplication::setApplicationVersion("1.0.0");
    QApplication::setOrganizationDomain("trundle.app");
    QApplication::setQuitOnLastWindowClosed(false);
    trundle::Host host;
    if (!host.start()) return 0;  // a second instance hands over and leaves
    return app.exec();
}
