// Synthesised sound effects: one to three short tones with a pitch glide and an exponential
// envelope, rendered into samples and handed to the window's audio output.
#pragma once

#include "core/audio.h"
#include "core/json.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trundle {

enum class Waveform { Sine, Triangle, Square };

struct Note {
    double freq = 0;           // Hz at the start
    std::optional<double> to;  // Hz at the end of the glide; absent: freq
    double dur = 0.12;         // seconds
    Waveform type = Waveform::Sine;
    double vol = 0.25;  // peak level before the master volume
    double at = 0;      // seconds after the effect starts
};

struct SoundEffect {
    std::string_view kind;
    std::span<const Note> notes;
};

// Envelope and timing constants of every tone.
inline constexpr double GAIN_FLOOR = 0.0001;  // gain at the start and end of a tone
inline constexpr double PEAK_FLOOR = 0.0002;  // smallest peak gain
inline constexpr double ATTACK = 0.015;       // seconds to the peak
inline constexpr double STOP_MARGIN = 0.03;   // oscillator runs this long after `dur`
inline constexpr double GLIDE_FLOOR = 1.0;    // lowest glide target, Hz

extern const std::array<SoundEffect, 5> SOUNDS;

// Kind names in table order.
const std::vector<std::string>& soundKinds();
const SoundEffect* findSound(std::string_view kind);

// Master volume from a setting: a finite number clamped to [0, 1], anything else 0.
double masterVolume(double volume);
double masterVolume(const Json& volume);

// Gain and frequency of a note `t` seconds after it starts.
double noteGain(const Note& note, double master, double t);
double noteFrequency(const Note& note, double t);

// One tone, `dur` + STOP_MARGIN long, mono samples at `sampleRate`.
std::vector<float> renderNote(const Note& note, double master, int sampleRate);
// All notes of an effect mixed at their `at` offsets; empty for an unknown kind.
std::vector<float> renderEffect(std::string_view kind, double master, int sampleRate);

// Sums any number of overlapping sample buffers, each starting where the mix stands when
// it is added.
class SampleMixer {
  public:
    void add(std::vector<float> samples);
    // Writes the next `count` mixed samples (silence where nothing plays).
    void mix(float* out, std::size_t count);
    bool idle() const { return voices_.empty(); }

  private:
    struct Voice {
        std::vector<float> samples;
        std::size_t pos = 0;
    };
    std::vector<Voice> voices_;
};

// A window's sound player: creates the output the first time it has something to play.
class SoundPlayer {
  public:
    using OutputFactory = std::function<AudioOutput*()>;
    explicit SoundPlayer(OutputFactory factory) : factory_(std::move(factory)) {}

    // Returns at once; never reports an error.
    void play(std::string_view kind, double volume = 0.5);
    void play(std::string_view kind, const Json& volume);

  private:
    OutputFactory factory_;
    AudioOutput* output_ = nullptr;
};

}  // namespace trundle
