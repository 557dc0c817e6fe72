// Process entry: the host's start-up, then the event loop until the last window is gone.
#include "app/host.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Wayland lets no client place its own windows or read the global cursor: use XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Trundlings");
    QApplication::setApplicationVersion("1.0.0");
    QApplication::setOrganizationDomain("trundle.app");
    QApplication::setQuitOnLastWindowClosed(false);
    trundle::Host host;
    if (!host.start()) return 0;  // a second instance hands over and leaves
    return app.exec();
}
