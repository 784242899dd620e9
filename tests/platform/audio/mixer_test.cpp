#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "audio_fixtures.h"
#include "platform/audio/levels.h"

namespace vellumo {
namespace {

using testing::ConstantPcm16;
using testing::MakeWav;
using testing::Pcm16;
using testing::Render;
using testing::WavFields;

constexpr std::uint32_t kRate = 48000;

// A mono sound of constant level `value` lasting `frames` frames at the mixer's rate.
std::shared_ptr<SoundBuffer> ConstantSound(Mixer& mixer, std::size_t frames, std::int16_t value) {
    return mixer.CreateBufferFromWav(MakeWav({}, ConstantPcm16(frames, 1, value)));
}

TEST(Mixer, VolumeAndPanGiveTheExpectedLevelPerChannel) {
    struct Case {
        std::int32_t volume;
        std::int32_t pan;
        std::int32_t master;
        int left;
        int right;
    };
    // 16000 x 10^(v/2000) on the side the pan leaves alone, further x 10^(-|pan|/2000) on
    // the other side.
    const Case cases[] = {
        {0, 0, 0, 16000, 16000},     {-600, 0, 0, 8019, 8019},
        {-600, 1000, 0, 2536, 8019}, {-600, -1000, 0, 8019, 2536},
        {0, 10000, 0, 0, 16000},     {-10000, 0, 0, 0, 0},
        {0, 0, -2000, 1600, 1600},   {-2000, -2000, -2000, 160, 16},
        {-5000, 0, 0, 51, 51},  // a sound item at volume 0: volume x 50 - 5000
    };
    for (const Case& c : cases) {
        Mixer mixer(kRate);
        mixer.SetMasterLevel(c.master);
        auto sound = ConstantSound(mixer, 4800, 16000);
        sound->SetVolume(c.volume);
        sound->SetPan(c.pan);
        sound->Play(false);
        const auto out = Render(mixer, 256);
        for (std::size_t i = 0; i < 256; ++i) {
            ASSERT_NEAR(out[i * 2], c.left, 1) << c.volume << "/" << c.pan << " frame " << i;
            ASSERT_NEAR(out[i * 2 + 1], c.right, 1) << c.volume << "/" << c.pan;
        }
    }
}

TEST(Mixer, EightBitStereoAndSixteenBitMonoConvertToTheSameScale) {
    Mixer mixer(kRate);
    // 8-bit is unsigned around 128: 192 is +64/128 = half scale; 64 is -half scale.
    const std::uint8_t eight[] = {192, 64, 192, 64, 192, 64, 192, 64};
    auto sound = mixer.CreateBufferFromWav(MakeWav({.channels = 2, .bits = 8}, eight));
    EXPECT_EQ(sound->FrameCount(), 4u);
    sound->Play(false);
    const auto out = Render(mixer, 4);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i * 2], 16384);
        EXPECT_EQ(out[i * 2 + 1], -16384);
    }
}

// Every recording format, mono and stereo, at the same level: left at half scale, right at
// minus a quarter (mono: the left sample on both sides).
TEST(Mixer, EveryPcmAndFloatRecordingPlaysAtTheSameScale) {
    using testing::Float32;
    using testing::Float64;
    using testing::PcmOfWidth;
    struct Case {
        const char* name;
        WavFields fields;
        std::vector<std::uint8_t> (*encode)(std::span<const double>);
    };
    const Case cases[] = {
        {"8-bit", {.bits = 8}, [](std::span<const double> s) { return PcmOfWidth(s, 1); }},
        {"16-bit", {.bits = 16}, [](std::span<const double> s) { return PcmOfWidth(s, 2); }},
        {"24-bit", {.bits = 24}, [](std::span<const double> s) { return PcmOfWidth(s, 3); }},
        {"32-bit", {.bits = 32}, [](std::span<const double> s) { return PcmOfWidth(s, 4); }},
        {"32-bit float", {.format_tag = 3, .bits = 32}, Float32},
        {"64-bit float", {.format_tag = 3, .bits = 64}, Float64},
        {"extensible 24-bit",
         {.format_tag = 0xFFFE, .bits = 24, .fmt_size = 40},
         [](std::span<const double> s) { return PcmOfWidth(s, 3); }},
        {"extensible 24 valid bits of 32",
         {.format_tag = 0xFFFE, .bits = 32, .fmt_size = 40, .valid_bits = 24},
         [](std::span<const double> s) { return PcmOfWidth(s, 4); }},
        {"extensible 32-bit float",
         {.format_tag = 0xFFFE, .bits = 32, .fmt_size = 40, .sub_format = 3},
         Float32},
    };
    for (const Case& c : cases) {
        for (const std::uint16_t channels : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << channels << " channels");
            std::vector<double> samples;
            for (int i = 0; i < 8; ++i) {
                samples.push_back(0.5);
                if (channels == 2)
                    samples.push_back(-0.25);
            }
            WavFields fields = c.fields;
            fields.channels = channels;
            Mixer mixer(kRate);
            auto sound = mixer.CreateBufferFromWav(MakeWav(fields, c.encode(samples)));
            ASSERT_EQ(sound->FrameCount(), 8u);
            sound->Play(false);
            const auto out = Render(mixer, 8);
            for (std::size_t i = 0; i < 8; ++i) {
                ASSERT_EQ(out[i * 2], 16384) << i;
                ASSERT_EQ(out[i * 2 + 1], channels == 2 ? -8192 : 16384) << i;
            }
        }
    }
}

