#include "fake_shell.h"
#include "roles/start.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

struct Entered {
    std::vector<std::string> roles;
    Available available;
};

RoleEntries recorder(Entered& e) {
    return {
        [&](RoleEnv&, const Available& a) { e.roles.push_back("controller"), e.available = a; },
        [&](RoleEnv&) { e.roles.push_back("menu"); },
        [&](RoleEnv&, const Available& a) { e.roles.push_back("pet"), e.available = a; },
        [&](RoleEnv&) { e.roles.push_back("panel"); },
    };
}

void serveCharacters(fake::World& w, Json list) {
    w.commands.add("list_characters", {}, [list](const Json&) { return CommandResult::ok(list); });
}

TEST(Start, EmptyStoreStopsEveryRoleButThePanel) {
    fake::World w;
    serveCharacters(w, Json::array());
    Entered e;
    for (auto label : {"main", "menu", "pet-1-1"}) {
        RoleEnv env = w.env(label);
        EXPECT_FALSE(start(env, recorder(e)));
    }
    RoleEnv panel = w.env("panel");
    EXPECT_TRUE(start(panel, recorder(e)));
    EXPECT_EQ(e.roles, (std::vector<std::string>{"panel"}));
    auto lines = w.log.recent();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("[main] Error al arrancar: No hay personajes: la carpeta \"characters\" debe tener "
                            "subcarpetas con un character.json"),
              std::string::npos)
        << lines[0];
}

TEST(Start, InvalidDefinitionsAreLoggedAndLeftOut) {
    fake::World w;
    serveCharacters(w, Json::array({
                           {{"id", "bad"}, {"json", "{\"animations\":{}}"}},
                           {{"id", "broken"}, {"json", "{"}},
                           {{"id", "kit"}, {"json", R"({"name":"Kit","animations":{"idle":{"frames":["a.png"]}}})"}},
                           {{"id", "plain"}, {"json", R"({"animations":{"idle":{"frames":["a.png"]}}})"}},
                       }));
    Entered e;
    RoleEnv env = w.env("main");
    ASSERT_TRUE(start(env, recorder(e)));
    EXPECT_EQ(e.roles, (std::vector<std::string>{"controller"}));
    EXPECT_EQ(e.available, (Available{{"kit", "Kit"}, {"plain", "plain"}}));
    auto lines = w.log.recent();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Personaje \"bad\" no válido: falta la animación"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Personaje \"broken\" no válido:"), std::string::npos) << lines[1];
}

TEST(Start, LabelsPickRoles) {
    fake::World w;
    serveCharacters(w, Json::array({{{"id", "kit"}, {"json", R"({"animations":{"idle":{"frames":["a.png"]}}})"}}}));
    Entered e;
    for (auto label : {"main", "menu", "panel", "pet-1700000000000-3", "anything"}) {
        RoleEnv env = w.env(label);
        start(env, recorder(e));
    }
    EXPECT_EQ(e.roles, (std::vector<std::string>{"controller", "menu", "panel", "pet", "pet"}));
}

TEST(Start, RoleFailureIsLogged) {
    fake::World w;
    serveCharacters(w, Json::array({{{"id", "kit"}, {"json", R"({"animations":{"idle":{"frames":["a.png"]}}})"}}}));
    RoleEntries entries;
    entries.controller = [](RoleEnv&, const Available&) { throw std::runtime_error("boom"); };
    RoleEnv env = w.env("main");
    EXPECT_FALSE(start(env, entries));
    EXPECT_NE(w.log.recent().back().find("Error al arrancar: boom"), std::string::npos);
}

}  // namespace
}  // namespace trundle
