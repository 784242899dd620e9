/*
 * Reads WAV files held in memory and converts their samples to floats for the mixer. ParseWav
 * walks the RIFF chunks to find the format and the sample bytes without copying them.
 * PlayableEncoding decides from the format how each sample is read, and WhyNotPlayable puts that
 * same decision into words for a user. FrameBytes gives the byte stride of one frame, and
 * ReadSample converts one sample at a time. Every multi-byte field and sample is read
 * little-endian, whatever the machine's own order.
 */
#include "platform/audio/wav.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace vellumo {
namespace {

// Low byte first, as RIFF stores it.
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
constexpr std::size_t kExtensibleFormatSize = 40;

// After the tag in its first four bytes, every standard audio sub-format GUID ends the same
// way: {xxxxxxxx-0000-0010-8000-00AA00389B71}.
constexpr std::uint8_t kAudioGuidSuffix[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                               0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The body must hold at least the 16 basic bytes, which ParseWav checks before calling this.
WaveFormat ReadFormat(std::span<const std::uint8_t> body) {
    WaveFormat f;
    const std::uint8_t* p = body.data();
    f.format_tag = ReadU16(p);
    f.channels = ReadU16(p + 2);
    f.samples_per_sec = ReadU32(p + 4);
    f.avg_bytes_per_sec = ReadU32(p + 8);
    f.block_align = ReadU16(p + 12);
    f.bits_per_sample = ReadU16(p + 14);
    // Only read when the chunk reaches 18 bytes; a 16-byte chunk leaves it at 0.
    if (body.size() >= kBasicFormatSize + 2)
        f.extra_size = ReadU16(p + 16);
    // The extensible fields are read only from a chunk of at least 40 bytes; a shorter one leaves
    // sub_format at 0.
    if (f.format_tag == kWaveFormatExtensible && body.size() >= kExtensibleFormatSize) {
        f.valid_bits_per_sample = ReadU16(p + 18);
        f.channel_mask = ReadU32(p + 20);
        const std::uint32_t tag = ReadU32(p + 24);
        // The tag must fit 16 bits and the rest of the GUID must match the standard suffix;
        // otherwise sub_format stays 0.
        if (tag <= 0xFFFF && std::memcmp(p + 28, kAudioGuidSuffix, sizeof kAudioGuidSuffix) == 0)
            f.sub_format = static_cast<std::uint16_t>(tag);
    }
    return f;
}

// The format tag that says how the samples are stored.
std::uint16_t EncodingTag(const WaveFormat& f) {
    return f.format_tag == kWaveFormatExtensible ? f.sub_format : f.format_tag;
}

// Names of the compressed formats a WAV file is most often found in.
const char* CodecName(std::uint16_t tag) {
    // Returns nullptr for any other tag, which makes WhyNotPlayable fall back to the bare number.
    switch (tag) {
        case 0x0002:
            return "Microsoft ADPCM";
        case 0x0006:
            return "A-law";
        case 0x0007:
            return "mu-law";
        case 0x0011:
            return "IMA ADPCM";
        case 0x0031:
            return "GSM 6.10";
        case 0x0050:
            return "MPEG audio";
        case 0x0055:
            return "MP3";
        case 0x0160:
        case 0x0161:
            return "Windows Media Audio";
        case 0x0162:
            return "Windows Media Audio Professional";
        case 0x0163:
            return "Windows Media Audio Lossless";
        case 0x2000:
            return "AC-3";
        default:
            return nullptr;
    }
}

// Always four upper-case digits: 17 gives "0x0011".
std::string Hex4(std::uint16_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 12; shift >= 0; shift -= 4)
        text += kDigits[(value >> shift) & 0xF];
    return text;
}

std::uint32_t LittleEndian32(std::uint32_t bits) {
    // memcpy yields the file's bytes in native order, so a big-endian machine swaps them.
    if constexpr (std::endian::native == std::endian::big)
        return __builtin_bswap32(bits);
    return bits;
}

float FullScale(float value) {
    // std::clamp would pass a NaN straight through, since every comparison with it is false.
    if (std::isnan(value))
        return 0.0f;
    return std::clamp(value, -1.0f, 1.0f);
}

}  // namespace

