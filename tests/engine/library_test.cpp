// Pets taking their characters from the process's CharacterLibrary: one decoded frame set per
// character, read through read_character_file, read again after a change or a rescan.
#include "model/character_library.h"
#include "model/events.h"
#include "pet_fixture.h"
#include "png_fixture.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

using testing::encodePng;
using testing::FakeFiles;
using testing::Image;
using testing::Rgba;

constexpr Rgba GREEN{10, 200, 30, 255};
constexpr Rgba RED{220, 20, 20, 255};

const char* DOC = R"({"name": "Cat", "size": 64, "animations": {
    "idle": {"frames": ["a.png"]},
    "walk": {"frames": ["a.png", "b.png"]}}})";

struct LibraryScene : test::Scene {
    FakeFiles files;
    CharacterLibrary library{world.commands};

    LibraryScene() {
        files.registerIn(world.commands);
        files.put("character.json", std::string(DOC));
        files.put("a.png", encodePng(Image(64, 64, GREEN)));
        files.put("b.png", encodePng(Image(64, 64, GREEN)));
        library.listen(world.bus);
    }
    // A pet window started the way the program starts one, its character from the library.
    PetRole& addPet(const std::string& label) {
        auto window = std::make_unique<fake::FakeWindow>(label, 1.0, Json{{"char", "cat"}});
        window->monitor = world.desktop.monitorList.front();
        RoleEnv env = world.env(label, window.get());
        PetOptions options;
        options.loader = [this](const std::string& id, std::string& error) {
            return library.get(id, error);
        };
        options.playSound = [](const std::string&, double) {};
        pets.push_back(runCharacter(env, {{"cat", "Cat"}}, std::move(options)));
        windows.push_back(std::move(window));
        return *pets.back();
    }
};

const Frame& idleFrame(const PetRole& pet) {
    return *pet.pet().character->animation("idle")->frames.at(0);
}

TEST(CharacterLibrary, TwoPetsOfOneCharacterShareOneDecodedFrameSet) {
    LibraryScene scene;
    PetRole& one = scene.addPet("pet-1");
    PetRole& two = scene.addPet("pet-2");
    scene.run(100);

    ASSERT_TRUE(one.pet().character && two.pet().character);
    EXPECT_EQ(one.pet().character, two.pet().character);
    EXPECT_EQ(&idleFrame(one), &idleFrame(two));
    // What both windows paint is that one frame.
    ASSERT_TRUE(one.drawing().frame && two.drawing().frame);
    EXPECT_EQ(one.drawing().frame.get(), two.drawing().frame.get());
    // Each image read and decoded once; each window still reads the document it starts with.
    EXPECT_EQ(scene.files.reads, (std::map<std::string, int>{
                                     {"a.png", 1}, {"b.png", 1}, {"character.json", 2}}));
}

// What a pet started after a change gets, with and without a rescan in between.
TEST(CharacterLibrary, ChangedFilesAreReadAgainAfterARescanOrAChangedDocument) {
    struct Case {
        const char* name;
        bool changeDocument;  // the idle animation now names c.png
        bool changeImage;     // a.png repainted red
        bool rescan;
        bool reloaded;        // the second pet gets frames of its own
        Rgba seenBySecond;
    };
    const Case cases[] = {
        {"nothing changed", false, false, false, false, GREEN},
        {"nothing changed, rescan", false, false, true, true, GREEN},
        {"image changed, no rescan", false, true, false, false, GREEN},
        {"image changed, rescan", false, true, true, true, RED},
        {"document changed, no rescan", true, false, false, true, RED},
        {"document changed, rescan", true, false, true, true, RED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryScene scene;
        PetRole& first = scene.addPet("pet-1");
        if (c.changeImage) scene.files.put("a.png", encodePng(Image(64, 64, RED)));
        if (c.changeDocument) {
            std::string doc = DOC;
            doc.replace(doc.find("[\"a.png\"]"), 9, "[\"c.png\"]");
            scene.files.put("character.json", doc);
            scene.files.put("c.png", encodePng(Image(64, 64, RED)));
        }
        if (c.rescan) scene.world.bus.emit(events::RESCAN);
        scene.settle();
        PetRole& second = scene.addPet("pet-2");

        EXPECT_EQ(first.pet().character != second.pet().character, c.reloaded);
        const Frame& seen = idleFrame(second);
        ASSERT_GE(seen.rgba.size(), 4u);
        std::vector<std::uint8_t> pixel(seen.rgba.end() - 4, seen.rgba.end());
        EXPECT_EQ(pixel, (std::vector<std::uint8_t>{c.seenBySecond.r, c.seenBySecond.g,
                                                    c.seenBySecond.b, c.seenBySecond.a}));
        // The first pet keeps what it was given, untouched.
        const Frame& kept = idleFrame(first);
        std::vector<std::uint8_t> keptPixel(kept.rgba.end() - 4, kept.rgba.end());
        EXPECT_EQ(keptPixel, (std::vector<std::uint8_t>{GREEN.r, GREEN.g, GREEN.b, GREEN.a}));
    }
}

TEST(CharacterLibrary, AFailedLoadIsNotKept) {
    LibraryScene scene;
    scene.files.files.erase("b.png");
    std::string error;
    EXPECT_EQ(scene.library.get("cat", error), nullptr);
    EXPECT_NE(error.find("b.png"), std::string::npos) << error;
    scene.files.put("b.png", encodePng(Image(64, 64, GREEN)));
    error.clear();
    EXPECT_NE(scene.library.get("cat", error), nullptr) << error;
}

}  // namespace
}  // namespace trundle
