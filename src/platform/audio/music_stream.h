#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace vellumo {

// Decoded music on its way from a decoding thread to the mixer: a bounded ring of stereo float
// frames at the mixer's rate, written by one producer and read by the mixer's render call.
//
// Each file played is a generation. The controlling thread asks for a new generation (Begin),
// which silences whatever is still queued at once; the producer then resets the ring for that
// generation and fills it. When the producer has written a generation's last frame it marks
// the end; once the mixer has played that frame, one finished event is counted.
class MusicStream {
public:
    explicit MusicStream(std::size_t capacity_frames = 16384);

    // Controlling thread. Begin returns the generation that the producer is to fill; 0 is
    // never returned, so Begin also serves to stop (nothing will fill that generation).
    std::uint64_t Begin();
    void SetLevel(std::int32_t hundredths);
    std::int32_t Level() const { return level_.load(); }
    // Takes one counted finished event; false when there is none.
    bool TakeFinished();

    // Producer thread.
    void Reset(std::uint64_t generation);  // empties the ring for a new generation
    std::size_t FreeFrames() const;
    std::size_t Write(std::span<const float> interleaved);  // returns the frames taken
    void MarkEnded();

    // Mixer (render) thread: adds up to `frames` frames into `accumulator` at the level.
    void MixInto(float* accumulator, std::size_t frames);

private:
    std::size_t Available() const;

    std::vector<float> ring_;
    std::size_t capacity_;  // in frames, a power of two
    std::atomic<std::size_t> write_{0};
    std::atomic<std::size_t> read_{0};
    std::atomic<bool> ended_{false};

    std::mutex reset_mutex_;  // keeps a reset and a mix apart
    std::uint64_t generation_ = 0;
    bool reported_ = false;
    std::atomic<std::uint64_t> wanted_{0};
    std::atomic<std::uint64_t> next_generation_{0};
    std::atomic<std::int32_t> level_{0};
    std::atomic<float> gain_{1.0f};
    std::atomic<int> finished_{0};
};

}  // namespace vellumo
