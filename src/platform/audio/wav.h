#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vellumo {

inline constexpr std::uint16_t kWaveFormatPcm = 1;
inline constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;

// The wave format of a WAV file's "fmt " chunk, field by field.
struct WaveFormat {
    std::uint16_t format_tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samples_per_sec = 0;
    std::uint32_t avg_bytes_per_sec = 0;
    std::uint16_t block_align = 0;
    std::uint16_t bits_per_sample = 0;
    std::uint16_t extra_size = 0;  // 0 when the chunk holds only the 16 basic bytes
    // For the extensible format: the first two bytes of the sub-format, 1 for integer PCM.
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

// Whether the mixer can play this format: integer PCM (plain or extensible) with 8 or 16 bits,
// one or two channels and a rate between 1 Hz and 384 kHz.
bool IsPlayablePcm(const WaveFormat& format);

// The sound's length in hundredths of a second, rounded half up: data size x 100 / byte rate.
// A byte rate of 0 in the file is replaced by the one the rate and block size give; when that
// is 0 too, the length is 0 rather than a division by zero.
std::uint32_t WavLengthHundredths(const WaveFormat& format, std::size_t data_size);

}  // namespace vellumo
