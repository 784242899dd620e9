#include "platform/audio/music.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "audio_fixtures.h"
#include "platform/audio/levels.h"
#include "platform/audio/playlist.h"

namespace vellumo {
namespace {

using testing::ConstantPcm16;
using testing::EncodeSine;
using testing::MakeWav;

constexpr std::uint32_t kRate = 48000;
constexpr std::size_t kChunk = 1024;

std::shared_ptr<const std::vector<std::uint8_t>> Share(std::vector<std::uint8_t> bytes) {
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

// A constant-level WAV file at the mixer's rate, as a music source.
MusicSource ConstantMusic(std::size_t frames, std::int16_t value) {
    return MusicSource::FromBytes(Share(MakeWav({.channels = 2}, ConstantPcm16(frames, 2, value))));
}

// Drives the mixer by hand, a chunk at a time, with the decoder caught up before each chunk,
// so the output does not depend on thread timing. Events go to the playlist when one is
// given, and are counted.
struct Session {
    Mixer mixer{kRate};
    MusicPlayer player{mixer};
    std::vector<std::int16_t> left;  // every left sample rendered
    int finished = 0;

    void Run(std::size_t chunks, Playlist* playlist = nullptr, std::int32_t level = 0) {
        for (std::size_t i = 0; i < chunks; ++i) {
            player.WaitUntilBuffered();
            const auto out = testing::Render(mixer, kChunk);
            for (std::size_t f = 0; f < kChunk; ++f)
                left.push_back(out[f * 2]);
            for (int code; (code = player.TakeEvent()) != kNoMediaEvent;) {
                EXPECT_EQ(code, kMediaEventComplete);
                ++finished;
                if (playlist)
                    playlist->OnMediaEvent(player, code, level);
            }
        }
    }

    // The levels of the runs of sound, in order, with silences between them dropped.
    std::vector<int> Runs() const {
        std::vector<int> runs;
        int previous = 0;
        for (const std::int16_t s : left) {
            if (s != 0 && s != previous)
                runs.push_back(s);
            previous = s;
        }
        return runs;
    }

    // Index one past the last sample louder than `threshold`.
    std::size_t SoundingLength(int threshold) const {
        for (std::size_t i = left.size(); i > 0; --i) {
            if (std::abs(left[i - 1]) > threshold)
                return i;
        }
        return 0;
    }
};

TEST(MusicPlayer, PlaysAWavFileToItsEndAndSendsOneFinishedEvent) {
    Session s;
    s.player.Play(ConstantMusic(30000, 1200));  // longer than the ring
    s.Run(40);
    EXPECT_EQ(s.finished, 1);
    EXPECT_EQ(s.SoundingLength(0), 30000u);
    for (std::size_t i = 0; i < 30000; ++i)
        ASSERT_EQ(s.left[i], 1200) << i;
}

TEST(MusicPlayer, WavFilesAtOtherRatesAndFormatsPlayResampledToTheirLength) {
    // Each file lasts half a second at its own rate: 24000 frames at the mixer's.
    struct Case {
        const char* what;
        testing::WavFields fields;
        std::vector<std::uint8_t> frame;  // one frame, repeated
        std::int16_t left;
    };
    const Case cases[] = {
        {"16-bit mono at 22050 Hz",
         {.channels = 1, .rate = 22050},
         testing::Pcm16(std::vector<std::int16_t>{1000}),
         1000},
        {"8-bit stereo at 11025 Hz", {.channels = 2, .rate = 11025, .bits = 8}, {192, 64}, 16384},
        {"float stereo at 96000 Hz",
         {.format_tag = 3, .channels = 2, .rate = 96000, .bits = 32},
         testing::Float32(std::vector<double>{0.25, -0.5}),
         8192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> data;
        for (std::uint32_t i = 0; i < c.fields.rate / 2; ++i)
            data.insert(data.end(), c.frame.begin(), c.frame.end());
        Session s;
        s.player.Play(MusicSource::FromBytes(Share(MakeWav(c.fields, data))));
        s.Run(30);
        EXPECT_EQ(s.finished, 1);
        EXPECT_NEAR(static_cast<double>(s.SoundingLength(0)), 24000.0, 2.0);
        EXPECT_EQ(s.left[100], c.left);
        EXPECT_EQ(s.left[23000], c.left);
    }
}

TEST(MusicPlayer, WavMusicIsInterpolatedBetweenItsSamples) {
    // A ramp at half the mixer's rate: every other output sample lies halfway between two.
    std::vector<std::int16_t> ramp;
    for (std::int16_t i = 0; i < 2000; ++i)
        ramp.push_back(static_cast<std::int16_t>(i * 10));
    Session s;
    s.player.Play(MusicSource::FromBytes(
        Share(MakeWav({.channels = 1, .rate = kRate / 2}, testing::Pcm16(ramp)))));
    s.Run(5);
    EXPECT_EQ(s.finished, 1);
    for (std::size_t i = 0; i + 2 < 2 * ramp.size(); ++i)
        ASSERT_EQ(s.left[i], static_cast<std::int16_t>(i * 5)) << i;
}

TEST(MusicPlayer, LevelAndMuteTakeEffectInMidPlay) {
    Session s;
    s.player.Play(ConstantMusic(48000, 10000));
    s.Run(2);
    EXPECT_EQ(s.left.back(), 10000);
    s.player.SetLevel(MusicLevelFromSettings(75, false));  // -1000: x 0.316
    s.Run(1);
    EXPECT_EQ(s.left.back(), 3162);
    EXPECT_EQ(s.player.Level(), -1000);
    s.player.SetLevel(MusicLevelFromSettings(75, true));
    s.Run(1);
    EXPECT_EQ(s.left.back(), 0);
    s.player.SetLevel(MusicLevelFromSettings(100, false));
    s.Run(1);
    EXPECT_EQ(s.left.back(), 10000);
    // The level changed exactly at chunk boundaries: no sample of a chunk is at another level.
    for (std::size_t i = 2 * kChunk; i < 3 * kChunk; ++i)
        ASSERT_EQ(s.left[i], 3162);
}

TEST(MusicPlayer, StopSilencesAtOnceAndSendsNoEvent) {
    Session s;
    s.player.Play(ConstantMusic(4800, 500));
    s.Run(1);
    s.player.Stop();
    s.Run(8);
    EXPECT_EQ(s.finished, 0);
    for (std::size_t i = kChunk; i < s.left.size(); ++i)
        ASSERT_EQ(s.left[i], 0);
    // Restart plays the same file again from its beginning.
    s.player.Restart();
    s.Run(8);
    EXPECT_EQ(s.finished, 1);
    EXPECT_EQ(s.SoundingLength(0), 9 * kChunk + 4800);
}

TEST(MusicPlayer, EncodedFilesDecodeToTheirLength) {
    struct Case {
        const char* container;
        const char* encoder;
        int rate;
        double tolerance;  // of the length, as a fraction
    };
    // MP3 keeps the exact length (encoder delay and padding are recorded). Vorbis as FFmpeg
    // writes it loses its first short block (128 samples at 44.1 kHz, 256 at 22.05 kHz).
    // WMA has no record of its padding and may carry up to a frame of it.
    const Case cases[] = {
        {"mp3", "libmp3lame", 44100, 0.005},
        {"ogg", "libvorbis", 44100, 0.015},
        {"ogg", "libvorbis", 22050, 0.015},
        {"asf", "wmav2", 44100, 0.05},
    };
    for (const Case& c : cases) {
        const std::size_t samples = static_cast<std::size_t>(c.rate);  // one second
        const auto file = EncodeSine(c.container, c.encoder, c.rate, samples, 441.0, 0.5);
        if (file.empty()) {
            ADD_FAILURE() << "could not encode with " << c.encoder;
            continue;
        }
        Session s;
        s.player.Play(MusicSource::FromBytes(Share(file)));
        s.Run(60);
        EXPECT_EQ(s.finished, 1) << c.container;
        const double length = static_cast<double>(s.SoundingLength(1000));
        EXPECT_NEAR(length, kRate, kRate * c.tolerance) << c.container << " " << c.rate;
        // And it is the sine: 441 Hz makes 882 sign changes in a second.
        int changes = 0;
        for (std::size_t i = 4800; i < 43200; ++i)
            changes += (s.left[i - 1] < 0) != (s.left[i] < 0);
        EXPECT_NEAR(changes, 882 * 0.8, 4) << c.container;
        // Peak near the amplitude 0.5 of full scale.
        int peak = 0;
        for (std::size_t i = 4800; i < 43200; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(s.left[i])));
        EXPECT_NEAR(peak, 16384, 1200) << c.container;
    }
}

TEST(MusicPlayer, DamagedFilesStaySilentWithoutAnEvent) {
    std::vector<std::uint8_t> noise(20000);
    std::uint32_t state = 1;
    for (auto& b : noise) {
        state = state * 214013 + 2531011;
        b = static_cast<std::uint8_t>(state >> 16);
    }
    const auto mp3 = EncodeSine("mp3", "libmp3lame", 44100, 44100, 441.0, 0.5);
    const auto ogg = EncodeSine("ogg", "libvorbis", 44100, 44100, 441.0, 0.5);
    auto wav_no_data = MakeWav({}, ConstantPcm16(100, 2, 5));
    wav_no_data.resize(36);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"noise", noise},
        {"the first 100 bytes of an Ogg file", {ogg.begin(), ogg.begin() + 100}},
        {"a WAV header without data", wav_no_data},
        {"an HLS playlist naming a file",
         [] {
             const std::string text = "#EXTM3U\n#EXTINF:1,\n/etc/passwd\n";
             return std::vector<std::uint8_t>(text.begin(), text.end());
         }()},
    };
    for (const Case& c : cases) {
        Session s;
        s.player.Play(MusicSource::FromBytes(Share(c.bytes)));
        s.Run(4);
        EXPECT_EQ(s.SoundingLength(0), 0u) << c.what;
        EXPECT_EQ(s.finished, 0) << c.what;
    }
    // An MP3 with a block of its middle overwritten plays around the damage and ends.
    auto damaged = mp3;
    for (std::size_t i = damaged.size() / 3; i < damaged.size() / 2; ++i)
        damaged[i] = static_cast<std::uint8_t>(i * 37);
    Session s;
    s.player.Play(MusicSource::FromBytes(Share(damaged)));
    s.Run(60);
    EXPECT_EQ(s.finished, 1);
    EXPECT_GT(s.SoundingLength(1000), kRate / 4);
}

class MusicFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("vellumo_music_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
};

TEST_F(MusicFiles, PlaysARegularFileByPathButNeverAFifoOrAUrl) {
    const auto path = dir_ / "song.wav";
    const auto bytes = MakeWav({.channels = 2}, ConstantPcm16(2000, 2, 700));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    {
        Session s;
        s.player.Play(MusicSource::FromFile(path));
        s.Run(3);
        EXPECT_EQ(s.finished, 1);
        EXPECT_EQ(s.SoundingLength(0), 2000u);
    }
    const auto fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& p :
         {fifo, std::filesystem::path("/dev/zero"), dir_,
          std::filesystem::path("file:" + path.string()), dir_ / "missing.mp3",
          std::filesystem::path("C:\\Music\\song.mp3")}) {
        Session s;
        s.player.Play(MusicSource::FromFile(p));
        s.Run(2);
        EXPECT_EQ(s.SoundingLength(0), 0u) << p;
        EXPECT_EQ(s.finished, 0) << p;
    }
}

