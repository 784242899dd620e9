/*
 * Tests the particle constructor families: that each is registered under its class name, and that
 * each reads its stored record and writes back the same bytes. Records are built by hand with
 * FixtureBytes as a chain of class records, the derived record first and its base records after
 * it. The chain ends with the sprite record written by AppendSprite. Other tests check the values
 * each constructor sets by default, the explosion position taken from the current image metrics,
 * and how older record versions of ghost, static object, flow and explosion are read and then
 * written as the newest version.
 */
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "particles/explosion_constructor.h"
#include "particles/fish_constructor.h"
#include "particles/flow_constructor.h"
#include "particles/fog_constructor.h"
#include "particles/glow_effect.h"
#include "particles/god_ray_constructor.h"
#include "particles/grass_constructor.h"
#include "particles/lighting_constructor.h"
#include "particles/record_fixtures.h"
#include "particles/register_particles.h"
#include "particles/sparkle_constructor.h"
#include "particles/sprite_checks.h"
#include "particles/stat_obj_constructor.h"
#include "scene/image_metrics.h"

namespace vellumo {
namespace {

using testing::AppendSprite;
using testing::FixtureBytes;
using testing::ReadItem;
using testing::SpriteValues;
using testing::TimelineValues;
using testing::WrittenBytes;

// Record pieces shared by several families, written from their layouts.
FixtureBytes& AppendFish(FixtureBytes& b, float sx, float sy, const SpriteValues& sprite) {
    // The checks read the two floats back as horizontal then vertical speed. Bird and Ghost write
    // their own record before calling this, so the fish record becomes their base record.
    b.Record(u"VL_FishConstructor", 1).F32(sx).F32(sy);
    return AppendSprite(b, sprite);
}

// The checks read 150 back as left, 250 as right, 125 as bottom, 200 and 100 as x and y, and the
// final unsigned 90 as rotation. Every static-object family shares this block.
FixtureBytes& AppendStatObjFields(FixtureBytes& b) {
    return b.I32(150).I32(250).I32(75).I32(125).I32(200).I32(100).U32(90);
}

// One edge-control record per screen edge. Behaviour is signed and the four timings are unsigned,
// matching the I32/U32 writes in AppendEdge.
struct Edge {
    std::int32_t behaviour;
    std::uint32_t fade_out, fade_in, min_wait, max_wait;
};

FixtureBytes& AppendEdge(FixtureBytes& b, const Edge& e) {
    return b.Record(u"VL_BoundControl", 1)
        .I32(e.behaviour)
        .U32(e.fade_out)
        .U32(e.fade_in)
        .U32(e.min_wait)
        .U32(e.max_wait);
}

// One entry per edge index 0 to 3, each with its own values. Entries 0 and 3 share behaviour 0 but
// differ in timings, so a read that shifts or reorders edges gives a mismatch.
const Edge kEdges[4] = {
    {0, 500, 400, 10, 20}, {1, 0, 0, 0, 0}, {2, 1, 2, 300, 900}, {0, 7, 8, 9, 10}};

// The link to "common_res.dll" with 97 is the same key the discharge FX constructor uses by
// default.
FixtureBytes& AppendFxParticleSystem(FixtureBytes& b, const SpriteValues& sprite) {
    b.Record(u"VL_FXParticleSystemCtrl", 1).Link(u"common_res.dll", 97);
    return AppendSprite(b, sprite);
}

// Version 1 of the static-effect record holds only the three position floats. Version 2 adds the
// two values that the checks read as first_value and second_value. The BaseFX and FX
// particle-system records and the sprite follow in that order.
FixtureBytes& AppendStatBaseFx(FixtureBytes& b, std::uint32_t version, const SpriteValues& sprite) {
    b.Record(u"VL_StatBaseFXCtrl", version).F32(320.5f).F32(240.25f).F32(0);
    if (version >= 2)
        b.U32(64).U32(256);
    b.Record(u"VL_BaseFXCtrl", 1);
    return AppendFxParticleSystem(b, sprite);
}

class ParticleFamilies : public ::testing::Test {
protected:
    // Registering before each test lets the registry lookups and ReadObject resolve class names.
    void SetUp() override { RegisterParticleClasses(); }
};

TEST_F(ParticleFamilies, EveryParticleClassIsRegisteredUnderItsName) {
    const std::u16string_view names[] = {
        u"VL_GodRayConstructor",    u"VL_SparkleConstructor",     u"VL_FlowConstructor",
        u"VL_FishConstructor",      u"VL_GhostConstructor",       u"VL_FogConstructor",
        u"VL_LightingConstructor",  u"VL_GrassConstructor",       u"VL_RainConstructor",
        u"VL_StatObjConstructor",   u"VL_FlowerConstructor",      u"VL_BirdConstructor",
        u"VL_DischargeConstructor", u"VL_DischargeFXConstructor", u"VL_ExplosionConstructor"};
    // The name is streamed with the failure message so a missing class is identified. It is
    // narrowed char by char, which is enough for these ASCII names.
    for (auto name : names) {
        EXPECT_NE(Registry<VL_ABObj_Constructor>().Find(name), nullptr)
            << std::string(name.begin(), name.end());
    }
    // Base records are never created by name.
    for (auto name : {u"VL_BaseSpriteProp", u"VL_ParticleSystemCtrl", u"VL_BoundControl",
                      u"VL_StatBaseFXCtrl", u"VL_GlowEffectCtrl"}) {
        // Base records may appear inside a chain but must have no registry entry of their own.
        EXPECT_EQ(Registry<VL_ABObj_Constructor>().Find(name), nullptr);
    }
}

TEST_F(ParticleFamilies, BaseClassNameInAnItemListIsDamage) {
    FixtureBytes bytes;
    AppendSprite(bytes, SpriteValues{});
    // A sprite record alone starts with a base class name, so reading it as a top-level item must
    // report damage at the very first byte, offset 0, while the class name is being read.
    const auto damage = testing::ReadDamagedItem(bytes.Data());
    EXPECT_EQ(damage.Offset(), 0u);
    EXPECT_EQ(damage.WhatWasRead(), "class name");
}

// The newest record of each family, made by hand: it reads into the stored values and is
// written back byte for byte.
struct NewestCase {
    // Used as the test's display name by the instantiation's name generator, so it must stay
    // unique and alphanumeric.
    std::string name;
    // Appends the whole record chain for one family, given the sprite values that end it.
    std::function<void(FixtureBytes&, const SpriteValues&)> record;
    // Family-specific checks on the item that was read; the sprite values are checked separately.
    std::function<void(const VL_ABObj_Constructor&)> check;
};

// A reference dynamic_cast throws std::bad_cast when the item is of another type, so a wrong class
// fails the test instead of dereferencing null.
template <class T>
const T& As(const VL_ABObj_Constructor& item) {
    return dynamic_cast<const T&>(item);
}

std::vector<NewestCase> NewestCases() {
    return {
        {"Fish", [](FixtureBytes& b, const SpriteValues& s) { AppendFish(b, 120.5f, 35.25f, s); },
         [](const VL_ABObj_Constructor& i) {
             EXPECT_EQ(As<VL_FishConstructor>(i).horizontal_speed, 120.5f);
             EXPECT_EQ(As<VL_FishConstructor>(i).vertical_speed, 35.25f);
         }},
        {"Bird",
         [](FixtureBytes& b, const SpriteValues& s) {
             // Bird's own version-1 record is empty; its speeds come from the fish record that
             // follows it.
             AppendFish(b.Record(u"VL_BirdConstructor", 1), 200, 90, s);
         },
         [](const VL_ABObj_Constructor& i) {
             EXPECT_EQ(As<VL_BirdConstructor>(i).horizontal_speed, 200.0f);
             EXPECT_EQ(As<VL_BirdConstructor>(i).vertical_speed, 90.0f);
         }},
        {"Ghost",
         [](FixtureBytes& b, const SpriteValues& s) {
             // Version 2 is the newest ghost record; version 1 is read through a timeline
             // conversion, tested further down.
             AppendFish(b.Record(u"VL_GhostConstructor", 2), 10, 20, s);
         },
         [](const VL_ABObj_Constructor& i) {
             EXPECT_EQ(As<VL_GhostConstructor>(i).horizontal_speed, 10.0f);
             // A current ghost keeps the timeline it stores.
             testing::ExpectTimeline(i.timeline, TimelineValues{});
         }},
        {"Sparkle",
         [](FixtureBytes& b, const SpriteValues& s) {
             // Sparkle stores nothing beyond the sprite, so the only check is that the item read
             // has the sparkle type.
             AppendSprite(b.Record(u"VL_SparkleConstructor", 1), s);
         },
         [](const VL_ABObj_Constructor& i) { EXPECT_NO_THROW(As<VL_SparkleConstructor>(i)); }},
        {"GodRay",
         [](FixtureBytes& b, const SpriteValues& s) {
             // The single unsigned value is the ray angle, 95, distinct from the default of 80 so
             // a value left unread would show.
             AppendSprite(b.Record(u"VL_GodRayConstructor", 1).U32(95), s);
         },
         [](const VL_ABObj_Constructor& i) {
             EXPECT_EQ(As<VL_GodRayConstructor>(i).ray_angle.Value(), 95u);
         }},
        {"Fog",
         [](FixtureBytes& b, const SpriteValues& s) {
             AppendSprite(b.Record(u"VL_FogConstructor", 1).F32(12.5f).F32(7.75f), s);
         },
         [](const VL_ABObj_Constructor& i) {
             EXPECT_EQ(As<VL_FogConstructor>(i).horizontal_speed, 12.5f);
             EXPECT_EQ(As<VL_FogConstructor>(i).vertical_speed, 7.75f);
         }},
        {"Lighting",
         [](FixtureBytes& b, const SpriteValues& s) {
             AppendSprite(b.Record(u"VL_LightingConstructor", 1), s);
         },
         [](const VL_ABObj_Constructor& i) {
             // The stored blend mode replaces the additive default.
             EXPECT_EQ(As<VL_LightingConstructor>(i).blend_mode.Value(), 1);
         }},
        {"Grass",
         [](FixtureBytes& b, const SpriteValues& s) {
             // One float, the sway amplitude 4.5, distinct from the grass default of 3.0.
             AppendSprite(b.Record(u"VL_GrassConstructor", 1).F32(4.5f), s);
         },
         [](const VL_ABObj_Constructor& i) {
             EXPECT_EQ(As<VL_GrassConstructor>(i).sway_amplitude, 4.5f);
         }},
        {"StatObj",
         [](FixtureBytes& b, const SpriteValues& s) {
             // Version 2 has no flip fields of its own; version 1 does (see StatObjVersionOne).
             AppendSprite(AppendStatObjFields(b.Record(u"VL_StatObjConstructor", 2)), s);
         },
         [](const VL_ABObj_Constructor& i) {
             const auto& item = As<VL_StatObjConstructor>(i);
             EXPECT_EQ(item.placement.left.Value(), 150);
             EXPECT_EQ(item.placement.bottom.Value(), 125);
             EXPECT_EQ(item.placement.x.Value(), 200);
             EXPECT_EQ(item.placement.y.Value(), 100);
             EXPECT_EQ(item.rotation.Value(), 90u);
         }},
        {"Flower",
         [](FixtureBytes& b, const SpriteValues& s) {
             // Flower puts its sway amplitude before the static-object record it builds on, so
             // rotation comes from the shared block.
             b.Record(u"VL_FlowerConstructor", 1).F32(2.25f);
             AppendSprite(AppendStatObjFields(b.Record(u"VL_StatObjConstructor", 2)), s);
         },
         [](const VL_ABObj_Constructor& i) {
             EXPECT_EQ(As<VL_FlowerConstructor>(i).sway_amplitude, 2.25f);
             EXPECT_EQ(As<VL_FlowerConstructor>(i).rotation.Value(), 90u);
         }},
        {"Discharge",
         [](FixtureBytes& b, const SpriteValues& s) {
             // An empty discharge record; its placement comes from the static-object block, here
             // checked on its right edge, 250.
             b.Record(u"VL_DischargeConstructor", 1);
             AppendSprite(AppendStatObjFields(b.Record(u"VL_StatObjConstructor", 2)), s);
         },
         [](const VL_ABObj_Constructor& i) {
             EXPECT_EQ(As<VL_DischargeConstructor>(i).placement.right.Value(), 250);
         }},
        {"Flow",
         [](FixtureBytes& b, const SpriteValues& s) {
             // Version 4 is the newest flow record: four header values, a flow speed float and the
             // orientation mode, then exactly four edge records before the sprite.
             b.Record(u"VL_FlowConstructor", 4).U32(90).U32(30).U32(40).F32(150).I32(3);
             for (const auto& e : kEdges)
                 AppendEdge(b, e);
             AppendSprite(b, s);
         },
         [](const VL_ABObj_Constructor& i) {
             const auto& item = As<VL_FlowConstructor>(i);
             EXPECT_EQ(item.flow_angle.Value(), 90u);
             // Wobble values are compared through Result(), a derived float, not the raw stored
             // number, so FLOAT_EQ is used.
             EXPECT_FLOAT_EQ(item.wobble.Result(), 90.0f);
             EXPECT_FLOAT_EQ(item.wobble_rate.Result(), 10.0f);
             EXPECT_EQ(item.flow_speed, 150.0f);
             EXPECT_EQ(item.orientation_mode.Value(), VL_FlowConstructor::kMirrorByY);
             for (int e = 0; e < 4; ++e) {
                 // Edges take their index from their position in the record, 0 to 3.
                 EXPECT_EQ(item.edges[e].edge, e);
                 EXPECT_EQ(item.edges[e].behaviour.Value(), kEdges[e].behaviour);
                 EXPECT_EQ(item.edges[e].fade_out_time.Value(), kEdges[e].fade_out);
                 EXPECT_EQ(item.edges[e].fade_in_time.Value(), kEdges[e].fade_in);
                 EXPECT_EQ(item.edges[e].minimum_wait.Value(), kEdges[e].min_wait);
                 EXPECT_EQ(item.edges[e].maximum_wait.Value(), kEdges[e].max_wait);
             }
         }},
        {"Rain",
         [](FixtureBytes& b, const SpriteValues& s) {
             // Rain has an empty record of its own; the angle 265 and speed 1800 differ from the
             // rain defaults of 270 and 2000 to show that the stored flow values win.
             b.Record(u"VL_RainConstructor", 1);
             b.Record(u"VL_FlowConstructor", 4).U32(265).U32(0).U32(0).F32(1800).I32(1);
             for (const auto& e : kEdges)
                 AppendEdge(b, e);
             AppendSprite(b, s);
         },
         [](const VL_ABObj_Constructor& i) {
             EXPECT_EQ(As<VL_RainConstructor>(i).flow_angle.Value(), 265u);
             EXPECT_EQ(As<VL_RainConstructor>(i).flow_speed, 1800.0f);
         }},
        {"DischargeFX",
         [](FixtureBytes& b, const SpriteValues& s) {
             b.Record(u"VL_DischargeFXConstructor", 1);
             // Two points of three floats each, start then end, read back as Vec3 values.
             b.F32(10).F32(20).F32(0).F32(300).F32(40).F32(0);
             // Stored as whole numbers; the checks compare the scaled Result() values, for example
             // 60 read back as jitter 0.6.
             b.U32(60).I32(2).U32(30).U32(80);
             // The glow record sits between the discharge fields and the FX particle system: a
             // colour, then a strength of 75 that reads back as 0.75.
             b.Record(u"VL_GlowEffectCtrl", 1).U32(0x00112233).U32(75);
             AppendFxParticleSystem(b, s);
         },
         [](const VL_ABObj_Constructor& i) {
             const auto& item = As<VL_DischargeFXConstructor>(i);
             EXPECT_EQ(item.start_point.Value(), (Vec3{10, 20, 0}));
             EXPECT_EQ(item.end_point.Value(), (Vec3{300, 40, 0}));
             EXPECT_FLOAT_EQ(item.jitter.Result(), 0.6f);
             EXPECT_EQ(item.picture_style.Value(), 2);
             EXPECT_FLOAT_EQ(item.flicker.Result(), 0.07f);
             EXPECT_FLOAT_EQ(item.morph_speed.Result(), 8.0f);
             EXPECT_EQ(item.glow_colour.Value(), 0x00112233u);
             EXPECT_FLOAT_EQ(item.glow_strength.Result(), 0.75f);
             EXPECT_EQ(item.effect.Name(), u"common_res.dll");
             EXPECT_EQ(item.effect.Value(), 97);
         }},
        {"Explosion",
         [](FixtureBytes& b, const SpriteValues& s) {
             // Version 2 stores no timing of its own, unlike version 1 (see ExplosionVersionOne);
             // the seed, the free-random flag and the second colour follow the five noise and
             // drift values.
             b.Record(u"VL_ExplosionConstructor", 2).U32(30).U32(20).U32(50).U32(45).U32(80);
             b.U32(1234).I32(1).U32(0x000080FF);
             AppendStatBaseFx(b, 2, s);
         },
         [](const VL_ABObj_Constructor& i) {
             const auto& item = As<VL_ExplosionConstructor>(i);
             EXPECT_FLOAT_EQ(item.noise_threshold.Result(), 0.7f);
             EXPECT_FLOAT_EQ(item.noise_scale.Result(), 0.2f);
             EXPECT_FLOAT_EQ(item.noise_contrast.Result(), 0.5f);
             // The drift direction is kept as stored, 45, unlike the neighbouring values that are
             // read through Result().
             EXPECT_EQ(item.drift_direction.Value(), 45u);
             EXPECT_FLOAT_EQ(item.drift_speed.Result(), 0.4f);
             EXPECT_EQ(item.seed.Value(), 1234u);
             EXPECT_EQ(item.free_random.Value(), 1);
             EXPECT_EQ(item.second_colour.Value(), 0x000080FFu);
             // The position comes from the static-effect record written by AppendStatBaseFx, not
             // from the image centre that the constructor would set.
             EXPECT_EQ(item.position.Value(), (Vec3{320.5f, 240.25f, 0}));
             EXPECT_EQ(item.first_value.Value(), 64u);
             EXPECT_EQ(item.second_value.Value(), 256u);
         }},
    };
}

// Derives from the fixture, so each instantiated case also registers the classes before it runs.
class NewestRecord : public ParticleFamilies, public ::testing::WithParamInterface<NewestCase> {};

TEST_P(NewestRecord, ReadsTheStoredValuesAndWritesTheSameBytes) {
    const SpriteValues sprite;
    FixtureBytes bytes;
    // Every case ends its chain with the same default sprite, so one ExpectSprite check covers all
    // families.
    GetParam().record(bytes, sprite);
    ResourceBuffer buffer(bytes.Data());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    const auto item = ReadObject<VL_ABObj_Constructor>(reader);
    ASSERT_NE(item, nullptr);
    // The reader must consume every byte; leftover bytes would mean a field the family did not
    // read.
    EXPECT_TRUE(buffer.AtEnd());
    GetParam().check(*item);
    // Every family must derive from VL_BaseSpriteProp, or this reference cast throws.
    testing::ExpectSprite(dynamic_cast<const VL_BaseSpriteProp&>(*item), sprite);
    // Writing the item back must give exactly the bytes that were read, which proves the newest
    // version is written unchanged.
    EXPECT_EQ(WrittenBytes(*item), bytes.Data());
}

INSTANTIATE_TEST_SUITE_P(AllFamilies, NewestRecord, ::testing::ValuesIn(NewestCases()),
                         [](const auto& info) { return info.param.name; });

// Only members each family sets differently are checked. Plain float members are compared exactly,
// because every expected value here is a literal taken as-is.
TEST_F(ParticleFamilies, ConstructorsSetTheirFamilyDefaults) {
    const VL_FishConstructor fish;
    EXPECT_EQ(fish.horizontal_speed, 80.0f);
    EXPECT_EQ(fish.vertical_speed, 50.0f);

    const VL_GhostConstructor ghost;
    EXPECT_EQ(ghost.horizontal_speed, 50.0f);
    EXPECT_EQ(ghost.pulse_rate, 0.66f);
    EXPECT_EQ(ghost.transparency.Value(), 50u);
    EXPECT_EQ(ghost.timeline.time_mode.Value(), 1);

    const VL_GodRayConstructor ray;
    EXPECT_EQ(ray.ray_angle.Value(), 80u);

    const VL_FogConstructor fog;
    EXPECT_EQ(fog.horizontal_speed, 40.0f);
    EXPECT_EQ(fog.pulse_min, 0.2f);
    EXPECT_EQ(fog.pulse_max, 1.0f);
    EXPECT_EQ(fog.transparency.Value(), 50u);
    EXPECT_EQ(fog.timeline.time_mode.Value(), 1);

    const VL_LightingConstructor lighting;
    EXPECT_EQ(lighting.blend_mode.Value(), 1);
    EXPECT_EQ(lighting.timeline.mode.Value(), VL_TimeLineControl::kRandomCycle);
    EXPECT_EQ(lighting.timeline.invisible_min.Value(), 100u);
    EXPECT_EQ(lighting.timeline.invisible_max.Value(), 500u);

    const VL_GrassConstructor grass;
    EXPECT_EQ(grass.sway_amplitude, 3.0f);
    EXPECT_EQ(grass.timeline.time_mode.Value(), 2);

    const VL_FlowerConstructor flower;
    EXPECT_EQ(flower.sway_amplitude, 1.5f);
    EXPECT_EQ(flower.timeline.time_mode.Value(), 2);

    const VL_RainConstructor rain;
    EXPECT_EQ(rain.flow_angle.Value(), 270u);
    EXPECT_EQ(rain.flow_speed, 2000.0f);
    EXPECT_EQ(rain.scale_min, 0.5f);
    EXPECT_EQ(rain.scale_max, 1.0f);
    EXPECT_EQ(rain.orientation_mode.Value(), VL_FlowConstructor::kAlongStream);

    const VL_DischargeFXConstructor discharge;
    EXPECT_EQ(discharge.sprite_size.Value(), 50u);
    EXPECT_EQ(discharge.blend_mode.Value(), 1);
    EXPECT_EQ(discharge.tint.Red(), 204);
    EXPECT_EQ(discharge.tint.Green(), 255);
    EXPECT_EQ(discharge.tint.Blue(), 255);
    EXPECT_EQ(discharge.glow_colour.Red(), 0);
    EXPECT_EQ(discharge.glow_colour.Green(), 153);
    EXPECT_EQ(discharge.glow_colour.Blue(), 255);
    EXPECT_FLOAT_EQ(discharge.glow_strength.Result(), 1.0f);
    EXPECT_FLOAT_EQ(discharge.jitter.Result(), 0.5f);
    EXPECT_EQ(discharge.picture_style.Value(), 1);
    // An absolute tolerance is used because a ULP-based float comparison against zero accepts
    // almost nothing.
    EXPECT_NEAR(discharge.flicker.Result(), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(discharge.morph_speed.Result(), 5.0f);
    EXPECT_EQ(discharge.effect.Key(), (VL_LinkKey{u"common_res.dll", 97}));

    const VL_ExplosionConstructor explosion;
    EXPECT_EQ(explosion.sprite_size.Value(), 250u);
    EXPECT_EQ(explosion.speed.Value(), 100u);
    EXPECT_FLOAT_EQ(explosion.noise_threshold.Result(), 0.79f);
    EXPECT_FLOAT_EQ(explosion.noise_scale.Result(), 0.15f);
    EXPECT_FLOAT_EQ(explosion.noise_contrast.Result(), 0.42f);
    EXPECT_EQ(explosion.drift_speed.Value(), 50u);
}

TEST_F(ParticleFamilies, StaticEffectStartsAtTheCentreOfThePublishedImage) {
    auto& metrics = CurrentImageMetrics();
    // The metrics are shared state, so they are saved and put back before any check can end the
    // test.
    const ImageMetrics saved = metrics;
    metrics.image_width = 800;
    metrics.image_height = 600;
    const VL_ExplosionConstructor explosion;
    metrics = saved;
    // The constructor captures the image centre when it runs: 800 by 600 gives 400, 300. Since the
    // metrics were already restored, this shows the position was not read later.
    EXPECT_EQ(explosion.position.Value(), (Vec3{400, 300, 0}));
}

TEST_F(ParticleFamilies, GhostBeforeVersionTwoComesAndGoesAtRandom) {
    SpriteValues sprite;
    // Fields 2 to 5 are non-zero, different ones, and the fades are not 150, so the conversion has
    // to overwrite each one.
    sprite.area.timeline = TimelineValues{0, 1, 300, 400, 500, 600, 20, 30};
    FixtureBytes old;
    AppendFish(old.Record(u"VL_GhostConstructor", 1), 50, 50, sprite);
    const auto ghost = ReadItem<VL_GhostConstructor>(old.Data());
    ASSERT_NE(ghost, nullptr);

    // Mode random cycle, no visible or invisible time, fades of 1.5 s; the time mode stays.
    const TimelineValues converted{1, 1, 0, 0, 0, 0, 150, 150};
    testing::ExpectTimeline(ghost->timeline, converted);

    SpriteValues upgraded = sprite;
    upgraded.area.timeline = converted;
    FixtureBytes newest;
    AppendFish(newest.Record(u"VL_GhostConstructor", 2), 50, 50, upgraded);
    // The converted ghost is written as version 2, with the converted timeline in place of the
    // stored one.
    EXPECT_EQ(WrittenBytes(*ghost), newest.Data());
}

// Version-1 static objects kept the flips in their own record; a sprite record new enough
// to store flips overrides them.
struct StatObjFlipCase {
    // The sprite record version the old static object is followed by; it decides whether the
    // sprite also stores flips.
    std::uint32_t sprite_version;
    std::int32_t expected_vertical, expected_horizontal;
};

class StatObjVersionOne : public ParticleFamilies,
                          public ::testing::WithParamInterface<StatObjFlipCase> {};

TEST_P(StatObjVersionOne, ReadsItsFlipsIntoTheSpriteFields) {
    const auto& param = GetParam();
    SpriteValues sprite;
    sprite.flip_vertical = 0;
    sprite.flip_horizontal = 1;
    FixtureBytes old;
    // The version-1 static object adds vertical flip 1 and horizontal flip 0 after its shared
    // fields. The sprite says the opposite, so the winner of the conflict is visible.
    AppendStatObjFields(old.Record(u"VL_StatObjConstructor", 1)).I32(1).I32(0);
    AppendSprite(old, sprite, param.sprite_version);
    const auto item = ReadItem<VL_StatObjConstructor>(old.Data());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->flip_vertical.Value(), param.expected_vertical);
    EXPECT_EQ(item->flip_horizontal.Value(), param.expected_horizontal);

    SpriteValues upgraded = sprite;
    upgraded.flip_vertical = param.expected_vertical;
    upgraded.flip_horizontal = param.expected_horizontal;
    // Sprite fields that the older sprite versions lack are written back with their defaults:
    // animation speed 100 before version 7, frozen geometry 0 before 6, image mode 0 before 4.
    if (param.sprite_version < 7)
        upgraded.animation_speed = 100;
    if (param.sprite_version < 6)
        upgraded.frozen_geometry = 0;
    if (param.sprite_version < 4)
        upgraded.image_mode = 0;
    FixtureBytes newest;
    // The rewritten static object is version 2 with no flip fields, since the flips now live in
    // the sprite.
    AppendStatObjFields(newest.Record(u"VL_StatObjConstructor", 2));
    AppendSprite(newest, upgraded);
    EXPECT_EQ(WrittenBytes(*item), newest.Data());
}

// With sprite version 3 the record's own flips (1, 0) are kept; with version 7 the sprite's flips
// (0, 1) win.
INSTANTIATE_TEST_SUITE_P(SpriteVersions, StatObjVersionOne,
                         ::testing::Values(StatObjFlipCase{3, 1, 0}, StatObjFlipCase{7, 0, 1}));

// Older flow records: no orientation before version 2, a turned-to-stream flag in version
// 2, no edge controls before version 4.
struct FlowCase {
    std::uint32_t version;
    // Written only for versions 2 and up.
    std::int32_t stored_orientation;
    std::int32_t expected_orientation;
};

class FlowOlderVersion : public ParticleFamilies, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(FlowOlderVersion, ReadsIntoTheNewestModelWithDefaultEdges) {
    const auto& param = GetParam();
    const SpriteValues sprite;
    FixtureBytes old;
    old.Record(u"VL_FlowConstructor", param.version).U32(180).U32(10).U32(20).F32(75);
    // Version 1 has no orientation field at all, so nothing is appended for it.
    if (param.version >= 2)
        old.I32(param.stored_orientation);
    AppendSprite(old, sprite);
    const auto flow = ReadItem<VL_FlowConstructor>(old.Data());
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->orientation_mode.Value(), param.expected_orientation);

