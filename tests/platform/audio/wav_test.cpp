/*
 * Tests the WAVE reader on byte vectors built in memory by MakeWav and ConstantPcm16. MakeWav's
 * default layout puts the RIFF size at bytes 4..7, "fmt " at 12, its body at 20, "data" at 36 and
 * its size at 40..43. ConstantPcm16's result is compared with wav->samples as raw bytes: frames
 * times channels times 2. The first tests feed whole, cut, padded or corrupted files to ParseWav.
 * The later ones check, on hand-made WaveFormat values, which formats can be played, how many
 * bytes a frame takes, and how the length is worked out.
 */
#include "platform/audio/wav.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "audio_fixtures.h"

namespace vellumo {
namespace {

using testing::ConstantPcm16;
using testing::MakeWav;
using testing::WavFields;

// Ten stereo 16-bit frames at 22050 Hz: the reader must report a block of 2 × 2 = 4 bytes and a
// byte rate of 22050 × 4, and give back the 40 data bytes unchanged.
TEST(WavParser, ReadsFormatAndDataOfA16ByteFmtChunk) {
    const auto data = ConstantPcm16(10, 2, 1234);
    const auto file = MakeWav({.channels = 2, .rate = 22050, .bits = 16}, data);
    const auto wav = ParseWav(file);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->format.format_tag, kWaveFormatPcm);
    EXPECT_EQ(wav->format.channels, 2);
    EXPECT_EQ(wav->format.samples_per_sec, 22050u);
    EXPECT_EQ(wav->format.avg_bytes_per_sec, 22050u * 4);
    EXPECT_EQ(wav->format.block_align, 4);
    EXPECT_EQ(wav->format.bits_per_sample, 16);
    // The chunk right after a 16-byte "fmt " begins with "da"; it must not become the
    // extra size.
    EXPECT_EQ(wav->format.extra_size, 0);
    ASSERT_EQ(wav->samples.size(), data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), wav->samples.begin()));
}

// Odd-sized chunks are followed by one pad byte, so the reader has to step over size + 1 bytes to
// land on the next chunk id. Skipping only 3 bytes here would misread "fmt ".
TEST(WavParser, SkipsOtherChunksWithTheirPaddingByte) {
    auto file = MakeWav({.fmt_size = 18}, ConstantPcm16(4, 1, 7));
    // Insert an odd-sized "LIST" chunk (3 bytes + 1 pad byte) before "fmt ".
    const std::uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 12 is just after "RIFF", the size field and "WAVE", so the LIST chunk becomes the
    // first chunk in the file.
    file.insert(file.begin() + 12, std::begin(list), std::end(list));
    // The 12 inserted bytes are added to the low byte of the RIFF size; the file is small enough
    // that this does not carry into the next byte.
    file[4] = static_cast<std::uint8_t>(file[4] + sizeof(list));
    const auto wav = ParseWav(file);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->format.channels, 1);
    // Four mono frames of 2 bytes each: 8 data bytes.
    EXPECT_EQ(wav->samples.size(), 8u);
}

// Every declared size is clamped to the bytes that are really there. A truncated file still
// parses, and oversized claims neither fail nor read past the end.
TEST(WavParser, BoundsEverySizeByTheBytesPresent) {
    const auto whole = MakeWav({}, ConstantPcm16(100, 1, 5));
    // Cut in the middle of the data: the data chunk ends with the bytes.
    std::vector<std::uint8_t> cut(whole.begin(), whole.end() - 51);
    auto wav = ParseWav(cut);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->samples.size(), 200u - 51u);
    // Chunk and RIFF sizes claiming 4 GB.
    auto huge = whole;
    // The RIFF size at bytes 4..7 becomes 0xFFFFFFFF.
    for (int i = 4; i < 8; ++i)
        huge[i] = 0xFF;
    // The data chunk size at bytes 40..43 becomes 0xFFFFFFFF; the reader must stop at the 200
    // bytes actually present.
    for (int i = 40; i < 44; ++i)
        huge[i] = 0xFF;
    wav = ParseWav(huge);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->samples.size(), 200u);
}

// Each case must make ParseWav return nothing, and the case name is printed on failure. They cover
// a non-RIFF signature, a header alone, a wrong form type, a missing chunk, and an undersized "fmt
// ".
TEST(WavParser, RefusesWhatIsNotAUsableWaveFile) {
    const auto good = MakeWav({}, ConstantPcm16(4, 1, 5));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"a JPEG", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1}});
    cases.push_back({"only the RIFF header", {good.begin(), good.begin() + 12}});
    auto avi = good;
    avi[8] = 'A', avi[9] = 'V', avi[10] = 'I', avi[11] = ' ';
    cases.push_back({"RIFF but not WAVE", avi});
    // Cutting at byte 36 keeps the header and a whole "fmt " chunk but ends right where "data"
    // would begin.
    cases.push_back({"no data chunk", {good.begin(), good.begin() + 36}});
    auto short_fmt = MakeWav({.fmt_size = 16}, {});
    // Byte 16 is the low byte of the "fmt " chunk size; 14 is below the 16 bytes that the basic
    // format fields need.
    short_fmt[16] = 14;  // "fmt " claims 14 bytes
    cases.push_back({"fmt shorter than 16 bytes", short_fmt});
    auto no_fmt = good;
    // With the "fmt " id renamed, the reader sees an unknown chunk, skips it and reaches "data"
    // without ever having read a format.
    no_fmt[12] = 'j', no_fmt[13] = 'u', no_fmt[14] = 'n', no_fmt[15] = 'k';
    cases.push_back({"no fmt chunk", no_fmt});
    for (const Case& c : cases)
        EXPECT_FALSE(ParseWav(c.bytes)) << c.what;
}

