#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/audio/mixer.h"

namespace vellumo {

// The process's sound output: an SDL audio device that pulls frames from our mixer. When no
// device can be opened (no sound card, a server, CI) the output says so once on stderr and
// runs a silent clock instead, which renders at the same pace and throws the frames away, so
// sounds still end and music still moves on; callers never need to check. A device that goes
// away while playing (unplugged, its sound server gone) is handled the same way, and a device
// is asked for again from time to time, so sound comes back when one does.
class AudioOutput {
public:
    struct Options {
        bool sound = true;           // false: sound off for this run (silent clock, no message)
        std::uint32_t rate = 48000;  // asked of the device; the device may choose another
        // How often a device is asked for while there is none.
        std::chrono::steady_clock::duration retry = std::chrono::seconds(5);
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

    // Once a frame: notices a device that went away (silent clock from then on, one line on
    // stderr) and, while there is none, asks for one again every `retry` (one line when it
    // is back). Cheap when nothing changes.
    void Poll(std::chrono::steady_clock::time_point now);

    // Fault injection for tests: the next Poll behaves as if the device had been unplugged.
    void InjectDeviceLoss();

private:
    class Sink;
    Mixer mixer_;
    std::unique_ptr<Sink> sink_;
};

}  // namespace vellumo
