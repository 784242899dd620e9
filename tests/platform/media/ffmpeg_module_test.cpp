#include "platform/media/ffmpeg_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vellumo {
namespace {

bool Mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    const std::string text{std::istreambuf_iterator<char>(maps), {}};
    return text.find(library) != std::string::npos;
}

// A WAV file of 16-bit mono silence at 22050 Hz, written field by field.
std::vector<std::uint8_t> SilentWav(std::uint32_t frames) {
    std::vector<std::uint8_t> bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const auto tag = [&](std::string_view text) {
        for (const char c : text)
            bytes.push_back(static_cast<std::uint8_t>(c));
    };
    tag("RIFF");
    put(36 + frames * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);          // PCM
    put(1, 2);          // mono
    put(22050, 4);      // rate
    put(22050 * 2, 4);  // bytes per second
    put(2, 2);          // block
    put(16, 2);         // bits
    tag("data");
    put(frames * 2, 4);
    bytes.resize(bytes.size() + frames * 2);
    return bytes;
}

std::filesystem::path NoTemporary(const std::filesystem::path& clip) {
    throw VideoError(clip.string() + ": no temporary file in this test");
}

// One test, in order: the libraries come with the module's first use, not before.
TEST(FfmpegModule, BringsFfmpegOnlyWhenFirstOpenedAndGivesItsParts) {
    EXPECT_FALSE(Mapped("libavcodec"));
    {
        // WAV music in memory plays without it.
        Mixer mixer(48000);
        MusicPlayer player(mixer);
        player.Play(MusicSource::FromBytes(
            std::make_shared<const std::vector<std::uint8_t>>(SilentWav(22050))));
        player.WaitUntilBuffered();
    }
    EXPECT_FALSE(Mapped("libavcodec"));

    std::string error;
    const FfmpegFunctions* ffmpeg = Ffmpeg(&error);
    ASSERT_NE(ffmpeg, nullptr) << error;
    EXPECT_EQ(Ffmpeg(), ffmpeg);
    EXPECT_TRUE(Mapped("libavcodec"));
    EXPECT_EQ(ffmpeg->interface_version, kFfmpegInterfaceVersion);
    const std::string versions = ffmpeg->versions();
    EXPECT_EQ(versions.rfind("FFmpeg ", 0), 0u) << versions;
    EXPECT_NE(versions.find("libavcodec "), std::string::npos) << versions;

    // Bytes that are no audio file open nothing.
    const auto noise = std::make_shared<const std::vector<std::uint8_t>>(4096, 0x5A);
    EXPECT_EQ(ffmpeg->open_audio_file(MusicSource::FromBytes(noise), 48000), nullptr);
    EXPECT_EQ(ffmpeg->open_audio_file(MusicSource::FromFile("/nonexistent/a.ogg"), 48000), nullptr);

    // A clip's errors cross from the module as VideoError naming the file.
    try {
        ffmpeg->create_video_file("clip.unknown-format", {.width = 16, .height = 16}, &NoTemporary);
        ADD_FAILURE() << "a clip of no known format was made";
    } catch (const VideoError& e) {
        EXPECT_NE(std::string(e.what()).find("clip.unknown-format"), std::string::npos);
    }
    try {
        ffmpeg->create_video_file("clip.mkv", {.width = 16, .height = 16}, &NoTemporary);
        ADD_FAILURE() << "a clip was made without its temporary file";
    } catch (const VideoError& e) {
        EXPECT_NE(std::string(e.what()).find("no temporary file"), std::string::npos);
    }
}

}  // namespace
}  // namespace vellumo
