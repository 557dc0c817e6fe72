// Unmanaged pet windows on a real X server with openbox: stacked by us above or under a
// managed client, a layer change applied at once, our own managed windows left above (with
// or without other programs' windows).
#include "core/window.h"
#include "shell/role_window.h"
#include "xvfb_session.h"

#include <QApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace trundle {
namespace {

using testing::XvfbSession;

// The root's children, bottom first, and the top-level window (frame) holding a window.
struct Tree {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    ~Tree() { xcb_disconnect(c); }

    std::vector<xcb_window_t> children() {
        auto* r = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
        std::vector<xcb_window_t> out(xcb_query_tree_children(r),
                                      xcb_query_tree_children(r) + xcb_query_tree_children_length(r));
        std::free(r);
        return out;
    }
    xcb_window_t topLevel(xcb_window_t w) {
        for (int i = 0; i < 8; ++i) {
            auto* r = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
            xcb_window_t parent = r ? r->parent : 0;
            std::free(r);
            if (!parent || parent == root) return w;
            w = parent;
        }
        return 0;
    }
    long at(xcb_window_t w) {
        auto kids = children();
        auto it = std::find(kids.begin(), kids.end(), topLevel(w));
        return it == kids.end() ? -1 : it - kids.begin();
    }
    bool overrideRedirect(xcb_window_t w) {
        auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        bool on = a && a->override_redirect;
        std::free(a);
        return on;
    }
};

void pump(int ms = 50) {
    testing::waitUntil(
        [] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            return false;
        },
        ms);
}

WindowOptions petOptions() {
    WindowOptions o;
    o.title = "pet";
    o.width = o.height = 64;
    o.visible = false;
    o.decorations = false;
    o.alwaysOnTop = true;
    o.skipTaskbar = true;
    o.resizable = false;
    o.takesFocus = false;
    return o;
}

TEST(Stacking, PetsAboveOrUnderManagedWindowsAndOurOwnMenuAbovePets) {
    XvfbSession session;
    std::string error;
    ASSERT_TRUE(session.start(error, 800, 600)) << error;
    qputenv("QT_QPA_PLATFORM", "xcb");
    int argc = 1;
    char arg0[] = "stacking_test";
    char* argv[] = {arg0, nullptr};
    QApplication app(argc, argv);
    Tree tree;
    WindowOptions menuOptions = petOptions();
    menuOptions.title = "menu";
    menuOptions.takesFocus = true;

    // With no other program's window to stay above, the pets once went to the very top, over
    // their own context menu, which then took clicks meant for its last rows.
    {
        std::vector<std::unique_ptr<RoleWindow>> pets;
        for (int i = 0; i < 2; ++i) {
            pets.push_back(std::make_unique<RoleWindow>("pet-" + std::to_string(i), petOptions()));
            pets.back()->setPosition(60 + 40 * i, 60);
            pets.back()->setLayer(Layer::Top);
            pets.back()->show();
        }
        pump();
        RoleWindow menu("menu", menuOptions);
        auto menuId = static_cast<xcb_window_t>(menu.winId());
        menu.setPosition(70, 70);
        auto petsUnder = [&] {
            for (auto& p : pets)
                if (tree.at(static_cast<xcb_window_t>(p->winId())) >= tree.at(menuId)) return false;
            return true;
        };
        for (int round = 0; round < 2; ++round) {  // shown again, as the next menu is
            menu.show();
            ASSERT_TRUE(testing::waitUntil([&] {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                return tree.at(menuId) >= 0 && tree.topLevel(menuId) != menuId;
            })) << "the window manager frames the menu";
            pump(500);
            EXPECT_TRUE(petsUnder()) << "round " << round;
            // A pet changing its state asks for its layer again: the menu stays above.
            pets[0]->setLayer(Layer::Top);
            pump();
            EXPECT_TRUE(petsUnder()) << "round " << round;
            menu.hide();
            pump();
        }
    }

    pid_t xlogo = XvfbSession::spawn({"xlogo", "-name", "client", "-geometry", "300x200+50+50"});
    unsigned long client = testing::waitForWindow("client");
    ASSERT_NE(client, 0u);

    RoleWindow pet("pet-1", petOptions());
    auto petId = static_cast<xcb_window_t>(pet.winId());
    ASSERT_TRUE(tree.overrideRedirect(petId));
    pet.setPosition(60, 60);
    pet.setLayer(Layer::Bottom);
    pet.show();
    pump();
    // Applied at once: no event loop turn between the call and the server's order.
    EXPECT_LT(tree.at(petId), tree.at(client));
    pet.setLayer(Layer::Top);
    EXPECT_GT(tree.at(petId), tree.at(client));
    pet.setLayer(Layer::Bottom);
    EXPECT_LT(tree.at(petId), tree.at(client));

    // The window manager raising the client leaves a bottom pet under it, and brings a top
    // pet back above it.
    pet.setLayer(Layer::Top);
    testing::runCommand("xdotool windowactivate --sync " + std::to_string(client) +
                        " windowraise " + std::to_string(client));
    // Without our event loop running the pet cannot follow yet: the client is now on top.
    ASSERT_TRUE(testing::waitUntil([&] { return tree.at(client) > tree.at(petId); }));
    EXPECT_TRUE(testing::waitUntil([&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return tree.at(petId) > tree.at(client);
    }));

    // Our own menu window is managed and stays above the pets.
    RoleWindow menu("menu", menuOptions);
    auto menuId = static_cast<xcb_window_t>(menu.winId());
    EXPECT_FALSE(tree.overrideRedirect(menuId));
    menu.setPosition(70, 70);
    menu.show();
    ASSERT_TRUE(testing::waitUntil([&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return tree.at(menuId) >= 0 && tree.topLevel(menuId) != menuId;
    })) << "the window manager frames the menu";
    pump(500);  // every restack the menu's mapping causes has run
    EXPECT_GT(tree.at(menuId), tree.at(petId));
    EXPECT_GT(tree.at(petId), tree.at(client));
    XvfbSession::end(xlogo);
}

}  // namespace
}  // namespace trundle
