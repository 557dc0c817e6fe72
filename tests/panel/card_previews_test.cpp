// Card previews: idle on draw, lazy walks, the shared step, late loads, thumbnails once.
#include "characters_world.h"
#include "panel/card_previews.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

using namespace testing;

// Loads answered by hand, in any order.
struct ManualLoader : PictureLoader {
    struct Request {
        std::string id;
        std::vector<std::string> files;
        Done done;
    };
    void load(const std::string& id, std::vector<std::string> files, Done done) override {
        requests.push_back({id, std::move(files), std::move(done)});
    }
    // Answers request `i` with one distinct picture per file (null for the ones in `bad`).
    std::vector<FramePtr> answer(std::size_t i, std::vector<std::string> bad = {}) {
        std::vector<FramePtr> pics;
        for (const auto& f : requests.at(i).files)
            pics.push_back(std::find(bad.begin(), bad.end(), f) != bad.end()
                               ? nullptr
                               : std::make_shared<Frame>());
        requests.at(i).done(pics);
        return pics;
    }
    std::vector<Request> requests;
};

CharacterEntry entry(const std::string& id, int walkFrames) {
    CharacterEntry e;
    e.id = id;
    e.name = id;
    e.definition = Json::object();
    e.raw = "{}";
    e.idleFile = "idle_1.png";
    for (int i = 1; i <= walkFrames; ++i) e.walkFiles.push_back("walk_" + std::to_string(i) + ".png");
    return e;
}

class Previews : public ::testing::Test {
  protected:
    fake::Time time;
    ManualLoader loader;
    std::map<std::string, int> counts;
    std::vector<std::pair<int, Frame*>> shown;
    int idleFailures = 0;
    CardPreviews previews{loader, time,
                          {[this](int card, const FramePtr& p) { shown.emplace_back(card, p.get()); },
                           [this] { ++idleFailures; },
                           [this](const std::string& id) { return counts[id]; }}};
};

TEST_F(Previews, PlaysOnlyWhileHoveredOrOn) {
    previews.start(false);
    previews.addCard(0, entry("a", 8));
    ASSERT_EQ(loader.requests.size(), 1u) << "the idle picture only";
    auto idle = loader.answer(0);
    EXPECT_EQ(shown.back(), std::make_pair(0, idle[0].get()));
    time.advance(600);
    EXPECT_EQ(shown.size(), 1u) << "no walk loaded, nothing plays";

    previews.setHover(0, true);
    ASSERT_EQ(loader.requests.size(), 2u);
    EXPECT_EQ(loader.requests[1].files.size(), 8u) << "all walk frames at once";
    previews.setHover(0, true);
    EXPECT_EQ(loader.requests.size(), 2u) << "loading once";
    auto walk = loader.answer(1);
    // Each 150 ms step shows the next picture, wrapping.
    std::vector<Frame*> steps;
    for (int k = 0; k < 9; ++k) {
        time.advance(PREVIEW_STEP_MS);
        steps.push_back(shown.back().second);
    }
    std::vector<Frame*> expected;
    for (int k = 1; k <= 9; ++k) expected.push_back(walk[static_cast<std::size_t>(k % 8)].get());
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(previews.record(0)->playing);
    // Leaving stops it on the idle picture.
    previews.setHover(0, false);
    time.advance(PREVIEW_STEP_MS);
    EXPECT_EQ(shown.back(), std::make_pair(0, idle[0].get()));
    EXPECT_FALSE(previews.record(0)->playing);
    EXPECT_EQ(previews.record(0)->i, 0u);
    std::size_t before = shown.size();
    time.advance(PREVIEW_STEP_MS * 3);
    EXPECT_EQ(shown.size(), before) << "a stopped card is not repainted";
    // A card with pets plays without the pointer.
    counts["a"] = 1;
    time.advance(PREVIEW_STEP_MS);
    EXPECT_EQ(shown.back().second, walk[1].get());
}

TEST_F(Previews, ACardWithPetsLoadsItsWalkWhenDrawn) {
    counts["a"] = 2;
    previews.addCard(0, entry("a", 3));
    ASSERT_EQ(loader.requests.size(), 2u);
    EXPECT_EQ(loader.requests[1].files, (std::vector<std::string>{"walk_1.png", "walk_2.png", "walk_3.png"}));
}

