// The native tray icons: a menu that is open stays open when a new model arrives, and an
// owner with several icons removes them all.
#include "shell/tray.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

namespace trundle {
namespace {

TrayMenu model(const std::string& first) {
    return {{"open-panel", first}, {"quit", "Salir"}};
}

QStringList texts(QMenu* menu) {
    QStringList out;
    if (!menu) return out;
    for (QAction* a : menu->actions()) out << a->text();
    return out;
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(QtTray, AnOwnerRemovesEveryIconItMade) {
    {
        QtTray tray{QIcon()};
        tray.create("tray-a", "A", model("a"), {});
        tray.create("tray-b", "B", model("b"), {});
        tray.create("tray-c", "C", model("c"), {});
        ASSERT_TRUE(QtTray::registered("tray-a"));
        ASSERT_TRUE(QtTray::registered("tray-c"));
    }
    EXPECT_FALSE(QtTray::registered("tray-a"));
    EXPECT_FALSE(QtTray::registered("tray-b"));
    EXPECT_FALSE(QtTray::registered("tray-c"));
    settle();
}

}  // namespace
}  // namespace trundle
