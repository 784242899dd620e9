#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/mixer.h"

namespace vellumo {

// The process's sound output: an SDL audio device that pulls frames from our mixer. When no
// device can be opened (no sound card, a server, CI) the output says so once on stderr and
// runs a silent clock instead, which renders at the same pace and throws the frames away, so
// sounds still end and music still moves on; callers never need to check.
class AudioOutput {
public:
    struct Options {
        bool sound = true;           // false: sound off for this run (silent clock, no message)
        std::uint32_t rate = 48000;  // asked of the device; the device may choose another
    };

    AudioOutput();
    explicit AudioOutput(const Options& options);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // The mix that plays; its rate is the device's.
    Mixer& GetMixer() { return mixer_; }
    bool HasDevice() const;

    // Stops and restarts pulling frames (device loss and reset); state is kept.
    void Pause(bool paused);

private:
    class Sink;
    Mixer mixer_;
    std::unique_ptr<Sink> sink_;
};

}  // namespace vellumo
