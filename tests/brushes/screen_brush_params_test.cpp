// The pattern, copy, waves, light, underwater, water and fire brushes through the recording
// device: the parameters each hands its program every frame, and which program draws.

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "brushes/background_copy.h"
#include "brushes/brush_recording.h"
#include "brushes/brush_world.h"
#include "brushes/fire_fx.h"
#include "brushes/light_fx.h"
#include "brushes/pattern_brush.h"
#include "brushes/underwater_fx.h"
#include "brushes/water_fx.h"
#include "brushes/waves_fx.h"
#include "platform/gfx/recording.h"

namespace vellumo {
namespace {

using namespace vellumo::testing;

// Adds nothing to BrushRecording and only takes over its constructors, so each fixture below can
// pick its screen size.
class ScreenBrushParams : public BrushRecording {
protected:
    using BrushRecording::BrushRecording;
};

// A timeline that fades in over the first two seconds: its intensity at time t is t / 2.
void FadeInOverTwoSeconds(VL_TimeLineControl& timeline) {
    // Worked values used by the tests: 0.1 s gives intensity 0.05, 0.5 s gives 0.25, and 1 s gives
    // 0.5.
    timeline.mode.Set(VL_TimeLineControl::kWindows);
    timeline.AddWindow({0.0f, 100.0f, 2.0f, 90.0f});
}

// ---- Pattern brush ----

class PatternOnAPicture : public ScreenBrushParams {
protected:
    // A 1024 × 768 screen over a 256 × 128 picture holds 4 tiles across and 6 down, the 4 and 6
    // that appear in the coord_transf cases at size 100.
    PatternOnAPicture() : ScreenBrushParams(1024, 768) {
        world.world.AddSolidImage(kPattern, 256, 128, 0xFF204060u);
    }
    const VL_ImageFileLink kPattern{VL_LinkKey{u"tiles.png", 7}};
};

// Mirroring negates one diagonal entry, and size 200 halves both entries (2 and 3 instead of 4 and
// 6). An angle of 90 moves the entries off the diagonal.
TEST_F(PatternOnAPicture, TilesMirrorAndTurnAsTheirMatrixSays) {
    // clang-format off
    const struct {
        std::int32_t mirror_x, mirror_y;
        std::uint32_t angle, size;
        std::vector<float> coord_transf;
    } cases[] = {
        {.mirror_x = 0, .mirror_y = 0, .angle = 0,  .size = 100, .coord_transf = {4, 0, 0, 6}},
        {.mirror_x = 1, .mirror_y = 0, .angle = 0,  .size = 100, .coord_transf = {-4, 0, 0, 6}},
        {.mirror_x = 0, .mirror_y = 1, .angle = 0,  .size = 200, .coord_transf = {2, 0, 0, -3}},
        {.mirror_x = 0, .mirror_y = 0, .angle = 90, .size = 100, .coord_transf = {0, 4, -6, 0}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Each case starts from an empty world, so exactly one draw is recorded for the brush made
        // in this pass.
        world.objects.clear();
        VL_PatternBrush pattern;
        pattern.pattern_link = kPattern;
        pattern.mirror_x.Set(c.mirror_x);
        pattern.mirror_y.Set(c.mirror_y);
        pattern.angle.Set(c.angle);
        pattern.size.Set(c.size);
        pattern.offset_x.Set(10);
        pattern.offset_y.Set(20);
        world.Add(pattern);
        const auto draws = Frame(0.1f);
        ASSERT_EQ(draws.size(), 1u);
        const gfx::RecordedCall& d = *draws[0];
        EXPECT_EQ(d.effect, "Pattern/Main/0");
        ExpectFloats(Floats(d, "coord_transf"), c.coord_transf, "coord_transf");
        // The expected scale {2, 1} has the pattern's 256 : 128 proportions. The offsets 10 and 20
        // come through as −0.1 and 0.2.
        ExpectFloats(Floats(d, "scale"), {2, 1}, "scale");
        ExpectFloats(Floats(d, "offset"), {-0.1f, 0.2f}, "offset");
        ExpectFloats(Floats(d, "mix_color"), {1, 1, 1, 1}, "mix_color");
        // A null texture here would mean the link never resolved to the solid picture added by the
        // fixture.
        EXPECT_NE(d.Param("Pattern")->texture, nullptr);
    }
}

TEST_F(PatternOnAPicture, FadesWithItsTimelineUnlessTheTimelineSaysOtherwise) {
    // time_mode 1 lets the timeline fade the brush: at 0.5 s the intensity is 0.25, which lands in
    // mix_color's alpha. With time_mode 0 the alpha stays 1.
    for (std::int32_t time_mode : {1, 0}) {
        world.objects.clear();
        VL_PatternBrush pattern;
        pattern.pattern_link = kPattern;
        pattern.timeline.time_mode.Set(time_mode);
        FadeInOverTwoSeconds(pattern.timeline);
        const auto draws = RenderAlone(world.Add(pattern), 0.5f);
        ASSERT_EQ(draws.size(), 1u);
        ExpectFloats(Floats(*draws[0], "mix_color"), {1, 1, 1, time_mode == 1 ? 0.25f : 1.0f},
                     "mix_color");
    }
}

// Without a pattern, or with a size of 0 (infinitely many tiles), the brush sets its colour
// and draws nothing, and so never asks for the picture so far.
TEST_F(PatternOnAPicture, DrawsNothingWithoutAPatternOrWithSizeZero) {
    const struct {
        const char* what;
        bool with_pattern;
        std::uint32_t size;
    } cases[] = {{"no pattern", false, 100}, {"size 0", true, 0}};
    for (const auto& c : cases) {
        world.objects.clear();
        VL_PatternBrush pattern;
        // FX mode is what makes a drawing brush ask for the picture so far (see the fire FX-mode
        // test), so a false NeedsBackground shows these empty cases skip that request.
        pattern.fx_mode.Set(1);
        if (c.with_pattern)
            pattern.pattern_link = kPattern;
        pattern.size.Set(c.size);
        VL_BrushObj& object = world.Add(pattern);
        EXPECT_FALSE(object.NeedsBackground()) << c.what;
        EXPECT_TRUE(Frame(0.1f).empty()) << c.what;
    }
}

TEST_F(ScreenBrushParams, ASequenceShowsEachFrameForItsTimeThenStartsAgain) {
    const VL_ImageFileLink link(VL_LinkKey{u"sequence.dll", 4});
    const auto first = world.world.AddSolidImage(link, 8, 8, 0xFF0000FFu);
    VL_TextureSet& set = world.world.manager.GetTextureSet(link);
    // The solid picture added first becomes frame 0, and these two pushes make frames 1 and 2,
    // each a different colour so the bound texture tells them apart.
    set.textures.push_back(gfx::testing::MakeTexture(*world.world.device, 8, 8,
                                                     std::vector<std::uint32_t>(64, 0xFF00FF00u)));
    set.textures.push_back(gfx::testing::MakeTexture(*world.world.device, 8, 8,
                                                     std::vector<std::uint32_t>(64, 0xFFFF0000u)));
    set.frame_times = {0.5f, 0.5f, 1.0f};

    VL_PatternBrush pattern;  // speed 1.0: one unit of phase a second
    pattern.pattern_link = link;
    VL_BrushObj& object = world.Add(pattern);
    const auto& brush = static_cast<const VL_PatternBrush&>(object.Brush());
    // Steps of 1/8 s, exact in binary: frame 0 until more than 0.5 s have passed, frame 1
    // until 0.5 s more, frame 2 until 1.0 s more.
    // clang-format off
    const struct { int step; std::uint32_t frame; } expected[] = {
        {1, 0}, {4, 0}, {5, 1}, {9, 1}, {10, 2}, {18, 2}, {19, 0}, {23, 0}, {24, 1},
    };
    // clang-format on
    int step = 0;
    // The table counts each frame's time from the step on which it first showed, dropping the
    // overshoot. Step 5 (0.625 s) is the first past 0.5 s, so frame 1 starts there. Frame 1 then
    // lasts to step 9 and switches at step 10. Frame 2 runs eight steps, to step 18, and frame 0
    // returns at step 19.
    for (const auto& e : expected) {
        std::vector<const gfx::RecordedCall*> draws;
        // Frames are rendered one 1/8 s step at a time up to the checked step, so the brush sees
        // every step; only the checked step's draws are kept.
        while (step < e.step)
            draws = Frame(0.125f * float(++step));
        EXPECT_EQ(brush.FrameIndex(), e.frame) << "step " << e.step;
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0]->Param("Pattern")->texture, set.textures[e.frame]) << "step " << e.step;
    }
    // The picture registered first is still the first texture of the set after the pushes.
    EXPECT_EQ(set.textures[0], first);
}

// A module that holds a plain picture where a sequence was asked for (as our built-in pack
// does) gives a pattern of one frame.
TEST_F(ScreenBrushParams, AModulePictureThatIsNoSequenceTilesAsOneFrame) {
    VL_PatternBrush pattern;
    pattern.pattern_link = VL_ImageFileLink(93, u"common_res.dll");
    VL_BrushObj& object = world.Add(pattern);
    const auto& set = static_cast<const VL_PatternBrush&>(object.Brush()).PatternSet();
    // The module picture arrives as a set of a single texture 256 wide, and the draw must bind
    // that same texture.
    ASSERT_EQ(set.textures.size(), 1u);
    EXPECT_EQ(set.width, 256u);
    const auto draws = Frame(0.1f);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->Param("Pattern")->texture, set.textures[0]);
    ExpectFloats(Floats(*draws[0], "coord_transf"), {0.25f, 0, 0, 0.125f}, "coord_transf");
}

