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

// A two-item menu in which only the first label varies, so that label tells the tests which model
// a menu was built from.
TrayMenu model(const std::string& first) {
    return {{"open-panel", first}, {"quit", "Salir"}};
}

QStringList texts(QMenu* menu) {
    QStringList out;
    // A missing menu gives an empty list, so the comparison fails instead of crashing.
    if (!menu) return out;
    for (QAction* a : menu->actions()) out << a->text();
    return out;
}

// Runs pending events without a running event loop. processEvents leaves deferred deletions alone,
// so they are sent explicitly; the repeated rounds let work posted by one round finish in a later
// one.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(QtTray, AnOpenMenuIsReplacedOnlyOnceItCloses) {
    QtTray tray{QIcon()};
    tray.create("tray-open", "Trundlings", model("Abrir"), {});
    QPointer<QMenu> shown = QtTray::menuOf("tray-open");
    ASSERT_TRUE(shown);
    shown->popup(QPoint(20, 20));
    settle();
    ASSERT_TRUE(shown->isVisible());

    // Two models arrive while the menu is open. Neither may touch the visible one, and only the
    // second may appear later.
    tray.setMenu("tray-open", model("Open"));
    tray.setMenu("tray-open", model("Open Trundlings"));
    settle();
    ASSERT_TRUE(shown) << "the menu under the pointer was deleted";
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(QtTray::menuOf("tray-open"), shown.data());
    EXPECT_EQ(texts(shown), (QStringList{"Abrir", "Salir"}));

    shown->hide();
    settle();
    QMenu* now = QtTray::menuOf("tray-open");
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, shown.data());
    EXPECT_EQ(texts(now), (QStringList{"Open Trundlings", "Salir"})) << "the latest model wins";
    // The QPointer clears itself when the menu is destroyed, so false here means it was deleted,
    // not just hidden.
    EXPECT_FALSE(shown) << "the closed menu goes";

    // A closed menu is replaced at once.
    tray.setMenu("tray-open", model("Abrir"));
    EXPECT_EQ(texts(QtTray::menuOf("tray-open")), (QStringList{"Abrir", "Salir"}));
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
    // The lookup is static, so it can still be asked after the owner is gone.
    EXPECT_FALSE(QtTray::registered("tray-a"));
    EXPECT_FALSE(QtTray::registered("tray-b"));
    EXPECT_FALSE(QtTray::registered("tray-c"));
    settle();
}

}  // namespace
}  // namespace trundle
