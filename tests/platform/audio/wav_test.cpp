#include "platform/audio/wav.h"

#include <gtest/gtest.h>

#include "audio_fixtures.h"

namespace vellumo {
namespace {

using testing::ConstantPcm16;
using testing::MakeWav;
using testing::WavFields;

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

TEST(WavParser, SkipsOtherChunksWithTheirPaddingByte) {
    auto file = MakeWav({.fmt_size = 18}, ConstantPcm16(4, 1, 7));
    // Insert an odd-sized "LIST" chunk (3 bytes + 1 pad byte) before "fmt ".
    const std::uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    file.insert(file.begin() + 12, std::begin(list), std::end(list));
    file[4] = static_cast<std::uint8_t>(file[4] + sizeof(list));
    const auto wav = ParseWav(file);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->format.channels, 1);
    EXPECT_EQ(wav->samples.size(), 8u);
}

TEST(WavParser, BoundsEverySizeByTheBytesPresent) {
    const auto whole = MakeWav({}, ConstantPcm16(100, 1, 5));
    // Cut in the middle of the data: the data chunk ends with the bytes.
    std::vector<std::uint8_t> cut(whole.begin(), whole.end() - 51);
    auto wav = ParseWav(cut);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->samples.size(), 200u - 51u);
    // Chunk and RIFF sizes claiming 4 GB.
    auto huge = whole;
    for (int i = 4; i < 8; ++i)
        huge[i] = 0xFF;
    for (int i = 40; i < 44; ++i)
        huge[i] = 0xFF;
    wav = ParseWav(huge);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->samples.size(), 200u);
}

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
    cases.push_back({"no data chunk", {good.begin(), good.begin() + 36}});
    auto short_fmt = MakeWav({.fmt_size = 16}, {});
    short_fmt[16] = 14;  // "fmt " claims 14 bytes
    cases.push_back({"fmt shorter than 16 bytes", short_fmt});
    auto no_fmt = good;
    no_fmt[12] = 'j', no_fmt[13] = 'u', no_fmt[14] = 'n', no_fmt[15] = 'k';
    cases.push_back({"no fmt chunk", no_fmt});
    for (const Case& c : cases)
        EXPECT_FALSE(ParseWav(c.bytes)) << c.what;
}

TEST(WavParser, PlayablePcmFormats) {
    struct Case {
        WaveFormat format;
        bool playable;
    };
    const Case cases[] = {
        {{.format_tag = 1, .channels = 1, .samples_per_sec = 8000, .bits_per_sample = 8}, true},
        {{.format_tag = 1, .channels = 2, .samples_per_sec = 44100, .bits_per_sample = 16}, true},
        {{.format_tag = 1, .channels = 2, .samples_per_sec = 44100, .bits_per_sample = 24}, false},
        {{.format_tag = 3, .channels = 2, .samples_per_sec = 44100, .bits_per_sample = 32}, false},
        {{.format_tag = 2, .channels = 1, .samples_per_sec = 22050, .bits_per_sample = 4}, false},
        {{.format_tag = 1, .channels = 6, .samples_per_sec = 48000, .bits_per_sample = 16}, false},
        {{.format_tag = 1, .channels = 1, .samples_per_sec = 0, .bits_per_sample = 16}, false},
        {{.format_tag = 0xFFFE,
          .channels = 2,
          .samples_per_sec = 48000,
          .bits_per_sample = 16,
          .sub_format = 1},
         true},
        {{.format_tag = 0xFFFE,
          .channels = 2,
          .samples_per_sec = 48000,
          .bits_per_sample = 16,
          .sub_format = 3},
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlayablePcm(c.format), c.playable)
            << c.format.format_tag << " " << c.format.channels << " " << c.format.bits_per_sample;
}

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
