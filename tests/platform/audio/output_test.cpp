// End to end through SDL's "disk" audio driver, which writes the device's frames to a file
// at the device's pace: what the mixer makes is what a sound card would get.
#include "platform/audio/output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "audio_fixtures.h"
#include "platform/audio/levels.h"
#include "platform/audio/music.h"

namespace vellumo {
namespace {

using testing::ConstantPcm16;
using testing::MakeWav;

class DiskOutput : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() /
                ("vellumo_disk_audio_" + std::to_string(::getpid()) + ".raw");
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
        std::filesystem::remove(path_);
    }

    // Waits until the device has written at least `frames` more frames than `from`. Bounded
    // so that a broken driver fails the test instead of hanging it.
    std::uintmax_t WaitForFrames(std::uintmax_t from, std::uintmax_t frames) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            std::error_code error;
            const auto size = std::filesystem::file_size(path_, error);
            const std::uintmax_t written = error ? 0 : size / 4;
            if (written >= from + frames || std::chrono::steady_clock::now() > give_up)
                return written;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::vector<std::int16_t> ReadSamples() const {
        std::ifstream in(path_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    std::filesystem::path path_;
};

TEST_F(DiskOutput, AVoiceAtAKnownVolumeAndPanReachesTheDeviceThenMutes) {
    std::uintmax_t written = 0;
    {
        AudioOutput output;
        ASSERT_TRUE(output.HasDevice());
        Mixer& mixer = output.GetMixer();
        auto sound =
            mixer.CreateBufferFromWav(MakeWav({.rate = 22050}, ConstantPcm16(2205, 1, 16000)));
        sound->SetVolume(-600);
        sound->SetPan(1000);
        sound->Play(true);
        written = WaitForFrames(0, mixer.Rate() / 4);
        mixer.SetMasterLevel(MasterLevelFromSettings(100, true));
        written = WaitForFrames(written, mixer.Rate() / 4);
    }
    const auto samples = ReadSamples();
    ASSERT_GE(samples.size() / 2, written);
    // The file is: silence before Play, the voice's level, then silence after the mute.
    enum { kBefore, kSounding, kMuted } phase = kBefore;
    std::size_t sounding = 0;
    for (std::size_t i = 0; i < samples.size() / 2; ++i) {
        const int left = samples[i * 2];
        const int right = samples[i * 2 + 1];
        if (left == 0 && right == 0) {
            if (phase == kSounding)
                phase = kMuted;
            continue;
        }
        ASSERT_NE(phase, kMuted) << "sound after the mute at frame " << i;
        phase = kSounding;
        ++sounding;
        ASSERT_NEAR(left, 2536, 1) << i;
        ASSERT_NEAR(right, 8019, 1) << i;
    }
    EXPECT_EQ(phase, kMuted);
    EXPECT_GE(sounding, 48000u / 4);
}

// The device goes away in mid-play: the scene plays on without sound (a once-through sound
// still runs its course, a loop keeps looping), and when a device is there again the mix
// reaches it with nothing lost.
TEST_F(DiskOutput, ADeviceThatGoesAwayAndComesBackLosesNothing) {
    AudioOutput::Options options;
    options.retry = std::chrono::seconds(1);
    AudioOutput output(options);
    ASSERT_TRUE(output.HasDevice());
    Mixer& mixer = output.GetMixer();
    auto loop = mixer.CreateBufferFromWav(MakeWav({}, ConstantPcm16(4800, 1, 8000)));
    loop->Play(true);
    WaitForFrames(0, mixer.Rate() / 10);

    const auto now = std::chrono::steady_clock::now();
    output.InjectDeviceLoss();
    output.Poll(now);
    EXPECT_FALSE(output.HasDevice());
    auto once = mixer.CreateBufferFromWav(MakeWav({}, ConstantPcm16(4800, 1, 1000)));
    once->Play(false);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (once->Status().playing && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(once->Status().playing) << "the mix stopped with the device";
    EXPECT_TRUE(loop->Status().looping);

    // Not yet time to ask again; then a device is there.
    output.Poll(now + std::chrono::milliseconds(500));
    EXPECT_FALSE(output.HasDevice());
    std::filesystem::remove(path_);
    output.Poll(now + std::chrono::seconds(1));
    ASSERT_TRUE(output.HasDevice());
    WaitForFrames(0, mixer.Rate() / 10);
    std::size_t sounding = 0;
    for (const std::int16_t sample : ReadSamples())
        sounding += sample != 0;
    EXPECT_GT(sounding, 0u) << "the loop is heard on the device that came back";
}

TEST_F(DiskOutput, MusicPlaysThroughTheDeviceAndFinishes) {
    AudioOutput output;
    ASSERT_TRUE(output.HasDevice());
    MusicPlayer music(output.GetMixer());
    music.Play(MusicSource::FromBytes(std::make_shared<const std::vector<std::uint8_t>>(
        MakeWav({.channels = 2, .rate = 44100}, ConstantPcm16(4410, 2, 3000)))));
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int event = kNoMediaEvent;
    while (event == kNoMediaEvent && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        event = music.TakeEvent();
    }
    EXPECT_EQ(event, kMediaEventComplete);
    EXPECT_EQ(music.TakeEvent(), kNoMediaEvent);
}

}  // namespace
}  // namespace vellumo
