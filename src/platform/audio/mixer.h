#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/audio/music_stream.h"
#include "platform/audio/wav.h"

namespace vellumo {

namespace detail {
struct MixerState;
struct Voice;
}  // namespace detail

struct SoundStatus {
    bool playing = false;
    bool looping = false;
};

// One sound effect: PCM samples kept in the mixer with their own rate, a volume and a pan in
// hundredths of a decibel, and a play state. Sound items share one buffer between an item and
// its copies through shared_ptr. A buffer whose format cannot be played holds no samples and
// stays silent; every call on it still works.
class SoundBuffer {
public:
    SoundBuffer(std::shared_ptr<detail::MixerState> mixer, std::shared_ptr<detail::Voice> voice);
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    void SetVolume(std::int32_t hundredths);  // 0 as recorded .. -10000 silent
    void SetPan(std::int32_t pan);            // -10000 left .. 0 centre .. 10000 right
    std::int32_t Volume() const;
    std::int32_t Pan() const;

    // Plays from the current position, once (stopping at the end and going back to the
    // start) or looping until stopped.
    void Play(bool looping);
    void Stop();
    void Rewind();  // back to the first sample, playing or not
    SoundStatus Status() const;

    std::uint32_t FrameCount() const;  // sample frames at the buffer's own rate

private:
    std::shared_ptr<detail::MixerState> mixer_;
    std::shared_ptr<detail::Voice> voice_;
};

// Our own small mixer: every sound buffer and music stream attached to it, scaled and added
// into stereo 16-bit frames at the output rate. The frame loop creates and controls buffers;
// the audio thread calls Render. Copies of a Mixer are handles to the same mix.
class Mixer {
public:
    explicit Mixer(std::uint32_t output_rate = 48000);

    std::uint32_t Rate() const;

    // A buffer for a WAV's format and sample bytes (copied, converted to the mixer's layout).
    std::shared_ptr<SoundBuffer> CreateBuffer(const WaveFormat& format,
                                              std::span<const std::uint8_t> samples);
    // Parses a WAV file in memory and makes its buffer; bytes that are not a playable WAV give
    // a silent buffer.
    std::shared_ptr<SoundBuffer> CreateBufferFromWav(std::span<const std::uint8_t> wav_file);

    // The master level over all sound buffers (not the music, which has its own level).
    void SetMasterLevel(std::int32_t hundredths);
    std::int32_t MasterLevel() const;

    void Attach(std::shared_ptr<MusicStream> stream);
    void Detach(const std::shared_ptr<MusicStream>& stream);

    // Fills interleaved left/right frames with the mix. The per-frame calls (Play, Stop,
    // Rewind, Status, levels and pans) are lock-free and never make it wait; only making or
    // letting go of a buffer and attaching or detaching a stream share a lock with it.
    void Render(std::span<std::int16_t> interleaved);

    // How often Render found that lock taken and had to wait: 0 in a steady scene.
    std::uint64_t RenderWaits() const;

private:
    std::shared_ptr<detail::MixerState> state_;
};

}  // namespace vellumo
