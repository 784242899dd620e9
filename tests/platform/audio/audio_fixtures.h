#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"

namespace vellumo::testing {

// A WAV file built byte by byte: "RIFF" size "WAVE", a "fmt " chunk of `fmt_size` bytes (16,
// 18, or 40 for the extensible format) with the given fields, then a "data" chunk holding
// `data`.
struct WavFields {
    std::uint16_t format_tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 48000;
    std::uint16_t bits = 16;
    std::uint32_t byte_rate = 0;  // 0: rate x block align, as a correct file has it
    std::uint32_t fmt_size = 16;
    // With format_tag 0xFFFE and fmt_size 40: the bits that carry sound (0: all of `bits`)
    // and the sub-format's tag, written into the standard audio GUID.
    std::uint16_t valid_bits = 0;
    std::uint16_t sub_format = 1;
};
std::vector<std::uint8_t> MakeWav(const WavFields& fields, std::span<const std::uint8_t> data);

// Samples (-1..1 of full scale) as little-endian integers of `bytes` bytes (1: unsigned
// around 128, as 8-bit WAV has them; 2, 3 or 4: signed), or as IEEE floats.
std::vector<std::uint8_t> PcmOfWidth(std::span<const double> samples, int bytes);
std::vector<std::uint8_t> Float32(std::span<const double> samples);
std::vector<std::uint8_t> Float64(std::span<const double> samples);

// Little-endian bytes of 16-bit samples.
std::vector<std::uint8_t> Pcm16(std::span<const std::int16_t> samples);
// `frames` frames of `channels` channels, every sample `value`.
std::vector<std::uint8_t> ConstantPcm16(std::size_t frames, int channels, std::int16_t value);

// A sine (`amplitude` of full scale, the same on every channel) encoded at test time with
// FFmpeg's encoder `encoder` into the container `container` ("mp3", "ogg", "asf"). Empty
// when that encoder is missing.
std::vector<std::uint8_t> EncodeSine(const std::string& container, const std::string& encoder,
                                     int rate, std::size_t samples, double frequency,
                                     double amplitude, int channels = 1);

// Renders `frames` frames of the mix.
std::vector<std::int16_t> Render(Mixer& mixer, std::size_t frames);

}  // namespace vellumo::testing