// A damaged sequence may keep more frame times than frames: those times show its last frame.
TEST_F(ScreenBrushParams, AFrameTimeWithoutAFrameShowsTheLastFrame) {
    const VL_ImageFileLink link(VL_LinkKey{u"short.dll", 5});
    const auto only = world.world.AddSolidImage(link, 8, 8, 0xFF0000FFu);
    world.world.manager.GetTextureSet(link).frame_times = {0.25f, 0.25f, 0.25f};
    VL_PatternBrush pattern;
    pattern.pattern_link = link;
    VL_BrushObj& object = world.Add(pattern);
    for (int step = 1; step <= 8; ++step) {
        const auto draws = Frame(0.125f * float(step));
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0]->Param("Pattern")->texture, only) << "step " << step;
    }
    // Over one second at 0.25 s a frame, the index moves past 0. The loop above therefore proves
    // that indices without a texture still bind the only one.
    EXPECT_GT(static_cast<const VL_PatternBrush&>(object.Brush()).FrameIndex(), 0u);
}

// ---- Background copy ----

class CopyOnAPicture : public ScreenBrushParams {
protected:
    // A 1000 × 500 screen makes pixel shifts divide exactly: 100 pixels across is 0.1 of a
    // picture, and 50 down is 0.1.
    CopyOnAPicture() : ScreenBrushParams(1000, 500) {}
};

