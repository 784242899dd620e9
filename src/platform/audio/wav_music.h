#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/music_decoder.h"
#include "platform/audio/wav.h"

namespace vellumo {

// Background music from a WAV file held in memory, decoded without FFmpeg: the samples are
// read as sound buffers read them and resampled to the mixer's rate by linear
// interpolation, a piece at a time, so a long file is never converted whole.
class WavMusic final : public AudioFileDecoder {
public:
    // Null unless `bytes` are a WAV file the mixer plays (integer or float PCM).
    static std::unique_ptr<WavMusic> Open(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                          std::uint32_t rate);

    bool DecodeSome(std::vector<float>& out) override;

private:
    WavMusic() = default;

    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    WavData wav_;
    SampleEncoding encoding_ = SampleEncoding::kSigned16;
    std::size_t frame_bytes_ = 0;
    std::size_t sample_bytes_ = 0;
    std::size_t frames_ = 0;
    double step_ = 1.0;      // source frames per output frame
    double position_ = 0.0;  // in source frames
};

}  // namespace vellumo
