// Start-up when the upgrade of old imports leaves no valid character at all.
#include "fake_shell.h"
#include "roles/controller.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

TEST(Restore, AnUpgradeThatLeavesNoCharacterGivesNoPets) {
    // Both starting points must end the same way: a stored id whose character is lost, and a list
    // that was empty already.
    for (const char* stored : {"[\"a\"]", "[]"}) {
        SCOPED_TRACE(stored);
        fake::World world;
        RoleEnv env = world.env("main");
        world.store->set("welcomeDone", "1", "panel");
        world.store->set("pets", stored, "main");
        // Every rewritten definition is unreadable now.
        world.commands.add("list_characters", {}, [](const Json&) {
            return CommandResult::ok(Json::array({Json{{"id", "a"}, {"json", "{broken"}}}));
        });
        ControllerHooks hooks;
        hooks.upgradeOldImports = [] { return std::vector<std::string>{"A"}; };
        // The controller is built knowing "a", so the empty lists checked below show that start-up
        // dropped it once the hook had reported an upgraded import.
        Controller controller(env, Available{{"a", "A"}}, std::move(hooks));
        controller.run();
        world.loop.drain();
        EXPECT_TRUE(controller.available().empty());
        EXPECT_TRUE(controller.roster().empty());
        EXPECT_EQ(world.store->get("pets"), "[]");
        int petWindows = 0;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test that adds 1 or 0.
        for (const auto& l : world.windows.labels()) petWindows += l.rfind("pet-", 0) == 0;
        EXPECT_EQ(petWindows, 0);
        bool logged = false;
        for (const auto& line : world.log.recent())
            logged = logged || line.find("no queda ninguno") != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

}  // namespace
}  // namespace trundle
