// The controller and its pets across the real window shell: the options the controller asks
// for become a real RoleWindow, whose pet role and view run on it.
#include "fake_shell.h"
#include "pet_fixture.h"
#include "roles/controller.h"
#include "model/events.h"
#include "shell/pet_view.h"
#include "shell/role_window.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>

namespace trundle {
namespace {

struct PetWindow {
    std::unique_ptr<RoleWindow> window;
    std::unique_ptr<PetRole> role;
    std::unique_ptr<PetView> view;
    ~PetWindow() {
        view.reset();
        role.reset();
    }
};

// A controller on the fake channels; every pet window it asks for is opened for real.
struct Desk {
    fake::World world;
    RoleEnv env = world.env("main");
    std::unique_ptr<Controller> controller;
    Character character = test::buildCharacter("basic", test::basicDoc());

    Desk() {
        world.store->set("welcomeDone", "1", "panel");
        controller =
            std::make_unique<Controller>(env, Available{{"basic", "Basic"}}, ControllerHooks{});
        controller->run();
        world.loop.drain();
    }

    // The window the controller requested under `label`, with its pet started in it.
    std::unique_ptr<PetWindow> open(const std::string& label) {
        auto w = std::make_unique<PetWindow>();
        w->window = std::make_unique<RoleWindow>(label, world.windows.open.at(label));
        RoleEnv& e = w->window->env();
        e.bus = &world.bus;
        e.store = world.store.get();
        e.commands = &world.commands;
        e.log = &world.log;
        e.wall = &world.time;
        e.desktop = &world.desktop;
        e.windows = &world.windows;
        PetOptions options;
        options.loader = [this](const std::string&, std::string&) -> CharacterPtr {
            return std::make_shared<const Character>(character);
        };
        options.playSound = [](const std::string&, double) {};
        w->role = runCharacter(e, Available{{"basic", "Basic"}}, std::move(options));
        w->view = std::make_unique<PetView>(*w->window, *w->role);
        return w;
    }

    void send(const std::string& name, Json payload) {
        world.bus.emit(name, std::move(payload));
        world.loop.drain();
    }
    bool inRoster(const std::string& label) const {
        const auto& r = controller->roster();
        return std::any_of(r.begin(), r.end(), [&](const RosterEntry& e) { return e.label == label; });
    }
};

// A split sends the copy's place as numbers; the controller hands them over as text; the copy
// must start there, heading where it was sent, and walk.
TEST(PetWindowSeam, ASplitCopyStartsAtItsPlaceAndWalksItsWay) {
    struct Case {
        Json x, dir;
        double expectX;
        int expectDir;
    } cases[] = {{300, -1, 300, -1}, {250.5, 1, 250.5, 1}};
    for (const auto& c : cases) {
        Desk desk;
        desk.send(events::ADD, Json{{"id", "basic"}, {"x", c.x}, {"dir", c.dir}});
        ASSERT_EQ(desk.controller->roster().size(), 2u);
        const RosterEntry& copy = desk.controller->roster().back();
        ASSERT_TRUE(copy.temp);
        auto pet = desk.open(copy.label);
        const Pet& p = pet->role->pet();
        ASSERT_TRUE(p.bounds);
        ASSERT_LT(c.expectX, p.bounds->maxX) << "the screen is too small for this case";
        EXPECT_EQ(p.x, c.expectX);
        EXPECT_EQ(p.dir, c.expectDir);
        EXPECT_EQ(p.state, "walk");
        EXPECT_TRUE(pet->window->isVisible());
        EXPECT_EQ(pet->window->geometry().x, static_cast<int>(std::floor(c.expectX + 0.5)) - p.padX);
    }
}

// The window manager's close (or any close request from outside) removes the pet from the
// roster, as its own "bye" does, instead of only hiding its window.
TEST(PetWindowSeam, ClosingThePetWindowFromOutsideRemovesThePet) {
    Desk desk;
    ASSERT_EQ(desk.controller->roster().size(), 1u);
    std::string label = desk.controller->roster().front().label;
    auto pet = desk.open(label);
    ASSERT_TRUE(pet->window->isVisible());

    EXPECT_FALSE(pet->window->close()) << "the window goes with the controller's destroy";
    desk.world.loop.drain();
    EXPECT_FALSE(desk.inRoster(label));
    EXPECT_EQ(desk.world.store->get("pets"), "[]");
    auto& calls = desk.world.windows.calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "destroy " + label), calls.end());
}

}  // namespace
}  // namespace trundle
