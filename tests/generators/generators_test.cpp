/*
 * Checks how generator records are read from and written back to a document. Each test builds a
 * byte fixture in the order the reader consumes it: the concrete class's record, then each base
 * record down to the textured generator, the generator root and the item base. It then reads the
 * fixture with ReadItem or ReadKnown, checks the fields, and compares WrittenBytes with the
 * fixture. Records stored at an older version are read and then written back in the newest layout,
 * so those tests compare against a fixture built at the newest version. The fixture class
 * registers the generator classes before every test.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generators/lightning_gn.h"
#include "generators/origin_generator.h"
#include "generators/register_generators.h"
#include "generators/single_rect_gn.h"
#include "generators/smoke.h"
#include "particles/record_fixtures.h"

namespace vellumo {
namespace {

using testing::AppendItemBase;
using testing::FixtureBytes;
using testing::ReadItem;
using testing::ReadKnown;
using testing::TimelineValues;
using testing::WrittenBytes;

// The textured-generator record, laid out as the given version stores it, ending with the
// generator root and the item base.
struct TexValues {
    // Two links, so the count and the per-link loop in AppendTex both handle more than one entry.
    std::vector<std::pair<std::u16string, std::int64_t>> pictures = {
        {u"common_res.dll", 60}, {u"C:\\pictures\\smoke.png", 0x01D0A1B2C3D4E5F6}};
    std::u16string effect = u"common_res.dll";
    std::int64_t effect_value = 116;
    std::uint32_t primary_colour = 0x00CCDDEE, primary_opacity = 80;
    std::uint32_t secondary_colour = 0x00010203, secondary_opacity = 40;
    std::int32_t blend_mode = 2, flip_vertical = 1, flip_horizontal = 1;
    std::u16string name = u"Generator";
    TimelineValues timeline{2, 1, 10, 20, 30, 40, 5, 6};
};

// Writes the count before the links, because the reader needs it to know how many links follow.
// Flips exist only from version 2 on, so a version 1 record is two I32 shorter. The generator root
// record has no fields of its own here and is followed directly by the item base.
FixtureBytes& AppendTex(FixtureBytes& b, const TexValues& t, std::uint32_t version = 2) {
    b.Record(u"VL_TexParticleGenerator", version);
    b.U32(static_cast<std::uint32_t>(t.pictures.size()));
    for (const auto& [name, value] : t.pictures)
        b.Link(name, value);
    b.Link(t.effect, t.effect_value);
    b.U32(t.primary_colour).U32(t.primary_opacity).U32(t.secondary_colour);
    b.U32(t.secondary_opacity).I32(t.blend_mode);
    if (version >= 2)
        b.I32(t.flip_vertical).I32(t.flip_horizontal);
    b.Record(u"VL_ParticleGenerator", 1);
    return AppendItemBase(b, t.name, t.timeline);
}

// ASSERT on the size stops the test before the loop could index past the read pictures.
void ExpectTex(const VL_TexParticleGenerator& g, const TexValues& t) {
    ASSERT_EQ(g.pictures.size(), t.pictures.size());
    for (std::size_t i = 0; i < t.pictures.size(); ++i) {
        EXPECT_EQ(g.pictures[i].Name(), t.pictures[i].first);
        EXPECT_EQ(g.pictures[i].Value(), t.pictures[i].second);
    }
    EXPECT_EQ(g.effect.Key(), (VL_LinkKey{t.effect, t.effect_value}));
    EXPECT_EQ(g.primary_colour.Value(), t.primary_colour);
    EXPECT_EQ(g.primary_opacity.Value(), t.primary_opacity);
    EXPECT_EQ(g.secondary_colour.Value(), t.secondary_colour);
    EXPECT_EQ(g.secondary_opacity.Value(), t.secondary_opacity);
    EXPECT_EQ(g.blend_mode.Value(), t.blend_mode);
    EXPECT_EQ(g.flip_vertical.Value(), t.flip_vertical);
    EXPECT_EQ(g.flip_horizontal.Value(), t.flip_horizontal);
    EXPECT_EQ(g.name, t.name);
    testing::ExpectTimeline(g.timeline, t.timeline);
}

// The four shape corners of the single-rectangle generators, corner by corner.
FixtureBytes& AppendShape(FixtureBytes& b) {
    // Each corner is an x, y, z triple. Corners 0 and 1 share x = 623.03, and corners 0 and 2
    // share y = -105.93; the Plant test checks all four in this order.
    b.F32(623.03f).F32(-105.93f).F32(0).F32(623.03f).F32(609.25f).F32(0);
    return b.F32(1292.38f).F32(-105.93f).F32(0).F32(1292.38f).F32(609.25f).F32(0);
}

// The single-rectangle record (plus two legacy floats before version 2), then the static
// generator's origin (400, 300, 0), then the textured record, always at version 2.
FixtureBytes& AppendSingleRect(FixtureBytes& b, std::uint32_t version, const TexValues& t) {
    AppendShape(b.Record(u"VL_SingleRectGN", version));
    if (version < 2)
        b.F32(3.5f).F32(-1.25f);  // two values nothing uses any more
    b.Record(u"VL_StaticGenerator", 1).F32(400).F32(300).F32(0);
    return AppendTex(b, t);
}

FixtureBytes& AppendLightningFields(FixtureBytes& b) {
    // core width, detail, roughness, seed, branch length, branch angle, taper, branches,
    // sub-branches, twigs
    return b.U32(6).U32(3).U32(50).U32(77).U32(40).U32(100).U32(30).U32(2).U32(3).U32(4);
}
// Follows the lightning fields: the string generator record holds the bolt's start (10, 20, 0) and
// end (630, 460, 0), and the textured record comes after it.
FixtureBytes& AppendLightningTail(FixtureBytes& b, const TexValues& t) {
    b.U32(25).U32(18).I32(1);  // flicker, halo width, free random
    b.Record(u"VL_StringGenerator", 1).F32(10).F32(20).F32(0).F32(630).F32(460).F32(0);
    return AppendTex(b, t);
}

class Generators : public ::testing::Test {
protected:
    // Without this, the registry lookups and the ReadItem calls would find no class for the record
    // names.
    void SetUp() override { RegisterGeneratorClasses(); }
};

// Only the four concrete classes can be created from a record name. The base records are reached
// only as parts nested inside one of them.
TEST_F(Generators, EveryGeneratorClassIsRegisteredUnderItsName) {
    for (auto name : {u"VL_LightningGN", u"VL_Plant", u"VL_Smoke", u"VL_StaticAnimation"}) {
        EXPECT_NE(Registry<VL_ABObj_Constructor>().Find(name), nullptr);
    }
    for (auto name : {u"VL_TexParticleGenerator", u"VL_SingleRectGN", u"VL_StringGenerator",
                      u"VL_ParticleOriginGenerator"}) {
        EXPECT_EQ(Registry<VL_ABObj_Constructor>().Find(name), nullptr);
    }
}

// The smoke record stores its origin-generator fields itself, so no separate origin-generator
// record name appears between it and the textured record.
TEST_F(Generators, SmokeWritesTheOriginFieldsInlineBeforeTheTexturedRecord) {
    const TexValues tex;
    FixtureBytes bytes;
    bytes.Record(u"VL_Smoke", 1).U32(75);
    // life, rate, size, direction (the angle only), speed, origin
    bytes.U32(100).U32(10).U32(64).U32(90).U32(50).F32(512).F32(700.5f).F32(0);
    AppendTex(bytes, tex);

    const auto smoke = ReadItem<VL_Smoke>(bytes.Data());
    ASSERT_NE(smoke, nullptr);
    // Several stored integers read back as scaled results: wind 75 gives 50.0, life 100 gives 4.0
    // and speed 50 gives 1.0. The checks therefore use Result, not the raw values.
    EXPECT_FLOAT_EQ(smoke->wind.Result(), 50.0f);
    EXPECT_FLOAT_EQ(smoke->life.Result(), 4.0f);
    EXPECT_EQ(smoke->rate.Value(), 10u);
    EXPECT_EQ(smoke->size.Value(), 64u);
    EXPECT_EQ(smoke->direction.Value(), 90u);
    // The smoke record stores only the direction angle, so the spread keeps its value of 0.
    EXPECT_EQ(smoke->direction.spread.Value(), 0u);
    EXPECT_FLOAT_EQ(smoke->speed.Result(), 1.0f);
    EXPECT_EQ(smoke->origin.Value(), (Vec3{512, 700.5f, 0}));
    ExpectTex(*smoke, tex);
    EXPECT_EQ(WrittenBytes(*smoke), bytes.Data());
}

// The origin generator is built in code, not from a hand-laid fixture. Its check is that the
// writer and the reader agree, with a second write giving identical bytes.
TEST_F(Generators, OriginGeneratorAndStaticGeneratorRecordsRoundTrip) {
    VL_ParticleOriginGenerator origin;
    origin.life.Set(25);
    origin.rate.Set(3);
    origin.direction.Set(180);
    origin.origin.Set({1, 2, 3});
    origin.pictures.emplace_back(7, u"common_res.dll");
    const auto origin_bytes = WrittenBytes(origin);
    const auto origin_read = ReadKnown<VL_ParticleOriginGenerator>(origin_bytes);
    EXPECT_EQ(origin_read->direction.Value(), 180u);
    EXPECT_EQ(origin_read->origin.Value(), (Vec3{1, 2, 3}));
    EXPECT_EQ(WrittenBytes(*origin_read), origin_bytes);

    FixtureBytes static_bytes;
    static_bytes.Record(u"VL_StaticGenerator", 1).F32(-4).F32(8.5f).F32(0);
    AppendTex(static_bytes, TexValues{});
    const auto static_read = ReadKnown<VL_StaticGenerator>(static_bytes.Data());
    EXPECT_EQ(static_read->origin.Value(), (Vec3{-4, 8.5f, 0}));
    EXPECT_EQ(WrittenBytes(*static_read), static_bytes.Data());
}

TEST_F(Generators, PlantRoundTripsWithItsShapeCorners) {
    const TexValues tex;
    FixtureBytes bytes;
    // Four U32 values, read back below as speed 1.0, frequency 5.0, wave magnitude 0.2 and bend
    // magnitude 0.05.
    bytes.Record(u"VL_Plant", 1).U32(50).U32(50).U32(100).U32(25);
    AppendSingleRect(bytes, 2, tex);

    const auto plant = ReadItem<VL_Plant>(bytes.Data());
    ASSERT_NE(plant, nullptr);
    EXPECT_FLOAT_EQ(plant->speed.Result(), 1.0f);
    EXPECT_FLOAT_EQ(plant->frequency.Result(), 5.0f);
    EXPECT_FLOAT_EQ(plant->wave_magnitude.Result(), 0.2f);
    EXPECT_FLOAT_EQ(plant->bend_magnitude.Result(), 0.05f);
    EXPECT_EQ(plant->shape.corners[0].Value(), (Vec3{623.03f, -105.93f, 0}));
    EXPECT_EQ(plant->shape.corners[1].Value(), (Vec3{623.03f, 609.25f, 0}));
    EXPECT_EQ(plant->shape.corners[2].Value(), (Vec3{1292.38f, -105.93f, 0}));
    EXPECT_EQ(plant->shape.corners[3].Value(), (Vec3{1292.38f, 609.25f, 0}));
    EXPECT_EQ(plant->origin.Value(), (Vec3{400, 300, 0}));
    ExpectTex(*plant, tex);
    EXPECT_EQ(WrittenBytes(*plant), bytes.Data());
}

// A default-constructed object already links the same effect as TexValues' default. The read below
// uses a different link so that overriding it is visible.
TEST_F(Generators, StaticAnimationDefaultsToTheBuiltInEffectUntilTheDocumentNamesOne) {
    const VL_StaticAnimation fresh;
    EXPECT_EQ(fresh.effect.Key(), (VL_LinkKey{u"common_res.dll", 116}));

    TexValues tex;
    tex.effect = u"effects.dll";
    tex.effect_value = 3;
    FixtureBytes bytes;
    bytes.Record(u"VL_StaticAnimation", 1).U32(100).I32(1);
    AppendSingleRect(bytes, 2, tex);
    const auto animation = ReadItem<VL_StaticAnimation>(bytes.Data());
    ASSERT_NE(animation, nullptr);
    EXPECT_FLOAT_EQ(animation->speed.Result(), 1.0f);
    EXPECT_EQ(animation->reverse.Value(), 1);
    ExpectTex(*animation, tex);
    EXPECT_EQ(WrittenBytes(*animation), bytes.Data());
}

// The version 1 bytes carry two extra floats that reading skips. Writing always produces version
// 2, so the output is compared to a version 2 fixture, not to `old`.
TEST_F(Generators, SingleRectangleVersionOneDiscardsItsTwoLegacyValues) {
    const TexValues tex;
    FixtureBytes old;
    old.Record(u"VL_StaticAnimation", 1).U32(100).I32(0);
    AppendSingleRect(old, 1, tex);
    const auto animation = ReadItem<VL_StaticAnimation>(old.Data());
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->shape.corners[3].Value(), (Vec3{1292.38f, 609.25f, 0}));
    EXPECT_EQ(animation->origin.Value(), (Vec3{400, 300, 0}));

    FixtureBytes newest;
    newest.Record(u"VL_StaticAnimation", 1).U32(100).I32(0);
    AppendSingleRect(newest, 2, tex);
    EXPECT_EQ(WrittenBytes(*animation), newest.Data());
}

// A version 1 textured record has no flips, so both read as 0, and writing back adds them as zeros
// at version 2.
TEST_F(Generators, TexturedGeneratorVersionOneHasNoFlips) {
    TexValues stored;
    FixtureBytes old;
    old.Record(u"VL_Plant", 1).U32(1).U32(2).U32(3).U32(4);
    AppendShape(old.Record(u"VL_SingleRectGN", 2));
    old.Record(u"VL_StaticGenerator", 1).F32(400).F32(300).F32(0);
    AppendTex(old, stored, 1);
    const auto plant = ReadItem<VL_Plant>(old.Data());
    ASSERT_NE(plant, nullptr);

    TexValues expected = stored;
    expected.flip_vertical = expected.flip_horizontal = 0;
    ExpectTex(*plant, expected);

    FixtureBytes newest;
    newest.Record(u"VL_Plant", 1).U32(1).U32(2).U32(3).U32(4);
    AppendSingleRect(newest, 2, expected);
    EXPECT_EQ(WrittenBytes(*plant), newest.Data());
}

TEST_F(Generators, LightningRoundTripsAtVersionTwo) {
    const TexValues tex;
    FixtureBytes bytes;
    AppendLightningFields(bytes.Record(u"VL_LightningGN", 2));
    AppendLightningTail(bytes, tex);
    const auto lightning = ReadItem<VL_LightningGN>(bytes.Data());
    ASSERT_NE(lightning, nullptr);
    EXPECT_EQ(lightning->core_width.Value(), 6u);
    EXPECT_EQ(lightning->detail.Value(), 3u);
    // Percent-style fields give scaled results: branch length 40 gives 0.4, branch angle 100 gives
    // π/2, taper 30 gives 0.7, and flicker 25 (checked below) gives 0.25.
    EXPECT_FLOAT_EQ(lightning->roughness.Result(), 0.2f);
    EXPECT_EQ(lightning->seed.Value(), 77u);
    EXPECT_FLOAT_EQ(lightning->branch_length.Result(), 0.4f);
    EXPECT_FLOAT_EQ(lightning->branch_angle.Result(), kPi / 2);
    EXPECT_FLOAT_EQ(lightning->taper.Result(), 0.7f);
    EXPECT_EQ(lightning->branches.Value(), 2u);
    EXPECT_EQ(lightning->sub_branches.Value(), 3u);
    EXPECT_EQ(lightning->twigs.Value(), 4u);
    EXPECT_FLOAT_EQ(lightning->flicker.Result(), 0.25f);
    EXPECT_EQ(lightning->halo_width.Value(), 18u);
    EXPECT_EQ(lightning->free_random.Value(), 1);
    EXPECT_EQ(lightning->start_point.Value(), (Vec3{10, 20, 0}));
    EXPECT_EQ(lightning->end_point.Value(), (Vec3{630, 460, 0}));
    ExpectTex(*lightning, tex);
    EXPECT_EQ(WrittenBytes(*lightning), bytes.Data());

    // An unset taper reads as 1.0, full width.
    const VL_LightningGN fresh;
    EXPECT_FLOAT_EQ(fresh.taper.Result(), 1.0f);
}

TEST_F(Generators, LightningVersionOneTimingBecomesTheTimeline) {
    const TexValues stored;
    FixtureBytes old;
    AppendLightningFields(old.Record(u"VL_LightningGN", 1));
    // m1 fade-in, m2 fade-out, m3 visible, m4 invisible minimum, m5 invisible maximum,
    // m6 and m7 unused
    old.U32(250).U32(750).U32(2000).U32(1000).U32(4000).U32(99).U32(98);
    AppendLightningTail(old, stored);
    const auto lightning = ReadItem<VL_LightningGN>(old.Data());
    ASSERT_NE(lightning, nullptr);
    TexValues expected = stored;
    // The old timing replaces the item base's timeline, keeping only its time mode. The values
    // appear divided by ten: 1000 → 100, 4000 → 400, 2000 → 200 (twice), 250 → 25, 750 → 75. The
    // first field becomes 1 where 2 was stored, and the unused m6 and m7 are dropped.
    expected.timeline = TimelineValues{1, stored.timeline.time_mode, 100, 400, 200, 200, 25, 75};
    ExpectTex(*lightning, expected);
    EXPECT_FLOAT_EQ(lightning->flicker.Result(), 0.25f);

    FixtureBytes newest;
    AppendLightningFields(newest.Record(u"VL_LightningGN", 2));
    AppendLightningTail(newest, expected);
    EXPECT_EQ(WrittenBytes(*lightning), newest.Data());
}

// A picture count of 0xFFFFFFFF followed by a single link: the reader runs out of bytes while
// reading the second link's name. It reports the failure at the end offset, and its description
// mentions "name".
TEST_F(Generators, HugePictureCountFailsAtTheEndOfTheBytes) {
    FixtureBytes bytes;
    bytes.Record(u"VL_Smoke", 1).U32(50);
    // Zeros for the smoke's five U32 and three F32 fields, so that reading reaches the textured
    // record before it fails.
    bytes.U32(0).U32(0).U32(0).U32(0).U32(0).F32(0).F32(0).F32(0);
    bytes.Record(u"VL_TexParticleGenerator", 2).U32(0xFFFFFFFF).Link(u"a.png", 1);
    const auto end = bytes.Size();
    const auto damage = testing::ReadDamagedItem(bytes.Data());
    EXPECT_EQ(damage.Offset(), end);
    EXPECT_NE(damage.WhatWasRead().find("name"), std::string::npos) << damage.what();
}

}  // namespace
}  // namespace vellumo