// x 100 gives 0.1, plus 1 for the horizontal flag, for 1.1. y −50 gives −0.1, plus 1 for the
// vertical flag, for 0.9. x −250 and y 25 give −0.25 and 0.05 without flags.
TEST_F(CopyOnAPicture, OffsetIsTheShiftInPicturesPlusAWholePictureForEachFlag) {
    // clang-format off
    const struct {
        std::int32_t x, y, horizontal, vertical;
        std::vector<float> offset;
    } cases[] = {
        {.x = 100, .y = 0,   .horizontal = 1, .vertical = 0, .offset = {1.1f, 0.0f}},
        {.x = 100, .y = -50, .horizontal = 0, .vertical = 1, .offset = {0.1f, 0.9f}},
        {.x = -250, .y = 25, .horizontal = 0, .vertical = 0, .offset = {-0.25f, 0.05f}},
    };
    // clang-format on
    for (const auto& c : cases) {
        world.objects.clear();
        VL_BackgroundCopy copy;
        copy.rectangle.x.Set(c.x);
        copy.rectangle.y.Set(c.y);
        copy.horizontal_flag.Set(c.horizontal);
        copy.vertical_flag.Set(c.vertical);
        world.Add(copy);
        const auto draws = Frame(0.1f);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0]->effect, "Copy/Main/0");
        ExpectFloats(Floats(*draws[0], "offset"), c.offset, "offset");
    }
}