TEST(Playlist, ThreeFilesPlayInTurnThenTheFirstAgain) {
    Session s;
    Playlist list(
        {ConstantMusic(3000, 1000), ConstantMusic(3000, 2000), ConstantMusic(3000, 3000)});
    list.Start(s.player, 0);
    EXPECT_EQ(list.Cursor(), 1u);
    s.Run(16, &list);
    const std::vector<int> expected = {1000, 2000, 3000, 1000};
    const auto runs = s.Runs();
    ASSERT_GE(runs.size(), expected.size());
    EXPECT_EQ(std::vector<int>(runs.begin(), runs.begin() + 4), expected);
    // The cursor always points past the file that plays.
    EXPECT_EQ(list.Cursor(), (runs.size() - 1) % 3 + 1);
}

TEST(Playlist, OneFileRestartsWithoutMovingTheCursor) {
    Session s;
    Playlist list({ConstantMusic(3000, 1500)});
    list.Start(s.player, 0);
    s.Run(16, &list);
    EXPECT_GE(s.finished, 3);
    EXPECT_EQ(list.Cursor(), 1u);
    // Each play is the whole file: runs of 3000 frames of the level between silences.
    std::size_t run = 0;
    std::vector<std::size_t> runs;
    for (const std::int16_t v : s.left) {
        if (v == 1500) {
            ++run;
        } else if (run != 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    ASSERT_GE(runs.size(), 3u);
    for (const std::size_t r : runs)
        EXPECT_EQ(r, 3000u);
}

TEST(Playlist, AnEmptyListPlaysNothingAndOtherEventsChangeNothing) {
    Session s;
    Playlist empty;
    empty.Start(s.player, 0);
    empty.OnMediaEvent(s.player, kMediaEventComplete, 0);
    s.Run(2, &empty);
    EXPECT_EQ(s.finished, 0);
    EXPECT_EQ(s.SoundingLength(0), 0u);

    Playlist list({ConstantMusic(100, 10), ConstantMusic(100, 20)});
    list.Start(s.player, 0);
    list.OnMediaEvent(s.player, kNoMediaEvent, 0);
    list.OnMediaEvent(s.player, 2, 0);
    EXPECT_EQ(list.Cursor(), 1u);
}

TEST(Playlist, EachStartAppliesTheLevelGiven) {
    Session s;
    Playlist list({ConstantMusic(2000, 10000), ConstantMusic(2000, 10000)});
    list.Start(s.player, -2000);
    s.Run(1, &list, MusicLevelFromSettings(75, false));
    EXPECT_EQ(s.left[0], 1000);
    s.Run(3, &list, MusicLevelFromSettings(75, false));
    EXPECT_EQ(s.Runs(), (std::vector<int>{1000, 3162}));
}

}  // namespace
}  // namespace vellumo
