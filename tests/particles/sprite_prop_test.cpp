/*
 * Tests the sprite record as carried by the sparkle constructor. They cover the defaults of a
 * fresh item, reading and rewriting the newest record byte for byte, and reading each older
 * version and one newer version. Fields a version lacks fall back to defaults, and every version
 * is written back in the version-7 layout. Damaged or truncated bytes must produce errors that
 * name the field and its offset. Records are assembled with FixtureBytes and the Append helpers,
 * read back through ReadItem or ReadObject, and serialized again with WrittenBytes for comparison.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "particles/record_fixtures.h"
#include "particles/register_particles.h"
#include "particles/sparkle_constructor.h"
#include "particles/sprite_checks.h"

namespace vellumo {
namespace {

using testing::AppendFile;
using testing::AppendSprite;
using testing::FileValues;
using testing::FixtureBytes;
using testing::ReadItem;
using testing::SpriteValues;
using testing::WrittenBytes;

// The sparkle has no fields of its own: its record is the family header, then the sprite
// record, which makes it the plainest carrier for the sprite record's versions.
FixtureBytes SparkleRecord(const SpriteValues& sprite, std::uint32_t sprite_version) {
    // Record writes a class name and its own version, here version 1 of the sparkle's record; the
    // sprite record in the requested version follows it directly.
    FixtureBytes bytes;
    bytes.Record(u"VL_SparkleConstructor", 1);
    AppendSprite(bytes, sprite, sprite_version);
    return bytes;
}

class SpriteRecord : public ::testing::Test {
protected:
    // Runs before every test, so the class names written at the start of each record can be read
    // back into items.
    void SetUp() override { RegisterParticleClasses(); }
};

TEST_F(SpriteRecord, FreshItemHasItsDefaults) {
    const VL_SparkleConstructor item;
    EXPECT_EQ(item.particle_count.Value(), 1u);
    EXPECT_EQ(item.sprite_size.Value(), 0u);
    EXPECT_EQ(item.transparency.Value(), 0u);
    // A stored transparency of 0 converts to alpha 255, fully opaque.
    EXPECT_EQ(item.transparency.Result(), 255);
    EXPECT_EQ(item.blend_mode.Value(), 0);
    EXPECT_EQ(item.tint.Value(), 0xFFFFFFu);
    EXPECT_EQ(item.pulse_rate, 0.0f);
    EXPECT_EQ(item.pulse_min, 0.0f);
    EXPECT_EQ(item.pulse_max, 1.0f);
    EXPECT_EQ(item.scale_min, 1.0f);
    EXPECT_EQ(item.scale_max, 1.0f);
    EXPECT_TRUE(item.sprite_image.IsEmpty());
    EXPECT_TRUE(item.overlay_image.IsEmpty());
    EXPECT_EQ(item.reserved_count, 1u);
    EXPECT_EQ(item.frame_count, 1u);
    EXPECT_FALSE(item.strip_animated);
    EXPECT_EQ(item.image_mode, 0);
    EXPECT_EQ(item.frozen_geometry.Value(), 0);
    EXPECT_EQ(item.animation_speed.Value(), 100u);
    // The stored animation speed is a percentage, so 100 converts to a factor of 1.0.
    EXPECT_FLOAT_EQ(item.animation_speed.Result(), 1.0f);
    EXPECT_EQ(item.speed.Value(), 50u);
}

TEST_F(SpriteRecord, NewestRecordLeadsWithTheAreaRecordAndRoundTrips) {
    const SpriteValues stored;
    // Version 7 is the newest sprite layout, so writing the item read from these bytes must give
    // the same bytes.
    const auto bytes = SparkleRecord(stored, 7);
    const auto item = ReadItem<VL_SparkleConstructor>(bytes.Data());
    ASSERT_NE(item, nullptr);
    testing::ExpectSprite(*item, stored);
    EXPECT_FALSE(item->HasLegacyFrames());
    // Converted values follow the stored ones.
    EXPECT_FLOAT_EQ(item->animation_speed.Result(), 1.5f);
    // 204 is 255 × 0.8, the alpha for a stored transparency of 20; the 1.5 above is a stored
    // animation speed of 150 divided by 100.
    EXPECT_EQ(item->transparency.Result(), 204);

    // The first comparison checks one write; the second reads that output and writes it again, so
    // nothing may drift between reads.
    EXPECT_EQ(WrittenBytes(*item), bytes.Data());
    // Written again from the copy that was read: the same bytes.
    EXPECT_EQ(WrittenBytes(*ReadItem<VL_SparkleConstructor>(WrittenBytes(*item))), bytes.Data());
}

// Each older sprite version reads into the values it stores, keeps the defaults of what it
// lacks, and is written back as a version-7 record; a version newer than 7 reads as 7.
class SpriteRecordVersion : public SpriteRecord,
                            public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(SpriteRecordVersion, ReadsItsFieldsAndUpgradesToTheNewestLayout) {
    const std::uint32_t version = GetParam();
    SpriteValues stored;
    // Only version 1 embeds frame files, an overlay file and frame durations, so the other
    // versions leave these lists empty.
    if (version == 1) {
        stored.legacy_frames = {FileValues{0, u"", {1, 2, 3}, u"frame0.png"},
                                FileValues{7, u"common_res.dll", {}, u"frame1.png"}};
        stored.legacy_overlay = FileValues{42, u"common_res.dll", {9, 8}, u"overlay.bmp"};
        stored.legacy_durations = {0.1f, 0.25f};
    }
    const auto item = ReadItem<VL_SparkleConstructor>(SparkleRecord(stored, version).Data());
    ASSERT_NE(item, nullptr);

    // Starts from what was stored and resets to its default each field that a version predates;
    // version 8 passes every check and must read exactly as stored.
    SpriteValues expected = stored;
    // Below version 3, the area's speed is expected to equal the item's own speed.
    if (version < 3)
        expected.area.speed = stored.item_speed;
    if (version < 2) {
        expected.sprite_link = u"";
        expected.sprite_value = 0;
        expected.overlay_link = u"";
        expected.overlay_value = 0;
    }
    if (version < 4)
        expected.image_mode = 0;
    if (version < 5)
        expected.flip_vertical = expected.flip_horizontal = 0;
    if (version < 6)
        expected.frozen_geometry = 0;
    // 100 is the default animation speed, a factor of 1.0.
    if (version < 7)
        expected.animation_speed = 100;
    testing::ExpectSprite(*item, expected);

    if (version == 1) {
        ASSERT_EQ(item->legacy_frame_files.size(), 2u);
        EXPECT_EQ(item->legacy_frame_files[0].data, (std::vector<std::uint8_t>{1, 2, 3}));
        EXPECT_EQ(item->legacy_frame_files[0].name, u"frame0.png");
        EXPECT_EQ(item->legacy_frame_files[1].resource_id, 7);
        EXPECT_EQ(item->legacy_frame_files[1].module, u"common_res.dll");
        EXPECT_EQ(item->legacy_overlay_file.resource_id, 42);
        EXPECT_EQ(item->legacy_overlay_file.data, (std::vector<std::uint8_t>{9, 8}));
        EXPECT_EQ(item->legacy_frame_durations, (std::vector<float>{0.1f, 0.25f}));
        EXPECT_TRUE(item->HasLegacyFrames());
    } else {
        EXPECT_FALSE(item->HasLegacyFrames());
    }

    // Whatever version was read, the item writes the version-7 layout of the expected values.
    EXPECT_EQ(WrittenBytes(*item), SparkleRecord(expected, 7).Data());
}

// Version 7 is covered by the round-trip test above, and 8 checks that a newer version reads as 7.
// The generator names each instance after its version, v1 through v8.
INSTANTIATE_TEST_SUITE_P(OlderAndNewer, SpriteRecordVersion,
                         ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 8u),
                         [](const auto& info) { return "v" + std::to_string(info.param); });

TEST_F(SpriteRecord, VersionOneRecordWithoutFramesEndsAfterTheDurationCount) {
    SpriteValues stored;
    // The frame lists are empty, so this version-1 sprite data ends with a duration count of zero.
    auto bytes = SparkleRecord(stored, 1);
    // The next item's class name follows at once.
    bytes.Record(u"VL_SparkleConstructor", 1);
    // If the first read took too few or too many bytes, the second item would not read with its
    // particle count of 12, and the buffer would not end exactly.
    AppendSprite(bytes, stored, 7);
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    // ReadObject picks the class from the name in the bytes; both items come back through the base
    // constructor type and are cast to the sprite properties.
    const auto first = ReadObject<VL_ABObj_Constructor>(reader);
    const auto second = ReadObject<VL_ABObj_Constructor>(reader);
    // Both records must be consumed exactly, with no bytes left over.
    EXPECT_TRUE(buffer.AtEnd());
    const auto& sprite = dynamic_cast<const VL_BaseSpriteProp&>(*first);
    EXPECT_TRUE(sprite.sprite_image.IsEmpty());
    EXPECT_FALSE(sprite.HasLegacyFrames());
    EXPECT_EQ(dynamic_cast<const VL_BaseSpriteProp&>(*second).particle_count.Value(), 12u);
}

TEST_F(SpriteRecord, HugeLegacyFrameCountFailsAtTheEndOfTheBytes) {
    SpriteValues stored;
    FixtureBytes bytes;
    // The record is built field by field instead of with AppendSprite, so the frame count can
    // claim far more files than the bytes hold.
    bytes.Record(u"VL_SparkleConstructor", 1).Record(u"VL_BaseSpriteProp", 1);
    testing::AppendArea(bytes, stored.area);
    bytes.U32(1).U32(50).U32(8).U32(0).I32(0).U32(0xFFFFFF);
    bytes.F32(0).F32(0).F32(1).F32(1).F32(1);
    bytes.U32(0xFFFFFFFF);  // four billion frame files claimed
    AppendFile(bytes, FileValues{0, u"", {1}, u"only.png"});
    // end is where a second file would begin; the error must be reported at that offset and name
    // the legacy frame file.
    const auto end = bytes.Size();

    const auto damage = testing::ReadDamagedItem(bytes.Data());
    EXPECT_EQ(damage.Offset(), end);
    EXPECT_NE(damage.WhatWasRead().find("legacy frame file"), std::string::npos) << damage.what();
}

TEST_F(SpriteRecord, TruncatedRecordNamesTheMissingFieldAndItsOffset) {
    const auto full = SparkleRecord(SpriteValues{}, 7).Data();
    struct Cut {
        std::size_t bytes_removed;
        const char* field;
        std::size_t field_start_from_end;
    };
    // Removing 1 or 4 bytes cuts the 4-byte animation speed, which starts 4 bytes before the end.
    // Removing 5 also cuts into frozen geometry, which starts 8 bytes before the end. In each case
    // the error names the first field that cannot be read whole.
    for (const Cut& cut : {Cut{1, "animation speed", 4}, Cut{4, "animation speed", 4},
                           Cut{5, "frozen geometry", 8}}) {
        // The removed count is cast to a signed difference for the iterator arithmetic.
        const std::vector<std::uint8_t> truncated(
            full.begin(), full.end() - static_cast<long>(cut.bytes_removed));
        const auto damage = testing::ReadDamagedItem(truncated);
        EXPECT_EQ(damage.Offset(), full.size() - cut.field_start_from_end) << cut.field;
        EXPECT_NE(damage.WhatWasRead().find(cut.field), std::string::npos) << damage.what();
    }
}

}  // namespace
}  // namespace vellumo
