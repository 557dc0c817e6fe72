/*
 * Checks how start() gets from a window label to a role. The fake world answers list_characters
 * with a chosen list, recorder() supplies role entries that note which one was called, and the
 * tests compare those notes and the log with what the label and the characters call for. The
 * command has to be added to the world before start() runs.
 */
#include "fake_shell.h"
#include "roles/start.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

// What the entries saw: the roles in order of entry, and the characters passed to the last
// controller or pet.
struct Entered {
    std::vector<std::string> roles;
    Available available;
};

// Each entry notes its role, then returns a plain Role; the comma operator makes made() the
// returned value. The entries hold a reference to `e`, so it must outlive them.
RoleEntries recorder(Entered& e) {
    auto made = [] { return std::make_unique<Role>(); };
    return {
        [&, made](RoleEnv&, const Available& a) {
            return e.roles.push_back("controller"), e.available = a, made();
        },
        [&, made](RoleEnv&) { return e.roles.push_back("menu"), made(); },
        [&, made](RoleEnv&, const Available& a) {
            return e.roles.push_back("pet"), e.available = a, made();
        },
        [&, made](RoleEnv&) { return e.roles.push_back("panel"), made(); },
    };
}

// The lambda keeps its own copy of the list, so the same answer comes on each call.
void serveCharacters(fake::World& w, Json list) {
    w.commands.add("list_characters", {}, [list](const Json&) { return CommandResult::ok(list); });
}

TEST(Start, EmptyStoreStopsEveryRoleButThePanel) {
    fake::World w;
    serveCharacters(w, Json::array());
    Entered e;
    for (auto label : {"main", "menu", "pet-1-1"}) {
        RoleEnv env = w.env(label);
        EXPECT_EQ(start(env, recorder(e)), nullptr);
    }
    RoleEnv panel = w.env("panel");
    EXPECT_NE(start(panel, recorder(e)), nullptr);
    EXPECT_EQ(e.roles, (std::vector<std::string>{"panel"}));
    auto lines = w.log.recent();
    // One line for each of the three stopped labels; the panel adds none.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(
        lines[0].find(
            "[main] Error al arrancar: No hay personajes: la carpeta \"characters\" debe tener "
            "subcarpetas con un character.json"),
        std::string::npos)
        << lines[0];
}

TEST(Start, InvalidDefinitionsAreLoggedAndLeftOut) {
    fake::World w;
    // "bad" parses but has no "idle" animation, while "broken" is not JSON at all; the two reach
    // the log by different refusals.
    serveCharacters(
        w, Json::array({
               {{"id", "bad"}, {"json", "{\"animations\":{}}"}},
               {{"id", "broken"}, {"json", "{"}},
               {{"id", "kit"},
                {"json", R"({"name":"Kit","animations":{"idle":{"frames":["a.png"]}}})"}},
               {{"id", "plain"}, {"json", R"({"animations":{"idle":{"frames":["a.png"]}}})"}},
           }));
    Entered e;
    RoleEnv env = w.env("main");
    ASSERT_NE(start(env, recorder(e)), nullptr);
    EXPECT_EQ(e.roles, (std::vector<std::string>{"controller"}));
    // "plain" has no name, so its id stands in for it.
    EXPECT_EQ(e.available, (Available{{"kit", "Kit"}, {"plain", "plain"}}));
    auto lines = w.log.recent();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Personaje \"bad\" no válido: falta la animación"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("Personaje \"broken\" no válido:"), std::string::npos) << lines[1];
}

TEST(Start, LabelsPickRoles) {
    fake::World w;
    serveCharacters(
        w, Json::array(
               {{{"id", "kit"}, {"json", R"({"animations":{"idle":{"frames":["a.png"]}}})"}}}));
    Entered e;
    // A label that is none of the three fixed names ends up as a pet, even "anything".
    for (auto label : {"main", "menu", "panel", "pet-1700000000000-3", "anything"}) {
        RoleEnv env = w.env(label);
        start(env, recorder(e));
    }
    EXPECT_EQ(e.roles, (std::vector<std::string>{"controller", "menu", "panel", "pet", "pet"}));
}

TEST(Start, RoleFailureIsLogged) {
    fake::World w;
    serveCharacters(
        w, Json::array(
               {{{"id", "kit"}, {"json", R"({"animations":{"idle":{"frames":["a.png"]}}})"}}}));
    // Only the controller entry is filled in, because the label "main" calls no other.
    RoleEntries entries;
    entries.controller = [](RoleEnv&, const Available&) -> std::unique_ptr<Role> {
        throw std::runtime_error("boom");
    };
    RoleEnv env = w.env("main");
    EXPECT_EQ(start(env, entries), nullptr);
    EXPECT_NE(w.log.recent().back().find("Error al arrancar: boom"), std::string::npos);
}

}  // namespace
}  // namespace trundle
