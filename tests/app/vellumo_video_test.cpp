// `vellumo --video` end to end: the clip ffprobe sees (codec, size, frame count, duration),
// the same video bytes from the same command, the scene's music in the sound stream, and
// failures that leave no file behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "audio_fixtures.h"
#include "document/document.h"
#include "run_program.h"
#include "scene/slide_container.h"
#include "scene/slide_show.h"
#include "sound/audio_file.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;
using testing::FilesIn;
using ::testing::HasSubstr;
using testing::RunProgram;

// key=value lines, as ffprobe's default writer without section wrappers prints them.
std::map<std::string, std::string> Fields(const std::string& text) {
    // Splits each line at its first '=', so a value may itself hold '='. Lines without one are
    // skipped, and a repeated key keeps its last value.
    std::map<std::string, std::string> fields;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return fields;
}

// A scene of one slide whose background music is a 440 Hz sine at half of full scale.
std::vector<std::uint8_t> SceneWithMusic() {
    // Four seconds at 48 kHz is 192000 samples, longer than the 2 s clip that uses them.
    constexpr int kRate = 48000;
    std::vector<std::int16_t> samples(kRate * 4);
    // 16384 is half of the int16 full scale of 32768, giving the half-scale sine.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(16384 * std::sin(2 * M_PI * 440 * i / kRate));
    SceneDocument document;
    document.slide_show->slides.push_back(std::make_shared<VL_SlideContainer>());
    auto music = std::make_shared<VL_AudioFile>();
    music->name = u"tone";
    music->file.name = u"C:\\music\\tone.wav";  // not on this machine: the bytes play
    music->file.data = testing::MakeWav({}, testing::Pcm16(samples));
    document.slide_show->audio_files.push_back(std::move(music));
    return WriteDocument(document);
}

class VellumoVideo : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per process and test. Clips go to its out subfolder, so FilesIn there sees
        // only what the program writes.
        dir_ = fs::temp_directory_path() /
               ("vellumo-video-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // out is created up front; the missing-folder case instead names a folder below it that
        // does not exist.
        fs::create_directories(dir_ / "out");
        fs::create_directories(dir_ / "config");
        // The user's settings must not change what the tests see.
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir_); }

    testing::ProgramResult Vellumo(std::vector<std::string> args,
                                   std::optional<rlim_t> file_size_limit = std::nullopt) {
        return RunProgram(VELLUMO_EXE, args, dir_, file_size_limit);
    }
    testing::ProgramResult Probe(const fs::path& clip, const std::string& stream,
                                 const std::string& entries) {
        // -count_frames makes ffprobe decode the stream so nb_read_frames is filled. The default
        // writer without wrappers prints the key=value lines that Fields parses.
        return RunProgram(
            "ffprobe",
            {"-v", "error", "-count_frames", "-select_streams", stream, "-show_entries", entries,
             "-of", "default=noprint_wrappers=1", clip.string()},
            dir_);
    }
    // The video stream's packets hashed, as they are in the file.
    std::string VideoStreamHash(const fs::path& clip) {
        // Stream copy into the streamhash muxer hashes the stored packets without decoding and
        // prints the hash on stdout.
        const auto r = RunProgram("ffmpeg",
                                  {"-v", "error", "-i", clip.string(), "-map", "0:v", "-c", "copy",
                                   "-f", "streamhash", "-hash", "sha256", "-"},
                                  dir_);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return r.out;
    }

    fs::path dir_;
};

