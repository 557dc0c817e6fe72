// The default device through a QAudioSink that pulls the mix of every scheduled effect.
#pragma once

#include "shell/audio_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QIODevice>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace trundle {

// What the sink pulls: the running mix, converted to the device's format. After a grace
// period of pure silence it asks (once per idle spell) for the sink to be stopped.
class MixingDevice final : public QIODevice {
  public:
    MixingDevice(const QAudioFormat& format, std::function<void()> onIdle);

    void add(std::vector<float> samples);
    // Nothing playing and enough silence fed that stopping loses no sound.
    bool idle() const;
    // Called once the idle request has been handled, so a later spell asks again.
    void idleHandled() { idlePosted_ = false; }

    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QAudioFormat format_;
    std::function<void()> onIdle_;
    mutable std::mutex mutex_;  // the sink may pull from its own thread
    SampleMixer mixer_;
    qint64 silentFrames_ = 0;
    std::atomic<bool> idlePosted_ = false;
    std::vector<float> buffer_;
};

// The format to ask of a device: mono float or 16-bit at 48 kHz, else what it prefers.
QAudioFormat chooseAudioFormat(const QAudioDevice& device);

}  // namespace trundle
