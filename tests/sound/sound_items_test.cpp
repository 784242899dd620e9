/*
 * Tests the WAV sound item: its defaults, reading the newest record through the class registry,
 * upgrading old sound base versions into the timeline, and damage in a truncated record. A record
 * is built from the item header and sound link, the sound base header with volume and pan, then
 * the item base appended by AppendItemBase. Each check compares the bytes written back with the
 * bytes built.
 */
#include <gtest/gtest.h>

#include "archive/class_registry.h"
#include "archive/damaged_document.h"
#include "sound/register_sound.h"
#include "sound/sound_items.h"
#include "support/record_checks.h"

namespace vellumo {
namespace {

using testing::AppendItemBase;
using testing::FixtureBytes;
using testing::ReadRecord;
using testing::RecordBytes;

// Registers the sound classes on every call before reading, so the registry can create whichever
// class the record header names.
std::unique_ptr<VL_ABObj_Constructor> ReadItem(std::span<const std::uint8_t> bytes) {
    RegisterSoundClasses();
    return testing::ReadRegisteredItem(bytes);
}

TEST(WavSound, Defaults) {
    const VL_WAV_Constructor sound;
    EXPECT_EQ(sound.volume.Value(), 100u);
    EXPECT_EQ(sound.pan.Value(), 50u);
    EXPECT_TRUE(sound.sound.IsEmpty());
    // Checks that writing the defaults and reading them back gives the same record.
    testing::ExpectStableRoundTrip(sound);
}

TEST(WavSound, ReadsTheNewestRecordThroughTheRegistry) {
    FixtureBytes bytes;
    bytes.Record(u"VL_WAV_Constructor", 1)
        .Link(u"C:\\sounds\\surf.wav", 132456789012345678)
        .Record(u"VL_Sound_Ctrl", 3)
        .U32(80)
        .U32(20);
    AppendItemBase(bytes, u"Surf");

    const auto item = ReadItem(bytes.Data());
    // A reference dynamic_cast throws std::bad_cast if the registry built another class, which
    // fails the test.
    const auto& sound = dynamic_cast<const VL_WAV_Constructor&>(*item);
    EXPECT_EQ(sound.sound.Key(), (VL_LinkKey{u"C:\\sounds\\surf.wav", 132456789012345678}));
    EXPECT_EQ(sound.volume.Value(), 80u);
    EXPECT_EQ(sound.pan.Value(), 20u);
    EXPECT_EQ(sound.name, u"Surf");
    EXPECT_EQ(RecordBytes(sound), bytes.Data());
}

// Before version 3 the sound base kept a visibility mode and two pause limits in seconds;
// they become the timeline's mode and invisible limits in hundredths, unless the item base
// that follows brings a timeline of its own.
struct LegacySoundCase {
    // Names the instantiated test.
    const char* label;
    // Version of the sound base record in the old bytes.
    std::uint32_t sound_version;
    // Version of the item base appended after it.
    std::uint32_t item_version;
    std::int32_t expected_mode;
    std::uint32_t expected_invisible_min;
    std::uint32_t expected_invisible_max;
};

class LegacySoundRecord : public ::testing::TestWithParam<LegacySoundCase> {};

TEST_P(LegacySoundRecord, MovesTheOldVisibilityFieldsIntoTheTimeline) {
    const auto& c = GetParam();
    // After volume 60 and pan 70, the old sound base holds mode 1 and pause limits of 3 and 7
    // seconds.
    FixtureBytes old_bytes;
    old_bytes.Record(u"VL_WAV_Constructor", 1)
        .Link(u"common_res.dll", 2016)
        .Record(u"VL_Sound_Ctrl", c.sound_version)
        .U32(60)
        .U32(70)
        .I32(1)
        .U32(3)
        .U32(7);
    AppendItemBase(old_bytes, u"Bell", c.item_version);

    const auto sound = ReadRecord<VL_WAV_Constructor>(old_bytes.Data());
    // With item base version 1, the limits are converted to hundredths: 3 becomes 300 and 7
    // becomes 700.
    EXPECT_EQ(sound->timeline.mode.Value(), c.expected_mode);
    EXPECT_EQ(sound->timeline.invisible_min.Value(), c.expected_invisible_min);
    EXPECT_EQ(sound->timeline.invisible_max.Value(), c.expected_invisible_max);

    // The newest sound base at version 3 drops the old fields. The item base at version 2 carries
    // the name and a timeline record holding the mode, a zero, the two invisible limits, then
    // fixed default values.
    FixtureBytes expected;
    expected.Record(u"VL_WAV_Constructor", 1)
        .Link(u"common_res.dll", 2016)
        .Record(u"VL_Sound_Ctrl", 3)
        .U32(60)
        .U32(70)
        .Record(u"VL_ABObj_Constructor", 2)
        .Str(u"Bell")
        .Record(u"VL_TimeLineControl", 1)
        .I32(c.expected_mode)
        .I32(0)
        .U32(c.expected_invisible_min)
        .U32(c.expected_invisible_max)
        .U32(100)
        .U32(100)
        .U32(50)
        .U32(50)
        .U32(0);
    EXPECT_EQ(RecordBytes(*sound), expected.Data());
}

INSTANTIATE_TEST_SUITE_P(
    Versions, LegacySoundRecord,
    ::testing::Values(LegacySoundCase{"v1_item_without_timeline", 1, 1, 1, 300, 700},
                      LegacySoundCase{"v2_item_without_timeline", 2, 1, 1, 300, 700},
                      // The item base's own timeline (mode 0, 100, 100) wins.
                      LegacySoundCase{"v2_item_with_timeline", 2, 2, 0, 100, 100}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(WavSound, ACutInTheOldPauseLimitsIsDamageAtThatValue) {
    FixtureBytes bytes;
    bytes.Record(u"VL_WAV_Constructor", 1)
        .Link(u"common_res.dll", 2016)
        .Record(u"VL_Sound_Ctrl", 2)
        .U32(60)
        .U32(70)
        .I32(1);
    // Offset of the first pause limit. Its four bytes read fine, but the second limit has only
    // two, so the damage offset is pause_offset + 4.
    const auto pause_offset = bytes.Size();
    bytes.U32(3).U16(0);  // the second limit has only two of its bytes

    try {
        ReadRecord<VL_WAV_Constructor>(bytes.Data());
        FAIL() << "a truncated sound record was accepted";
    } catch (const DamagedDocument& e) {
        EXPECT_EQ(e.Offset(), pause_offset + 4);
    }
}

}  // namespace
}  // namespace vellumo
