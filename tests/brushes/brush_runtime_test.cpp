// The brushes at run time on the CPU and through the recording device: the phase clock, the
// noise, the grid, and the parameters each brush hands its effect every frame.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "brushes/brush_recording.h"
#include "brushes/brush_world.h"
#include "brushes/central_brushes.h"
#include "brushes/move_fx.h"
#include "brushes/pattern_brush.h"
#include "brushes/waterfall_fx.h"
#include "params/count_limits.h"
#include "platform/gfx/recording.h"
#include "platform/log/warn.h"

namespace vellumo {
namespace {

using namespace vellumo::testing;

// Each case pins NoiseValue for one integer, including negative inputs and one large enough that
// the hash overflows 32 bits, so evaluating the hash in signed or wider arithmetic changes these
// values and fails the test.
TEST(BrushNoise, IntegerValuesWrapInUnsigned32BitArithmetic) {
    // Computed by hand with the hash taken modulo 2^32; 123456 and -7 overflow 32 bits.
    const struct {
        std::int32_t n;
        double value;
    } cases[] = {{0, -0.2817909838631749},      {1, -0.2263730512931943},
                 {2, 0.29363288078457117},      {-1, 0.9001262886449695},
                 {123456, -0.9669647933915257}, {-7, 0.018403123132884502}};
    for (const auto& c : cases)
        EXPECT_NEAR(NoiseValue(c.n), c.value, 1e-6) << c.n;
}

// At an integer Noise1D returns that lattice value, and half-way between two lattice points it
// returns their mean. At 1.25 the cosine weight is (1 − cos(π/4)) / 2 ≈ 0.146, so the result stays
// close to NoiseValue(1). FractalNoise(x, 75, 0.5, 3) is checked as three octaves that double the
// frequency and halve the weight each time.
TEST(BrushNoise, Noise1DBlendsNeighboursByACosineAndFractalNoiseSumsOctaves) {
    EXPECT_NEAR(Noise1D(2.0f), NoiseValue(2), 1e-6);
    EXPECT_NEAR(Noise1D(0.5f), (NoiseValue(0) + NoiseValue(1)) / 2, 1e-6);
    const float w = (1 - std::cos(0.25f * 3.1415927f)) / 2;
    EXPECT_NEAR(Noise1D(1.25f), NoiseValue(1) * (1 - w) + NoiseValue(2) * w, 1e-6);
    const float x = 100.0f;
    EXPECT_NEAR(FractalNoise(x, 75, 0.5f, 3),
                Noise1D(x / 75) + 0.5f * Noise1D(2 * x / 75) + 0.25f * Noise1D(4 * x / 75), 1e-6);
    // An infinite input gives exactly zero rather than a NaN.
    EXPECT_EQ(Noise1D(INFINITY), 0.0f);
}

// With speed 1.0 the phase is the summed time steps, each capped at 0.2 s, and a step back in time
// adds nothing. Trace: 0→0.1 gives 0.1, 0.1→0.5 is 0.4 s capped to 0.2 giving 0.3, 0.5→0.3 leaves
// 0.3, and 0.3→0.4 adds 0.1 giving 0.4.
TEST(BrushClock, PhaseStepsAreClampedAndNeverNegative) {
    VL_MoveFX brush;  // speed float 1.0
    const struct {
        float time;
        float phase;
    } steps[] = {{0.1f, 0.1f},
                 {0.5f, 0.3f} /* 0.4 s counts as 0.2 */,
                 {0.3f, 0.3f} /* back */,
                 {0.4f, 0.4f}};
    for (const auto& s : steps) {
        brush.FrameMove(s.time);
        EXPECT_NEAR(brush.Phase(), s.phase, 1e-6) << s.time;
    }
}

// A 2×2 grid over the quad has 3×3 vertices stored row by row, so index = row · 3 + column. Here u
// and v are the position divided by the 200×100 picture size, for example (60, 45) gives (0.3,
// 0.45).
TEST(BrushGrid, VerticesFollowTheQuadAndIndicesMakeTwoTrianglesPerCell) {
    const std::array<Vec3, 4> corners = {Vec3{10, 20, 0}, Vec3{10, 70, 0}, Vec3{110, 20, 0},
                                         Vec3{110, 70, 0}};
    const auto v = BrushGridVertices(corners, 200, 100, 2, 2);
    ASSERT_EQ(v.size(), 9u);
    const struct {
        std::size_t index;
        float x, y, u, v;
    } expected[] = {{0, 10, 20, 0.05f, 0.2f},
                    {4, 60, 45, 0.3f, 0.45f},
                    {2, 110, 20, 0.55f, 0.2f},
                    {6, 10, 70, 0.05f, 0.7f},
                    {8, 110, 70, 0.55f, 0.7f}};
    for (const auto& e : expected) {
        EXPECT_FLOAT_EQ(v[e.index].x, e.x) << e.index;
        EXPECT_FLOAT_EQ(v[e.index].y, e.y) << e.index;
        EXPECT_FLOAT_EQ(v[e.index].u, e.u) << e.index;
        EXPECT_FLOAT_EQ(v[e.index].v, e.v) << e.index;
    }
    // Six indices per cell, four cells: cell (0,0) is the triangles 0,1,3 and 3,1,4.
    const std::vector<std::uint16_t> indices = {0, 1, 3, 3, 1, 4, 1, 2, 4, 4, 2, 5,
                                                3, 4, 6, 6, 4, 7, 4, 5, 7, 7, 5, 8};
    EXPECT_EQ(BrushGridIndices(2, 2), indices);
}

// The angle is in degrees and y grows downward, so dx = cos and dy = −sin: 90 points up (dy −1)
// and 270 points down (dy 1).
TEST(BrushDirection, AngleTurnsTheUnitVectorWithYDown) {
    const struct {
        std::uint32_t angle;
        float dx, dy;
    } cases[] = {{0, 1, 0}, {90, 0, -1}, {180, -1, 0}, {270, 0, 1}};
    for (const auto& c : cases) {
        VL_MoveFX brush;
        brush.angle.Set(c.angle);
        const auto [dx, dy] = brush.Direction();
        EXPECT_NEAR(dx, c.dx, 1e-6) << c.angle;
        EXPECT_NEAR(dy, c.dy, 1e-6) << c.angle;
    }
}

// Mode 1 is run for 399 frames at 0.1 s steps, checking that the angle never leaves the range from
// 0 to twice the current e.
TEST(BrushFrames, BendAngleStaysBetweenZeroAndTwiceTheSwingInNoiseMode) {
    VL_BendFX brush;
    brush.amplitude_a.Set(100);  // a = 0.2, b = 0: e runs from 0 to 0.2
    brush.mode.Set(1);
    brush.speed.Set(50);  // 1 per second
    for (int k = 1; k < 400; ++k) {
        brush.FrameMove(0.1f * k);
        // e is recomputed from the brush's own phase each frame, so the upper bound follows the
        // clock rather than a fixed value.
        const float e = std::sin(brush.Phase()) * 0.1f + 0.1f;
        EXPECT_GE(brush.Angle(), -1e-6f);
        EXPECT_LE(brush.Angle(), 2 * e + 1e-6f);
    }
}

// ---- Parameters through the recording device ----

constexpr std::uint32_t kW = 64, kH = 32;

// The empty subclass exists only to give TEST_F a fixture, so each test starts from a fresh
// BrushRecording.
class BrushRecordingTest : public BrushRecording {};

TEST_F(BrushRecordingTest, StreamDrawsThreeStaggeredWavesOnItsGrid) {
    VL_WaterfallFX stream;
    stream.effect_link = VL_HLSLEffectFile{105, u"common_res.dll"};
    CoverPicture(stream, kW, kH);
    stream.speed.Set(25);         // 0.5 per second
    stream.amplitude.Set(50);     // A = 0.2
    stream.angle.Set(270);        // straight down
    stream.translucency.Set(30);  // T = 0.7
    stream.wave_count.Set(3);
    stream.threshold.Set(200);  // 0.8
    stream.base_colour.Set(0x00336699);
    world.Add(stream);

    // Speed 25 runs 0.5 per second, so 0.1 s gives phase 0.05.
    const auto draws = Frame(0.1f);  // phase 0.05
    ASSERT_EQ(draws.size(), 3u);
    // The three waves are spaced a third of a phase unit apart, giving 0.05, about 0.383 and about
    // 0.717.
    const float phases[] = {0.05f, 0.05f + 1.0f / 3, 0.05f + 2.0f / 3};
    for (int i = 0; i < 3; ++i) {
        const gfx::RecordedCall& d = *draws[i];
        EXPECT_EQ(d.effect, "Stream/ColorWaves/0");
        EXPECT_TRUE(d.text.starts_with("DrawIndexedPrimitive TriangleList")) << d.text;
        const float f = phases[i];
        // Shift is −A · f along y, against the downward direction. Translucency is a triangle in f
        // that peaks at f = 0.5, so f = 0.05 gives 0.7 · 0.1 = 0.07. The colour is expected with
        // its low byte first.
        ExpectFloats(Floats(d, "shift"), {0.0f, -0.2f * f}, "shift");
        ExpectFloats(Floats(d, "transluency"), {0.7f * (1 - std::fabs(2 * f - 1))}, "transluency");
        ExpectFloats(Floats(d, "treshold"), {0.8f}, "treshold");
        ExpectFloats(Floats(d, "base_color"), {0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f},
                     "base_color");
        // The pass blends over the picture with the picture's own alpha.
        EXPECT_EQ(d.state->Get(gfx::RenderState::AlphaBlendEnable), 1u);
        EXPECT_EQ(d.state->Get(gfx::RenderState::SrcBlend), std::uint32_t(gfx::Blend::SrcAlpha));
        EXPECT_EQ(d.state->Get(gfx::RenderState::DestBlend),
                  std::uint32_t(gfx::Blend::InvSrcAlpha));
        EXPECT_EQ(d.state->Get(gfx::RenderState::CullMode), std::uint32_t(gfx::Cull::None));
    }
    // The pass's states go back when it ends.
    EXPECT_EQ(world.world.device->GetRenderState(gfx::RenderState::AlphaBlendEnable), 0u);
}

// A damaged count must not stall the player: past the ceiling a stream draws the ceiling's
// waves, and says so once however many streams ask.
TEST_F(BrushRecordingTest, AStreamDrawsAtMostTheCeilingOfWavesAndSaysSoOnce) {
    // A captureless lambda is used because the sink takes a plain function plus a context pointer,
    // which here is the local vector.
    std::vector<std::string> lines;
    SetWarnSink([](std::string_view line,
                   void* out) { static_cast<std::vector<std::string>*>(out)->emplace_back(line); },
                &lines);
    // This clears the once-only flag, so a warning raised by an earlier test cannot hide this one.
    ResetWarnOnce();
    for (int i = 0; i < 2; ++i) {
        VL_WaterfallFX stream;
        stream.effect_link = VL_HLSLEffectFile{105, u"common_res.dll"};
        CoverPicture(stream, kW, kH);
        // Each of the two streams is capped at limits::kBrushDraws draws, yet only one warning
        // line comes out between them.
        stream.wave_count.Set(100'000'000);
        world.Add(stream);
    }
    const auto draws = Frame(0.1f);
    // The sink is detached before the checks because it points at the local vector, which goes
    // away when the test ends.
    SetWarnSink(nullptr, nullptr);
    EXPECT_EQ(draws.size(), 2 * std::size_t(limits::kBrushDraws));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("wave count 100000000"), std::string::npos) << lines[0];
    EXPECT_TRUE(lines[0].starts_with("vellumo: ")) << lines[0];
}

// Speed 50 runs one per second, so 0.2 s is phase 0.2. The noise shift comes out as (−0.02, 0),
// opposite to the (1, 0) direction of angle 0. The amplitude 4 arrives as 0.0004.
TEST_F(BrushRecordingTest, StreamNoisePassScrollsAgainstTheDirectionAndPassesAZeroScaleOn) {
    const struct { std::uint32_t scale; } cases[] = {{50}, {0}};
    for (const auto& c : cases) {
        // The fixture lives across loop passes, so clearing the objects keeps each pass to the one
        // stream it adds.
        world.objects.clear();
        VL_WaterfallFX stream;
        stream.effect_link = VL_HLSLEffectFile{105, u"common_res.dll"};
        CoverPicture(stream, kW, kH);
        stream.speed.Set(50);
        stream.angle.Set(0);
        stream.scale.Set(c.scale);
        stream.noise_amplitude.Set(4);
        world.Add(stream);
        const auto draws = Frame(0.2f);  // phase 0.2
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0]->effect, "Stream/Noise/0");
        ExpectFloats(Floats(*draws[0], "noise_amplitude"), {0.0004f}, "noise_amplitude");
        const std::vector<float> shift = Floats(*draws[0], "noise_shift");
        const std::vector<float> bump = Floats(*draws[0], "bump_scale");
        // With scale 0 both noise_shift and bump_scale come out non-finite, and the test requires
        // them to be passed through as they are rather than replaced.
        if (c.scale == 0) {
            // Sent unchanged; the program draws no distortion for them.
            EXPECT_FALSE(std::isfinite(shift[0]));
            EXPECT_FALSE(std::isfinite(bump[0]));
        } else {
            ExpectFloats(shift, {-0.02f, 0.0f}, "noise_shift");
            ExpectFloats(bump, {2.0f, 1.0f}, "bump_scale");
        }
    }
}

