/*
 * Checks the static text item's defaults, record reading and writing, draw flags, keys and the
 * upgrade of version-1 records. TextRecord writes each field in the order the reader takes them,
 * and ReadItem parses the bytes back into an item. Tests then compare WrittenBytes with a freshly
 * built record, so a read followed by a write must give the newest version byte for byte. The
 * fixture registers the text classes before every test.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "particles/record_fixtures.h"
#include "particles/sprite_checks.h"
#include "text/register_text.h"
#include "text/static_text_constructor.h"

namespace vellumo {
namespace {

using testing::AppendSprite;
using testing::FixtureBytes;
using testing::ReadItem;
using testing::SpriteValues;
using testing::TimelineValues;
using testing::WrittenBytes;

// These defaults all differ from a fresh item's (32, 700, 0, Arial), so a read that silently kept
// the item's defaults would fail the checks.
struct FontValues {
    std::int32_t height = 48;
    std::uint32_t weight = 400;
    std::int32_t italic = 1;
    std::u16string face = u"Times New Roman";
};

// The text fields (alignments, text, font), the optional legacy timings, then the static
// effect chain down to the sprite record.
FixtureBytes TextRecord(std::uint32_t version, const std::u16string& text, const FontValues& font,
                        const std::uint32_t (*timings)[4], const SpriteValues& sprite) {
    FixtureBytes b;
    // Vertical alignment comes first, then horizontal: the round trip reads these back as vertical
    // 2 and horizontal 1.
    b.Record(u"VL_StaticTextConstructor", version).I32(2).I32(1).Str(text);
    b.I32(font.height).U32(font.weight).I32(font.italic).Str(font.face);
    // Only version-1 records carry the four legacy timings; the newest format has none and callers
    // pass nullptr.
    if (timings != nullptr) {
        for (std::uint32_t t : *timings)
            b.U32(t);
    }
    // Position 400, 300, 0, then texture height 64 and width 512, in that order, as the round trip
    // checks.
    b.Record(u"VL_StatBaseFXCtrl", 2).F32(400).F32(300).F32(0).U32(64).U32(512);
    b.Record(u"VL_BaseFXCtrl", 1);
    // This link becomes the item's effect key.
    b.Record(u"VL_FXParticleSystemCtrl", 1).Link(u"common_res.dll", 110);
    AppendSprite(b, sprite);
    return b;
}

class StaticText : public ::testing::Test {
protected:
    void SetUp() override { RegisterTextClasses(); }
};

// Texture width and height stay zero until a record sets them.
TEST_F(StaticText, FreshItemIsRedBoldArialFollowingItsOpacity) {
    const VL_StaticTextConstructor text;
    EXPECT_EQ(text.tint.Red(), 255);
    EXPECT_EQ(text.tint.Green(), 0);
    EXPECT_EQ(text.tint.Blue(), 0);
    EXPECT_EQ(text.timeline.time_mode.Value(), 1);
    EXPECT_EQ(text.vertical_alignment.Value(), 0);
    EXPECT_EQ(text.horizontal_alignment.Value(), 0);
    EXPECT_TRUE(text.text.Value().empty());
    EXPECT_EQ(text.font.height, 32);
    EXPECT_EQ(text.font.weight, 700u);
    EXPECT_EQ(text.font.italic, 0);
    EXPECT_EQ(text.font.face_name, u"Arial");
    EXPECT_EQ(text.TextureWidth(), 0u);
    EXPECT_EQ(text.TextureHeight(), 0u);
}

TEST_F(StaticText, NewestRecordRoundTrips) {
    const SpriteValues sprite;
    // A character outside ASCII checks that the UTF-16 text survives the read and the write.
    const auto bytes = TextRecord(2, u"Good night \u263E", FontValues{}, nullptr, sprite);
    const auto text = ReadItem<VL_StaticTextConstructor>(bytes.Data());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->vertical_alignment.Value(), 2);
    EXPECT_EQ(text->horizontal_alignment.Value(), 1);
    EXPECT_EQ(text->text.Value(), u"Good night \u263E");
    EXPECT_EQ(text->font.height, 48);
    EXPECT_EQ(text->font.weight, 400u);
    EXPECT_EQ(text->font.italic, 1);
    EXPECT_EQ(text->font.face_name, u"Times New Roman");
    EXPECT_EQ(text->TextureHeight(), 64u);
    EXPECT_EQ(text->TextureWidth(), 512u);
    EXPECT_EQ(text->position.Value(), (Vec3{400, 300, 0}));
    EXPECT_EQ(text->effect.Key(), (VL_LinkKey{u"common_res.dll", 110}));
    testing::ExpectSprite(*text, sprite);
    // Equal bytes show that writing drops, reorders or adds nothing.
    EXPECT_EQ(WrittenBytes(*text), bytes.Data());
}

// An empty stored face name leaves the default Arial in place instead of replacing it.
TEST_F(StaticText, EmptyStoredFaceNameKeepsArial) {
    FontValues font;
    font.face = u"";
    const auto text = ReadItem<VL_StaticTextConstructor>(
        TextRecord(2, u"", font, nullptr, SpriteValues{}).Data());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->font.face_name, u"Arial");
    EXPECT_TRUE(text->text.Value().empty());
}

struct FlagsCase {
    std::int32_t horizontal, vertical;
    std::uint32_t flags;
};

// Flags add up: horizontal 1 with vertical 2 gives 1 | 8 = 9, while vertical 3 or -1 adds nothing.
TEST_F(StaticText, AlignmentsGiveTheDrawFlags) {
    // Left 0, centre 1, right 2, any other horizontal value left; vertical centre 4, bottom 8.
    // clang-format off
    const FlagsCase cases[] = {
        {0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 0}, {-1, 0, 0},
        {0, 1, 4}, {1, 1, 5}, {2, 1, 6},
        {0, 2, 8}, {1, 2, 9}, {2, 2, 10},
        {1, 3, 1}, {1, -1, 1},
    };
    // clang-format on
    for (const FlagsCase& c : cases)
        EXPECT_EQ(VL_StaticTextConstructor::DrawFlagsOf(c.horizontal, c.vertical), c.flags)
            << c.horizontal << ", " << c.vertical;
}

// Keys are never null, a Clone keeps its source's key, and a record that is read back gets a fresh
// key.
TEST_F(StaticText, EveryItemGetsItsOwnKeyAndCopiesKeepIt) {
    const VL_StaticTextConstructor a, b;
    EXPECT_NE(a.Key(), b.Key());
    EXPECT_FALSE(a.Key().IsNull());
    const auto copy = a.Clone();
    EXPECT_EQ(static_cast<const VL_StaticTextConstructor&>(*copy).Key(), a.Key());
    // A record read back is a new item with a new key.
    const auto read = ReadItem<VL_StaticTextConstructor>(WrittenBytes(a));
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read->Key(), a.Key());
}

// Version-1 texts kept their own timings in milliseconds: fade-in, fade-out, visible,
// invisible. A visible time becomes the timeline's cycle; none means always shown.
struct LegacyTimingCase {
    std::string name;
    std::uint32_t timings[4];
    TimelineValues expected;
};

class StaticTextVersionOne : public StaticText,
                             public ::testing::WithParamInterface<LegacyTimingCase> {};

TEST_P(StaticTextVersionOne, TimingsBecomeTheTimeline) {
    const auto& param = GetParam();
    SpriteValues sprite;
    // The timeline is preset to distinct values, so each case shows which slots the legacy timings
    // overwrite and which are kept.
    sprite.area.timeline = TimelineValues{1, 1, 111, 222, 333, 444, 55, 66};
    const auto old = TextRecord(1, u"Hello", FontValues{}, &param.timings, sprite);
    const auto text = ReadItem<VL_StaticTextConstructor>(old.Data());
    ASSERT_NE(text, nullptr);
    testing::ExpectTimeline(text->timeline, param.expected);

    SpriteValues upgraded = sprite;
    upgraded.area.timeline = param.expected;
    // The upgraded item writes itself back as version 2, without timings and with the converted
    // timeline in the sprite record.
    EXPECT_EQ(WrittenBytes(*text), TextRecord(2, u"Hello", FontValues{}, nullptr, upgraded).Data());
}

// Each timing lands in a slot as a tenth of its value. In the first case 2000 becomes 200 in slots
// three and four, 3000 becomes 300 in slots five and six, and each 500 becomes 50 in slots seven
// and eight. When the visible time is zero, the first slot becomes 0 and the other slots keep
// their preset values.
INSTANTIATE_TEST_SUITE_P(
    Timings, StaticTextVersionOne,
    ::testing::Values(LegacyTimingCase{"VisibleTimeSetsTheCycle",
                                       {500, 500, 3000, 2000},
                                       TimelineValues{1, 1, 200, 200, 300, 300, 50, 50}},
                      LegacyTimingCase{"DivisionsTruncate",
                                       {19, 1234, 9, 99999},
                                       TimelineValues{1, 1, 9999, 9999, 0, 0, 1, 123}},
                      LegacyTimingCase{"NoVisibleTimeIsAlwaysShown",
                                       {500, 500, 0, 2000},
                                       TimelineValues{0, 1, 111, 222, 333, 444, 55, 66}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vellumo