TEST(Mixer, OfMoreThanTwoChannelsTheFrontPairPlays) {
    // Six channels: front left, front right, centre, LFE, back left, back right.
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 4; ++i)
        samples.insert(samples.end(), {1000, -2000, 3000, 4000, 5000, 6000});
    Mixer mixer(kRate);
    auto sound = mixer.CreateBufferFromWav(MakeWav({.channels = 6}, Pcm16(samples)));
    ASSERT_EQ(sound->FrameCount(), 4u);
    sound->Play(false);
    const auto out = Render(mixer, 4);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i * 2], 1000);
        EXPECT_EQ(out[i * 2 + 1], -2000);
    }
}

TEST(Mixer, FloatSamplesBeyondFullScaleAreCutAndNaNIsSilence) {
    const double samples[] = {1.5, -3.0, std::nan(""), 0.25};
    Mixer mixer(kRate);
    auto sound = mixer.CreateBufferFromWav(
        MakeWav({.format_tag = 3, .bits = 32}, testing::Float32(samples)));
    sound->Play(false);
    const auto out = Render(mixer, 4);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[2], -32768);
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(out[6], 8192);
}

TEST(Mixer, ResamplesAnyRateToTheOutputRate) {
    // A ramp at 24 kHz played at 48 kHz: twice as many frames, the in-between frames the
    // average of their neighbours.
    Mixer mixer(kRate);
    std::vector<std::int16_t> ramp;
    for (int i = 0; i < 100; ++i)
        ramp.push_back(static_cast<std::int16_t>(i * 100));
    auto sound = mixer.CreateBufferFromWav(MakeWav({.rate = 24000}, Pcm16(ramp)));
    sound->Play(false);
    const auto out = Render(mixer, 220);
    for (int i = 0; i < 198; ++i)
        ASSERT_EQ(out[static_cast<std::size_t>(i) * 2], i * 50) << i;
    // The last source frame, then silence after the end.
    EXPECT_EQ(out[198 * 2], 9900);
    for (std::size_t i = 200; i < 220; ++i)
        EXPECT_EQ(out[i * 2], 0) << i;
    EXPECT_FALSE(sound->Status().playing);
}

TEST(Mixer, PlaysOnceThenStopsAndGoesBackToTheStart) {
    Mixer mixer(kRate);
    auto sound = ConstantSound(mixer, 100, 1000);
    sound->Play(false);
    EXPECT_TRUE(sound->Status().playing);
    EXPECT_FALSE(sound->Status().looping);
    auto out = Render(mixer, 150);
    EXPECT_EQ(out[99 * 2], 1000);
    EXPECT_EQ(out[100 * 2], 0);
    EXPECT_FALSE(sound->Status().playing);
    // Playing again starts from the first frame.
    sound->Play(false);
    out = Render(mixer, 150);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[99 * 2], 1000);
    EXPECT_EQ(out[100 * 2], 0);
}

TEST(Mixer, LoopsUntilStoppedAndRewindsToTheFirstFrame) {
    Mixer mixer(kRate);
    const std::int16_t steps[] = {100, 200, 300};
    auto sound = mixer.CreateBufferFromWav(MakeWav({}, Pcm16(steps)));
    sound->Play(true);
    EXPECT_TRUE(sound->Status().looping);
    auto out = Render(mixer, 8);
    const int expected[] = {100, 200, 300, 100, 200, 300, 100, 200};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(out[i * 2], expected[i]) << i;
    // Position is kept across renders: the next frame is 300.
    out = Render(mixer, 1);
    EXPECT_EQ(out[0], 300);
    sound->Rewind();
    out = Render(mixer, 2);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[2], 200);
    sound->Stop();
    EXPECT_FALSE(sound->Status().playing);
    EXPECT_FALSE(sound->Status().looping);
    out = Render(mixer, 4);
    for (const std::int16_t s : out)
        EXPECT_EQ(s, 0);
    // Stop keeps the position: playing again goes on from the third frame.
    sound->Play(true);
    out = Render(mixer, 1);
    EXPECT_EQ(out[0], 300);
}

