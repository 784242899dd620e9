// The two image layers that embed a brush: the flame light (a fire brush) and the underwater
// light (an underwater brush). Their newer records nest the brush's whole record chain.

#include <gtest/gtest.h>

#include "brushes/brush_fixtures.h"
#include "lights/flame_light.h"
#include "lights/register_lights.h"
#include "lights/underwater_light.h"
#include "support/record_io.h"
#include "support/scene_fixtures.h"

namespace vellumo {
namespace {

using namespace vellumo::testing;

class EmbeddedBrushTest : public ::testing::Test {
protected:
    EmbeddedBrushTest() { RegisterLightClasses(); }
};

struct FireValues {
    std::uint32_t colour1 = 0x0000FFFF;
    std::uint32_t colour2 = 0x000000FF;
    std::int32_t spare = 0;
    std::int64_t pattern_id = 93;
    std::int64_t noise_id = 8;
    std::uint32_t density = 100;
    std::uint32_t brightness = 15;
    std::uint32_t repeat = 100;
};

// "VL_FireFX" version 3 with its own fields; the caller appends the VL_FX_Constructor record.
FixtureBytes& FireHead(FixtureBytes& b, const FireValues& v) {
    return b.Record(u"VL_FireFX", 3)
        .U32(v.colour1)
        .U32(v.colour2)
        .I32(v.spare)
        .Link(kCommonRes, v.pattern_id)
        .Link(kCommonRes, v.noise_id)
        .U32(v.density)
        .U32(v.brightness)
        .U32(v.repeat);
}

// The base record of a fire brush as a new one has it, with the given mask key.
FxBaseValues DefaultFireBase(std::u16string_view mask_key) {
    return {.speed = 50,
            .fx_mode = 0,
            .mask_key = mask_key,
            .mask_name = u"",
            .mask_flag = true,
            .effect_module = kCommonRes,
            .effect_id = 92,
            .scale = 50,
            .quad = {},
            .spare = 0,
            .name = u""};
}

// "VL_FlameLight" up to its fire: flames on, heat on, offset, then (version 1) the fire's
// speed, then the haze's links and values.
FixtureBytes& FlameHead(FixtureBytes& b, std::uint32_t version, std::uint32_t fire_speed = 0) {
    b.Record(u"VL_FlameLight", version).I32(1).I32(0).U32(20);
    if (version < 2)
        b.U32(fire_speed);
    return b.Link(kCommonRes, 62).Link(u"haze.fx", 5).U32(40).U32(30).U32(88);
}

TEST_F(EmbeddedBrushTest, FlameDefaultsGiveTheFireItsOwnPatternAndNoise) {
    const VL_FlameLight flame;
    EXPECT_EQ(flame.fire->pattern_link.Value(), 7);
    EXPECT_EQ(flame.fire->noise_link.Value(), 8);
    EXPECT_EQ(flame.flames_on.Value(), 1);
    EXPECT_EQ(flame.heat_on.Value(), 1);
    EXPECT_EQ(flame.heat.bump_map.Value(), 62);
    EXPECT_EQ(flame.heat.effect.Value(), 63);
    EXPECT_FLOAT_EQ(flame.heat.speed.Result(), 0.05f);
    EXPECT_FLOAT_EQ(flame.heat.strength.Result(), 0.05f);
    EXPECT_NEAR(flame.heat.bump_scale.Result(), 0.208f, 1e-6f);
}

TEST_F(EmbeddedBrushTest, FlameNewestRecordRoundTripsWithTheFireChain) {
    FixtureBytes bytes;
    FlameHead(bytes, 2);
    FireHead(bytes, {.colour1 = 0x00123456, .pattern_id = 7, .density = 80});
    AppendFxBase(bytes, {.name = u"Flames"});
    LayerRecord(bytes);

    const auto object = ReadWholeObject<VL_2D_Light>(bytes.Data());
    const auto& flame = dynamic_cast<const VL_FlameLight&>(*object);
    EXPECT_EQ(flame.heat_on.Value(), 0);
    EXPECT_EQ(flame.flame_offset.Value(), 20u);
    EXPECT_EQ(flame.heat.effect.Name(), u"haze.fx");
    EXPECT_EQ(flame.fire->colour1.Value(), 0x00123456u);
    EXPECT_EQ(flame.fire->effect_link.Value(), 105);
    EXPECT_EQ(flame.fire->name, u"Flames");
    EXPECT_EQ(WrittenRecord(flame), bytes.Data());
}

// A stored fire record replaces the fire whole: what its version lacks takes the brush's
// own defaults (pattern resource 93), not the flame light's (7).
TEST_F(EmbeddedBrushTest, FlameWithAVersionOneFireTakesTheBrushDefaults) {
    FixtureBytes old;
    FlameHead(old, 2);
    old.Record(u"VL_FireFX", 1);
    AppendFxBase(old, {.name = u"Old fire"});
    LayerRecord(old);

    FixtureBytes expected;
    FlameHead(expected, 2);
    FireHead(expected, {});
    AppendFxBase(expected, {.name = u"Old fire"});
    LayerRecord(expected);
    EXPECT_EQ(UpgradedObject<VL_2D_Light>(old.Data()), expected.Data());
}

// Version 1 stores the fire's speed and two image links that the fire record replaced; the
// fire keeps the flame light's defaults otherwise.
TEST_F(EmbeddedBrushTest, FlameVersionOneSetsTheFireSpeedAndDropsTheOldLinks) {
    FixtureBytes v1;
    FlameHead(v1, 1, 75);
    v1.Link(u"flame1.png", 1).Link(u"flame2.png", 2);
    LayerRecord(v1, {}, 1);

    const auto object = ReadWholeObject<VL_2D_Light>(v1.Data());
    const auto& flame = dynamic_cast<const VL_FlameLight&>(*object);
    EXPECT_EQ(flame.fire->speed.Value(), 75u);

    const auto key = GuidToString(flame.fire->mask_key);
    FireValues fire;
    fire.pattern_id = 7;
    auto base = DefaultFireBase(key);
    base.speed = 75;
    FixtureBytes expected;
    FlameHead(expected, 2);
    FireHead(expected, fire);
    AppendFxBase(expected, base);
    LayerRecord(expected);
    EXPECT_EQ(WrittenRecord(flame), expected.Data());
}

// ---- FakeUndervater ----

TEST_F(EmbeddedBrushTest, UnderwaterNewestRecordRoundTripsWithTheBrushChain) {
    FixtureBytes bytes;
    bytes.Record(u"FakeUndervater", 2);
    bytes.Record(u"VL_UnderwaterFX", 1).U32(70).U32(30);
    AppendFxBase(bytes, {.speed = 25, .effect_id = 88, .name = u"Water"});
    LayerRecord(bytes, {.image_name = u"reef.jpg", .image_value = 3, .camera = {}});

    const auto object = ReadWholeObject<VL_2D_Light>(bytes.Data());
    const auto& light = dynamic_cast<const FakeUndervater&>(*object);
    EXPECT_EQ(light.brush->amplitude.Value(), 70u);
    EXPECT_EQ(light.brush->wavelength.Value(), 30u);
    EXPECT_EQ(light.brush->name, u"Water");
    EXPECT_EQ(light.image.Name(), u"reef.jpg");
    EXPECT_EQ(WrittenRecord(light), bytes.Data());
}

// A version-1 record stores twice the speed: stored value 51 gives the brush speed 25.
TEST_F(EmbeddedBrushTest, UnderwaterVersionOneHalvesTheStoredSpeed) {
    FixtureBytes v1;
    v1.Record(u"FakeUndervater", 1).U32(51);
    LayerRecord(v1);

    const auto object = ReadWholeObject<VL_2D_Light>(v1.Data());
    const auto& light = dynamic_cast<const FakeUndervater&>(*object);
    EXPECT_EQ(light.brush->speed.Value(), 25u);

    const auto key = GuidToString(light.brush->mask_key);
    auto base = DefaultFireBase(key);
    base.speed = 25;
    base.effect_id = 88;
    FixtureBytes expected;
    expected.Record(u"FakeUndervater", 2);
    expected.Record(u"VL_UnderwaterFX", 1).U32(50).U32(50);
    AppendFxBase(expected, base);
    LayerRecord(expected);
    EXPECT_EQ(WrittenRecord(light), expected.Data());
}

}  // namespace
}  // namespace vellumo