// Direction 0 sends the time negated and direction 1 sends it as is. The centre (16, 8) over the
// 64×32 picture is (0.25, 0.25), and bg_scale_factor is (1, kH/kW) = (1, 0.5).
TEST_F(BrushRecordingTest, RadialWaveTimeRunsAgainstThePhaseUnlessReversed) {
    for (int direction : {0, 1}) {
        world.objects.clear();
        VL_RadialWaveFX wave;
        wave.centre.Set(Vec3{16, 8, 0});
        wave.direction.Set(direction);
        world.Add(wave);
        const auto draws = Frame(0.1f);  // speed 50: phase 5
        ASSERT_EQ(draws.size(), 1u);
        const gfx::RecordedCall& d = *draws[0];
        EXPECT_EQ(d.effect, "RadialWave/Main/0");
        ExpectFloats(Floats(d, "time"), {direction ? 0.4f : -0.4f}, "time");
        ExpectFloats(Floats(d, "bg_scale_factor"), {1.0f, 0.5f}, "bg_scale_factor");
        ExpectFloats(Floats(d, "center"), {0.25f, 0.25f}, "center");
        ExpectFloats(Floats(d, "frequency"), {1.0f / 0.006f}, "frequency");
        ExpectFloats(Floats(d, "amplitude"), {0.0125f}, "amplitude");
    }
}

