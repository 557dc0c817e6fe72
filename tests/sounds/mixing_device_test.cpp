/*
 * Reads a MixingDevice by hand, as an audio backend would, and compares the decoded frames with
 * effects rendered separately. Each read moves the mix forward, so the number of frames pulled
 * before an add decides where that effect starts. The same counting of frames stands in for time
 * in the silence test, so no real clock or sound card is involved there. Only the factory test
 * looks at the machine's own audio output.
 */
#include "sounds/sounds.h"
#include "shell/audio_sink.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QMediaDevices>

#include <cmath>
#include <cstring>

namespace trundle {
namespace {

QAudioFormat formatOf(QAudioFormat::SampleFormat sampleFormat, int channels) {
    QAudioFormat f;
    f.setSampleRate(48000);
    f.setChannelCount(channels);
    f.setSampleFormat(sampleFormat);
    return f;
}

// Reads `frames` frames and returns each frame's first channel as a float, checking that
// every channel carries the same sample.
std::vector<float> pull(MixingDevice& device, const QAudioFormat& f, std::size_t frames) {
    // The full byte count is expected even past the end of the effects, where the device has to
    // supply silence.
    const QByteArray bytes = device.read(static_cast<qint64>(frames) * f.bytesPerFrame());
    EXPECT_EQ(bytes.size(), static_cast<qsizetype>(frames) * f.bytesPerFrame());
    std::vector<float> out;
    for (qsizetype at = 0; at + f.bytesPerFrame() <= bytes.size(); at += f.bytesPerFrame()) {
        const QByteArray first = bytes.mid(at, f.bytesPerSample());
        for (int c = 1; c < f.channelCount(); ++c)
            EXPECT_EQ(bytes.mid(at + c * f.bytesPerSample(), f.bytesPerSample()), first);
        out.push_back(f.normalizedSampleValue(first.constData()));
    }
    return out;
}

TEST(MixingDevice, DeliversTheMixOfOverlappingEffectsInTheDeviceFormat) {
    struct Case {
        QAudioFormat::SampleFormat format;
        int channels;
        float tolerance;
    };
    // Integer formats round each sample, so 16-bit output may be off by one step of 1/32767, while
    // float output must match almost exactly.
    const Case cases[] = {
        {QAudioFormat::Float, 1, 0},
        {QAudioFormat::Int16, 1, 1.0f / 32767},
        {QAudioFormat::Int16, 2, 1.0f / 32767},
        {QAudioFormat::Int32, 2, 1e-6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " x" << c.channels);
        const QAudioFormat f = formatOf(c.format, c.channels);
        MixingDevice device(f, [] {});
        // Without Unbuffered, QIODevice could read ahead, and the second effect would then land
        // later than the 3000 frames asked for.
        ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        const std::vector<float> a = renderEffect("remind", 1.0, f.sampleRate());
        const std::vector<float> b = renderEffect("land", 1.0, f.sampleRate());
        const std::size_t offset = 3000;
        device.add(a);
        std::vector<float> heard = pull(device, f, offset);
        device.add(b);
        // Brings the total to 3000 + a.size() frames, so the stretch after `a` ends is checked
        // too.
        const std::vector<float> rest = pull(device, f, a.size());
        heard.insert(heard.end(), rest.begin(), rest.end());
        for (std::size_t i = 0; i < heard.size(); ++i) {
            const float want = (i < a.size() ? a[i] : 0.0f) +
                               (i >= offset && i - offset < b.size() ? b[i - offset] : 0.0f);
            ASSERT_NEAR(heard[i], want, c.tolerance + 1e-7f) << i;
        }
    }
}

TEST(MixingDevice, AsksOnceToStopAfterHalfASecondOfSilence) {
    const QAudioFormat f = formatOf(QAudioFormat::Float, 1);
    int asked = 0;
    MixingDevice device(f, [&] { ++asked; });
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    const std::vector<float> tone = renderEffect("bubble", 1.0, f.sampleRate());
    device.add(tone);
    // A quarter second of silence after the tone, 12000 frames at 48 kHz, is too short to count as
    // idle. The next 12000 make up the half second.
    pull(device, f, tone.size() + f.sampleRate() / 4);
    EXPECT_FALSE(device.idle());
    EXPECT_EQ(asked, 0);
    pull(device, f, f.sampleRate() / 4);
    EXPECT_TRUE(device.idle());
    // Further silence in the same spell must not ask again.
    pull(device, f, 1000);
    EXPECT_EQ(asked, 1);
    device.idleHandled();
    device.add(tone);  // a new effect ends the idle spell
    EXPECT_FALSE(device.idle());
    pull(device, f, tone.size() + f.sampleRate() / 2);
    EXPECT_EQ(asked, 2);
}

TEST(AudioOutputFactory, GivesNothingExactlyWhenThereIsNoDevice) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    const std::unique_ptr<AudioOutput> out = createAudioOutput();
    // Holds on machines with and without sound, since both sides are worked out on the spot.
    EXPECT_EQ(out == nullptr, QMediaDevices::defaultAudioOutput().isNull());
    if (out) {
        EXPECT_GT(out->sampleRate(), 0);
    }
}

}  // namespace
}  // namespace trundle
