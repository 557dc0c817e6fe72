// The program's audio output: the system's default device, opened on the first sound. Each
// system has its own device (audio_sink.cpp on Qt Multimedia, win/audio_waveout.cpp on Windows);
// both play the mix of every scheduled effect, so effects overlap freely.
#pragma once

#include "sounds/sounds.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace trundle {

// The default output device, or nullptr when the platform offers none (silence, no error).
std::unique_ptr<AudioOutput> createAudioOutput();

// Opens the device the first time something plays, so a silent session never opens one.
// Without a device a later sound tries again, at most once per AUDIO_RETRY_MS, so headphones
// plugged in or a sound server started later are heard.
class LazyAudioOutput final : public AudioOutput {
  public:
    static constexpr double AUDIO_RETRY_MS = 5000;
    using Opener = std::function<std::unique_ptr<AudioOutput>()>;
    using Clock = std::function<double()>;  // monotonic milliseconds

    // Defaults: createAudioOutput and a steady clock.
    explicit LazyAudioOutput(Opener open = {}, Clock clock = {});

    int sampleRate() const override;
    void play(std::vector<float> samples) override;

  private:
    AudioOutput* device() const;
    Opener open_;
    Clock clock_;
    mutable std::unique_ptr<AudioOutput> device_;
    mutable std::optional<double> triedAt_;
};

}  // namespace trundle