// A 40-byte extensible "fmt " chunk has 40 − 18 = 22 extra bytes, which hold the valid bits, the
// channel mask and the sub-format GUID. Sub-format 3 comes back as the IEEE float tag.
TEST(WavParser, ReadsTheWholeExtensibleFormatChunk) {
    const auto file = MakeWav({.format_tag = kWaveFormatExtensible,
                               .channels = 2,
                               .rate = 96000,
                               .bits = 32,
                               .fmt_size = 40,
                               .valid_bits = 24,
                               .sub_format = 3},
                              ConstantPcm16(4, 4, 0));
    auto wav = ParseWav(file);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->format.extra_size, 22);
    EXPECT_EQ(wav->format.valid_bits_per_sample, 24);
    EXPECT_EQ(wav->format.channel_mask, 3u);
    EXPECT_EQ(wav->format.sub_format, kWaveFormatIeeeFloat);
    // Four frames of 4 channels at 2 bytes each come to 32 bytes.
    EXPECT_EQ(wav->samples.size(), 32u);

    // A GUID outside the standard audio family names no sub-format; a chunk cut before the
    // GUID has none either.
    auto foreign = file;
    // The body starts at 20, and inside it the GUID follows 16 basic bytes, 2 bytes of extra size,
    // 2 of valid bits and 4 of mask, so it starts at offset 24. Its last byte is 15 further on.
    foreign[20 + 24 + 15] ^= 0xFF;  // the GUID's last byte
    wav = ParseWav(foreign);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->format.sub_format, 0);
    // A 24-byte chunk ends exactly where the GUID would begin. The file still parses, but it has
    // no sub-format and so cannot be played.
    const auto short_chunk = MakeWav({.format_tag = kWaveFormatExtensible, .fmt_size = 24}, {});
    wav = ParseWav(short_chunk);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->format.sub_format, 0);
    EXPECT_FALSE(IsPlayablePcm(wav->format));
}

