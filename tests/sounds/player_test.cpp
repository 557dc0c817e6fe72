/*
 * Drives SoundPlayer with a factory that counts its calls and an output that keeps the samples it
 * is given. What was played is compared with renderEffect at the master volume expected, so these
 * tests cover the volume rules and the handling of the output rather than the waveforms. The
 * factory call count shows when an output is made, kept or asked for again.
 */
#include "measure.h"
#include "sounds/sounds.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace trundle {
namespace {

// Records what the player hands to the device.
class RecordingOutput : public AudioOutput {
  public:
    int sampleRate() const override { return test::RATE; }
    void play(std::vector<float> samples) override {
        // Throws before recording, so a failed play leaves `played` unchanged.
        if (fail) throw std::runtime_error("device lost");
        played.push_back(std::move(samples));
    }
    std::vector<std::vector<float>> played;
    bool fail = false;
};

struct Fixture {
    RecordingOutput output;
    int created = 0;
    bool available = true;
    // The factory hands out a pointer to a member of this fixture, which is declared before the
    // player and so outlives it.
    SoundPlayer player{[this]() -> AudioOutput* {
        ++created;
        return available ? &output : nullptr;
    }};
};

TEST(SoundPlayer, VolumeBecomesAMasterClampedToOneOrSilence) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Json volume;
        // Zero doubles as the mark for silence, which covers non-numbers and non-finite values as
        // well as volumes of zero or below. Infinity is rejected, not clamped to 1.
        double master;  // 0: nothing is played
    };
    const Case cases[] = {
        {"zero", 0, 0},
        {"negative", -0.5, 0},
        {"text", "0.5", 0},
        {"null", nullptr, 0},
        {"record", Json::object(), 0},
        {"nan", nan, 0},
        {"infinite", inf, 0},
        {"two", 2, 1},
        {"half", 0.5, 0.5},
        {"integer one", 1, 1},
        {"tiny", 0.001, 0.001},
    };
    const double vol = findSound("bubble")->notes[0].vol;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.player.play("bubble", c.volume);
        if (c.master == 0) {
            EXPECT_TRUE(f.output.played.empty());
            // A silent volume is turned away before the factory is asked.
            EXPECT_EQ(f.created, 0);
            continue;
        }
        ASSERT_EQ(f.output.played.size(), 1u);
        EXPECT_EQ(f.output.played[0], renderEffect("bubble", c.master, test::RATE));
        // Very low volumes are lifted to the floor: for "tiny", 0.07 * 0.001 = 0.00007 is below
        // PEAK_FLOOR, so the floor is the expected peak.
        const double want = std::max(vol * c.master, PEAK_FLOOR);
        EXPECT_NEAR(test::peak(f.output.played[0]), want, want * 1e-5);
    }
}

TEST(SoundPlayer, DoubleVolumeFollowsTheSameRules) {
    Fixture f;
    f.player.play("grab", std::numeric_limits<double>::quiet_NaN());
    f.player.play("grab", -1.0);
    f.player.play("grab", 0.0);
    EXPECT_TRUE(f.output.played.empty());
    f.player.play("grab", 2.0);
    // With no volume given, the effect plays at 0.5, as the second comparison shows.
    f.player.play("grab");
    ASSERT_EQ(f.output.played.size(), 2u);
    EXPECT_EQ(f.output.played[0], renderEffect("grab", 1.0, test::RATE));
    EXPECT_EQ(f.output.played[1], renderEffect("grab", 0.5, test::RATE));
}

TEST(SoundPlayer, OutputIsCreatedOnceOnFirstUseAndFailuresStaySilent) {
    Fixture f;
    f.player.play("meow", 1.0);
    EXPECT_EQ(f.created, 0);  // unknown kind: no output is made for it
    EXPECT_TRUE(f.output.played.empty());

    f.available = false;  // no device: silence, asked again next time
    f.player.play("pet", 1.0);
    EXPECT_EQ(f.created, 1);

    f.available = true;
    for (const std::string& kind : soundKinds()) f.player.play(kind, 0.7);
    // One call found no device and one succeeded; the output from the second then serves every
    // kind.
    EXPECT_EQ(f.created, 2);
    ASSERT_EQ(f.output.played.size(), soundKinds().size());

    f.output.fail = true;
    EXPECT_NO_THROW(f.player.play("land", 1.0));
    f.output.fail = false;
    f.player.play("land", 1.0);
    // An output that threw is kept and used again, not replaced.
    EXPECT_EQ(f.created, 2);
    EXPECT_EQ(f.output.played.size(), soundKinds().size() + 1);
}

TEST(SoundPlayer, FactoryThatThrowsIsSwallowed) {
    // Here the throw comes while the output is being made, not while it plays.
    SoundPlayer player([]() -> AudioOutput* { throw std::runtime_error("no audio"); });
    EXPECT_NO_THROW(player.play("pet", 1.0));
}

}  // namespace
}  // namespace trundle
