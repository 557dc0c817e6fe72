/*
 * Plays effects through a Qt sink that pulls its data. play() hands samples to the MixingDevice
 * and wakes the sink; the sink then calls readData, which mixes a block and converts it to the
 * device's format. Once enough silence has been fed, readData posts an idle request, and
 * stopIfIdle stops the sink until the next play(). The mixer and the silence count are shared
 * between the adding and the pulling side, so both are touched under the mutex.
 */
#include "shell/audio_sink.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>
#include <QMetaObject>

#include <algorithm>
#include <cstring>

namespace trundle {

namespace {

constexpr int PREFERRED_RATE = 48000;
// Silence fed before stopping: longer than any device buffer, so stopping (which drops what
// is buffered) never cuts the end of an effect.
constexpr double IDLE_GRACE_SECONDS = 0.5;
constexpr double LATENCY_SECONDS = 0.05;

template <typename T>
void put(char* out, T value) {
    // Copied bytewise because the output position need not be aligned for T.
    std::memcpy(out, &value, sizeof value);
}

void writeSample(char* out, QAudioFormat::SampleFormat format, float v) {
    // A value beyond ±1 would overflow the integer formats below.
    v = std::clamp(v, -1.0f, 1.0f);
    switch (format) {
        case QAudioFormat::Float:
            put(out, v);
            break;
        case QAudioFormat::Int16:
            put(out, static_cast<qint16>(std::lround(v * 32767.0f)));
            break;
        case QAudioFormat::Int32:
            // Computed in double: a float would round 2147483647 up to 2147483648, which does not
            // fit at full volume.
            put(out, static_cast<qint32>(std::llround(static_cast<double>(v) * 2147483647.0)));
            break;
        case QAudioFormat::UInt8:
            // Unsigned samples are centred on 128: -1 gives 1, 0 gives 128 and 1 gives 255.
            put(out, static_cast<quint8>(std::lround(128.0f + v * 127.0f)));
            break;
        default:
            break;
    }
}

class QtAudioOutput final : public AudioOutput {
  public:
    QtAudioOutput(const QAudioDevice& device, const QAudioFormat& format)
        : format_(format),
          device_(format,
                  [this] {
                      // Posted to the sink's thread; dropped if the sink is gone by then.
                      QMetaObject::invokeMethod(
                          sink_.get(), [this] { stopIfIdle(); }, Qt::QueuedConnection);
                  }),
          sink_(std::make_unique<QAudioSink>(device, format)) {
        // For mono float at 48 kHz this is 4 * 48000 * 0.05 = 9600 bytes. A larger buffer would
        // delay new effects.
        sink_->setBufferSize(
            static_cast<qsizetype>(format.bytesPerFrame() * format.sampleRate() * LATENCY_SECONDS));
        // Unbuffered: QIODevice read-ahead would delay newly added effects.
        device_.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~QtAudioOutput() override { sink_->stop(); }

    int sampleRate() const override { return format_.sampleRate(); }

    void play(std::vector<float> samples) override {
        // Added before the sink is woken, so its first pull already finds the effect.
        device_.add(std::move(samples));
        switch (sink_->state()) {
            case QAudio::SuspendedState:
                sink_->resume();
                break;
            case QAudio::StoppedState:
                sink_->start(&device_);
                break;
            default:
                break;
        }
    }

  private:
    void stopIfIdle() {
        // Checked again because a new effect may have arrived since the request was posted. The
        // flag is cleared either way, or no later silence could ask again.
        if (device_.idle()) sink_->stop();
        device_.idleHandled();
    }

    QAudioFormat format_;
    MixingDevice device_;
    std::unique_ptr<QAudioSink> sink_;  // declared last: stops pulling before the device goes
};

}  // namespace

MixingDevice::MixingDevice(const QAudioFormat& format, std::function<void()> onIdle)
    : format_(format), onIdle_(std::move(onIdle)) {}

void MixingDevice::add(std::vector<float> samples) {
    std::lock_guard lock(mutex_);
    mixer_.add(std::move(samples));
    // A new effect restarts the grace period, even if it arrives partway through one.
    silentFrames_ = 0;
}

bool MixingDevice::idle() const {
    std::lock_guard lock(mutex_);
    // At 48 kHz the grace period is 24000 frames.
    return mixer_.idle() && silentFrames_ >= format_.sampleRate() * IDLE_GRACE_SECONDS;
}

qint64 MixingDevice::readData(char* data, qint64 maxSize) {
    const int frameBytes = format_.bytesPerFrame();
    if (frameBytes <= 0) return 0;
    // Whole frames only: room for 10 bytes with 4-byte frames gives 2 frames, and 8 is returned.
    const auto frames = static_cast<std::size_t>(maxSize / frameBytes);
    buffer_.resize(frames);
    {
        std::lock_guard lock(mutex_);
        mixer_.mix(buffer_.data(), frames);
        if (mixer_.idle()) silentFrames_ += static_cast<qint64>(frames);
    }
    const int sampleBytes = format_.bytesPerSample();
    const int channels = format_.channelCount();
    char* out = data;
    // The mix is mono, so each value is repeated on every channel.
    for (float v : buffer_) {
        for (int c = 0; c < channels; ++c, out += sampleBytes)
            writeSample(out, format_.sampleFormat(), v);
    }
    // Must stay outside the locked block above, since idle() takes the same non-recursive mutex.
    // The exchange lets one request through until idleHandled() resets the flag.
    if (idle() && !idlePosted_.exchange(true) && onIdle_) onIdle_();
    return static_cast<qint64>(frames) * frameBytes;
}

QAudioFormat chooseAudioFormat(const QAudioDevice& device) {
    QAudioFormat format;
    format.setSampleRate(PREFERRED_RATE);
    format.setChannelCount(1);
    for (auto sampleFormat : {QAudioFormat::Float, QAudioFormat::Int16}) {
        format.setSampleFormat(sampleFormat);
        if (device.isFormatSupported(format)) return format;
    }
    // May differ in rate and channel count, which is why sampleRate() reports the chosen format
    // and not the preferred constant.
    return device.preferredFormat();
}

std::unique_ptr<AudioOutput> createAudioOutput() {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return nullptr;
    const QAudioFormat format = chooseAudioFormat(device);
    if (!format.isValid()) return nullptr;
    return std::make_unique<QtAudioOutput>(device, format);
}

}  // namespace trundle
