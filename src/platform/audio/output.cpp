#include "platform/audio/output.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/alsa_messages.h"
#include "platform/log/warn.h"

namespace vellumo {
namespace {

constexpr int kDeviceFrames = 1024;  // about 21 ms at 48 kHz

// Said once per process, however many outputs fail.
void SayNoDeviceOnce(const char* reason) {
    WarnOnce("no audio device",
             std::string("no audio device (") + reason + "); playing without sound");
}

// Opens the default device at `rate` (0: whatever rate it prefers) and gives the rate it
// plays at, or 0 with *device 0 when none opens.
std::uint32_t OpenDeviceRate(std::uint32_t rate, SDL_AudioDeviceID* device, Mixer** mixer_slot,
                             SDL_AudioCallback callback, bool rate_may_change) {
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = callback;
    want.userdata = mixer_slot;
    SDL_AudioSpec have{};
    *device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  rate_may_change ? SDL_AUDIO_ALLOW_FREQUENCY_CHANGE : 0);
    if (*device == 0)
        return 0;
    return static_cast<std::uint32_t>(have.freq);
}

}  // namespace

// Where the mix goes: an SDL device, or a silent clock thread while there is none (none at
// start, or the device went away). One of the two renders at a time: the device is closed
// (which waits for its callback) before the clock starts, and the clock joined before a
// device opens again.
class AudioOutput::Sink {
public:
    explicit Sink(const Options& options) : retry_(options.retry) {
        if (!options.sound)
            return;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SayNoDeviceOnce(SDL_GetError());
            return;
        }
        sdl_initialised_ = true;
        rate_ = OpenDeviceRate(options.rate, &device_, &mixer_, &Sink::Callback, true);
        if (device_ == 0) {
            SayNoDeviceOnce(SDL_GetError());
            SilenceAlsaMessages();  // the tries to come say nothing until one works
        }
    }

    ~Sink() {
        if (device_ != 0)
            SDL_CloseAudioDevice(device_);
        if (sdl_initialised_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The device's rate, or 0 when there is none.
    std::uint32_t Rate() const { return rate_; }

    void Start(Mixer& mixer) {
        mixer_ = &mixer;
        if (device_ != 0) {
            SDL_PauseAudioDevice(device_, paused_.load() ? 1 : 0);
            return;
        }
        StartClock();
    }

    void Stop() {
        if (device_ != 0)
            SDL_CloseAudioDevice(device_);
        device_ = 0;
        StopClock();
    }

    void Pause(bool paused) {
        if (device_ != 0)
            SDL_PauseAudioDevice(device_, paused ? 1 : 0);
        paused_.store(paused);
    }

    bool HasDevice() const { return device_ != 0; }

    // A device that went away is closed and the silent clock takes over; while there is
    // none, one is asked for again every `retry_`, at the mixer's rate.
    void Poll(std::chrono::steady_clock::time_point now) {
        if (!sdl_initialised_ || mixer_ == nullptr)
            return;
        if (device_ != 0) {
            if (!lost_injected_ && SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED)
                return;
            lost_injected_ = false;
            SDL_CloseAudioDevice(device_);
            device_ = 0;
            StartClock();
            next_try_ = now + retry_;
            Warn("the audio device went away; playing on without sound until one returns");
            SilenceAlsaMessages();
            return;
        }
        if (now < next_try_)
            return;
        next_try_ = now + retry_;
        StopClock();
        // The mixer keeps its rate; SDL converts if the new device wants another.
        OpenDeviceRate(mixer_->Rate(), &device_, &mixer_, &Sink::Callback, false);
        if (device_ == 0) {
            StartClock();
            return;
        }
        SDL_PauseAudioDevice(device_, paused_.load() ? 1 : 0);
        Warn("an audio device is back; sound resumes");
    }

    void InjectDeviceLoss() { lost_injected_ = device_ != 0; }

private:
    static void Callback(void* userdata, Uint8* stream, int length) {
        Mixer* mixer = *static_cast<Mixer**>(userdata);
        auto* samples = reinterpret_cast<std::int16_t*>(stream);
        mixer->Render({samples, static_cast<std::size_t>(length) / sizeof(std::int16_t)});
    }

    void StartClock() {
        if (!clock_.joinable())
            clock_ = std::jthread([this](std::stop_token stop) { RunSilentClock(stop); });
    }

    void StopClock() {
        if (clock_.joinable()) {
            clock_.request_stop();
            clock_.join();
        }
    }

    // Renders at real-time pace into a scratch buffer, so that without a device sounds still
    // run their course and music still reaches its end.
    void RunSilentClock(std::stop_token stop) {
        using Clock = std::chrono::steady_clock;
        constexpr auto kTick = std::chrono::milliseconds(20);
        const std::size_t frames = mixer_->Rate() / 50;
        std::vector<std::int16_t> scratch(frames * 2);
        auto next = Clock::now();
        while (!stop.stop_requested()) {
            if (!paused_.load())
                mixer_->Render(scratch);
            next += kTick;
            std::this_thread::sleep_until(next);
        }
    }

    bool sdl_initialised_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::uint32_t rate_ = 0;
    Mixer* mixer_ = nullptr;
    std::atomic<bool> paused_{false};
    bool lost_injected_ = false;
    std::chrono::steady_clock::duration retry_;
    std::chrono::steady_clock::time_point next_try_{};
    std::jthread clock_;
};

AudioOutput::AudioOutput() : AudioOutput(Options{}) {}

AudioOutput::AudioOutput(const Options& options) : sink_(std::make_unique<Sink>(options)) {
    // The device decides the rate, so the mixer is made after the device is open; the
    // callback reads the mixer through the sink and runs only after Start.
    mixer_ = Mixer(sink_->Rate() != 0 ? sink_->Rate() : options.rate);
    sink_->Start(mixer_);
}

AudioOutput::~AudioOutput() {
    sink_->Stop();
}

bool AudioOutput::HasDevice() const {
    return sink_->HasDevice();
}

void AudioOutput::Pause(bool paused) {
    sink_->Pause(paused);
}

void AudioOutput::Poll(std::chrono::steady_clock::time_point now) {
    sink_->Poll(now);
}

void AudioOutput::InjectDeviceLoss() {
    sink_->InjectDeviceLoss();
}

}  // namespace vellumo