TEST_F(Previews, ReducedMotionRunsNoTimer) {
    previews.start(true);
    EXPECT_FALSE(previews.running());
    EXPECT_EQ(time.pendingTimers(), 0u);
    previews.start(false);
    previews.start(false);
    EXPECT_EQ(time.pendingTimers(), 1u) << "one shared timer";
}

TEST_F(Previews, LateLoadsNeverShowOverNewerPictures) {
    previews.start(false);
    previews.addCard(0, entry("a", 2));
    previews.setHover(0, true);
    ASSERT_EQ(loader.requests.size(), 2u);
    // The walk arrives before the idle picture and plays.
    auto walk = loader.answer(1);
    time.advance(PREVIEW_STEP_MS);
    EXPECT_EQ(shown.back().second, walk[1].get());
    std::size_t before = shown.size();
    loader.answer(0);
    EXPECT_EQ(shown.size(), before) << "a late idle picture does not replace the walk";
    EXPECT_NE(previews.record(0)->idle, nullptr);

    // A walk that finishes after a redraw fills the old record only.
    previews.addCard(1, entry("b", 2));
    previews.setHover(1, true);
    std::size_t bWalk = loader.requests.size() - 1;
    previews.clear();
    loader.answer(bWalk);
    EXPECT_EQ(previews.record(1), nullptr);
    before = shown.size();
    time.advance(PREVIEW_STEP_MS * 2);
    EXPECT_EQ(shown.size(), before) << "records of old cards are gone";
}

TEST_F(Previews, AWalkFrameThatFailsAnimatesTheIdlePictureAlone) {
    previews.start(false);
    previews.addCard(0, entry("a", 4));
    auto idle = loader.answer(0);
    previews.setHover(0, true);
    loader.answer(1, {"walk_3.png"});
    EXPECT_EQ(previews.record(0)->walk, (std::vector<FramePtr>{idle[0]}));
    time.advance(PREVIEW_STEP_MS * 2);
    EXPECT_EQ(shown.back().second, idle[0].get());
}

TEST_F(Previews, ThumbnailsAreReadOncePerPanelLife) {
    CharacterEntry a = entry("a", 2);
    previews.addCard(0, a);
    previews.addCard(1, a);  // asked again while loading: no second read
    loader.answer(0);
    for (int redraw = 0; redraw < 3; ++redraw) {
        previews.clear();
        previews.addCard(0, a);
    }
    EXPECT_EQ(previews.idleReads(), 1);
    EXPECT_EQ(loader.requests.size(), 1u);
    EXPECT_EQ(shown.size(), 5u) << "each drawn card shows the one picture";
    // A changed definition reads it again; a picture that cannot be read asks for a sync once.
    a.raw = "{\"changed\": true}";
    previews.addCard(0, a);
    loader.answer(1, {"idle_1.png"});
    EXPECT_EQ(idleFailures, 1);
    previews.clear();
    previews.addCard(0, a);
    EXPECT_EQ(idleFailures, 1);
    EXPECT_EQ(previews.idleReads(), 2);
}

// Through the real store and read_character_file: a walk of 10 frames previews the first 8.
TEST(PreviewsOnTheStore, ReadsTheFirstEightWalkFrames) {
    CharactersWorld w;
    w.addCharacter("pip", definitionJson("Pip", 2, 10));
    w.open();
    ASSERT_EQ(w.shell.grid.cards.size(), 1u);
    ASSERT_NE(w.shell.pictures[0], nullptr) << "idle picture shown on draw";
    EXPECT_EQ(w.shell.pictures[0]->w, 6);
    w.logic->hover(0, true);
    w.drain();
    const PreviewRecord* r = w.logic->previews().record(0);
    ASSERT_TRUE(r->walkLoaded);
    EXPECT_EQ(r->walk.size(), 8u);
    w.world.time.advance(PREVIEW_STEP_MS);
    EXPECT_TRUE(r->playing);
    EXPECT_EQ(w.shell.pictures[0], r->walk[1]);
    // A missing idle file leaves the card without a picture and re-reads the list.
    w.removeFolder("pip");
    w.addCharacter("pip", definitionJson("Pip", 2, 10), false);
    w.addCharacter("zed", definitionJson("Zed"), false);
    w.logic->syncCharacters();
    w.drain();
    EXPECT_EQ(w.shell.grid.cards.size(), 2u);
    EXPECT_EQ(w.shell.pictures[1], nullptr);
}

}  // namespace
}  // namespace trundle
