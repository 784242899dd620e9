#include "platform/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vellumo {
namespace {

std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool IsTag(const std::uint8_t* p, const char (&tag)[5]) {
    return std::memcmp(p, tag, 4) == 0;
}

constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kBasicFormatSize = 16;

WaveFormat ReadFormat(std::span<const std::uint8_t> body) {
    WaveFormat f;
    const std::uint8_t* p = body.data();
    f.format_tag = ReadU16(p);
    f.channels = ReadU16(p + 2);
    f.samples_per_sec = ReadU32(p + 4);
    f.avg_bytes_per_sec = ReadU32(p + 8);
    f.block_align = ReadU16(p + 12);
    f.bits_per_sample = ReadU16(p + 14);
    if (body.size() >= kBasicFormatSize + 2)
        f.extra_size = ReadU16(p + 16);
    // The extensible format names its real encoding in a GUID after valid bits and the
    // channel mask; its first two bytes are the plain format tag.
    if (f.format_tag == kWaveFormatExtensible && body.size() >= kBasicFormatSize + 2 + 8 + 2)
        f.sub_format = ReadU16(p + 24);
    return f;
}

}  // namespace

std::optional<WavData> ParseWav(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || !IsTag(bytes.data(), "RIFF") || !IsTag(bytes.data() + 8, "WAVE"))
        return std::nullopt;
    // The RIFF chunk ends where its size says, or at the end of the bytes if that is sooner.
    const std::uint64_t riff_end = std::min<std::uint64_t>(
        kChunkHeader + std::uint64_t{ReadU32(bytes.data() + 4)}, bytes.size());

    std::optional<WaveFormat> format;
    std::optional<std::span<const std::uint8_t>> samples;
    std::uint64_t pos = 12;
    while (pos + kChunkHeader <= riff_end && !(format && samples)) {
        const std::uint8_t* header = bytes.data() + pos;
        const std::uint64_t claimed = ReadU32(header + 4);
        const std::uint64_t body_start = pos + kChunkHeader;
        const std::uint64_t body_size = std::min(claimed, riff_end - body_start);
        const auto body = bytes.subspan(static_cast<std::size_t>(body_start),
                                        static_cast<std::size_t>(body_size));
        if (!format && IsTag(header, "fmt ")) {
            if (body.size() < kBasicFormatSize)
                return std::nullopt;
            format = ReadFormat(body);
        } else if (!samples && IsTag(header, "data")) {
            samples = body;
        }
        // Chunks are padded to an even size.
        pos = body_start + claimed + (claimed & 1);
    }
    if (!format || !samples)
        return std::nullopt;
    return WavData{*format, *samples};
}

bool IsPlayablePcm(const WaveFormat& f) {
    const bool pcm = f.format_tag == kWaveFormatPcm ||
                     (f.format_tag == kWaveFormatExtensible && f.sub_format == kWaveFormatPcm);
    return pcm && (f.channels == 1 || f.channels == 2) &&
           (f.bits_per_sample == 8 || f.bits_per_sample == 16) && f.samples_per_sec >= 1 &&
           f.samples_per_sec <= 384000;
}

std::uint32_t WavLengthHundredths(const WaveFormat& format, std::size_t data_size) {
    std::uint64_t byte_rate = format.avg_bytes_per_sec;
    if (byte_rate == 0)
        byte_rate = std::uint64_t{format.samples_per_sec} * format.block_align;
    if (byte_rate == 0)
        return 0;
    const double hundredths =
        std::floor(static_cast<double>(data_size) * 100.0 / static_cast<double>(byte_rate) + 0.5);
    return static_cast<std::uint32_t>(std::min(hundredths, 4294967295.0));
}

}  // namespace vellumo