// ---- Waves ----

TEST_F(ScreenBrushParams, WavesTravelAlongTheAngleWithTheirNormalByKind) {
    // clang-format off
    const struct {
        std::uint32_t angle;
        std::int32_t kind;
        std::vector<float> direction, normal;
    } cases[] = {
        {.angle = 0,   .kind = 0, .direction = {-1, 0}, .normal = {0, 1}},
        {.angle = 0,   .kind = 1, .direction = {-1, 0}, .normal = {-1, 0}},
        {.angle = 90,  .kind = 0, .direction = {0, 1},  .normal = {1, 0}},
        {.angle = 270, .kind = 1, .direction = {0, -1}, .normal = {0, -1}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Cleared each pass so the single recorded draw belongs to this case's brush.
        world.objects.clear();
        VL_WavesFX waves;
        waves.angle.Set(c.angle);
        waves.wave_kind.Set(c.kind);
        world.Add(waves);
        const auto draws = Frame(0.1f);  // speed 25: phase 2.5
        ASSERT_EQ(draws.size(), 1u);
        const gfx::RecordedCall& d = *draws[0];
        EXPECT_EQ(d.effect, "Waves/Main/0");
        ExpectFloats(Floats(d, "direction"), c.direction, "direction");
        ExpectFloats(Floats(d, "direction_n"), c.normal, "direction_n");
        ExpectFloats(Floats(d, "frequency"), {1.0f / 0.026f}, "frequency", 1e-3f);
        ExpectFloats(Floats(d, "amplitude"), {0.0125f}, "amplitude");
        ExpectFloats(Floats(d, "time"), {0.2f}, "time");
    }
}

// At 1 s the timeline's intensity is 0.5, so the amplitude is half the 0.0125 of the unfaded waves
// test: 0.00625.
TEST_F(ScreenBrushParams, WavesFadeWithTheTimeline) {
    VL_WavesFX waves;
    FadeInOverTwoSeconds(waves.timeline);
    const auto draws = RenderAlone(world.Add(waves), 1.0f);
    ASSERT_EQ(draws.size(), 1u);
    ExpectFloats(Floats(*draws[0], "amplitude"), {0.00625f}, "amplitude");
}

// ---- Light brushes ----

TEST_F(ScreenBrushParams, LightPulsesBlinksAndFlickers) {
    const float noise_at_0 = -0.2817909838631749f;  // NoiseValue(0)
    // clang-format off
    const struct {
        const char* what;
        std::int32_t mode;
        float time;  // speed 40: phase 40 × time (the first step from 0)
        float multiplier;
    } cases[] = {
        {"pulse at phase 0",   0, 0.0f,  0.4f * 0.5f},
        {"blink at phase 0",   1, 0.0f,  0.0f},
        {"flicker at phase 0", 2, 0.0f,  0.4f * (1 + 1.5f * noise_at_0) / 2},
        {"pulse at phase 8",   0, 0.2f,  0.4f * (std::sin(1.6f) + 1) / 2},
        {"blink at phase 8",   1, 0.2f,  0.4f},
        {"blink, long step",   1, 0.5f,  0.4f},  /* steps of 0.2 s at most: phase 8 */
        {"flicker, mode 7",    7, 0.0f,  0.4f * (1 + 1.5f * noise_at_0) / 2},
    };
    // clang-format on
    for (const auto& c : cases) {
        world.objects.clear();
        VL_LightFX light;
        light.mode.Set(c.mode);
        world.Add(light);
        const auto draws = Frame(c.time);
        ASSERT_EQ(draws.size(), 1u) << c.what;
        EXPECT_EQ(draws[0]->effect, "Light/Main/0");
        const std::vector<float> got = Floats(*draws[0], "multiplier");
        ExpectFloats(got, {c.multiplier}, c.what);
        // ExpectFloats allows a tolerance, so a blink meant to be fully off is also checked for an
        // exact zero.
        if (c.multiplier == 0.0f) {
            EXPECT_EQ(got[0], 0.0f) << c.what << ": exactly 0";
        }
    }
}

// Blend modes 0 to 3 each pick their own technique. Mode 4 draws with the technique of mode 3, and
// a draw is recorded for every case.
TEST_F(ScreenBrushParams, SecondLightPicksItsTechniqueByBlendModeAndStillDrawsWithoutOne) {
    // clang-format off
    const struct { std::int32_t blend; const char* effect; } cases[] = {
        {0, "Light/Blend_Normal/0"}, {1, "Light/Blend_Screen/0"},
        {2, "Light/PS_ColorDodge/0"}, {3, "Light/Blend_Sum/0"},
        {4, "Light/Blend_Sum/0"} /* the technique the shared effect was left with */,
    };
    // clang-format on
    for (const auto& c : cases) {
        world.objects.clear();
        VL_LightFX_II light;
        light.blend_mode.Set(c.blend);
        light.colour.Set(0x00336699);
        light.amplitude.Set(50);
        world.Add(light);
        const auto draws = Frame(0.1f);
        ASSERT_EQ(draws.size(), 1u) << c.blend;
        const gfx::RecordedCall& d = *draws[0];
        EXPECT_EQ(d.effect, c.effect);
        // The colour's lowest byte becomes the first channel: 0x00336699 gives (0x99, 0x66, 0x33)
        // / 255. An amplitude of 50 becomes 0.5 in the fourth channel.
        ExpectFloats(Floats(d, "BlendColor"), {0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f, 0.5f},
                     "BlendColor");
        EXPECT_EQ(d.Param("Texture1")->texture, world.layer.PictureTexture());
        EXPECT_EQ(d.Param("Texture2")->texture, nullptr);  // no mask under its key
    }
}

// Amplitude 80 gives 0.8 when constant and half of it, 0.4, for a pulse at phase 0. Speed 40 over
// the 0.1 s frame gives phase 4, where the pulse reads (sin 0.8 + 1) / 2.
TEST_F(ScreenBrushParams, SecondLightStrengthFollowsItsModeAndDefaultsToNoOpacity) {
    // clang-format off
    const struct {
        const char* what;
        std::int32_t mode;
        std::uint32_t amplitude, speed;
        float opacity;
    } cases[] = {
        {"constant, amplitude 0",  0, 0,   0,  0.0f},
        {"constant",               0, 80,  0,  0.8f},
        {"pulse at phase 0",       1, 80,  0,  0.4f},
        {"blink at phase 0",       2, 80,  0,  0.0f},
        {"pulse at phase 4",       1, 100, 40, (std::sin(0.8f) + 1) / 2},
    };
    // clang-format on
    for (const auto& c : cases) {
        world.objects.clear();
        VL_LightFX_II light;
        light.mode.Set(c.mode);
        light.amplitude.Set(c.amplitude);
        light.speed.Set(c.speed);
        world.Add(light);
        // A step at time 0 runs first, so the 0.1 s frame is one 0.1 s step from 0.
        world.Advance(0.0f);
        const auto draws = Frame(0.1f);
        ASSERT_EQ(draws.size(), 1u) << c.what;
        ExpectFloats({Floats(*draws[0], "BlendColor")[3]}, {c.opacity}, c.what);
    }
}

// ---- Underwater ----

class UnderwaterOnAPicture : public ScreenBrushParams {
protected:
    UnderwaterOnAPicture() : ScreenBrushParams(1024, 768) {}
};

// The two frequencies differ by the 1024 : 768 aspect (13.2013 / 9.90099 ≈ 4 / 3). The amplitude
// stays 0.00625 even though the timeline's intensity at 0.1 s is only 0.05.
TEST_F(UnderwaterOnAPicture, FrequencyCarriesTheAspectAndTheTimelineDoesNotFadeIt) {
    auto underwater = std::make_unique<VL_UnderwaterFX>();
    FadeInOverTwoSeconds(underwater->timeline);
    // The underwater brush is added as an owned object through AddHeld.
    world.AddHeld(std::move(underwater));
    const auto draws = Frame(0.1f);  // speed 25: phase 2.5; intensity 0.05
    ASSERT_EQ(draws.size(), 1u);
    const gfx::RecordedCall& d = *draws[0];
    EXPECT_EQ(d.effect, "Underwater/Main/0");
    ExpectFloats(Floats(d, "frequency"), {13.2013f, 9.90099f}, "frequency", 1e-3f);
    ExpectFloats(Floats(d, "amplitude"), {0.00625f}, "amplitude");
    ExpectFloats(Floats(d, "time"), {0.2f}, "time");
}

TEST_F(UnderwaterOnAPicture, DrawsNothingOverAMissingPicture) {
    VL_2D_Light empty_layer;  // no picture loaded
    ASSERT_EQ(empty_layer.BackgroundTexture(), nullptr);
    VL_BrushObj& object = world.AddHeld(std::make_unique<VL_UnderwaterFX>());
    // The recording is cleared after the step, so only the draws of the render into the empty
    // layer are counted.
    world.Advance(0.1f);
    world.world.recording->Clear();
    ASSERT_TRUE(empty_layer.BeginFrame());
    // The object is rendered straight into a layer with no background texture, not through the
    // world's frame.
    object.Render(empty_layer);
    empty_layer.EndFrame();
    EXPECT_TRUE(EffectDraws().empty());
}

// ---- Water ----

TEST_F(ScreenBrushParams, WaterSendsItsSurfaceAndLight) {
    VL_WaterFX water;
    water.angle.Set(0);
    water.colour.Set(0x00336699);
    VL_BrushObj& object = world.Add(water);
    EXPECT_NE(static_cast<const VL_WaterFX&>(object.Brush()).BumpTexture(), nullptr);
    const auto draws = Frame(0.1f);  // speed 1.0: phase 0.1
    ASSERT_EQ(draws.size(), 1u);
    const gfx::RecordedCall& d = *draws[0];
    EXPECT_EQ(d.effect, "Water/Main/0");
    EXPECT_NE(d.Param("BumpMap")->texture, nullptr);
    // The rotation angle of BampTrans for this frame is 0.1 × 0.5 × 9 = 0.45, and 0.02 is the
    // scale of the rotation.
    const float y = 0.1f * 0.5f * 9.0f;
    ExpectFloats(
        Floats(d, "BampTrans"),
        {0.02f * std::cos(y), -0.02f * std::sin(y), 0.02f * std::sin(y), 0.02f * std::cos(y)},
        "BampTrans");
    // f is 999 here, so P2's middle entry is (999 + √999) / 998.
    const float f = 2.0f / 0.002f - 1.0f;
    ExpectFloats(Floats(d, "P1"), {-0.998f, -1.0f, -0.998f}, "P1");
    ExpectFloats(Floats(d, "P2"), {1.0f, (f + std::sqrt(f)) / (f - 1.0f), 1.0f}, "P2");
    ExpectFloats(Floats(d, "Time"), {0.2f}, "Time");
    // Direction1 is about −45.45; the Vhalf vector (1, 2, 0) normalised has length √5.
    ExpectFloats(Floats(d, "Direction1"), {-0.5f / 0.011f, 0.0f}, "Direction1", 1e-3f);
    ExpectFloats(Floats(d, "Direction2"), {-0.0025f, 0.0f}, "Direction2");
    ExpectFloats(Floats(d, "Shadows"), {0.0f}, "Shadows");
    const float root5 = std::sqrt(5.0f);
    ExpectFloats(Floats(d, "Vhalf"), {1 / root5, 2 / root5, 0}, "Vhalf");
    // Same byte order as the second light: the lowest byte of 0x00336699 is the first channel.
    ExpectFloats(Floats(d, "Color"), {0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f}, "Color");
    ExpectFloats(Floats(d, "Scale"), {2.0f / 0.6f, 1.0f / 0.6f}, "Scale");
}

// The flow direction is (cos, sin) of the angle in degrees: 40 gives (0.766, 0.643), and 0 points
// along +x.
TEST_F(ScreenBrushParams, WaterFlowsAlongItsAngleNotFrom360) {
    const struct {
        std::uint32_t angle;
        float dx, dy;
    } cases[] = {{0, 1, 0}, {40, 0.76604444f, 0.64278761f}, {90, 0, 1}};
    for (const auto& c : cases) {
        VL_WaterFX water;
        water.angle.Set(c.angle);
        const auto [dx, dy] = water.FlowDirection();
        EXPECT_NEAR(dx, c.dx, 1e-6) << c.angle;
        EXPECT_NEAR(dy, c.dy, 1e-6) << c.angle;
    }
}

// Shapes the light law cannot use are passed on as they come; the program shows the picture
// undisturbed for them (see the render tests).
TEST_F(ScreenBrushParams, WaterPassesShapesItCannotFormUnchanged) {
    // Using P2's middle term (f + √f) / (f − 1) with f = 2 / σ − 1: σ 0 makes f infinite, so the
    // term is ∞ / ∞. σ 1 makes f − 1 zero. σ 2.5 makes f −0.2, whose root is NaN.
    const struct { std::uint32_t shape; } cases[] = {{0}, {10000}, {25000}};  // σ = 0, 1, 2.5
    for (const auto& c : cases) {
        world.objects.clear();
        VL_WaterFX water;
        water.shape.Set(c.shape);
        world.Add(water);
        const auto draws = Frame(0.1f);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_FALSE(std::isfinite(Floats(*draws[0], "P2")[1])) << c.shape;
    }
}

// ---- Fire ----

TEST_F(ScreenBrushParams, FireBurnsOnItsOwnGridWithItsColoursAndScrolls) {
    VL_FireFX fire;
    // The covered 64 × 32 region is split into 8 × 8 cells of two triangles each, which the draw
    // text's trailing 128 counts.
    CoverPicture(fire, 64, 32);
    fire.colour1.Set(0x0000FFFF);
    fire.colour2.Set(0x000000FF);
    world.Add(fire);
    // A step at time 0 runs first, so the 0.1 s frame is one 0.1 s step.
    world.Advance(0.0f);
    const auto draws = Frame(0.1f);  // speed 1.0: phase 0.1
    ASSERT_EQ(draws.size(), 1u);
    const gfx::RecordedCall& d = *draws[0];
    EXPECT_EQ(d.effect, "Fire/Main/0");
    EXPECT_TRUE(d.text.starts_with("DrawIndexedPrimitive TriangleList")) << d.text;
    EXPECT_TRUE(d.text.ends_with(" 128")) << d.text;  // 8 × 8 cells
    ExpectFloats(Floats(d, "c11"), {0, 0.13f}, "c11");
    ExpectFloats(Floats(d, "c12"), {0, 0.21f}, "c12");
    ExpectFloats(Floats(d, "c13"), {0, 0.23f}, "c13");
    ExpectFloats(Floats(d, "ColorK1"), {1, 0, 0}, "ColorK1");
    ExpectFloats(Floats(d, "ColorK2"), {0, 1, 0}, "ColorK2");
    ExpectFloats(Floats(d, "Brightness"), {0.3f}, "Brightness");
    ExpectFloats(Floats(d, "Density"), {0.0f}, "Density");
    EXPECT_NE(d.Param("Pattern")->texture, nullptr);  // the built-in 93
    EXPECT_NE(d.Param("Noise")->texture, nullptr);    // and 8
    const ScreenContext& context = CurrentScreenContext();
    // The expected matrix is the screen's world chain times view times projection. The recorded 16
    // floats are compared row by row, element i against row i / 4, column i % 4.
    const Mat4 wvp = context.WorldChain() * context.view * context.projection;
    const std::vector<float> got = Floats(d, "WorldViewProj");
    ASSERT_EQ(got.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got[i], wvp.m[i / 4][i % 4], 1e-6f) << i;
}

// Density 120 is 0.2 (1.2 in the formula). At 0 s the intensity is 0: brightness 0 and density −1.
// At 1 s the intensity is 0.5: brightness 0.3 × 0.25 and density 0.5 × 1.2 − 1 = −0.4.
TEST_F(ScreenBrushParams, FireAtIntensityZeroHasNoBrightnessAndDensityMinusOne) {
    // clang-format off
    const struct { float time; float brightness, density; } cases[] = {
        {0.0f, 0.0f,         -1.0f},
        {1.0f, 0.25f * 0.3f, 0.5f * 1.2f - 1.0f},
    };
    // clang-format on
    for (const auto& c : cases) {
        world.objects.clear();
        VL_FireFX fire;
        fire.density.Set(120);  // d = 0.2
        FadeInOverTwoSeconds(fire.timeline);
        const auto draws = RenderAlone(world.Add(fire), c.time);
        ASSERT_EQ(draws.size(), 1u);
        ExpectFloats(Floats(*draws[0], "Brightness"), {c.brightness}, "Brightness");
        ExpectFloats(Floats(*draws[0], "Density"), {c.density}, "Density");
    }
}

TEST_F(ScreenBrushParams, FireReadsThePictureAtTheFillRatiosUnlessOffscreen) {
    VL_FireFX fire;
    VL_BrushObj& object = world.Add(fire);
    // The same object is rendered once for each picture position, with the context's fill ratios
    // fixed at 2 and 1.5. Only offscreen ignores them and reads at {1, 1}.
    ScreenContext& context = CurrentScreenContext();
    context.fill_ratio_x = 2.0f;
    context.fill_ratio_y = 1.5f;
    const struct {
        std::int32_t position;
        std::vector<float> factor;
    } cases[] = {{kPictureOffscreen, {1, 1}}, {kPictureFit, {2, 1.5f}}, {kPictureFill, {2, 1.5f}}};
    for (const auto& c : cases) {
        context.picture_position = c.position;
        const auto draws = RenderAlone(object, 0.1f);
        ASSERT_EQ(draws.size(), 1u);
        ExpectFloats(Floats(*draws[0], "bg_scale_factor"), c.factor, "bg_scale_factor");
    }
}

// The target the layer hands a reader starts empty: in FX mode the picture so far goes
// under the flames first.
TEST_F(ScreenBrushParams, FireInFXModeLaysThePictureSoFarUnderItsFlames) {
    VL_FireFX fire;
    fire.fx_mode.Set(1);
    EXPECT_TRUE(world.Add(fire).NeedsBackground());
    const auto draws = Frame(0.1f);
    // The background pass is recorded before the flames, and it binds the offscreen pair's current
    // texture as its "Background".
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->effect, "Fire/DrawBackground/0");
    EXPECT_EQ(draws[1]->effect, "Fire/Main/0");
    EXPECT_EQ(draws[0]->Param("Background")->texture, world.layer.OffscreenPair().Current());
}