// Ratio 1000 is a circle, so the axis angle 37 must not change the matrix. Speed 100 for 0.2 s
// gives t = 0.1. The offset is the negated centre (32, 16) over 64×32, which is (−0.5, −0.5).
TEST_F(BrushRecordingTest, RotationWithRatioOneIsThePlainTurnAndRatioZeroIsPassedOn) {
    const struct {
        std::uint32_t ratio;
        std::uint32_t axis;
    } cases[] = {{1000, 0}, {1000, 37}, {0, 0}};
    for (const auto& c : cases) {
        world.objects.clear();
        VL_RotationFX rotation;
        rotation.effect_link = VL_HLSLEffectFile{2, u"vellumo"};
        rotation.ellipse_ratio.Set(c.ratio);
        rotation.axis_angle.Set(c.axis);
        rotation.speed.Set(100);  // 0.5 per second
        rotation.centre.Set(Vec3{32, 16, 0});
        world.Add(rotation);
        const auto draws = Frame(0.2f);  // angle 0.1
        ASSERT_EQ(draws.size(), 1u);
        const std::vector<float> m = Floats(*draws[0], "coord_transf");
        // With ratio 0 the third matrix entry is non-finite, and it is checked to be passed on
        // rather than clamped.
        if (c.ratio == 0) {
            EXPECT_FALSE(std::isfinite(m[2]));
            continue;
        }
        const float t = 0.1f;
        ExpectFloats(m, {std::cos(t), std::sin(t), -std::sin(t), std::cos(t)}, "coord_transf");
        ExpectFloats(Floats(*draws[0], "offset"), {-0.5f, -0.5f}, "offset");
        ExpectFloats(Floats(*draws[0], "mix_color"), {1, 1, 1, 1}, "mix_color");
    }
}

