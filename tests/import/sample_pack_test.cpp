// The sample pack our art generator writes, in English and in Japanese, imports and converts
// with every core animation and without warnings.
#include "character/definition.h"
#include "flow_fixtures.h"
#include "importer/import_flow.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace trundle::testing {
namespace {

// The parameter is the language code handed to the art generator as its last argument.
class SamplePack : public ::testing::TestWithParam<const char*> {};

TEST_P(SamplePack, ConvertsCompletelyWithoutWarnings) {
    FlowWorld w;
    TempDir packs;
    std::string cmd =
        std::string(TRUNDLE_ARTGEN) + " pack " + (packs / "pack").string() + " " + GetParam();
    // Stops here when the generator fails, since the steps below need its output; the command line
    // is printed to be run by hand.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    CommandResult imported =
        w.world.commands.invoke("import_pack", Json{{"path", (packs / "pack").string()}});
    ASSERT_FALSE(imported.failed()) << imported.error;
    // Exactly one character must come out of the pack; this also guards the index into the array
    // below.
    ASSERT_EQ(imported.value.size(), 1u) << imported.value.dump();
    const Json& record = imported.value[0];

    // The conversion works from the file names the import reported, so the two steps are tested as
    // a chain, not each with its own fixture.
    std::vector<std::string> files = record["files"].get<std::vector<std::string>>();
    std::string error;
    auto result = generateCharacter(w.world.commands, record["id"].get<std::string>(), files,
                                    record["id"].get<std::string>(), w.t, error);
    ASSERT_TRUE(result) << error;
    EXPECT_TRUE(result->warnings.empty()) << ::testing::PrintToString(result->warnings);
    const Json& animations = result->character["animations"];
    // Checked by key and not by an exact set, so the generator may add further animations without
    // breaking the test.
    for (const char* key : {"idle", "walk", "follow", "sit", "lie", "fall", "grab", "land", "climb",
                            "wall", "ceiling"}) {
        EXPECT_TRUE(animations.contains(key))
            << key << " missing from " << animations.dump().substr(0, 300);
    }
    // An empty string means the definition was accepted; otherwise the text is the reason. Passing
    // a copy leaves the converted result untouched.
    Json doc = result->character;
    EXPECT_EQ(normalizeCharacter(record["id"].get<std::string>(), doc), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, SamplePack, ::testing::Values("en", "ja"));

}  // namespace
}  // namespace trundle::testing