// With a 640 × 480 cover, u across the region spans 100 / repeat: 50 gives 2 and 200 gives 0.5. A
// repeat of 0 falls back to 1. Corners run top-left, bottom-left, top-right, bottom-right, and v
// goes from 0 at the top to 1 at the bottom.
TEST(FireGrid, TexturesRunOverTheRegionOnceEveryRepeat) {
    // clang-format off
    const struct { std::uint32_t repeat; float span; } cases[] = {
        {100, 1.0f}, {50, 2.0f}, {200, 0.5f}, {0, 1.0f} /* no span to divide by */,
    };
    // clang-format on
    for (const auto& c : cases) {
        VL_FireFX fire;
        CoverPicture(fire, 640, 480);
        fire.repeat.Set(c.repeat);
        const auto corners = fire.GridCorners();
        const float want[4][4] = {
            {0, 0, 0, 0}, {0, 480, 0, 1}, {640, 0, c.span, 0}, {640, 480, c.span, 1}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(corners[k].x, want[k][0]) << c.repeat;
            EXPECT_EQ(corners[k].y, want[k][1]) << c.repeat;
            EXPECT_FLOAT_EQ(corners[k].u, want[k][2]) << c.repeat << " corner " << k;
            EXPECT_FLOAT_EQ(corners[k].v, want[k][3]) << c.repeat << " corner " << k;
        }
    }
}

}  // namespace
}  // namespace vellumo
