/*
 * Checks rendered effects by measuring their samples: length, onsets, peaks and pitch are read
 * back from the buffer and compared with the notes in the sound table. Expected values come from
 * those notes and the shared constants where possible, while a few literals pin the table itself.
 * The envelope and glide laws are also checked directly through noteGain and noteFrequency,
 * without rendering. The last test feeds two effects to a SampleMixer at different moments and
 * compares the sum sample by sample.
 */
#include "measure.h"
#include "sounds/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace trundle {
namespace {

using test::RATE;

// The kind must exist and `i` must be within its notes; neither is checked.
const Note& noteOf(std::string_view kind, std::size_t i) {
    return findSound(kind)->notes[i];
}

// Rounds to the nearest sample, since truncating could lose one to floating-point error: 0.18 s is
// sample 8640.
std::size_t at(double seconds) {
    return static_cast<std::size_t>(std::llround(seconds * RATE));
}

TEST(SoundRender, EveryEffectLastsItsLongestNotePlusTheMarginAndStartsAndEndsQuiet) {
    ASSERT_EQ(soundKinds(), (std::vector<std::string>{"pet", "grab", "land", "bubble", "remind"}));
    for (const std::string& kind : soundKinds()) {
        SCOPED_TRACE(kind);
        double end = 0;
        // The note that ends last sets the length, which need not be the last one listed.
        for (const Note& n : findSound(kind)->notes) end = std::max(end, n.at + n.dur);
        const std::vector<float> s = renderEffect(kind, 1.0, RATE);
        EXPECT_NEAR(static_cast<double>(s.size()) / RATE, end + STOP_MARGIN, 1.0 / RATE);
        // Tones start and stop at the gain floor, so neither edge clicks.
        EXPECT_LE(std::fabs(s.front()), GAIN_FLOOR);
        // The slight slack allows for rounding in the envelope's decay to the floor.
        EXPECT_LE(std::fabs(s.back()), GAIN_FLOOR * 1.001);
    }
    EXPECT_TRUE(renderEffect("meow", 1.0, RATE).empty());
}

TEST(SoundRender, RemindPlaysThreeRisingTonesAtTheirOffsets) {
    const double master = 0.5;
    const std::vector<float> s = renderEffect("remind", master, RATE);
    EXPECT_NEAR(static_cast<double>(s.size()) / RATE, 0.68 + STOP_MARGIN, 1.0 / RATE);

    // Each tone crosses 5x the floor within 4 ms of its start; tones are 40 ms apart in quiet.
    const std::vector<double> starts = test::onsets(s, 5 * GAIN_FLOOR, 0.005);
    ASSERT_EQ(starts.size(), 3u);
    const double expected[] = {0.0, 0.18, 0.36};
    double lastPitch = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(starts[i], expected[i], 0.004);
        // An onset can only be late, never early, because the envelope first has to climb from the
        // floor to the threshold.
        EXPECT_GE(starts[i], expected[i]);
        const std::size_t from = at(expected[i]);
        const std::size_t to = i + 1 < 3 ? at(expected[i + 1]) : s.size();
        // A sine sampled near its envelope peak: at most one half period of decay below.
        const double want = noteOf("remind", i).vol * master;
        EXPECT_LE(test::peak(s, from, to), want + GAIN_FLOOR);
        EXPECT_GE(test::peak(s, from, to), want * 0.95);
        const std::vector<double> c = test::upwardCrossings(s, from, to);
        ASSERT_GE(c.size(), 10u);
        // N crossings enclose N - 1 whole periods, so the average pitch is that count over the
        // time between the first and last crossing.
        const double pitch = static_cast<double>(c.size() - 1) / (c.back() - c.front());
        EXPECT_NEAR(pitch, noteOf("remind", i).freq, 2.0);
        EXPECT_GT(pitch, lastPitch);
        lastPitch = pitch;
    }
}

TEST(SoundRender, PeakIsVolumeTimesMasterButNeverBelowTheFloor) {
    // The square wave sits at +-1, so its sample peak is the envelope's peak exactly.
    const double vol = noteOf("bubble", 0).vol;
    const double masters[] = {1.0, 0.5, 0.1, 0.01, 0.002, 0.0005};
    for (double master : masters) {
        SCOPED_TRACE(master);
        const double want = std::max(vol * master, PEAK_FLOOR);
        EXPECT_NEAR(test::peak(renderEffect("bubble", master, RATE)), want, want * 1e-5);
    }
    // The table's volume here is 0.07, so a master of 0.1 gives 0.007. A master of 0.002 would
    // give 0.00014, which is raised to the floor of 0.0002.
    EXPECT_NEAR(test::peak(renderEffect("bubble", 0.1, RATE)), 0.007, 1e-7);
    EXPECT_NEAR(test::peak(renderEffect("bubble", 0.002, RATE)), 0.0002, 1e-9);
}