std::optional<WavData> ParseWav(std::span<const std::uint8_t> bytes) {
    // Twelve bytes hold the RIFF tag, its size and the WAVE tag.
    if (bytes.size() < 12 || !IsTag(bytes.data(), "RIFF") || !IsTag(bytes.data() + 8, "WAVE"))
        return std::nullopt;
    // The RIFF chunk ends where its size says, or at the end of the bytes if that is sooner.
    const std::uint64_t riff_end = std::min<std::uint64_t>(
        kChunkHeader + std::uint64_t{ReadU32(bytes.data() + 4)}, bytes.size());

    std::optional<WaveFormat> format;
    std::optional<std::span<const std::uint8_t>> samples;
    std::uint64_t pos = 12;
    // Stops once both chunks are found, or when there is no room left for another header.
    while (pos + kChunkHeader <= riff_end && !(format && samples)) {
        const std::uint8_t* header = bytes.data() + pos;
        const std::uint64_t claimed = ReadU32(header + 4);
        const std::uint64_t body_start = pos + kChunkHeader;
        // The loop condition keeps body_start at or below riff_end, so this difference never
        // underflows.
        const std::uint64_t body_size = std::min(claimed, riff_end - body_start);
        const auto body = bytes.subspan(static_cast<std::size_t>(body_start),
                                        static_cast<std::size_t>(body_size));
        if (!format && IsTag(header, "fmt ")) {
            // A short first fmt chunk fails the whole parse; no later fmt chunk is looked for.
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

std::optional<SampleEncoding> PlayableEncoding(const WaveFormat& f) {
    // Returns nothing when any header field is out of range, before the encoding is looked at.
    if (f.channels < 1 || f.channels > kMaxWavChannels || f.samples_per_sec < 1 ||
        f.samples_per_sec > 384000) {
        return std::nullopt;
    }
    const std::uint16_t bits = f.bits_per_sample;
    switch (EncodingTag(f)) {
        case kWaveFormatPcm:
            if (bits < 1 || bits > 32)
                return std::nullopt;
            // Maps each width to the container that holds it: 20 bits becomes kSigned24, read from
            // three bytes.
            if (bits <= 8)
                return SampleEncoding::kUnsigned8;
            if (bits <= 16)
                return SampleEncoding::kSigned16;
            if (bits <= 24)
                return SampleEncoding::kSigned24;
            return SampleEncoding::kSigned32;
        case kWaveFormatIeeeFloat:
            // Float is accepted only at exactly 32 or 64 bits.
            if (bits == 32)
                return SampleEncoding::kFloat32;
            if (bits == 64)
                return SampleEncoding::kFloat64;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::string WhyNotPlayable(const WaveFormat& f) {
    // Repeats PlayableEncoding's checks, but in the order that gives the most useful reason first.
    if (PlayableEncoding(f))
        return {};
    const std::uint16_t tag = EncodingTag(f);
    // Checked before the codec lookup, because the encoding tag here would be 0 and would
    // otherwise read as an unknown format.
    if (f.format_tag == kWaveFormatExtensible && f.sub_format == 0)
        return "its extensible format names no sub-format Vellumo knows";
    if (tag != kWaveFormatPcm && tag != kWaveFormatIeeeFloat) {
        if (const char* name = CodecName(tag))
            return std::string("it is compressed (") + name + ", format " + Hex4(tag) + ")";
        return "it is in format " + Hex4(tag) + ", which Vellumo does not play";
    }
    if (f.channels < 1 || f.channels > kMaxWavChannels)
        return "it has " + std::to_string(f.channels) + " channels";
    if (f.samples_per_sec < 1 || f.samples_per_sec > 384000)
        return "its rate of " + std::to_string(f.samples_per_sec) + " Hz is outside 1 to 384000";
    // Reached when only the sample width is wrong, for example 0-bit integer or 24-bit float.
    return "it has " + std::to_string(f.bits_per_sample) + "-bit " +
           (tag == kWaveFormatPcm ? "integer" : "float") + " samples";
}

std::size_t FrameBytes(const WaveFormat& f) {
    const auto encoding = PlayableEncoding(f);
    if (!encoding)
        return 0;
    std::size_t sample_bytes = 0;
    switch (*encoding) {
        case SampleEncoding::kUnsigned8:
            sample_bytes = 1;
            break;
        case SampleEncoding::kSigned16:
            sample_bytes = 2;
            break;
        case SampleEncoding::kSigned24:
            sample_bytes = 3;
            break;
        case SampleEncoding::kSigned32:
        case SampleEncoding::kFloat32:
            sample_bytes = 4;
            break;
        case SampleEncoding::kFloat64:
            sample_bytes = 8;
            break;
    }
    // Stereo 16-bit with a block_align of 0 gives 4 bytes; a block_align of 6 keeps its padding
    // and gives 6.
    return std::max<std::size_t>(f.block_align, sample_bytes * f.channels);
}

std::uint32_t WavLengthHundredths(const WaveFormat& format, std::size_t data_size) {
    std::uint64_t byte_rate = format.avg_bytes_per_sec;
    // Falls back to rate times block size when the header's byte rate is 0.
    if (byte_rate == 0)
        byte_rate = std::uint64_t{format.samples_per_sec} * format.block_align;
    if (byte_rate == 0)
        return 0;
    // 441000 bytes at 176400 bytes per second gives 250, that is 2.5 seconds.
    const double hundredths =
        std::floor(static_cast<double>(data_size) * 100.0 / static_cast<double>(byte_rate) + 0.5);
    // Capped at the uint32 maximum so that the cast stays defined.
    return static_cast<std::uint32_t>(std::min(hundredths, 4294967295.0));
}

float ReadSample(SampleEncoding encoding, const std::uint8_t* p) {
    switch (encoding) {
        case SampleEncoding::kUnsigned8:
            // 0 maps to -1, 128 to 0 and 255 to just under 1.
            return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case SampleEncoding::kSigned16:
            // The int16 cast restores the sign: the bytes 00 80 give -1.0.
            return static_cast<float>(static_cast<std::int16_t>(p[0] | (p[1] << 8))) / 32768.0f;
        case SampleEncoding::kSigned24: {
            // The three bytes go to the top of a 32-bit value, which keeps the sign.
            const std::uint32_t bits = (std::uint32_t{p[0]} << 8) | (std::uint32_t{p[1]} << 16) |
                                       (std::uint32_t{p[2]} << 24);
            return static_cast<float>(static_cast<std::int32_t>(bits)) / 2147483648.0f;
        }
        case SampleEncoding::kSigned32: {
            std::uint32_t bits = 0;
            std::memcpy(&bits, p, 4);
            bits = LittleEndian32(bits);
            // The division is done in double and the result narrowed to float afterwards.
            return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(bits)) /
                                      2147483648.0);
        }
        case SampleEncoding::kFloat32: {
            std::uint32_t bits = 0;
            std::memcpy(&bits, p, 4);
            return FullScale(std::bit_cast<float>(LittleEndian32(bits)));
        }
        case SampleEncoding::kFloat64: {
            std::uint64_t bits = 0;
            std::memcpy(&bits, p, 8);
            // Same reasoning as LittleEndian32, applied to a 64-bit value.
            if constexpr (std::endian::native == std::endian::big)
                bits = __builtin_bswap64(bits);
            return FullScale(static_cast<float>(std::bit_cast<double>(bits)));
        }
    }
    // Reached only when encoding holds a value that is none of the listed enumerators.
    return 0.0f;
}

}  // namespace vellumo
