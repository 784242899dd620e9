#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vellumo {

inline constexpr std::uint16_t kWaveFormatPcm = 1;
inline constexpr std::uint16_t kWaveFormatIeeeFloat = 3;
inline constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;

// The wave format of a WAV file's "fmt " chunk, field by field, the whole chunk read.
struct WaveFormat {
    std::uint16_t format_tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samples_per_sec = 0;
    std::uint32_t avg_bytes_per_sec = 0;
    std::uint16_t block_align = 0;
    std::uint16_t bits_per_sample = 0;
    std::uint16_t extra_size = 0;  // 0 when the chunk holds only the 16 basic bytes
    // The extensible format's own fields: the bits that carry sound within each sample, the
    // speakers, and the real encoding. Its sub-format GUID names a plain format tag in its
    // first two bytes when the rest is the standard audio suffix; `sub_format` is that tag,
    // and 0 when the GUID is anything else or missing.
    std::uint16_t valid_bits_per_sample = 0;
    std::uint32_t channel_mask = 0;
    std::uint16_t sub_format = 0;
};

// A WAV file read in place: its format and its sample bytes, a view into the parsed memory.
struct WavData {
    WaveFormat format;
    std::span<const std::uint8_t> samples;
};

// Reads a RIFF "WAVE" file from memory: the first "fmt " and the first "data" chunk. Every
// size is bounded by the bytes actually present: a chunk that claims more than is left is cut
// at the end of the bytes, a RIFF size larger than the file is ignored. A "fmt " chunk of 16
// bytes is read as 16 bytes (no extra size); one shorter than 16 is unusable. Bytes that are
// not a RIFF "WAVE" file, or lack either chunk, give nothing.
std::optional<WavData> ParseWav(std::span<const std::uint8_t> bytes);

// How the mixer reads one sample.
enum class SampleEncoding {
    kUnsigned8,  // 8 bits and fewer: unsigned, 128 is silence
    kSigned16,   // 9 to 16 bits in two bytes
    kSigned24,   // 17 to 24 bits in three bytes
    kSigned32,   // 25 to 32 bits in four bytes
    kFloat32,
    kFloat64,
};

// The encoding of a format the mixer plays: integer PCM of up to 32 bits and IEEE float of
// 32 or 64 bits, plain or extensible, with 1 to kMaxWavChannels channels (beyond two, the
// first two, front left and right, play) and a rate from 1 Hz to 384 kHz. Integer samples
// narrower than their bytes sit in the high bits, as the format has them. nullopt for
// compressed formats and for fields no recording has.
std::optional<SampleEncoding> PlayableEncoding(const WaveFormat& format);
inline constexpr std::uint16_t kMaxWavChannels = 32;

inline bool IsPlayablePcm(const WaveFormat& format) {
    return PlayableEncoding(format).has_value();
}

// Why the mixer cannot play this format, in words for a user ("it is compressed (IMA ADPCM,
// format 0x0011)"); empty when it can.
std::string WhyNotPlayable(const WaveFormat& format);

// One sample as -1..1. Integer samples are scaled by their full range, so a narrower
// recording in the high bits of wider bytes keeps its level; float samples beyond full
// scale are cut as an integer recording would be, and a NaN is silence.
float ReadSample(SampleEncoding encoding, const std::uint8_t* p);

// The bytes of one sample frame: the block alignment, unless it is too small for the
// channels' samples (a damaged header), then the size they take. 0 when nothing plays.
std::size_t FrameBytes(const WaveFormat& format);

// The sound's length in hundredths of a second, rounded half up: data size x 100 / byte rate.
// A byte rate of 0 in the file is replaced by the one the rate and block size give; when that
// is 0 too, the length is 0 rather than a division by zero.
std::uint32_t WavLengthHundredths(const WaveFormat& format, std::size_t data_size);

}  // namespace vellumo
