/*
 * Tests the brush classes. Each is read through the brush registry from record bytes, the values
 * are checked to land in the named fields and scale to the expected results, and the brush is
 * written back to identical bytes. ReadItem registers the brush classes and reads one item.
 * StreamBrushChain builds a full chain from VL_WaterfallFX down to the base record, finishing it
 * with AppendFxBase. Parameterised tests cover each registered brush's newest record and each
 * constructor's effect link and speed, and typed tests check that a default brush round-trips
 * unchanged. Further tests cover damage from truncation, registry membership, upgrading old
 * versions and reading a newer version.
 */
#include <gtest/gtest.h>

#include <functional>

#include "archive/class_registry.h"
#include "archive/damaged_document.h"
#include "brushes/background_copy.h"
#include "brushes/brush_fixtures.h"
#include "brushes/central_brushes.h"
#include "brushes/fire_fx.h"
#include "brushes/light_fx.h"
#include "brushes/move_fx.h"
#include "brushes/pattern_brush.h"
#include "brushes/register_brushes.h"
#include "brushes/underwater_fx.h"
#include "brushes/water_fx.h"
#include "brushes/waterfall_fx.h"
#include "brushes/waves_fx.h"
#include "scene/image_metrics.h"

namespace vellumo {
namespace {

using testing::AppendFxBase;
using testing::FixtureBytes;
using testing::FxBaseValues;
using testing::ReadRecord;
using testing::RecordBytes;

std::unique_ptr<VL_ABObj_Constructor> ReadItem(std::span<const std::uint8_t> bytes) {
    // Registering on every read replaces the same entries each time, which the registry tests show
    // keeps the count unchanged.
    RegisterBrushClasses();
    return testing::ReadRegisteredItem(bytes);
}

// The first item of the embedded document: "VL_WaterfallFX" → "VL_DirectionBased" →
// "VL_FX_Constructor" → "VL_ABObj_Constructor" with its timeline.
FixtureBytes StreamBrushChain() {
    FixtureBytes bytes;
    // In order: translucency, wave count, noise amplitude, spare, threshold, the noise map link,
    // base colour and the disabled flag. The VL_DirectionBased record then holds amplitude and
    // angle; 50 × 0.004 gives the amplitude of 0.2.
    bytes.Record(u"VL_WaterfallFX", 1)
        .U32(30)
        .U32(3)
        .U32(4)
        .U32(0)
        .U32(200)
        .Link(u"common_res.dll", 62)
        .U32(0x00FFFFFF)
        .I32(0)
        .Record(u"VL_DirectionBased", 1)
        .U32(50)
        .U32(98);
    // The default base values supply what the test checks below, such as the mask key, effect
    // link, quad corner, name and timeline. A speed of 50 × 0.02 gives the speed Result of 1.0.
    AppendFxBase(bytes);
    return bytes;
}

TEST(BrushChain, TheEmbeddedStreamBrushReadsThroughEveryBaseRecord) {
    const auto bytes = StreamBrushChain();
    const auto item = ReadItem(bytes.Data());
    const auto* stream = dynamic_cast<const VL_WaterfallFX*>(item.get());
    ASSERT_NE(stream, nullptr);

    EXPECT_FLOAT_EQ(stream->translucency.Result(), 0.7f);
    EXPECT_EQ(stream->wave_count.Value(), 3u);
    EXPECT_FLOAT_EQ(stream->noise_amplitude.Result(), 0.0004f);
    EXPECT_FLOAT_EQ(stream->threshold.Result(), 0.8f);
    EXPECT_EQ(stream->noise_map.Key(), (VL_LinkKey{u"common_res.dll", 62}));
    EXPECT_EQ(stream->base_colour.Value(), 0x00FFFFFFu);
    EXPECT_EQ(stream->disabled.Value(), 0);
    EXPECT_FLOAT_EQ(stream->amplitude.Result(), 0.2f);
    EXPECT_EQ(stream->angle.Value(), 98u);
    EXPECT_EQ(stream->speed.Value(), 50u);
    EXPECT_FLOAT_EQ(stream->speed.Result(), 1.0f);
    EXPECT_EQ(GuidToString(stream->mask_key), testing::kMaskKey);
    EXPECT_EQ(stream->effect_link.Key(), (VL_LinkKey{u"common_res.dll", 105}));
    EXPECT_EQ(stream->quad.corners[1].Value(), (Vec3{623.03f, 609.24f, 0}));
    EXPECT_EQ(stream->spare_integer.Value(), 1);
    EXPECT_EQ(stream->name, u"Stream brush");
    EXPECT_EQ(stream->timeline.mode.Value(), 0);
    EXPECT_EQ(stream->timeline.visible_max.Value(), 100u);
    EXPECT_EQ(stream->timeline.fade_out.Value(), 50u);
    EXPECT_TRUE(stream->timeline.Windows().empty());

    // Writing back to identical bytes shows that every value read was kept and written in the same
    // order.
    EXPECT_EQ(RecordBytes(*item), bytes.Data());
}

TEST(BrushChain, ACutInTheMiddleOfTheChainIsDamageAtThatValue) {
    const auto bytes = StreamBrushChain();
    // This prefix ends just after the noise map's module string, so its size is the offset where
    // the 64-bit id begins.
    FixtureBytes upto_link;
    upto_link.Record(u"VL_WaterfallFX", 1)
        .U32(30)
        .U32(3)
        .U32(4)
        .U32(0)
        .U32(200)
        .Str(u"common_res.dll");
    // The noise map's 64-bit value is cut after four of its bytes.
    const std::vector<std::uint8_t> cut(bytes.Data().begin(),
                                        bytes.Data().begin() + upto_link.Size() + 4);
    try {
        ReadItem(cut);
        FAIL() << "a truncated brush was accepted";
    } catch (const DamagedDocument& e) {
        // The damage is placed at the start of the cut id, not at the end of the bytes.
        EXPECT_EQ(e.Offset(), upto_link.Size());
    }
}

// Each registered brush: its own fields at the newest version, in record order, then the
// base chain. Reading through the registry and writing back must give the same bytes, and
// the check proves the values reached the named fields.
struct BrushCase {
    const char* label;
    std::function<void(FixtureBytes&)> own_record;  // header and fields down to the FX base
    // Runs after a successful read to confirm the values reached the named fields.
    std::function<void(const VL_ABObj_Constructor&)> check;
};

template <class T>
const T& As(const VL_ABObj_Constructor& item) {
    // Throwing instead of returning null makes a wrong class fail the check loudly, since Google
    // Test reports the exception as a failure.
    const auto* typed = dynamic_cast<const T*>(&item);
    if (typed == nullptr)
        throw std::logic_error("wrong class created");
    return *typed;
}

// Scaled results follow from the raw values, for example LightFX 70 × 0.01 = 0.7 and ExpandFX 40 →
// 0.2 and 20 → 0.1 (× 0.005). In MoveFX, 75 → 0.015 and the direction amplitude 25 → 0.005, both ×
// 0.0002. BackgroundCopy's first four integers are left unchecked, and its rectangle comes from
// the fifth and sixth.
const BrushCase kBrushCases[] = {
    {"BackgroundCopy",
     [](FixtureBytes& b) {
         b.Record(u"VL_BackgroundCopy", 1)
             .I32(1)
             .I32(2)
             .I32(3)
             .I32(4)
             .I32(100)
             .I32(-20)
             .I32(1)
             .I32(0);
     },
     [](const VL_ABObj_Constructor& item) {
         const auto& brush = As<VL_BackgroundCopy>(item);
         EXPECT_EQ(brush.rectangle.x.Value(), 100);
         EXPECT_EQ(brush.rectangle.y.Value(), -20);
         EXPECT_EQ(brush.vertical_flag.Value(), 1);
         EXPECT_EQ(brush.horizontal_flag.Value(), 0);
     }},
    {"WavesFX", [](FixtureBytes& b) { b.Record(u"VL_WavesFX", 1).U32(40).U32(60).U32(90).I32(1); },
     [](const VL_ABObj_Constructor& item) {
         const auto& brush = As<VL_WavesFX>(item);
         EXPECT_FLOAT_EQ(brush.amplitude.Result(), 0.01f);
         EXPECT_FLOAT_EQ(brush.wavelength.Result(), 0.031f);
         EXPECT_EQ(brush.angle.Value(), 90u);
         EXPECT_EQ(brush.wave_kind.Value(), 1);
     }},
    {"LightFX", [](FixtureBytes& b) { b.Record(u"VL_LightFX", 1).U32(70).I32(2); },
     [](const VL_ABObj_Constructor& item) {
         const auto& brush = As<VL_LightFX>(item);
         EXPECT_FLOAT_EQ(brush.amplitude.Result(), 0.7f);
         EXPECT_EQ(brush.mode.Value(), 2);
     }},
    {"LightFX_II",
     [](FixtureBytes& b) { b.Record(u"VL_LightFX_II", 1).U32(80).I32(3).I32(2).U32(0x00336699); },
     [](const VL_ABObj_Constructor& item) {
         const auto& brush = As<VL_LightFX_II>(item);
         EXPECT_FLOAT_EQ(brush.amplitude.Result(), 0.8f);
         EXPECT_EQ(brush.mode.Value(), 3);
         EXPECT_EQ(brush.blend_mode.Value(), 2);
         EXPECT_EQ(brush.colour.Value(), 0x00336699u);
     }},
    {"PatternBrush",
     [](FixtureBytes& b) {
         b.Record(u"VL_PatternBrush", 1)
             .Link(u"tiles.png", 1234567890123)
             .I32(1)
             .I32(0)
             .U32(45)
             .U32(200)
             .U32(10)
             .U32(20);
     },
     [](const VL_ABObj_Constructor& item) {
         const auto& brush = As<VL_PatternBrush>(item);
         EXPECT_EQ(brush.pattern_link.Key(), (VL_LinkKey{u"tiles.png", 1234567890123}));
         EXPECT_EQ(brush.mirror_y.Value(), 1);
         EXPECT_EQ(brush.mirror_x.Value(), 0);
         EXPECT_EQ(brush.angle.Value(), 45u);
         EXPECT_FLOAT_EQ(brush.size.Result(), 2.0f);
         EXPECT_FLOAT_EQ(brush.offset_x.Result(), -0.1f);
         EXPECT_FLOAT_EQ(brush.offset_y.Result(), 0.2f);
     }},
    {"PatternBrushC",
     [](FixtureBytes& b) {
         b.Record(u"VL_PatternBrushC", 1)
             .Record(u"VL_PatternBrush", 1)
             .Link(u"tiles.png", 7)
             .I32(0)
             .I32(1)
             .U32(0)
             .U32(100)
             .U32(0)
             .U32(0);
     },
     [](const VL_ABObj_Constructor& item) {
         const auto& brush = As<VL_PatternBrushC>(item);
         EXPECT_EQ(brush.pattern_link.Key(), (VL_LinkKey{u"tiles.png", 7}));
         EXPECT_EQ(brush.mirror_x.Value(), 1);
     }},
    {"WaterFX",
     [](FixtureBytes& b) {
         // Seven 32-bit values precede the colour; the seventh, 7, becomes a light height of 0.7.
         b.Record(u"VL_WaterFX", 1)
             .U32(1)
             .U32(2)
             .U32(3)
             .U32(4)
             .U32(5)
             .U32(6)
             .U32(7)
             .U32(0x00102030)
             .Link(u"bumps.dll", 3);
     },
     [](const VL_ABObj_Constructor& item) {
         const auto& brush = As<VL_WaterFX>(item);
         EXPECT_EQ(brush.shape.Value(), 1u);
         EXPECT_EQ(brush.bump_scale.Value(), 2u);
         EXPECT_EQ(brush.drift.Value(), 3u);
         EXPECT_EQ(brush.wavelength.Value(), 4u);
         EXPECT_EQ(brush.angle.Value(), 5u);
         EXPECT_EQ(brush.shadows.Value(), 6u);
         EXPECT_FLOAT_EQ(brush.light_height.Result(), 0.7f);
         EXPECT_EQ(brush.colour.Value(), 0x00102030u);
         EXPECT_EQ(brush.bump_map.Key(), (VL_LinkKey{u"bumps.dll", 3}));
     }},
    {"MoveFX",
     [](FixtureBytes& b) {
         // Version 2 adds the second amplitude (75) after the mode. The version 1 layout is tested
         // further down.
         b.Record(u"VL_MoveFX", 2).I32(1).U32(75).Record(u"VL_DirectionBased", 1).U32(25).U32(270);
     },
     [](const VL_ABObj_Constructor& item) {
         const auto& brush = As<VL_MoveFX>(item);
         EXPECT_EQ(brush.mode.Value(), 1);
         EXPECT_FLOAT_EQ(brush.second_amplitude.Result(), 0.015f);
         EXPECT_FLOAT_EQ(brush.amplitude.Result(), 0.005f);
         EXPECT_EQ(brush.angle.Value(), 270u);
     }},
    {"FireFX",
     [](FixtureBytes& b) {
         // Two links are written, and the noise link is the second one.
         b.Record(u"VL_FireFX", 3)
             .U32(1)
             .U32(2)
             .I32(3)
             .Link(u"a", 4)
             .Link(u"b", 5)
             .U32(6)
             .U32(7)
             .U32(8);
     },
     [](const VL_ABObj_Constructor& item) {
         const auto& brush = As<VL_FireFX>(item);
         EXPECT_EQ(brush.noise_link.Key(), (VL_LinkKey{u"b", 5}));
         EXPECT_EQ(brush.repeat.Value(), 8u);
     }},
    {"ExpandFX",
     [](FixtureBytes& b) {
         b.Record(u"VL_ExpandFX", 1)
             .U32(40)
             .U32(20)
             .I32(1)
             .Record(u"VL_CentralBased", 1)
             .F32(100.5f)
             .F32(-7)
             .F32(0);
     },
     [](const VL_ABObj_Constructor& item) {
         const auto& brush = As<VL_ExpandFX>(item);
         EXPECT_FLOAT_EQ(brush.amplitude_a.Result(), 0.2f);
         EXPECT_FLOAT_EQ(brush.amplitude_b.Result(), 0.1f);
         EXPECT_EQ(brush.mode.Value(), 1);
         EXPECT_EQ(brush.centre.Value(), (Vec3{100.5f, -7, 0}));
     }},
    {"RadialWaveFX",
     [](FixtureBytes& b) {
         b.Record(u"VL_RadialWaveFX", 2)
             .U32(14)
             .U32(50)
             .U32(50)
             .I32(0)
             .Record(u"VL_CentralBased", 1)
             .F32(960)
             .F32(540)
             .F32(0);
     },
     [](const VL_ABObj_Constructor& item) {
         const auto& brush = As<VL_RadialWaveFX>(item);
         EXPECT_FLOAT_EQ(brush.amplitude.Result(), 0.0035f);
         EXPECT_FLOAT_EQ(brush.frequency.Result(), 0.006f);
         EXPECT_FLOAT_EQ(brush.width.Result(), 75.0f);
         EXPECT_EQ(brush.direction.Value(), 0);
         EXPECT_EQ(brush.centre.Value(), (Vec3{960, 540, 0}));
     }},
    {"RotationFX",
     [](FixtureBytes& b) {
         b.Record(u"VL_RotationFX", 1)
             .U32(1000)
             .U32(30)
             .I32(1)
             .Record(u"VL_CentralBased", 1)
             .F32(1)
             .F32(2)
             .F32(3);
     },
     [](const VL_ABObj_Constructor& item) {
         const auto& brush = As<VL_RotationFX>(item);
         EXPECT_FLOAT_EQ(brush.ellipse_ratio.Result(), 1.0f);
         EXPECT_EQ(brush.axis_angle.Value(), 30u);
         EXPECT_EQ(brush.direction.Value(), 1);
     }},
    {"WaterfallFX",
     [](FixtureBytes& b) {
         b.Record(u"VL_WaterfallFX", 1)
             .U32(1)
             .U32(2)
             .U32(3)
             .U32(4)
             .U32(5)
             .Link(u"n", 6)
             .U32(7)
             .I32(8)
             .Record(u"VL_DirectionBased", 1)
             .U32(9)
             .U32(10);
     },
     [](const VL_ABObj_Constructor& item) {
         const auto& brush = As<VL_WaterfallFX>(item);
         EXPECT_EQ(brush.spare.Value(), 4u);
         EXPECT_EQ(brush.disabled.Value(), 8);
         EXPECT_EQ(brush.angle.Value(), 10u);
     }},
    {"BendFX",
     [](FixtureBytes& b) {
         b.Record(u"VL_BendFX", 1)
             .U32(10)
             .U32(20)
             .U32(30)
             .I32(1)
             .Record(u"VL_CentralBased", 1)
             .F32(5)
             .F32(6)
             .F32(0);
     },
     [](const VL_ABObj_Constructor& item) {
         const auto& brush = As<VL_BendFX>(item);
         EXPECT_FLOAT_EQ(brush.amplitude_a.Result(), 0.02f);
         EXPECT_FLOAT_EQ(brush.amplitude_b.Result(), 0.04f);
         EXPECT_FLOAT_EQ(brush.bend.Result(), 0.6f);
         EXPECT_EQ(brush.mode.Value(), 1);
     }},
};

class RegisteredBrush : public ::testing::TestWithParam<BrushCase> {};

TEST_P(RegisteredBrush, ReadsItsNewestRecordAndWritesTheSameBytes) {
    FixtureBytes bytes;
    GetParam().own_record(bytes);
    FxBaseValues base;
    // These differ from AppendFxBase's defaults, so passing checks prove the values were read
    // rather than left at their defaults.
    base.speed = 33;
    base.fx_mode = 1;
    base.mask_name = u"mask";
    base.mask_flag = false;
    base.name = u"A brush";
    AppendFxBase(bytes, base);

    const auto item = ReadItem(bytes.Data());
    ASSERT_NE(item, nullptr);
    GetParam().check(*item);
    // A reference dynamic_cast throws std::bad_cast if the item is not an FX constructor.
    const auto& brush = dynamic_cast<const VL_FX_Constructor&>(*item);
    EXPECT_EQ(brush.speed.Value(), 33u);
    EXPECT_EQ(brush.fx_mode.Value(), 1);
    EXPECT_EQ(brush.mask_name, u"mask");
    EXPECT_FALSE(brush.mask_flag);
    EXPECT_EQ(brush.name, u"A brush");

    EXPECT_EQ(RecordBytes(*item), bytes.Data());
}

INSTANTIATE_TEST_SUITE_P(Brushes, RegisteredBrush, ::testing::ValuesIn(kBrushCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A default-made brush of every class survives write, read, write unchanged.
template <class T>
class BrushDefaults : public ::testing::Test {};

using AllBrushes =
    ::testing::Types<VL_BackgroundCopy, VL_WavesFX, VL_LightFX, VL_LightFX_II, VL_PatternBrush,
                     VL_PatternBrushC, VL_WaterFX, VL_MoveFX, VL_FireFX, VL_ExpandFX,
                     VL_RadialWaveFX, VL_RotationFX, VL_WaterfallFX, VL_BendFX, VL_UnderwaterFX>;
TYPED_TEST_SUITE(BrushDefaults, AllBrushes);

TYPED_TEST(BrushDefaults, RoundTripIsStable) {
    // A default-built brush must give the same bytes after being written, read and written again.
    testing::ExpectStableRoundTrip(TypeParam{});
}

TEST(BrushRegistry, EveryRegisteredBrushButNotTheNestedUnderwaterBrush) {
    RegisterBrushClasses();
    const auto& registry = Registry<VL_ABObj_Constructor>();
    for (auto name : {u"VL_BackgroundCopy", u"VL_WavesFX", u"VL_LightFX", u"VL_PatternBrush",
                      u"VL_PatternBrushC", u"VL_WaterFX", u"VL_MoveFX", u"VL_FireFX",
                      u"VL_ExpandFX", u"VL_RadialWaveFX", u"VL_RotationFX", u"VL_WaterfallFX",
                      u"VL_BendFX", u"VL_LightFX_II"}) {
        EXPECT_NE(registry.Find(name), nullptr) << ::testing::PrintToString(std::u16string(name));
    }
    // Neither the nested underwater brush nor the FX base class can be created by name from a
    // document.
    EXPECT_EQ(registry.Find(u"VL_UnderwaterFX"), nullptr);
    EXPECT_EQ(registry.Find(u"VL_FX_Constructor"), nullptr);
}

struct EffectDefault {
    const char* label;
    std::function<std::unique_ptr<VL_FX_Constructor>()> make;
    std::int64_t effect_id;  // 0: none, the document supplies it
    std::uint32_t speed;
    // The Result of the default speed. PatternBrush's 50 gives 1 (× 0.02), while WavesFX's 25
    // gives 25, a scale of 1.
    float speed_result;
};

const EffectDefault kEffectDefaults[] = {
    {"BackgroundCopy", [] { return std::make_unique<VL_BackgroundCopy>(); }, 75, 0, 0},
    {"WavesFX", [] { return std::make_unique<VL_WavesFX>(); }, 77, 25, 25},
    {"LightFX", [] { return std::make_unique<VL_LightFX>(); }, 76, 40, 40},
    {"LightFX_II", [] { return std::make_unique<VL_LightFX_II>(); }, 76, 0, 0},
    {"PatternBrush", [] { return std::make_unique<VL_PatternBrush>(); }, 78, 50, 1},
    {"WaterFX", [] { return std::make_unique<VL_WaterFX>(); }, 90, 50, 1},
    {"MoveFX", [] { return std::make_unique<VL_MoveFX>(); }, 91, 50, 1},
    {"FireFX", [] { return std::make_unique<VL_FireFX>(); }, 92, 50, 1},
    {"ExpandFX", [] { return std::make_unique<VL_ExpandFX>(); }, 102, 50, 1},
    {"RadialWaveFX", [] { return std::make_unique<VL_RadialWaveFX>(); }, 103, 50, 50},
    {"RotationFX", [] { return std::make_unique<VL_RotationFX>(); }, 0, 0, 0},
    {"WaterfallFX", [] { return std::make_unique<VL_WaterfallFX>(); }, 0, 0, 0},
    {"BendFX", [] { return std::make_unique<VL_BendFX>(); }, 0, 0, 0},
    {"UnderwaterFX", [] { return std::make_unique<VL_UnderwaterFX>(); }, 88, 25, 25},
};

class BrushConstructor : public ::testing::TestWithParam<EffectDefault> {};

TEST_P(BrushConstructor, SetsItsEffectAndSpeed) {
    const auto brush = GetParam().make();
    // An id of 0 means the constructor leaves the effect link empty.
    if (GetParam().effect_id == 0) {
        EXPECT_TRUE(brush->effect_link.IsEmpty());
    } else {
        // Otherwise the constructor links the given id in the common module.
        EXPECT_EQ(brush->effect_link.Key(), (VL_LinkKey{u"common_res.dll", GetParam().effect_id}));
    }
    EXPECT_EQ(brush->speed.Value(), GetParam().speed);
    EXPECT_FLOAT_EQ(brush->speed.Result(), GetParam().speed_result);
}

INSTANTIATE_TEST_SUITE_P(Brushes, BrushConstructor, ::testing::ValuesIn(kEffectDefaults),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(BrushConstructor, FamilyScalesAndTimelineSettings) {
    const VL_WaterfallFX stream;
    EXPECT_FLOAT_EQ(stream.amplitude.Scale(), 0.004f);
    EXPECT_FLOAT_EQ(stream.speed.Scale(), 0.02f);
    EXPECT_FLOAT_EQ(stream.translucency.Result(), 1.0f);
    EXPECT_FLOAT_EQ(stream.threshold.Result(), 1.0f);

    const VL_MoveFX move;
    EXPECT_FLOAT_EQ(move.amplitude.Result(), 0.01f);

    // These defaults differ between classes, so each class's constructor must set its own.
    EXPECT_EQ(VL_RotationFX{}.timeline.time_mode.Value(), 2);
    EXPECT_FLOAT_EQ(VL_RotationFX{}.speed.Scale(), 0.005f);
    EXPECT_EQ(VL_PatternBrush{}.timeline.time_mode.Value(), 1);
    EXPECT_EQ(VL_WaterFX{}.scale.Value(), 30u);
    EXPECT_EQ(VL_WaterFX{}.angle.Value(), 40u);
    EXPECT_EQ(VL_WaterFX{}.bump_map.Key(), (VL_LinkKey{u"common_res.dll", 89}));
}

TEST(BrushConstructor, ACentralBrushStartsAtThePictureCentre) {
    auto& metrics = CurrentImageMetrics();
    // The image metrics are shared state: they are saved and restored so later tests see the
    // original values.
    const auto saved = metrics;
    metrics.image_width = 1024;
    metrics.image_height = 768;
    const VL_RadialWaveFX wave;
    // They are restored before the check, so the centre must have been captured at construction:
    // 1024 / 2 = 512 and 768 / 2 = 384.
    metrics = saved;
    EXPECT_EQ(wave.centre.Value(), (Vec3{512, 384, 0}));
}

TEST(MoveFX, AVersionOneRecordEndsWithBothAmplitudesEqual) {
    FixtureBytes old_bytes;
    // Version 1 has no second amplitude. Reading gives it the direction amplitude's value (80) and
    // scale.
    old_bytes.Record(u"VL_MoveFX", 1).I32(1).Record(u"VL_DirectionBased", 1).U32(80).U32(0);
    AppendFxBase(old_bytes);
    const auto move = ReadRecord<VL_MoveFX>(old_bytes.Data());

    EXPECT_EQ(move->second_amplitude.Value(), 80u);
    EXPECT_FLOAT_EQ(move->second_amplitude.Scale(), move->amplitude.Scale());
    EXPECT_FLOAT_EQ(move->second_amplitude.Result(), move->amplitude.Result());

    FixtureBytes expected;
    // Writing always emits version 2, with 80 in the new slot after the mode.
    expected.Record(u"VL_MoveFX", 2).I32(1).U32(80).Record(u"VL_DirectionBased", 1).U32(80).U32(0);
    AppendFxBase(expected);
    EXPECT_EQ(RecordBytes(*move), expected.Data());
}

TEST(RadialWaveFX, AVersionOneRecordKeepsTheConstructorDefaults) {
    FixtureBytes old_bytes;
    // A version 1 radial wave has no fields of its own before the central record.
    old_bytes.Record(u"VL_RadialWaveFX", 1).Record(u"VL_CentralBased", 1).F32(960).F32(540).F32(0);
    AppendFxBase(old_bytes);
    const auto wave = ReadRecord<VL_RadialWaveFX>(old_bytes.Data());

    FixtureBytes expected;
    // The constructor's defaults (50, 50, 50, 0) fill the fields that version 1 lacks, and they
    // are written out as version 2.
    expected.Record(u"VL_RadialWaveFX", 2)
        .U32(50)
        .U32(50)
        .U32(50)
        .I32(0)
        .Record(u"VL_CentralBased", 1)
        .F32(960)
        .F32(540)
        .F32(0);
    AppendFxBase(expected);
    EXPECT_EQ(RecordBytes(*wave), expected.Data());
}

TEST(BrushChain, ANewerVersionIsReadWithTheNewestLayout) {
    FixtureBytes bytes;
    // Version 9 is read with the newest layout, and writing emits version 1, which is what LightFX
    // always writes.
    bytes.Record(u"VL_LightFX", 9).U32(70).I32(2);
    AppendFxBase(bytes);
    const auto item = ReadItem(bytes.Data());
    EXPECT_EQ(dynamic_cast<const VL_LightFX&>(*item).mode.Value(), 2);

    FixtureBytes expected;
    expected.Record(u"VL_LightFX", 1).U32(70).I32(2);
    AppendFxBase(expected);
    EXPECT_EQ(RecordBytes(*item), expected.Data());
}

}  // namespace
}  // namespace vellumo
