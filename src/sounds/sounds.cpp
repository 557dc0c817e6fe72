/*
 * Turns a table of short notes into mono float samples and plays them. SoundPlayer::play checks
 * the kind and volume, gets an output if it has none yet, and passes it the buffer from
 * renderEffect, which adds up the notes that renderNote makes from a waveform, a pitch glide and a
 * gain envelope. SampleMixer is the other end: an output adds finished buffers to it and draws
 * mixed blocks from it. Neither class locks, so callers on several threads must do so.
 */
#include "sounds/sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trundle {

namespace {

// The second note starts at 0.09 s, before the first ends at 0.1 s, so the two overlap briefly
// instead of leaving a gap.
constexpr Note PET[] = {
    {.freq = 620, .to = 880, .dur = 0.1, .vol = 0.25},
    {.freq = 880, .to = 1180, .dur = 0.13, .vol = 0.25, .at = 0.09},
};
constexpr Note GRAB[] = {
    {.freq = 360, .to = 220, .dur = 0.09, .type = Waveform::Triangle, .vol = 0.3},
};
constexpr Note LAND[] = {
    {.freq = 150, .to = 55, .dur = 0.16, .vol = 0.45},
};
constexpr Note BUBBLE[] = {
    {.freq = 760, .to = 900, .dur = 0.05, .type = Waveform::Square, .vol = 0.07},
};
constexpr Note REMIND[] = {
    {.freq = 660, .dur = 0.18},
    {.freq = 880, .dur = 0.18, .at = 0.18},
    {.freq = 1320, .dur = 0.32, .at = 0.36},
};

// Exponential ramp from a to b; valid because every gain and frequency here is positive.
double ramp(double a, double b, double fraction) {
    // Halfway from 620 to 880 this gives about 739, the geometric mean, not 750.
    return a * std::pow(b / a, fraction);
}

// One period of each waveform over phase [0, 1), all starting at the same point as the
// oscillators they stand for (sine and triangle at 0 rising, square high).
double wave(Waveform type, double phase) {
    switch (type) {
        case Waveform::Triangle:
            if (phase < 0.25) return 4 * phase;
            if (phase < 0.75) return 2 - 4 * phase;
            return 4 * phase - 4;
        case Waveform::Square:
            return phase < 0.5 ? 1.0 : -1.0;
        case Waveform::Sine:
            break;
    }
    return std::sin(2 * std::numbers::pi * phase);
}

std::size_t samplesFor(double seconds, int sampleRate) {
    // The clamp matters because a negative length cast to an unsigned type would become a huge
    // count.
    return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * sampleRate));
}

}  // namespace

const std::array<SoundEffect, 5> SOUNDS = {{
    {"pet", PET},
    {"grab", GRAB},
    {"land", LAND},
    {"bubble", BUBBLE},
    {"remind", REMIND},
}};

const std::vector<std::string>& soundKinds() {
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> k;
        for (const auto& s : SOUNDS) k.emplace_back(s.kind);
        return k;
    }();
    return kinds;
}

const SoundEffect* findSound(std::string_view kind) {
    for (const auto& s : SOUNDS)
        if (s.kind == kind) return &s;
    return nullptr;
}

double masterVolume(double volume) {
    // The finite test comes first because a clamp would let infinity through as full volume and
    // can't repair a NaN.
    return std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
}

double masterVolume(const Json& volume) {
    return isFiniteNumber(volume) ? masterVolume(volume.get<double>()) : 0.0;
}

double noteGain(const Note& note, double master, double t) {
    const double peak = std::max(note.vol * master, PEAK_FLOOR);
    if (t < 0 || t >= note.dur) return GAIN_FLOOR;
    if (t < ATTACK) return ramp(GAIN_FLOOR, peak, t / ATTACK);
    // Reached only when ATTACK <= t < dur, so the divisor is positive. With vol 0.25 and master
    // 0.5 the gain falls from 0.125 to GAIN_FLOOR.
    return ramp(peak, GAIN_FLOOR, (t - ATTACK) / (note.dur - ATTACK));
}

double noteFrequency(const Note& note, double t) {
    const double to = std::max(note.to.value_or(note.freq), GLIDE_FLOOR);
    if (!(note.freq > 0)) return note.freq;  // no ramp from a non-positive start: it holds
    if (t <= 0) return note.freq;
    if (t >= note.dur) return to;
    return ramp(note.freq, to, t / note.dur);
}

std::vector<float> renderNote(const Note& note, double master, int sampleRate) {
    std::vector<float> out(samplesFor(note.dur + STOP_MARGIN, sampleRate));
    // Accumulated phase keeps the waveform continuous while the pitch glides.
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        out[i] = static_cast<float>(wave(note.type, phase) * noteGain(note, master, t));
        // Phase counts cycles: 620 Hz at 48000 samples a second adds about 0.0129 per sample. The
        // floor below keeps it in the [0, 1) range that wave expects.
        phase += noteFrequency(note, t) / sampleRate;
        phase -= std::floor(phase);
    }
    return out;
}

std::vector<float> renderEffect(std::string_view kind, double master, int sampleRate) {
    std::vector<float> out;
    const SoundEffect* effect = findSound(kind);
    if (!effect) return out;
    for (const Note& note : effect->notes) {
        const std::vector<float> tone = renderNote(note, master, sampleRate);
        const std::size_t start = samplesFor(note.at, sampleRate);
        // Grows but never shrinks, so a note may end before an earlier one; new samples start at
        // zero, which leaves silence in gaps.
        if (out.size() < start + tone.size()) out.resize(start + tone.size());
        for (std::size_t i = 0; i < tone.size(); ++i) out[start + i] += tone[i];
    }
    return out;
}

void SampleMixer::add(std::vector<float> samples) {
    if (!samples.empty()) voices_.push_back({std::move(samples), 0});
}

void SampleMixer::mix(float* out, std::size_t count) {
    std::fill(out, out + count, 0.0f);
    for (Voice& v : voices_) {
        // The subtraction can't wrap, because finished voices are erased at the end of each mix. A
        // 12000-sample voice drawn in blocks of 960 lasts 13 calls, the last adding 480.
        const std::size_t n = std::min(count, v.samples.size() - v.pos);
        for (std::size_t i = 0; i < n; ++i) out[i] += v.samples[v.pos + i];
        v.pos += n;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.pos >= v.samples.size(); });
}

void SoundPlayer::play(std::string_view kind, const Json& volume) {
    play(kind, isFiniteNumber(volume) ? volume.get<double>() : 0.0);
}

void SoundPlayer::play(std::string_view kind, double volume) {
    try {
        const double master = masterVolume(volume);
        if (!findSound(kind) || master <= 0) return;
        // Asked for after the checks above, so a muted or unknown sound never creates an output. A
        // null result is not remembered as a failure: the next play tries again.
        if (!output_ && factory_) output_ = factory_();
        if (!output_) return;
        output_->play(renderEffect(kind, master, output_->sampleRate()));
    } catch (...) {
        // A sound effect never reports an error.
    }
}

}  // namespace trundle
