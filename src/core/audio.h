// The sound output a role plays its synthesised effects on. The Qt shell implements it on
// the default device; tests record what was played.
#pragma once

#include <vector>

namespace trundle {

// A sink for rendered mono samples at the output's rate; absent device = silence.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual int sampleRate() const = 0;
    // Mixes `samples` into the output starting now; resumes a suspended output.
    virtual void play(std::vector<float> samples) = 0;
};

}  // namespace trundle
