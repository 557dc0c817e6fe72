/*
 * Tests the pass that converts stored characters again when an older importer made them. Each test
 * writes character folders into a temporary store, runs upgradeOldImports and then compares the
 * files on disk, the returned names and the importerChecked map in the key-value store. That map
 * remembers which importer version a character was already compared with, so it can be passed over
 * next time. The folders and the map must be written before the pass runs, because it works from
 * what is stored.
 */
#include "importer/upgrade.h"
#include "flow_fixtures.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

namespace fs = std::filesystem;
using namespace testing;

class Upgrade : public ::testing::Test {
  protected:
    // Leaving out actions.xml takes away the source for converting again, which is how the failing
    // character is made.
    void character(const std::string& id, const Json& doc, bool withActions = true) {
        w.dir.write("app/characters/" + id + "/wimble1.png", pngBytes(8, 8));
        if (withActions)
            w.dir.write("app/characters/" + id + "/conf/actions.xml", actionList(standAction()));
        w.dir.write("app/characters/" + id + "/character.json", dumpJson(doc, 2));
    }
    // What the converter makes of the fixture today.
    Json current(const std::string& name) {
        std::string error;
        auto r = convertPack({name, actionList(standAction()), {"wimble1.png"}}, error);
        r->character["size"] = 8;
        return r->character;
    }
    Json stored(const std::string& id) {
        return Json::parse(readText(w.store() / id / "character.json"));
    }

    FlowWorld w;
};

TEST_F(Upgrade, RewritesOutdatedAndRecordsEqualOnes) {
    // Carries no generatedBy entry, and is still expected to be converted again. Hand below has
    // none either, but with its "dance" animation it has to stay as written.
    Json old = Json::parse(R"({"name":"Old one","animations":{"idle":{"frames":["wimble1.png"]}},
        "behaviors":{"idle":{"weight":1}}})");
    character("Old", old);
    Json same = current("Same");
    same["generatedBy"]["importer"] = 4;
    same["size"] = 300;  // size is not part of the essence
    character("Same", same);
    // An older importer number plus a changed weight: it differs from today's result in more than
    // size, so it is rewritten and the 99 is lost.
    Json edited = current("Edited");
    edited["generatedBy"]["importer"] = 4;
    edited["behaviors"]["idle"]["weight"] = 99;
    character("Edited", edited);
    // The same content as Edited; the difference is its entry in the checked map, where 5 means
    // already compared, so it keeps its 99.
    Json checked = edited;
    character("Checked", checked);
    Json hand = Json::parse(
        R"({"animations":{"idle":{"frames":["wimble1.png"]},"dance":{"frames":["wimble1.png"]}}})");
    character("Hand", hand);
    Json fresh = current("Fresh");
    character("Fresh", fresh);
    character("Broken", old, /*withActions*/ false);
    // "Other" has no folder in the store; its entry must survive when the map is written back.
    w.world.store->set("importerChecked", R"({"Checked":5,"Other":3})", "test");

    std::string error;
    auto names = upgradeOldImports(w.env, w.t, error);
    ASSERT_TRUE(names) << error;
    EXPECT_EQ(*names, (std::vector<std::string>{"Edited", "Old one"}));  // list order: by id
    EXPECT_EQ(stored("Old"), [&] {
        Json j = current("Old one");
        return j;
    }());
    // The previous definition is kept beside the new one.
    EXPECT_TRUE(fs::exists(w.store() / "Old" / "character.backup.json"));
    EXPECT_EQ(stored("Edited")["behaviors"]["idle"]["weight"], 30);
    EXPECT_EQ(stored("Same"), same);
    EXPECT_EQ(stored("Checked"), checked);
    EXPECT_EQ(stored("Hand"), hand);
    // Same is added because it was compared and found equal. The rewritten ones need no entry, as
    // their files now carry the version.
    EXPECT_EQ(Json::parse(*w.world.store->get("importerChecked")),
              Json::parse(R"({"Checked":5,"Other":3,"Same":5})"));

    // One character that fails is logged and passed over, without failing the run. The log is read
    // before the second run, in which Broken fails again.
    auto lines = w.world.log.recent();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("No se actualizó \"Broken\": "), std::string::npos) << lines[0];

    auto again = upgradeOldImports(w.env, w.t, error);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->empty());  // rewritten ones now carry importer 5; Broken still fails
}

TEST_F(Upgrade, UnreadableCheckedMapCountsAsEmptyAndListingFailureFails) {
    Json same = current("Same");
    same["generatedBy"]["importer"] = 2;
    character("Same", same);
    // Text that does not parse counts as no entries, so Same is compared again and the bad value
    // is replaced by a good map.
    w.world.store->set("importerChecked", "not json", "test");
    std::string error;
    auto names = upgradeOldImports(w.env, w.t, error);
    ASSERT_TRUE(names);
    EXPECT_TRUE(names->empty());
    EXPECT_EQ(*w.world.store->get("importerChecked"), R"({"Same":5})");

    // The failing lookup is put in place before the commands are registered on a second world, so
    // that world's listing runs into it.
    w.host.executablePath = [](fs::path&, std::string& e) {
        e = "no executable";
        return false;
    };
    fake::World other;
    registerStoreCommands(other.commands, w.host);
    // A listing that fails gives no result at all plus the error text, unlike an empty list, which
    // means nothing had to be rewritten.
    EXPECT_FALSE(upgradeOldImports(other.env("main"), w.t, error));
    EXPECT_EQ(error, "no executable");
}

}  // namespace
}  // namespace trundle
