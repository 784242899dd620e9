// Sound items at run time, mixed by hand: the WAV from the resource manager, the buffer at the
// item's volume and pan, looping or once by the timeline, stopped when switched off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio_fixtures.h"
#include "platform/audio/mixer.h"
#include "platform/log/warn.h"
#include "resources/doc_res_manager.h"
#include "sound/register_sound.h"
#include "sound/sound_device.h"
#include "sound/sound_items.h"

namespace vellumo {
namespace {

using testing::ConstantPcm16;
using testing::MakeWav;

constexpr std::uint32_t kRate = 48000;
const VL_LinkKey kKey{u"C:\\sounds\\bell.wav", 42};

// A resource manager carrying `bytes` under kKey, current while the fixture lives, and a
// mixer that is the current sound mixer.
class SoundItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSoundClasses();
        SetCurrentSoundMixer(&mixer_);
    }
    void TearDown() override {
        SetCurrentSoundMixer(nullptr);
        SetCurrentDocResManager(nullptr);
    }

    void Carry(std::vector<std::uint8_t> bytes) {
        VL_ResourceFile file;
        file.name = kKey.name;
        file.data = std::move(bytes);
        manager_ = std::make_unique<VL_DocResManager>();
        manager_->AddStoredFiles(kKey, {std::move(file)});
        manager_->LoadDeviceObjects();
        SetCurrentDocResManager(manager_.get());
    }

    std::unique_ptr<VL_ABObj> Object(std::uint32_t volume, std::uint32_t pan, std::int32_t mode) {
        VL_WAV_Constructor item;
        item.sound = VL_FileLink3(kKey);
        item.volume.Set(volume);
        item.pan.Set(pan);
        item.timeline.mode.Set(mode);
        item.timeline.invisible_min.Set(0);
        item.timeline.invisible_max.Set(0);
        return item.CreateRenderObject();
    }

    // What the slide does for the object each frame.
    static void Advance(VL_ABObj& object, float time) {
        object.Update(object.Item().timeline.AdvanceLocalTime(time));
    }

    std::vector<std::int16_t> Render(std::size_t frames) { return testing::Render(mixer_, frames); }

    Mixer mixer_{kRate};
    std::unique_ptr<VL_DocResManager> manager_;
};

TEST_F(SoundItemTest, VolumeAndPanGiveTheLevelOfEachChannel) {
    struct Case {
        std::uint32_t volume, pan;
        double left, right;  // gains: 10^(hundredths / 2000), the far side of the pan lowered
    } cases[] = {
        {100, 50, 1.0, 1.0},
        {0, 50, std::pow(10.0, -2.5), std::pow(10.0, -2.5)},  // -5000
        {100, 0, 1.0, std::pow(10.0, -2.5)},                  // full left: right at -5000
        {100, 100, std::pow(10.0, -2.5), 1.0},
        {80, 75, std::pow(10.0, -0.5) * std::pow(10.0, -1.25), std::pow(10.0, -0.5)},
    };
    Carry(MakeWav({.rate = kRate}, ConstantPcm16(4800, 1, 16000)));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "volume " << c.volume << " pan " << c.pan);
        auto object = Object(c.volume, c.pan, VL_TimeLineControl::kAlways);
        Advance(*object, 0.0f);
        const auto out = Render(256);
        EXPECT_NEAR(out[200], 16000 * c.left, 2);
        EXPECT_NEAR(out[201], 16000 * c.right, 2);
        object->SetEnabled(false);
    }
}

TEST_F(SoundItemTest, ItsLengthBecomesTheVisibleTimeWithoutFades) {
    struct Case {
        std::size_t frames;
        std::uint32_t expected;                                         // hundredths of a second
    } cases[] = {{kRate, 100}, {kRate / 2, 50}, {1680, 4}, {1679, 3}};  // 0.035 s rounds up
    for (const Case& c : cases) {
        Carry(MakeWav({.rate = kRate}, ConstantPcm16(c.frames, 1, 100)));
        auto object = Object(100, 50, VL_TimeLineControl::kRandomCycle);
        const VL_TimeLineControl& timeline = object->Item().timeline;
        EXPECT_EQ(timeline.visible_min.Value(), c.expected) << c.frames;
        EXPECT_EQ(timeline.visible_max.Value(), c.expected) << c.frames;
        EXPECT_EQ(timeline.fade_in.Value(), 0u);
        EXPECT_EQ(timeline.fade_out.Value(), 0u);
    }
}

TEST_F(SoundItemTest, AlwaysShownLoopsUntilSwitchedOff) {
    Carry(MakeWav({.rate = kRate}, ConstantPcm16(100, 1, 8000)));
    auto object = Object(100, 50, VL_TimeLineControl::kAlways);
    Advance(*object, 0.0f);
    const auto out = Render(1000);  // ten times the sound's length
    for (std::size_t f = 0; f < 1000; ++f)
        ASSERT_EQ(out[f * 2], 8000) << "frame " << f;

    object->SetEnabled(false);  // the slide is left
    const auto after = Render(200);
    EXPECT_EQ(*std::max_element(after.begin(), after.end()), 0);
    Advance(*object, 0.1f);  // switched off, an update starts nothing
    EXPECT_EQ(Render(200)[100], 0);

    object->SetEnabled(true);  // the slide comes round again
    Advance(*object, 0.2f);
    EXPECT_EQ(Render(200)[100], 8000);
}

