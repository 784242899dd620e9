/*
 * Opens a WAV file held in a shared byte buffer as background music and resamples it to the
 * mixer's rate by linear interpolation. Open checks the file, records the frame layout and the
 * source-to-output step, and DecodeSome then appends stereo pairs from position_ onward, at most
 * kFramesPerCall frames per call, until the source frames run out.
 */
#include "platform/audio/wav_music.h"

#include <algorithm>
#include <utility>

namespace vellumo {

namespace {

// Output frames appended per call: about 85 ms at 48 kHz, well within the ring.
constexpr std::size_t kFramesPerCall = 4096;

}  // namespace

std::unique_ptr<WavMusic> WavMusic::Open(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                         std::uint32_t rate) {
    if (!bytes || rate == 0)
        return nullptr;
    const auto wav = ParseWav(*bytes);
    if (!wav)
        return nullptr;
    const auto encoding = PlayableEncoding(wav->format);
    const std::size_t frame_bytes = FrameBytes(wav->format);
    if (!encoding || frame_bytes == 0)
        return nullptr;  // compressed: FFmpeg's
    auto music = std::unique_ptr<WavMusic>(new WavMusic());
    music->bytes_ = std::move(bytes);
    music->wav_ = *wav;
    music->encoding_ = *encoding;
    music->frame_bytes_ = frame_bytes;
    music->sample_bytes_ = music->frame_bytes_ / wav->format.channels;
    music->frames_ = wav->samples.size() / music->frame_bytes_;
    // For example, a 44100 Hz file played to a 48000 Hz mixer gives a step of 0.91875 source
    // frames for each output frame.
    music->step_ = static_cast<double>(wav->format.samples_per_sec) / rate;
    return music;
}

bool WavMusic::DecodeSome(std::vector<float>& out) {
    const auto side = [&](std::size_t frame, std::size_t channel) {
        const std::uint8_t* at = wav_.samples.data() + frame * frame_bytes_;
        // Mono goes to both sides; of more channels the first two play.
        if (channel == 1 && wav_.format.channels >= 2)
            at += sample_bytes_;
        return ReadSample(encoding_, at);
    };
    const auto length = static_cast<double>(frames_);
    for (std::size_t i = 0; i < kFramesPerCall && position_ < length; ++i) {
        const auto index = static_cast<std::size_t>(position_);
        const auto fraction = static_cast<float>(position_ - static_cast<double>(index));
        // Clamped so that the last frame is blended with itself instead of being read past the
        // end. frames_ is at least 1 here, because the loop runs only while position_ < frames_.
        const std::size_t next = std::min(index + 1, frames_ - 1);
        for (std::size_t channel = 0; channel < 2; ++channel) {
            const float a = side(index, channel);
            // Each output frame pushes two floats, left then right. For example, a position of
            // 2.25 gives a + (b - a) * 0.25, with a taken from frame 2 and b from frame 3.
            out.push_back(a + (side(next, channel) - a) * fraction);
        }
        position_ += step_;
    }
    // True while source frames remain, so the caller keeps asking for more.
    return position_ < length;
}

}  // namespace vellumo