TEST(SoundRender, EnvelopeRisesAndFallsExponentiallyBetweenItsPoints) {
    const Note& n = noteOf("land", 0);
    const double master = 0.8;
    const double top = n.vol * master;
    struct Case {
        double t, gain;
    };
    // Halfway along an exponential ramp the gain is the geometric mean of its ends, hence the
    // square roots; a linear ramp would fail there. After the note's duration the gain stays at
    // the floor through the margin.
    const Case cases[] = {
        {0, GAIN_FLOOR},     {ATTACK / 2, std::sqrt(GAIN_FLOOR * top)},
        {ATTACK, top},       {(ATTACK + n.dur) / 2, std::sqrt(GAIN_FLOOR * top)},
        {n.dur, GAIN_FLOOR}, {n.dur + STOP_MARGIN / 2, GAIN_FLOOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(noteGain(n, master, c.t), c.gain, c.gain * 1e-9);
    }
}

TEST(SoundRender, SecondPetToneStartsWhileTheFirstStillSounds) {
    const std::vector<float> s = renderEffect("pet", 0.5, RATE);
    // The threshold has to lie above the first tone's faded tail, or the two overlapping tones
    // would count as one onset.
    const std::vector<double> starts = test::onsets(s, 0.001, 0.005);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[1] - starts[0], 0.09, 0.002);
    // The first tone alone is still audible (above the floor) where the second begins.
    const std::vector<float> first = renderNote(noteOf("pet", 0), 0.5, RATE);
    EXPECT_GT(first.size(), at(starts[1]));
    // Looks at the last 5 ms before the second tone, in a buffer holding only the first, so the
    // second can't add to the peak.
    EXPECT_GT(test::peak(first, at(0.085), at(0.09)), 2 * GAIN_FLOOR);
}

TEST(SoundRender, LandGlidesExponentiallyFrom150To55Hz) {
    const Note& n = noteOf("land", 0);
    const std::vector<float> s = renderEffect("land", 0.5, RATE);
    // The sine starts rising at 0, so 0 counts as the first upward crossing.
    std::vector<double> c = test::upwardCrossings(s);
    c.insert(c.begin(), 0.0);
    ASSERT_GE(c.size(), 8u);
    const double from = n.freq, to = *n.to;
    // With 0 put in front, c[1] is the length of the first period. The pitch is already falling
    // during it, so the tolerance is wider than at the end.
    EXPECT_NEAR(1.0 / c[1], from, from * 0.05);
    EXPECT_NEAR(1.0 / (c.back() - c[c.size() - 2]), to, to * 0.02);
    // Every period matches the exponential law at its middle: a smooth glide, no jumps.
    for (std::size_t i = 1; i < c.size(); ++i) {
        // The glide ends at n.dur and the pitch then holds, so later midpoints are held to the
        // target frequency.
        const double mid = std::min((c[i] + c[i - 1]) / 2, n.dur);
        const double law = from * std::pow(to / from, mid / n.dur);
        EXPECT_NEAR(1.0 / (c[i] - c[i - 1]), law, law * 0.01) << "period ending at " << c[i];
    }
}

TEST(SoundRender, GlideTargetIsAtLeastOneHertz) {
    // A target of 0.1 Hz lies below GLIDE_FLOOR, so the glide aims at the floor instead, passes
    // the geometric mean halfway and stays at the floor through the margin.
    const Note down{.freq = 200, .to = 0.1, .dur = 0.1};
    EXPECT_DOUBLE_EQ(noteFrequency(down, down.dur), GLIDE_FLOOR);
    EXPECT_DOUBLE_EQ(noteFrequency(down, down.dur / 2), std::sqrt(down.freq * GLIDE_FLOOR));
    EXPECT_DOUBLE_EQ(noteFrequency(down, down.dur + STOP_MARGIN), GLIDE_FLOOR);
}

TEST(SoundRender, MixerSumsOverlappingBuffersFromWhereTheMixStands) {
    const std::vector<float> a = renderEffect("grab", 1.0, RATE);
    const std::vector<float> b = renderEffect("pet", 1.0, RATE);
    const std::size_t offset = at(0.05);
    SampleMixer mixer;
    mixer.add(a);
    // The 100 extra samples reach past the end of `b`, where the mix must have fallen silent.
    std::vector<float> out(offset + b.size() + 100);
    mixer.mix(out.data(), offset);
    // Added after `offset` samples have been mixed, so `b` must begin there and not at the start
    // of the output.
    mixer.add(b);
    mixer.mix(out.data() + offset, out.size() - offset);
    EXPECT_TRUE(mixer.idle());
    for (std::size_t i = 0; i < out.size(); ++i) {
        float want =
            (i < a.size() ? a[i] : 0) + (i >= offset && i - offset < b.size() ? b[i - offset] : 0);
        ASSERT_FLOAT_EQ(out[i], want) << i;
    }
}

}  // namespace
}  // namespace trundle
