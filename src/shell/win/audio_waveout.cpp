// Audio on Windows through waveOut: the Qt for Windows we build has no Qt Multimedia. A worker
// thread mixes every scheduled effect into a few short 16-bit buffers queued on the default
// device, and stops queueing once nothing plays (the open device then stays silent).
#include "shell/audio_output.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace trundle {

namespace {

constexpr int RATE = 48000;
constexpr std::size_t BUFFER_FRAMES = RATE / 50;  // 20 ms: a new effect starts within ~60 ms
constexpr std::size_t BUFFERS = 3;

class WaveOutOutput final : public AudioOutput {
  public:
    static std::unique_ptr<AudioOutput> open() {
        auto out = std::unique_ptr<WaveOutOutput>(new WaveOutOutput);
        if (!out->done_) return nullptr;
        WAVEFORMATEX fmt = {};
        fmt.wFormatTag = WAVE_FORMAT_PCM;
        fmt.nChannels = 1;
        fmt.nSamplesPerSec = RATE;
        fmt.wBitsPerSample = 16;
        fmt.nBlockAlign = 2;
        fmt.nAvgBytesPerSec = RATE * 2;
        if (waveOutOpen(&out->device_, WAVE_MAPPER, &fmt, reinterpret_cast<DWORD_PTR>(out->done_),
                        0, CALLBACK_EVENT) != MMSYSERR_NOERROR) {
            out->device_ = nullptr;
            return nullptr;
        }
        for (std::size_t i = 0; i < BUFFERS; ++i) {
            WAVEHDR& h = out->headers_[i];
            h.lpData = reinterpret_cast<LPSTR>(out->pcm_[i].data());
            h.dwBufferLength = static_cast<DWORD>(BUFFER_FRAMES * sizeof(short));
            waveOutPrepareHeader(out->device_, &h, sizeof h);
            h.dwFlags |= WHDR_DONE;  // free for the first fill
        }
        out->worker_ = std::thread([p = out.get()] { p->run(); });
        return out;
    }

    ~WaveOutOutput() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (done_) SetEvent(done_);
        if (worker_.joinable()) worker_.join();
        if (device_) {
            waveOutReset(device_);  // hands every queued buffer back
            for (auto& h : headers_) waveOutUnprepareHeader(device_, &h, sizeof h);
            waveOutClose(device_);
        }
        if (done_) CloseHandle(done_);
    }

    int sampleRate() const override { return RATE; }

    void play(std::vector<float> samples) override {
        {
            std::lock_guard lock(mutex_);
            mixer_.add(std::move(samples));
        }
        wake_.notify_all();
    }

  private:
    WaveOutOutput() : done_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

    bool allDone() const {
        return std::all_of(headers_.begin(), headers_.end(),
                           [](const WAVEHDR& h) { return (h.dwFlags & WHDR_DONE) != 0; });
    }

    void run() {
        std::array<float, BUFFER_FRAMES> mix;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                // Sleep while nothing plays and every buffer has come back.
                wake_.wait(lock, [&] { return stopping_ || !mixer_.idle() || !allDone(); });
                if (stopping_) return;
            }
            bool queued = false;
            for (std::size_t i = 0; i < BUFFERS; ++i) {
                WAVEHDR& h = headers_[i];
                if (!(h.dwFlags & WHDR_DONE)) continue;
                {
                    std::lock_guard lock(mutex_);
                    if (mixer_.idle()) break;
                    mixer_.mix(mix.data(), mix.size());
                }
                for (std::size_t k = 0; k < BUFFER_FRAMES; ++k) {
                    float v = std::clamp(mix[k], -1.0f, 1.0f);
                    pcm_[i][k] = static_cast<short>(std::lround(v * 32767.0f));
                }
                h.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
                if (waveOutWrite(device_, &h, sizeof h) != MMSYSERR_NOERROR) {
                    h.dwFlags |= WHDR_DONE;  // the device is gone: drop the sound
                    std::lock_guard lock(mutex_);
                    mixer_ = SampleMixer();
                    break;
                }
                queued = true;
            }
            // Wait for the device to hand a buffer back (or for the destructor).
            if (queued || !allDone()) WaitForSingleObject(done_, 100);
        }
    }

    HANDLE done_ = nullptr;  // signalled by the device whenever it finishes a buffer
    HWAVEOUT device_ = nullptr;
    std::array<WAVEHDR, BUFFERS> headers_{};
    std::array<std::array<short, BUFFER_FRAMES>, BUFFERS> pcm_{};
    std::mutex mutex_;
    std::condition_variable wake_;
    SampleMixer mixer_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace

std::unique_ptr<AudioOutput> createAudioOutput() {
    return WaveOutOutput::open();
}

}  // namespace trundle