TEST(Mixer, VoicesAddUpAndClip) {
    Mixer mixer(kRate);
    auto a = ConstantSound(mixer, 64, 20000);
    auto b = ConstantSound(mixer, 64, 20000);
    auto c = ConstantSound(mixer, 64, -5000);
    a->Play(false);
    c->Play(false);
    auto out = Render(mixer, 4);
    EXPECT_EQ(out[0], 15000);
    b->Play(false);
    out = Render(mixer, 4);
    EXPECT_EQ(out[0], 32767);
}

TEST(Mixer, MasterLevelChangesTakeEffectInMidPlay) {
    Mixer mixer(kRate);
    auto sound = ConstantSound(mixer, 4800, 10000);
    sound->Play(true);
    EXPECT_EQ(Render(mixer, 1)[0], 10000);
    mixer.SetMasterLevel(-2000);
    EXPECT_EQ(Render(mixer, 1)[0], 1000);
    mixer.SetMasterLevel(kSilentHundredths);  // muted
    EXPECT_EQ(Render(mixer, 1)[0], 0);
    EXPECT_TRUE(sound->Status().playing);
    mixer.SetMasterLevel(0);
    EXPECT_EQ(Render(mixer, 1)[0], 10000);
    EXPECT_EQ(mixer.MasterLevel(), 0);
}

TEST(Mixer, UnplayableDataStaysSilentAndEveryCallWorks) {
    Mixer mixer(kRate);
    const std::vector<std::uint8_t> not_wav = {'h', 'e', 'l', 'l', 'o', 0, 1, 2, 3, 4, 5, 6, 7};
    const auto adpcm_wav =
        MakeWav({.format_tag = 0x11, .channels = 1, .bits = 4}, ConstantPcm16(64, 2, 1000));
    for (const auto& bytes : {not_wav, adpcm_wav, std::vector<std::uint8_t>{}}) {
        auto sound = mixer.CreateBufferFromWav(bytes);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->FrameCount(), 0u);
        sound->SetVolume(0);
        sound->SetPan(0);
        sound->Rewind();
        sound->Play(false);
        for (const std::int16_t s : Render(mixer, 16))
            EXPECT_EQ(s, 0);
        EXPECT_FALSE(sound->Status().playing);
        sound->Play(true);
        for (const std::int16_t s : Render(mixer, 16))
            EXPECT_EQ(s, 0);
        sound->Stop();
    }
}

TEST(Mixer, ABufferLetGoStopsSoundingAndOutOfRangeLevelsAreClamped) {
    Mixer mixer(kRate);
    auto sound = ConstantSound(mixer, 64, 1000);
    sound->SetVolume(3000);
    sound->SetPan(-20000);
    EXPECT_EQ(sound->Volume(), 0);
    EXPECT_EQ(sound->Pan(), -10000);
    sound->Play(true);
    const auto out = Render(mixer, 1);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[1], 0);
    sound.reset();
    EXPECT_EQ(Render(mixer, 1)[0], 0);
}

}  // namespace
}  // namespace vellumo

namespace vellumo {
namespace {

// The frame loop runs at idle priority; if its calls took a lock that the audio callback
// needs, a busy machine could hold the callback up behind it. Here the frame loop's calls
// come as fast as they can while the callback renders: it must never find the lock taken.
TEST(MixerStress, TheAudioThreadNeverWaitsForTheFrameLoopsCalls) {
    Mixer mixer(kRate);
    auto once = ConstantSound(mixer, 4800, 1000);
    auto loop = ConstantSound(mixer, 480, -1000);
    loop->Play(true);
    std::atomic<bool> done{false};
    std::atomic<std::uint64_t> renders{0};
    std::thread audio([&] {
        std::vector<std::int16_t> block(2 * 256);
        while (!done.load()) {
            mixer.Render(block);
            renders.fetch_add(1);
        }
    });
    // Until the callback has rendered plenty of blocks in parallel with the calls.
    for (int i = 0; renders.load() < 2000 || i < 200000; ++i) {
        once->Play(i % 3 == 0);
        once->SetVolume(-(i % 3000));
        loop->SetPan((i % 200) * 100 - 10000);
        if (i % 7 == 0)
            once->Rewind();
        if (i % 11 == 0)
            once->Stop();
        mixer.SetMasterLevel(-(i % 100));
        (void)once->Status();
        (void)loop->Status();
        (void)once->Volume();
        (void)mixer.MasterLevel();
    }
    done.store(true);
    audio.join();
    EXPECT_EQ(mixer.RenderWaits(), 0u);
    // The calls still take effect: the loop plays on until stopped, then all is silent.
    EXPECT_TRUE(loop->Status().looping);
    once->Stop();
    loop->Stop();
    for (const std::int16_t sample : Render(mixer, 64))
        EXPECT_EQ(sample, 0);
}

}  // namespace
}  // namespace vellumo