TEST_F(SoundItemTest, InTheRandomCycleItPlaysOnceEachTimeItIsShown) {
    // No pause: the cycle is visible for the sound's 0.1 s, then invisible for 0 s.
    Carry(MakeWav({.rate = kRate}, ConstantPcm16(kRate / 10, 1, 8000)));
    auto object = Object(100, 50, VL_TimeLineControl::kRandomCycle);
    // Into the visible stretch: invisible (0 s), then fade-in (0 s), then visible.
    float t = 0;
    for (int i = 0; i < 3 && object->Item().timeline.Phase() != kPhaseVisible; ++i)
        Advance(*object, t += 0.001f);
    ASSERT_EQ(object->Item().timeline.Phase(), kPhaseVisible);
    Advance(*object, t);
    // The whole sound plays once, then stops though the timeline still shows the item.
    auto out = Render(kRate / 10 + 100);
    EXPECT_EQ(out[2 * 10], 8000);
    EXPECT_EQ(out[2 * (kRate / 10 - 1)], 8000);
    EXPECT_EQ(out[2 * (kRate / 10 + 50)], 0);
    Advance(*object, t + 0.001f);  // still in the same visible stretch
    ASSERT_EQ(object->Item().timeline.Phase(), kPhaseVisible);
    EXPECT_EQ(Render(100)[100], 0);
    // The stretch ends; the next one plays it again.
    for (int i = 0; i < 5; ++i)
        Advance(*object, t += 0.06f);
    EXPECT_EQ(Render(100)[100], 8000);
}

TEST_F(SoundItemTest, BytesThatAreNoWavStaySilentAndLeaveTheTimeline) {
    const std::vector<std::uint8_t> not_wav = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0};
    Carry(not_wav);
    auto object = Object(100, 50, VL_TimeLineControl::kAlways);
    auto& item = dynamic_cast<VL_WAV_Constructor&>(object->Item());
    EXPECT_EQ(item.Buffer(), nullptr);
    EXPECT_EQ(item.timeline.visible_max.Value(), 100u);  // the default, untouched
    Advance(*object, 0.0f);
    const auto out = Render(256);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0);
}

TEST_F(SoundItemTest, A24BitStereoRecordingPlaysBothChannelsAtItsLength) {
    std::vector<double> samples;
    for (std::uint32_t i = 0; i < kRate / 2; ++i)
        samples.insert(samples.end(), {0.5, -0.25});
    Carry(MakeWav({.channels = 2, .rate = kRate, .bits = 24}, testing::PcmOfWidth(samples, 3)));
    auto object = Object(100, 50, VL_TimeLineControl::kAlways);
    EXPECT_EQ(object->Item().timeline.visible_max.Value(), 50u);
    Advance(*object, 0.0f);
    const auto out = Render(4);
    EXPECT_EQ(out[0], 16384);
    EXPECT_EQ(out[1], -8192);
}

TEST_F(SoundItemTest, ACompressedRecordingStaysSilentWithOneLinePerKind) {
    std::vector<std::string> lines;
    SetWarnSink(
        [](std::string_view line, void* context) {
            static_cast<std::vector<std::string>*>(context)->emplace_back(line);
        },
        &lines);
    ResetWarnOnce();
    Carry(MakeWav({.format_tag = 0x11, .rate = kRate, .bits = 4, .byte_rate = kRate / 2},
                  std::vector<std::uint8_t>(kRate / 2, 0x77)));
    std::vector<std::unique_ptr<VL_ABObj>> objects;
    for (int i = 0; i < 3; ++i) {
        objects.push_back(Object(100, 50, VL_TimeLineControl::kAlways));
        Advance(*objects.back(), 0.0f);
    }
    SetWarnSink(nullptr, nullptr);
    auto& item = dynamic_cast<VL_WAV_Constructor&>(objects[0]->Item());
    ASSERT_NE(item.Buffer(), nullptr);
    EXPECT_EQ(item.Buffer()->FrameCount(), 0u);
    EXPECT_EQ(item.timeline.visible_max.Value(), 100u) << "the length still counts";
    const auto out = Render(256);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0);
    EXPECT_EQ(*std::min_element(out.begin(), out.end()), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "vellumo: sound \"C:\\sounds\\bell.wav\" cannot play: it is compressed (IMA "
              "ADPCM, format 0x0011); it stays silent");
}

TEST_F(SoundItemTest, WithoutASoundMixerItemsLoadButMakeNoBuffer) {
    Carry(MakeWav({.rate = kRate}, ConstantPcm16(kRate, 1, 8000)));
    SetCurrentSoundMixer(nullptr);  // sound off for this run
    auto object = Object(100, 50, VL_TimeLineControl::kAlways);
    auto& item = dynamic_cast<VL_WAV_Constructor&>(object->Item());
    EXPECT_EQ(item.Buffer(), nullptr);
    EXPECT_EQ(item.timeline.visible_max.Value(), 100u);
    Advance(*object, 0.0f);  // nothing to play, nothing fails
    object->SetEnabled(false);
}

TEST_F(SoundItemTest, ACopyOfTheItemSharesItsBuffer) {
    Carry(MakeWav({.rate = kRate}, ConstantPcm16(100, 1, 8000)));
    VL_WAV_Constructor item;
    item.sound = VL_FileLink3(kKey);
    item.LoadSound();
    ASSERT_NE(item.Buffer(), nullptr);
    const auto copy = item.Clone();
    EXPECT_EQ(dynamic_cast<VL_WAV_Constructor&>(*copy).Buffer(), item.Buffer());
}

}  // namespace
}  // namespace vellumo