// For each format, PlayableEncoding, IsPlayablePcm and WhyNotPlayable must agree with one another.
// A refused format's reason must contain the expected phrase. A 20-bit integer format plays as
// 24-bit, the size of its container. Tag 0xFFFE is resolved through its sub-format.
TEST(WavParser, PlayableFormatsAndWhyTheOthersAreNot) {
    struct Case {
        WaveFormat format;
        std::optional<SampleEncoding> encoding;
        const char* why;  // part of the reason given; "" when it plays
    };
    const Case cases[] = {
        {{.format_tag = 1, .channels = 1, .samples_per_sec = 8000, .bits_per_sample = 8},
         SampleEncoding::kUnsigned8,
         ""},
        {{.format_tag = 1, .channels = 2, .samples_per_sec = 44100, .bits_per_sample = 16},
         SampleEncoding::kSigned16,
         ""},
        {{.format_tag = 1, .channels = 2, .samples_per_sec = 44100, .bits_per_sample = 24},
         SampleEncoding::kSigned24,
         ""},
        {{.format_tag = 1, .channels = 1, .samples_per_sec = 44100, .bits_per_sample = 20},
         SampleEncoding::kSigned24,
         ""},
        {{.format_tag = 1, .channels = 2, .samples_per_sec = 48000, .bits_per_sample = 32},
         SampleEncoding::kSigned32,
         ""},
        {{.format_tag = 3, .channels = 2, .samples_per_sec = 44100, .bits_per_sample = 32},
         SampleEncoding::kFloat32,
         ""},
        {{.format_tag = 3, .channels = 1, .samples_per_sec = 44100, .bits_per_sample = 64},
         SampleEncoding::kFloat64,
         ""},
        {{.format_tag = 1, .channels = 6, .samples_per_sec = 48000, .bits_per_sample = 16},
         SampleEncoding::kSigned16,
         ""},
        {{.format_tag = 0xFFFE,
          .channels = 2,
          .samples_per_sec = 48000,
          .bits_per_sample = 24,
          .sub_format = 1},
         SampleEncoding::kSigned24,
         ""},
        {{.format_tag = 0xFFFE,
          .channels = 2,
          .samples_per_sec = 48000,
          .bits_per_sample = 32,
          .sub_format = 3},
         SampleEncoding::kFloat32,
         ""},
        {{.format_tag = 2, .channels = 1, .samples_per_sec = 22050, .bits_per_sample = 4},
         std::nullopt,
         "compressed (Microsoft ADPCM, format 0x0002)"},
        {{.format_tag = 0x11, .channels = 1, .samples_per_sec = 22050, .bits_per_sample = 4},
         std::nullopt,
         "compressed (IMA ADPCM, format 0x0011)"},
        {{.format_tag = 0xFFFE,
          .channels = 2,
          .samples_per_sec = 48000,
          .bits_per_sample = 16,
          .sub_format = 0x55},
         std::nullopt,
         "compressed (MP3, format 0x0055)"},
        {{.format_tag = 0x1234, .channels = 1, .samples_per_sec = 8000, .bits_per_sample = 8},
         std::nullopt,
         "format 0x1234"},
        {{.format_tag = 0xFFFE, .channels = 2, .samples_per_sec = 48000, .bits_per_sample = 16},
         std::nullopt,
         "no sub-format"},
        {{.format_tag = 3, .channels = 2, .samples_per_sec = 48000, .bits_per_sample = 16},
         std::nullopt,
         "16-bit float"},
        {{.format_tag = 1, .channels = 1, .samples_per_sec = 48000, .bits_per_sample = 0},
         std::nullopt,
         "0-bit integer"},
        {{.format_tag = 1, .channels = 1, .samples_per_sec = 48000, .bits_per_sample = 40},
         std::nullopt,
         "40-bit integer"},
        {{.format_tag = 1, .channels = 0, .samples_per_sec = 48000, .bits_per_sample = 16},
         std::nullopt,
         "0 channels"},
        {{.format_tag = 1, .channels = 33, .samples_per_sec = 48000, .bits_per_sample = 16},
         std::nullopt,
         "33 channels"},
        {{.format_tag = 1, .channels = 1, .samples_per_sec = 0, .bits_per_sample = 16},
         std::nullopt,
         "rate of 0 Hz"},
    };
    for (const Case& c : cases) {
        // Case has no name, so failures are labelled by tag, channel count and bit depth.
        SCOPED_TRACE(::testing::Message() << c.format.format_tag << " " << c.format.channels << " "
                                          << c.format.bits_per_sample);
        EXPECT_EQ(PlayableEncoding(c.format), c.encoding);
        EXPECT_EQ(IsPlayablePcm(c.format), c.encoding.has_value());
        const std::string why = WhyNotPlayable(c.format);
        if (c.encoding)
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// A frame takes block_align bytes when that is at least channels × bytes per sample, where bytes
// per sample is bits rounded up to whole bytes. Otherwise it takes that product: stereo 24-bit
// with block 0 gives 2 × 3 = 6, and stereo 64-bit float with block 4 gives 2 × 8 = 16. A
// compressed format gives 0.
TEST(WavParser, FrameBytesFollowTheBlockUnlessItIsTooSmall) {
    struct Case {
        std::uint16_t tag, channels, bits, block;
        std::size_t frame_bytes;
    } cases[] = {
        {1, 2, 24, 6, 6},  {1, 1, 20, 3, 3},  {1, 2, 16, 8, 8},  // padded blocks are kept
        {1, 2, 24, 0, 6},  {3, 2, 64, 4, 16},                    // too small: the samples' size
        {2, 1, 4, 256, 0},                                       // compressed: nothing plays
    };
    for (const Case& c : cases) {
        const WaveFormat format{.format_tag = c.tag,
                                .channels = c.channels,
                                .samples_per_sec = 48000,
                                .block_align = c.block,
                                .bits_per_sample = c.bits};
        EXPECT_EQ(FrameBytes(format), c.frame_bytes) << c.channels << " x " << c.bits;
    }
}

// The length is data bytes × 100 / byte rate, rounded to the nearest hundredth: 441 × 100 / 88200
// = 0.5 rounds to 1. A zero byte rate is replaced by rate × block, 44100 × 2 = 88200. If either of
// those is 0, the result is 0 instead of a division by zero.
TEST(WavParser, LengthInHundredthsWithoutDividingByZero) {
    struct Case {
        std::uint32_t byte_rate;
        std::uint32_t rate;
        std::uint16_t block;
        std::size_t data_size;
        std::uint32_t hundredths;
    };
    const Case cases[] = {
        {88200, 44100, 2, 88200, 100},                             // one second
        {88200, 44100, 2, 44100, 50},  {88200, 44100, 2, 441, 1},  // 0.5 rounds up
        {88200, 44100, 2, 440, 0},                                 // 0.4988 rounds down
        {0, 44100, 2, 88200, 100},  // a zero byte rate is made from rate and block
        {0, 0, 2, 88200, 0},        // nothing to divide by: no length
        {0, 44100, 0, 88200, 0},
    };
    for (const Case& c : cases) {
        const WaveFormat format{.format_tag = 1,
                                .channels = 1,
                                .samples_per_sec = c.rate,
                                .avg_bytes_per_sec = c.byte_rate,
                                .block_align = c.block,
                                .bits_per_sample = 16};
        EXPECT_EQ(WavLengthHundredths(format, c.data_size), c.hundredths)
            << c.byte_rate << " " << c.data_size;
    }
}

}  // namespace
}  // namespace vellumo
