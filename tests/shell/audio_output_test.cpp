// The shared lazy output: without a device at the first sound, later sounds try again, at most
// once every 5 s, and play once a device is there.
#include "shell/audio_output.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

struct Recorder : AudioOutput {
    int* played;
    explicit Recorder(int* p) : played(p) {}
    int sampleRate() const override { return 44100; }
    void play(std::vector<float>) override { ++*played; }
};

TEST(LazyAudioOutput, RetriesAMissingDeviceAtMostEveryFiveSeconds) {
    double now = 0;
    int opens = 0, played = 0;
    bool present = false;
    LazyAudioOutput out(
        [&]() -> std::unique_ptr<AudioOutput> {
            ++opens;
            if (!present) return nullptr;
            return std::make_unique<Recorder>(&played);
        },
        [&] { return now; });

    struct Step {
        double at;
        bool devicePresent;
        int opens, played;
    } steps[] = {
        {0, false, 1, 0},       // first sound: no device
        {1000, false, 1, 0},    // too soon to ask again
        {4999, true, 1, 0},     // plugged in, still within 5 s of the last try
        {5000, true, 2, 1},     // asked again: found and playing
        {5100, true, 2, 2},     // kept
        {60000, false, 2, 3},   // an open device is not asked for again
    };
    for (const auto& s : steps) {
        now = s.at;
        present = s.devicePresent;
        EXPECT_EQ(out.sampleRate() > 0, true);
        out.play({0.1f, 0.2f});
        EXPECT_EQ(opens, s.opens) << "at " << s.at;
        EXPECT_EQ(played, s.played) << "at " << s.at;
    }
}

}  // namespace
}  // namespace trundle
