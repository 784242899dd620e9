// Without an audio device everything still works, silently, and says so once. Kept in its
// own program: the notice is once per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio_fixtures.h"
#include "platform/audio/music.h"
#include "platform/audio/output.h"

namespace vellumo {
namespace {

using testing::ConstantPcm16;
using testing::MakeWav;

int CountLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Waits, bounded, for `done`; the silent clock runs in real time.
template <typename Done>
bool Eventually(Done done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(NoAudioDevice, SoundTurnedOffSaysNothing) {
    ::testing::internal::CaptureStderr();
    AudioOutput output(AudioOutput::Options{.sound = false});
    EXPECT_FALSE(output.HasDevice());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(NoAudioDevice, PlaysSilentlyAndSaysSoOnce) {
    ::setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    ::testing::internal::CaptureStderr();
    {
        AudioOutput first;
        AudioOutput second;
        EXPECT_FALSE(first.HasDevice());
        EXPECT_FALSE(second.HasDevice());

        // Sounds run their course and music reaches its end at the usual pace.
        auto sound =
            first.GetMixer().CreateBufferFromWav(MakeWav({}, ConstantPcm16(2400, 1, 1000)));
        sound->Play(false);
        EXPECT_TRUE(Eventually([&] { return !sound->Status().playing; }));

        MusicPlayer music(second.GetMixer());
        music.Play(MusicSource::FromBytes(std::make_shared<const std::vector<std::uint8_t>>(
            MakeWav({.channels = 2}, ConstantPcm16(2400, 2, 1000)))));
        EXPECT_TRUE(Eventually([&] { return music.TakeEvent() == kMediaEventComplete; }));
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountLines(said), 1) << said;
    EXPECT_NE(said.find("no audio device"), std::string::npos) << said;
    ::unsetenv("SDL_AUDIODRIVER");
}

// Asking for a device again every few seconds goes on for hours on a machine without sound:
// ALSA's own messages must not come with every try.
TEST(NoAudioDevice, AsksAgainQuietly) {
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("ALSA_CONFIG_PATH", "/nonexistent/alsa.conf", 1);  // no card, whatever the machine
    {
        AudioOutput output(AudioOutput::Options{.retry = std::chrono::seconds(0)});
        if (output.HasDevice()) {
            GTEST_SKIP() << "ALSA opened a device here";
        }
        ::testing::internal::CaptureStderr();
        const auto now = std::chrono::steady_clock::now();
        for (int i = 1; i <= 3; ++i)
            output.Poll(now + std::chrono::seconds(i));
        EXPECT_FALSE(output.HasDevice());
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "");
    }
    ::unsetenv("ALSA_CONFIG_PATH");
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace vellumo
