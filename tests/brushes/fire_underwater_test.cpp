/*
 * Covers the fire and underwater brushes: their defaults, reading their stored records through
 * fixture bytes, and writing them back. Each record is the brush's own fields followed by the base
 * record written by AppendFxBase. Older fire records are read and then written in the version 3
 * layout. A version 2 record keeps the quad and the base's spare integer among the fire fields and
 * gets them moved into the base record on write. A version 1 record has no fire fields and gets
 * the defaults written.
 */
#include <gtest/gtest.h>

#include "brushes/brush_fixtures.h"
#include "brushes/fire_fx.h"
#include "brushes/underwater_fx.h"

namespace vellumo {
namespace {

using testing::AppendFxBase;
using testing::AppendQuad;
using testing::FixtureBytes;
using testing::FxBaseValues;
using testing::ReadRecord;
using testing::RecordBytes;

// The default raw values behind these results appear in the version 1 test below: 100, 15 and 100
// for density, brightness and repeat.
TEST(FireFX, Defaults) {
    const VL_FireFX fire;
    EXPECT_EQ(fire.colour1.Value(), 0x0000FFFFu);
    EXPECT_EQ(fire.colour2.Value(), 0x000000FFu);
    EXPECT_EQ(fire.pattern_link.Key(), (VL_LinkKey{u"common_res.dll", 93}));
    EXPECT_EQ(fire.noise_link.Key(), (VL_LinkKey{u"common_res.dll", 8}));
    EXPECT_EQ(fire.effect_link.Key(), (VL_LinkKey{u"common_res.dll", 92}));
    EXPECT_FLOAT_EQ(fire.density.Result(), 0.0f);
    EXPECT_FLOAT_EQ(fire.brightness.Result(), 0.3f);
    EXPECT_FLOAT_EQ(fire.repeat.Result(), 1.0f);
    EXPECT_FLOAT_EQ(fire.speed.Result(), 1.0f);
}

// The fire's own fields as the newest version stores them.
FixtureBytes& AppendFireFields(FixtureBytes& bytes) {
    // The three trailing words map as density (v − 100) / 100, brightness v / 50 and repeat v /
    // 100. Here 120 gives 0.2, 30 gives 0.6 and 50 gives 0.5.
    return bytes.U32(0x00123456)
        .U32(0x00ABCDEF)
        .I32(-3)
        .Link(u"flames.dll", 11)
        .Link(u"noise.dll", 12)
        .U32(120)
        .U32(30)
        .U32(50);
}

TEST(FireFX, ReadsTheNewestRecord) {
    FixtureBytes bytes;
    AppendFireFields(bytes.Record(u"VL_FireFX", 3));
    AppendFxBase(bytes);
    const auto fire = ReadRecord<VL_FireFX>(bytes.Data());

    EXPECT_EQ(fire->colour1.Value(), 0x00123456u);
    EXPECT_EQ(fire->colour2.Value(), 0x00ABCDEFu);
    EXPECT_EQ(fire->fire_spare.Value(), -3);
    EXPECT_EQ(fire->pattern_link.Key(), (VL_LinkKey{u"flames.dll", 11}));
    EXPECT_EQ(fire->noise_link.Key(), (VL_LinkKey{u"noise.dll", 12}));
    EXPECT_NEAR(fire->density.Result(), 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(fire->brightness.Result(), 0.6f);
    EXPECT_FLOAT_EQ(fire->repeat.Result(), 0.5f);  // the pattern's u runs from 0 to 2
    EXPECT_EQ(fire->spare_integer.Value(), 1);     // from the base record
    // Writing the record back must reproduce the bytes read, field for field.
    EXPECT_EQ(RecordBytes(*fire), bytes.Data());
}

// The base bytes are written in version 2 layout with scale 40. The expected output keeps that
// scale, with the quad and the spare integer 7 moved into the base record.
TEST(FireFX, VersionTwoCarriesTheQuadAndTheBaseSpareIntegerItself) {
    const std::array<float, 12> quad = {1, 2, 0, 1, 20, 0, 10, 2, 0, 10, 20, 0};
    FxBaseValues base;
    base.scale = 40;
    FixtureBytes old_bytes;
    AppendQuad(old_bytes.Record(u"VL_FireFX", 2), quad)
        .U32(0x00123456)
        .U32(0x00ABCDEF)
        .I32(-3)
        .Link(u"flames.dll", 11)
        .Link(u"noise.dll", 12)
        .I32(7)  // the base's spare integer
        .U32(120)
        .U32(30)
        .U32(50);
    AppendFxBase(old_bytes, base, 2);

    const auto fire = ReadRecord<VL_FireFX>(old_bytes.Data());
    EXPECT_EQ(fire->quad.corners[3].Value(), (Vec3{10, 20, 0}));
    EXPECT_EQ(fire->spare_integer.Value(), 7);
    EXPECT_EQ(fire->fire_spare.Value(), -3);

    FixtureBytes expected;
    AppendFireFields(expected.Record(u"VL_FireFX", 3));
    base.quad = quad;
    base.spare = 7;
    AppendFxBase(expected, base);
    EXPECT_EQ(RecordBytes(*fire), expected.Data());
}

// The expected output holds the default fire fields in their raw stored form.
TEST(FireFX, VersionOneHasNoFieldsOfItsOwn) {
    FixtureBytes old_bytes;
    AppendFxBase(old_bytes.Record(u"VL_FireFX", 1));
    const auto fire = ReadRecord<VL_FireFX>(old_bytes.Data());

    FixtureBytes expected;
    expected.Record(u"VL_FireFX", 3)
        .U32(0x0000FFFF)
        .U32(0x000000FF)
        .I32(0)
        .Link(u"common_res.dll", 93)
        .Link(u"common_res.dll", 8)
        .U32(100)
        .U32(15)
        .U32(100);
    AppendFxBase(expected);
    EXPECT_EQ(RecordBytes(*fire), expected.Data());
}

TEST(UnderwaterFX, DefaultsAndRecord) {
    const VL_UnderwaterFX defaults;
    EXPECT_FLOAT_EQ(defaults.amplitude.Result(), 0.00625f);
    EXPECT_FLOAT_EQ(defaults.wavelength.Result(), 0.101f);
    EXPECT_EQ(defaults.speed.Value(), 25u);
    EXPECT_FLOAT_EQ(defaults.speed.Result(), 25.0f);
    EXPECT_EQ(defaults.effect_link.Key(), (VL_LinkKey{u"common_res.dll", 88}));

    FixtureBytes bytes;
    // The record holds only amplitude and wavelength, so speed 50 comes from the base record and
    // not the brush's default of 25.
    bytes.Record(u"VL_UnderwaterFX", 1).U32(80).U32(10);
    AppendFxBase(bytes);
    const auto brush = ReadRecord<VL_UnderwaterFX>(bytes.Data());
    EXPECT_FLOAT_EQ(brush->amplitude.Result(), 0.01f);
    EXPECT_FLOAT_EQ(brush->wavelength.Result(), 0.021f);
    EXPECT_EQ(brush->speed.Value(), 50u);  // the base record's
    EXPECT_EQ(RecordBytes(*brush), bytes.Data());
}

}  // namespace
}  // namespace vellumo