// Speed 0 holds the phase at 0, so e = 0.25 / 2 = 0.125. That value lands on x for angle 0 and on
// +y for angle 270, because y points down. The Scale (2, 1) matches kW/kH for this picture.
TEST_F(BrushRecordingTest, MoveSendsItsMotionAlongTheAngleOnly) {
    const struct {
        std::uint32_t angle;
        bool horizontal;
    } cases[] = {{0, true}, {270, false}};
    for (const auto& c : cases) {
        world.objects.clear();
        VL_MoveFX move;
        move.angle.Set(c.angle);
        move.amplitude.Set(0);
        move.second_amplitude.Set(1250);  // b = 0.25: at phase 0, e = b / 2
        move.speed.Set(0);
        world.Add(move);
        const auto draws = Frame(0.1f);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0]->effect, "Move/Main/0");
        const std::vector<float> d = Floats(*draws[0], "Direction");
        ExpectFloats(d,
                     c.horizontal ? std::vector<float>{0.125f, 0} : std::vector<float>{0, 0.125f},
                     "Direction");
        ExpectFloats(Floats(*draws[0], "Scale"), {2.0f, 1.0f}, "Scale");
    }
}

// With a running clock the motion follows the sine of the phase: e = b / 2 · (1 − sin φ), so
// nothing at a quarter turn and b at three quarters.
TEST_F(BrushRecordingTest, MoveFollowsTheSineOfItsPhase) {
    // The cases run in order on one clock: e = 0.125 · (1 − sin φ) gives 0 at π/2, 0.125 at π and
    // 0.25 at 3π/2.
    constexpr float kPi = 3.14159265f;
    VL_MoveFX move;
    move.amplitude.Set(0);
    move.second_amplitude.Set(1250);  // b = 0.25
    world.Add(move);                  // speed 50: one radian a second
    const struct {
        float phase;
        float e;
    } cases[] = {{0.5f * kPi, 0.0f}, {kPi, 0.125f}, {1.5f * kPi, 0.25f}};
    float time = 0;
    for (const auto& c : cases) {
        // The clock is advanced in 0.1 s steps because each step is capped at 0.2 s. One jump to
        // the target would lose phase, and the final Frame call then adds at most 0.1 s.
        for (; time + 0.1f < c.phase; time += 0.1f)
            world.Advance(time + 0.1f);
        time = c.phase;
        const auto draws = Frame(time);
        ASSERT_EQ(draws.size(), 1u);
        ExpectFloats(Floats(*draws[0], "Direction"), {c.e, 0.0f}, "Direction");
    }
}

