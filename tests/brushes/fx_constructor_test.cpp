/*
 * Tests the FX constructor brush record. It checks the values a new brush starts with, and that
 * every brush gets its own random mask key. It checks that reading the newest fixture record fills
 * each field and writes the same bytes back. Older versions keep the constructor's values for
 * fields they lack. A bad mask key or a cut-off quad raises DamagedDocument at the offset where
 * the bad value begins.
 */
#include <gtest/gtest.h>

#include "archive/damaged_document.h"
#include "brushes/brush_fixtures.h"
#include "brushes/fx_constructor.h"

namespace vellumo {
namespace {

using testing::AppendFxBase;
using testing::FixtureBytes;
using testing::FxBaseValues;
using testing::ReadRecord;
using testing::RecordBytes;

TEST(FxConstructor, DefaultsOfEveryBrush) {
    const VL_FX_Constructor brush;
    EXPECT_EQ(brush.speed.Value(), 0u);
    EXPECT_FLOAT_EQ(brush.speed.Scale(), 1.0f);
    EXPECT_EQ(brush.fx_mode.Value(), 0);
    EXPECT_TRUE(brush.effect_link.IsEmpty());
    EXPECT_EQ(brush.scale.Value(), 50u);
    EXPECT_FLOAT_EQ(brush.scale.Result(), 1.0f);
    EXPECT_EQ(brush.spare_integer.Value(), 0);
    EXPECT_TRUE(brush.mask_name.empty());
    EXPECT_TRUE(brush.mask_flag);
    EXPECT_FALSE(brush.mask_key.IsNull());
}

TEST(FxConstructor, EveryBrushGetsItsOwnMaskKey) {
    const VL_FX_Constructor a, b;
    EXPECT_NE(a.mask_key, b.mask_key);
    EXPECT_EQ(a.mask_key.Data3() >> 12, 4u);  // a random (version-4) GUID

    VL_FX_Constructor c;
    const Guid before = c.mask_key;
    c.mask_name = u"painted";
    c.mask_flag = false;
    // ResetMask draws a new key and also restores mask_name and mask_flag to their constructor
    // values, as the three checks after it show.
    c.ResetMask();
    EXPECT_NE(c.mask_key, before);
    EXPECT_TRUE(c.mask_name.empty());
    EXPECT_TRUE(c.mask_flag);
}

TEST(FxConstructor, ReadsTheNewestRecordFieldByField) {
    FixtureBytes bytes;
    AppendFxBase(bytes);
    const auto brush = ReadRecord<VL_FX_Constructor>(bytes.Data());

    EXPECT_EQ(brush->speed.Value(), 50u);
    EXPECT_EQ(brush->fx_mode.Value(), 0);
    EXPECT_EQ(GuidToString(brush->mask_key), testing::kMaskKey);
    EXPECT_TRUE(brush->mask_name.empty());
    EXPECT_TRUE(brush->mask_flag);
    EXPECT_EQ(brush->effect_link.Key(), (VL_LinkKey{u"common_res.dll", 105}));
    EXPECT_EQ(brush->scale.Value(), 0u);
    EXPECT_EQ(brush->quad.corners[0].Value(), (Vec3{623.03f, -105.92f, 0}));
    EXPECT_EQ(brush->quad.corners[3].Value(), (Vec3{1292.38f, 609.24f, 0}));
    EXPECT_EQ(brush->spare_integer.Value(), 1);
    EXPECT_EQ(brush->name, u"Stream brush");
    EXPECT_EQ(brush->timeline.fade_in.Value(), 50u);

    // Round trip: writing the brush back must reproduce the fixture byte for byte, so a field that
    // is read but written differently, or in another order, fails here.
    EXPECT_EQ(RecordBytes(*brush), bytes.Data());
}

// Older records lack the later fields; those keep the constructor's values and are written
// at the newest version.
struct OlderFxCase {
    std::uint32_t version;
    std::uint32_t expected_scale;
};

class OlderFxRecord : public ::testing::TestWithParam<OlderFxCase> {};

TEST_P(OlderFxRecord, KeepsDefaultsOfMissingFieldsAndUpgrades) {
    const auto& c = GetParam();
    FxBaseValues stored;
    stored.scale = 40;
    FixtureBytes old_bytes;
    AppendFxBase(old_bytes, stored, c.version);

    const auto brush = ReadRecord<VL_FX_Constructor>(old_bytes.Data());

    // The expected bytes are the stored values rewritten at the newest version, with the fields
    // the old record lacks given the constructor's values: an empty quad, spare 0, and the scale
    // the case names.
    FxBaseValues upgraded = stored;
    upgraded.scale = c.expected_scale;
    upgraded.quad = {};
    upgraded.spare = 0;
    FixtureBytes expected;
    AppendFxBase(expected, upgraded);
    EXPECT_EQ(RecordBytes(*brush), expected.Data());
}

// Version 1 has no scale field, so the constructor's 50 survives; version 2 stores it, so the 40
// written above comes back.
INSTANTIATE_TEST_SUITE_P(Versions, OlderFxRecord,
                         ::testing::Values(OlderFxCase{1, 50},  // default scale kept
                                           OlderFxCase{2, 40}),
                         [](const auto& info) { return "v" + std::to_string(info.param.version); });

TEST(FxConstructor, AMaskKeyThatIsNoGuidIsDamageAtItsOffset) {
    FixtureBytes bytes;
    // The record is built by hand up to the mask key. key_offset is taken before the bad string,
    // so the error must point at the string's start, not past it.
    bytes.Record(u"VL_FX_Constructor", 3).U32(50).I32(0);
    const auto key_offset = bytes.Size();
    bytes.Str(u"{not-a-guid}").Str(u"").Bool(true);

    try {
        ReadRecord<VL_FX_Constructor>(bytes.Data());
        FAIL() << "a bad GUID was accepted";
    } catch (const DamagedDocument& e) {
        EXPECT_EQ(e.Offset(), key_offset);
    }
}

TEST(FxConstructor, ATruncatedQuadIsDamageAtTheMissingValue) {
    FxBaseValues values;
    FixtureBytes full;
    AppendFxBase(full, values);
    // Cut the record inside the quad's third corner.
    FixtureBytes prefix;
    // Same field order as AppendFxBase. Seven quad floats fill the first two corners and the third
    // corner's first coordinate, so cut is where the third corner's second float begins.
    prefix.Record(u"VL_FX_Constructor", 3)
        .U32(50)
        .I32(0)
        .Str(testing::kMaskKey)
        .Str(u"")
        .Bool(true)
        .Link(u"common_res.dll", 105)
        .U32(0);
    for (int i = 0; i < 7; ++i)
        prefix.F32(values.quad[i]);
    const auto cut = prefix.Size();
    // Keeping only two bytes past cut leaves that float incomplete; the damage must be reported at
    // cut, where the value starts, not at the end of the data.
    const std::vector<std::uint8_t> truncated(full.Data().begin(), full.Data().begin() + cut + 2);

    try {
        ReadRecord<VL_FX_Constructor>(truncated);
        FAIL() << "a truncated record was accepted";
    } catch (const DamagedDocument& e) {
        EXPECT_EQ(e.Offset(), cut);
    }
}

}  // namespace
}  // namespace vellumo
