/*
 * Carries decoded stereo frames from one producer thread to the mixer's render call. The ring is
 * indexed by two counters that only grow and are masked by the power-of-two capacity. Begin raises
 * the wanted generation, Reset on the producer empties the ring and adopts that generation, and
 * MixInto plays only while the two agree.
 */
#include "platform/audio/music_stream.h"

#include <algorithm>
#include <bit>

#include "platform/audio/levels.h"

namespace vellumo {

MusicStream::MusicStream(std::size_t capacity_frames)
    : capacity_(std::bit_ceil(std::max<std::size_t>(capacity_frames, 64))) {
    ring_.assign(capacity_ * 2, 0.0f);
}

std::uint64_t MusicStream::Begin() {
    // The pre-increment makes the first generation 1, which keeps 0 free to mean that nothing
    // plays.
    const std::uint64_t generation = ++next_generation_;
    wanted_.store(generation);
    return generation;
}

void MusicStream::SetLevel(std::int32_t hundredths) {
    level_.store(hundredths);
    gain_.store(GainFromHundredths(hundredths));
}

bool MusicStream::TakeFinished() {
    int pending = finished_.load();
    // A failed exchange reloads pending, so two takers can never both claim the same event.
    while (pending > 0) {
        if (finished_.compare_exchange_weak(pending, pending - 1))
            return true;
    }
    return false;
}

void MusicStream::Reset(std::uint64_t generation) {
    const std::lock_guard lock(reset_mutex_);
    write_.store(0);
    read_.store(0);
    ended_.store(false);
    reported_ = false;
    generation_ = generation;
}

// The subtraction is unsigned, so it stays correct even after the counters wrap.
std::size_t MusicStream::Available() const {
    return write_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
}

std::size_t MusicStream::FreeFrames() const {
    return capacity_ - Available();
}

std::size_t MusicStream::Write(std::span<const float> interleaved) {
    // Takes whole frames only, up to the free space: 10 floats with 3 frames free take 3 frames.
    const std::size_t frames = std::min(interleaved.size() / 2, FreeFrames());
    const std::size_t start = write_.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t slot = (start + i) & (capacity_ - 1);
        ring_[slot * 2] = interleaved[i * 2];
        ring_[slot * 2 + 1] = interleaved[i * 2 + 1];
    }
    write_.store(start + frames, std::memory_order_release);
    return frames;
}

void MusicStream::MarkEnded() {
    ended_.store(true, std::memory_order_release);
}

void MusicStream::MixInto(float* accumulator, std::size_t frames) {
    const std::lock_guard lock(reset_mutex_);
    // A generation of 0 means no Reset has happened yet. A mismatch means Begin asked for a newer
    // file, so the queued frames stay silent.
    if (generation_ == 0 || generation_ != wanted_.load())
        return;
    const float gain = gain_.load();
    const std::size_t start = read_.load(std::memory_order_relaxed);
    const std::size_t count = std::min(frames, Available());
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t slot = (start + i) & (capacity_ - 1);
        accumulator[i * 2] += ring_[slot * 2] * gain;
        accumulator[i * 2 + 1] += ring_[slot * 2 + 1] * gain;
    }
    read_.store(start + count, std::memory_order_release);
    if (count < frames && !reported_) {
        // The end mark is stored after the last frame, so once it is seen an empty ring
        // means that every frame of the file has been played.
        if (ended_.load(std::memory_order_acquire) && Available() == 0) {
            reported_ = true;
            ++finished_;
        }
    }
}

}  // namespace vellumo
