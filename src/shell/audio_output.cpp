/*
 * Stands in front of the real output device and opens it on first use, be that a sound or a
 * question for the sample rate. Samples played without a device are dropped.
 */
#include "shell/audio_output.h"

#include <chrono>

namespace trundle {

LazyAudioOutput::LazyAudioOutput(Opener open, Clock clock)
    : open_(open ? std::move(open) : Opener(createAudioOutput)), clock_(std::move(clock)) {
    if (!clock_) {
        clock_ = [] {
            using namespace std::chrono;
            return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
        };
    }
}

AudioOutput* LazyAudioOutput::device() const {
    if (device_) return device_.get();
    double now = clock_();
    // After a failed try at 1000 ms, calls before 6000 ms give up without opening anything.
    if (triedAt_ && now - *triedAt_ < AUDIO_RETRY_MS) return nullptr;
    triedAt_ = now;
    device_ = open_();
    return device_.get();
}

int LazyAudioOutput::sampleRate() const {
    AudioOutput* d = device();
    return d ? d->sampleRate() : 48000;
}

void LazyAudioOutput::play(std::vector<float> samples) {
    if (AudioOutput* d = device()) d->play(std::move(samples));
}

}  // namespace trundle