TEST_F(VellumoVideo, TheClipHoldsTheFramesOfTheIntervalAsked) {
    const fs::path clip = dir_ / "out" / "clip.mp4";
    // From 1 s to 3 s at 10 fps gives 20 frames and a 2 s duration, which the checks below expect.
    const auto r = Vellumo(
        {"--video", clip.string(), "--from", "1", "--to", "3", "--size", "160x90", "--fps", "10"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");  // no progress line when stderr is no terminal
    // Only the clip is left: no temporary or partial files.
    EXPECT_EQ(FilesIn(dir_ / "out"), std::vector<std::string>{"clip.mp4"});

    auto video = Fields(
        Probe(clip, "v:0", "stream=codec_name,width,height,nb_read_frames,avg_frame_rate").out);
    EXPECT_THAT(video["codec_name"], ::testing::AnyOf("h264", "mpeg4"));
    EXPECT_EQ(video["width"], "160");
    EXPECT_EQ(video["height"], "90");
    EXPECT_EQ(video["avg_frame_rate"], "10/1");
    EXPECT_EQ(video["nb_read_frames"], "20");
    const auto format = Fields(Probe(clip, "v:0", "format=duration").out);
    // Within 0.05 s, half of one 0.1 s frame.
    EXPECT_NEAR(std::stod(format.at("duration")), 2.0, 0.05);
    // Without --sound there is no sound stream.
    EXPECT_EQ(Probe(clip, "a", "stream=codec_name").out, "");
}

TEST_F(VellumoVideo, TheSameCommandGivesTheSameVideoStream) {
    std::vector<std::string> hashes;
    // Two runs into separate files; equal hashes show the encoding repeats exactly for the same
    // command.
    for (const char* name : {"first.mp4", "second.mp4"}) {
        const fs::path clip = dir_ / "out" / name;
        const auto r = Vellumo({"--video", clip.string(), "--from", "0.5", "--to", "2", "--size",
                                "128x72", "--fps", "12"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        hashes.push_back(VideoStreamHash(clip));
    }
    // Checked first, since two empty outputs from failed hashing would also compare equal.
    EXPECT_THAT(hashes[0], HasSubstr("SHA256="));
    EXPECT_EQ(hashes[0], hashes[1]);
}

TEST_F(VellumoVideo, SoundPutsTheScenesMusicUnderThePicture) {
    const fs::path scene = dir_ / "tone.vlx";
    const auto bytes = SceneWithMusic();
    // Writes the scene with the music to a file, so the --sound option can name it.
    std::ofstream(scene, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const fs::path clip = dir_ / "out" / "tone.mp4";
    const auto r = Vellumo({"--video", clip.string(), "--from", "0", "--to", "2", "--size", "64x36",
                            "--fps", "10", "--sound", scene.string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;

    auto sound = Fields(Probe(clip, "a:0", "stream=codec_name,channels,duration").out);
    EXPECT_EQ(sound["codec_name"], "aac");
    EXPECT_EQ(sound["channels"], "2");
    // The music lasts 4 s, but the sound stream ends with the 2 s clip.
    EXPECT_NEAR(std::stod(sound["duration"]), 2.0, 0.05);
    // The sine is heard: about -9 dB on average, where silence is -91 dB.
    const auto levels = RunProgram("ffmpeg",
                                   {"-v", "info", "-nostats", "-i", clip.string(), "-map", "0:a",
                                    "-af", "volumedetect", "-f", "null", "-"},
                                   dir_);
    // volumedetect reports on stderr; -nostats keeps progress lines out of it.
    const auto at = levels.err.find("mean_volume: ");
    ASSERT_NE(at, std::string::npos) << levels.err;
    // 13 is the length of "mean_volume: ", so stod reads the number after it. A half-scale sine
    // has a mean level of 20·log10(0.5/√2), about -9.03 dB, hence -9 with 3 dB either way.
    EXPECT_NEAR(std::stod(levels.err.substr(at + 13)), -9.0, 3.0);
}

TEST_F(VellumoVideo, AClipThatCannotBeWrittenLeavesNothingBehind) {
    struct Case {
        const char* what;
        std::string name;
        std::optional<rlim_t> file_size_limit;
        const char* says;
    };
    // The 1500-byte limit makes writes to the clip fail part way, as on a full disk.
    const std::vector<Case> cases = {
        {"missing folder", "no-such-folder/clip.mp4", std::nullopt, "no-such-folder"},
        {"unknown format", "clip.unknownformat", std::nullopt, "cannot tell the video format"},
        {"disk full", "clip.mp4", rlim_t(1500), "clip.mp4: cannot write"},
    };
    for (const Case& c : cases) {
        const auto r = Vellumo({"--video", (dir_ / "out" / c.name).string(), "--from", "0", "--to",
                                "3", "--size", "160x90", "--fps", "10"},
                               c.file_size_limit);
        // Every failure exits with 2 and a single stderr line, and the out folder stays empty, so
        // a partly written clip is removed too.
        EXPECT_EQ(r.exit_code, 2) << c.what << ": " << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.says)) << c.what;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
        EXPECT_EQ(FilesIn(dir_ / "out"), std::vector<std::string>{}) << c.what;
    }
}

}  // namespace
}  // namespace vellumo