// a = 0.25, b = 0 and the triangle wave w of the phase: the centre swells by 0.125 (w + 1),
// from nothing at phase 0 to a at phase π, and never shrinks.
TEST_F(BrushRecordingTest, ExpandSwellsByItsTriangleWaveAndNeverShrinksWithoutANegativeReach) {
    // The swell is 0.125 · (w + 1), with w rising linearly from −1 at phase 0 to 1 at π. At π/4, w
    // = −0.5 and the swell is 0.0625.
    constexpr float kPi = 3.14159265f;
    VL_ExpandFX expand;
    world.Add(expand);
    // clang-format off
    const struct {
        float phase;  // = time: speed 50 runs one radian a second
        float swell;
    } cases[] = {
        {.phase = 0.25f * kPi, .swell = 0.0625f},
        {.phase = 0.5f * kPi,  .swell = 0.125f},
        {.phase = kPi,         .swell = 0.25f},
        {.phase = 1.5f * kPi,  .swell = 0.125f},
    };
    // clang-format on
    float time = 0;
    for (const auto& c : cases) {
        for (; time + 0.1f < c.phase; time += 0.1f)
            world.Advance(time + 0.1f);
        time = c.phase;
        const auto draws = Frame(time);
        ASSERT_EQ(draws.size(), 1u);
        // This confirms the default speed gives one radian a second, so phase equals time in the
        // table.
        ASSERT_NEAR(expand.speed.Result(), 1.0f, 1e-6f);
        const std::vector<float> a = Floats(*draws[0], "amplitude");
        ASSERT_EQ(a.size(), 2u);
        EXPECT_NEAR(a[0], c.swell, 1e-4f) << "phase " << c.phase;
        EXPECT_EQ(a[1], 0.0f) << "phase " << c.phase;
    }
}