    FixtureBytes newest;
    newest.Record(u"VL_FlowConstructor", 4).U32(180).U32(10).U32(20).F32(75);
    newest.I32(param.expected_orientation);
    // Older versions have no edge controls, so four all-zero edges are written back.
    for (int e = 0; e < 4; ++e)
        AppendEdge(newest, Edge{0, 0, 0, 0, 0});
    AppendSprite(newest, sprite);
    EXPECT_EQ(WrittenBytes(*flow), newest.Data());
}

// Version 1 gives 0. In version 2 the value is a flag, so any non-zero value, 5 or -1, becomes 1.
// Version 3 keeps 3 and 2 as stored.
INSTANTIATE_TEST_SUITE_P(Versions, FlowOlderVersion,
                         ::testing::Values(FlowCase{1, 0, 0}, FlowCase{2, 0, 0}, FlowCase{2, 5, 1},
                                           FlowCase{2, -1, 1}, FlowCase{3, 3, 3},
                                           FlowCase{3, 2, 2}));

// Version-1 explosions kept their own timing in milliseconds (m1 … m5); it becomes the
// timeline's random cycle in hundredths.
struct ExplosionTimingCase {
    // Old timings in milliseconds, in record order. The instantiation comment names their meaning.
    std::uint32_t m1, m2, m3, m4, m5;
    TimelineValues expected;
};

class ExplosionVersionOne : public ParticleFamilies,
                            public ::testing::WithParamInterface<ExplosionTimingCase> {};

TEST_P(ExplosionVersionOne, TimingBecomesTheTimelineAndStaticBaseVersionOneKeepsValues) {
    const auto& param = GetParam();
    const SpriteValues sprite;
    FixtureBytes old;
    old.Record(u"VL_ExplosionConstructor", 1).U32(30).U32(20).U32(50).U32(45).U32(80);
    // The five timing values sit between the five noise and drift values and the seed, and the
    // version 2 record drops them.
    old.U32(param.m1).U32(param.m2).U32(param.m3).U32(param.m4).U32(param.m5);
    old.U32(1234).I32(0).U32(0x000080FF);
    // A version-1 static-effect record, so the two texture values are missing.
    AppendStatBaseFx(old, 1, sprite);
    const auto explosion = ReadItem<VL_ExplosionConstructor>(old.Data());
    ASSERT_NE(explosion, nullptr);
    testing::ExpectTimeline(explosion->timeline, param.expected);
    EXPECT_EQ(explosion->seed.Value(), 1234u);
    // A version-1 static effect record has no texture values.
    EXPECT_EQ(explosion->first_value.Value(), 0u);
    EXPECT_EQ(explosion->second_value.Value(), 0u);

    SpriteValues upgraded = sprite;
    upgraded.area.timeline = param.expected;
    FixtureBytes newest;
    newest.Record(u"VL_ExplosionConstructor", 2).U32(30).U32(20).U32(50).U32(45).U32(80);
    newest.U32(1234).I32(0).U32(0x000080FF);
    // The static-effect record is written back as version 2, with zero for both texture values.
    newest.Record(u"VL_StatBaseFXCtrl", 2).F32(320.5f).F32(240.25f).F32(0).U32(0).U32(0);
    newest.Record(u"VL_BaseFXCtrl", 1);
    AppendFxParticleSystem(newest, upgraded);
    EXPECT_EQ(WrittenBytes(*explosion), newest.Data());
}

INSTANTIATE_TEST_SUITE_P(
    Timings, ExplosionVersionOne,
    ::testing::Values(
        // fade-in m1, visible m2, fade-out m3, invisible m4 + m5
        ExplosionTimingCase{1000, 3000, 2000, 500, 500, {1, 0, 100, 100, 300, 300, 100, 200}},
        ExplosionTimingCase{15, 9, 0, 4, 5, {1, 0, 0, 0, 0, 0, 1, 0}},
        // Two huge invisible timings add up without wrapping.
        ExplosionTimingCase{
            0, 0, 0, 4000000000u, 4000000000u, {1, 0, 800000000, 800000000, 0, 0, 0, 0}}));

}  // namespace
}  // namespace vellumo