// The grid is drawn with the brush's own placement, whatever world transform the item
// before it left on the device.
TEST_F(BrushRecordingTest, PlainBendSetsItsOwnWorldTransformAndBindsItsCentre) {
    // The centre (16, 24) over 64×32 is (0.25, 0.75), and bend 50 arrives as 1.0. In Scale, the
    // entries 2 and 0.5 equal kW/kH and kH/kW.
    VL_BendFX bend;
    bend.effect_link = VL_HLSLEffectFile{3, u"vellumo"};
    CoverPicture(bend, kW, kH);
    bend.centre.Set(Vec3{16, 24, 0});
    bend.amplitude_a.Set(100);
    bend.bend.Set(50);
    bend.speed.Set(50);
    VL_BrushObj& object = world.Add(bend);
    world.Advance(0.5f);
    // A foreign translation is left on the device and the recording is cleared. The draw must then
    // carry the screen context's world chain, not this translation.
    world.world.device->SetTransform(gfx::TransformKind::World, Translation(100, 0, 0));
    world.world.recording->Clear();
    // The frame is driven by hand instead of through Frame, so the clock is not advanced again and
    // nothing resets the stale transform before the brush renders.
    ASSERT_TRUE(world.layer.BeginFrame());
    object.Render(world.layer);
    world.layer.EndFrame();
    const auto draws = EffectDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->effect, "Bend/Main/0");
    EXPECT_EQ(draws[0]->state->Get(gfx::TransformKind::World), CurrentScreenContext().WorldChain());
    ExpectFloats(Floats(*draws[0], "Center"), {0.25f, 0.75f}, "Center");
    ExpectFloats(Floats(*draws[0], "Bend"), {1.0f}, "Bend");
    // Phase 0.2 (one step of at most 0.2 s): e = sin(0.2) · 0.1 + 0.1.
    ExpectFloats(Floats(*draws[0], "Angle"), {std::sin(0.2f) * 0.1f + 0.1f}, "Angle");
    ExpectFloats(Floats(*draws[0], "Scale"), {2, 1, 0.5f, 1}, "Scale");
    // No mask under its key: none is bound, and the brush still draws.
    EXPECT_EQ(draws[0]->Param("Mask")->texture, nullptr);
}

// Only the move brush in fx mode reads the background. The pattern brush in fx mode has no
// pattern, so it draws nothing and reads nothing.
TEST_F(BrushRecordingTest, OnlyDrawingBrushesInFXModeReadThePictureSoFar) {
    VL_MoveFX move;
    VL_PatternBrush pattern;  // without a pattern it draws nothing
    move.fx_mode.Set(1);
    pattern.fx_mode.Set(1);
    EXPECT_TRUE(world.Add(move).NeedsBackground());
    EXPECT_FALSE(world.Add(pattern).NeedsBackground());
    move.fx_mode.Set(0);
    // Add builds a new render object from the item's current state, so clearing fx_mode affects
    // only this third object. The front of the list is this last object.
    EXPECT_FALSE(world.Add(move).NeedsBackground());
    EXPECT_EQ(world.objects.front()->Category(), 4);
}

}  // namespace
}  // namespace vellumo
