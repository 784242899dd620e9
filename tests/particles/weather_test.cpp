// Sparkles, light rays, fog, lightning flashes and grass: their births in the order they
// draw, and their steps one rule at a time.
//
// [SECTION] Sparkles
// [SECTION] Light rays
// [SECTION] Fog
// [SECTION] Lightning flashes
// [SECTION] Grass
// [SECTION] Whole runs against a reference of the rules

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "params/random.h"
#include "particles/fog_constructor.h"
#include "particles/god_ray_constructor.h"
#include "particles/grass_constructor.h"
#include "particles/lighting_constructor.h"
#include "particles/sparkle_constructor.h"
#include "particles/sprite_world.h"

namespace vellumo {
namespace {

using testing::Range;

constexpr float kPi = std::numbers::pi_v<float>;

// rand() / 32767 as the families compute it.
float Unit(int r) {
    // Divides in float, while Range does its arithmetic in double before the cast, so the two can
    // round differently.
    return static_cast<float>(r) / 32767.0f;
}

// The image is 200 × 100 pixels.
class Weather : public ::testing::Test {
protected:
    // The image metrics and the generator are process-wide, so both are set before each test and
    // reset after it.
    Weather() {
        CurrentImageMetrics() = ImageMetrics{};
        CurrentImageMetrics().image_width = 200;
        CurrentImageMetrics().image_height = 100;
        Srand(1);
    }
    ~Weather() override {
        CurrentImageMetrics() = ImageMetrics{};
        Srand(1);
    }

    // The item's area as fractions of the picture.
    static void Place(VL_ViewObjCtrl& item, float left, float right, float top, float bottom) {
        item.fraction_left = left;
        item.fraction_right = right;
        item.fraction_top = top;
        item.fraction_bottom = bottom;
        // ApplyFractions turns the fractions into the pixel area: 0.5..1 by 0..0.5 of the 200 ×
        // 100 image is x 100..200 and y 0..50.
        item.ApplyFractions();
    }

    // A particle born as the render object bears it.
    static Particle Born(VL_ParticleSystemCtrl& item) {
        Particle p;
        BirthParticle(item, p);
        ResetParticleState(item, p);
        item.InitParticle(p);
        return p;
    }
};

// [SECTION] Sparkles

TEST_F(Weather, SparkleBirthDrawsDriftThenPointThenPulse) {
    VL_SparkleConstructor sparkle;
    Place(sparkle, 0.5f, 1, 0, 0.5f);
    sparkle.sprite_size.Set(40);
    // The draws go scale, sign, drift x, drift y, point x, point y, pulse; the trailing 999 must
    // still be next, so the birth took exactly seven values.
    const int scale = 7, sign = 2, vx = 0, vy = 32767, x = 16384, y = 8192, pulse = 24575;
    ScopedRandomScript script({scale, sign, vx, vy, x, y, pulse, 999});
    const Particle p = Born(sparkle);
    // Drift is Unit(r) × 50 − 25, so draw 0 gives −25 and 32767 gives +25.
    EXPECT_FLOAT_EQ(p.velocity.x, -25);
    EXPECT_FLOAT_EQ(p.velocity.y, 25);
    EXPECT_EQ(p.velocity.z, 0);
    // The point falls within the area, x 100..200 and y 0..50.
    EXPECT_FLOAT_EQ(p.position.x, Range(x, 100, 200));
    EXPECT_FLOAT_EQ(p.position.y, Range(y, 0, 50));
    EXPECT_FLOAT_EQ(p.pulse, Unit(pulse));
    EXPECT_EQ(Rand(), 999);
}

TEST_F(Weather, SparklesGrowWithTheirPulseWhateverThePictureAspect) {
    struct Case {
        float pulse, half_width, half_height;
    };
    // Size 40, scale 1: a square of side 20 at pulse 0, of side 40 at pulse 1.
    const Case cases[] = {{0, 10, 10}, {0.5f, 15, 13.75f}, {1, 20, 20}, {0.25f, 12.5f, 11.5625f}};
    // With k = 40 × 1 × 0.5 = 20, the half width is 10 × (1 + pulse) and the half height is 10 +
    // pulse × half width / 2: pulse 0.25 gives 12.5 and 10 + 0.25 × 12.5 / 2 = 11.5625.
    for (const Case& c : cases) {
        VL_SparkleConstructor sparkle;
        sparkle.sprite_size.Set(40);
        sparkle.AdvanceFrame(0);
        Particle p;
        p.aspect = 3;  // ignored
        p.pulse = c.pulse;
        // A zero step keeps the pulse where the case puts it, so the sizes follow the pulse alone.
        p.pulse_step = 0;
        sparkle.UpdateParticle(p);
        EXPECT_FLOAT_EQ(p.half_width, c.half_width) << c.pulse;
        EXPECT_FLOAT_EQ(p.half_height, c.half_height) << c.pulse;
    }
}

TEST_F(Weather, SparkleDriftsAndIsBornAgainElsewhereOnceFadedOut) {
    VL_SparkleConstructor sparkle;
    sparkle.sprite_size.Set(40);
    sparkle.pulse_min = 0.2f;
    sparkle.AdvanceFrame(0.1f);  // dt 0.1 at the default speed
    Particle p;
    p.position = {50, 50, 0};
    p.velocity = {10, -20, 0};
    p.pulse = 0.5f;
    p.pulse_step = -1;
    {
        ScopedRandomScript script({999});
        // With dt 0.1 the point moves by a tenth of the drift (10, −20), from (50, 50) to (51,
        // 48), and the pulse falls from 0.5 to 0.4, still above the 0.2 minimum.
        sparkle.UpdateParticle(p);
        EXPECT_FLOAT_EQ(p.position.x, 51);
        EXPECT_FLOAT_EQ(p.position.y, 48);
        EXPECT_FLOAT_EQ(p.pulse, 0.4f);
        EXPECT_EQ(Rand(), 999) << "no draw while it shines";
    }
    p.pulse = 0.25f;
    // From 0.25 the step takes the pulse to 0.15, below 0.2, so the sparkle is born again: drift x
    // and y, point x and y and a pulse are drawn, five values with no scale or sign.
    ScopedRandomScript script({32767, 0, 16384, 16384, 30000, 999});
    sparkle.UpdateParticle(p);
    // Born again: drift and point drawn, then the birth's pulse is replaced by the minimum.
    EXPECT_FLOAT_EQ(p.velocity.x, 25);
    EXPECT_FLOAT_EQ(p.velocity.y, -25);
    // No area was placed, so x spans the whole 200-pixel width.
    EXPECT_FLOAT_EQ(p.position.x, Range(16384, 0, 200));
    // The drawn pulse 30000 is replaced by the minimum, and the step turns from −1 to +1.
    EXPECT_FLOAT_EQ(p.pulse, 0.2f);
    EXPECT_FLOAT_EQ(p.pulse_step, 1);
    EXPECT_EQ(Rand(), 999);
}

// [SECTION] Light rays

TEST_F(Weather, RayAngleGivesTheShaftsDownAxis) {
    struct Case {
        std::uint32_t angle;
        float down_x;
    };
    // clang-format off
    const Case cases[] = {
        {90, 0}, {135, 1}, {45, -1}, {80, -std::tan(10 * kPi / 180)},
        {100, std::tan(10 * kPi / 180)},
        {179, 1 / std::tan(kPi / 180)}, {225, -1}, {270, 0}, {315, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Down x is minus the cotangent of the angle: 135° gives 1, 45° gives −1, 100° gives tan
        // 10°, and 179° gives 1 / tan 1°, about 57.29.
        VL_GodRayConstructor ray;
        ray.ray_angle.Set(c.angle);
        const Particle p = Born(ray);
        EXPECT_NEAR(p.down_axis.x, c.down_x, 1e-3) << c.angle;
        EXPECT_EQ(p.down_axis.y, 1) << c.angle;
        EXPECT_EQ(p.right_axis.x, 1) << c.angle;
    }
    // A flat shaft is very slanted, never infinitely.
    for (const std::uint32_t angle : {0u, 180u, 360u, 4000000000u}) {
        VL_GodRayConstructor ray;
        ray.ray_angle.Set(angle);
        const Particle p = Born(ray);
        EXPECT_TRUE(std::isfinite(p.down_axis.x)) << angle;
        // 57.3 is just above 1 / tan 1°, so flat or out-of-range angles slant no more than a shaft
        // at 1° does.
        EXPECT_LE(std::fabs(p.down_axis.x), 57.3f) << angle;
    }
}

TEST_F(Weather, RayIsBornAsTallAsThePictureOnTheAreasMiddleRow) {
    VL_GodRayConstructor ray;
    Place(ray, 0.25f, 0.75f, 0.5f, 1.0f);
    ray.sprite_size.Set(30);
    ray.scale_min = ray.scale_max = 3;  // not applied to the shaft
    const int scale = 0, sign = 0, x = 8192, vx = 32767, pulse = 16384;
    // A ray draws scale, sign, point x, drift and pulse; its y is not drawn.
    ScopedRandomScript script({scale, sign, x, vx, pulse, 999});
    const Particle p = Born(ray);
    EXPECT_FLOAT_EQ(p.position.x, Range(x, 50, 150));
    EXPECT_FLOAT_EQ(p.position.y, 75) << "the middle of rows 50 to 100";
    // Drift is Unit(r) × 20 − 10, so 32767 gives 10.
    EXPECT_FLOAT_EQ(p.velocity.x, 10);
    EXPECT_EQ(p.velocity.y, 0);
    // The half width is the size 30 halved with no scale applied, and the half height of 50 makes
    // the shaft as tall as the 100-pixel picture.
    EXPECT_FLOAT_EQ(p.half_width, 15);
    EXPECT_FLOAT_EQ(p.half_height, 50);
    EXPECT_FLOAT_EQ(p.pulse, Unit(pulse));
    EXPECT_EQ(Rand(), 999);
}

TEST_F(Weather, RaysPickANewDriftOnOddDrawsEveryQuarterSecond) {
    struct Case {
        const char* what;
        float time;
        std::vector<int> script;
        float vx_after, last_turn;
    };
    // The item clock reaches `time` in two frames, the second 0.1 s long.
    // clang-format off
    const Case cases[] = {
        {"under a quarter second: no draw", 0.24f, {},         4, 0},
        {"odd: a new drift",                0.3f,  {1, 32767}, 10, 0.3f},
        {"even: the same drift",            0.3f,  {2},        4, 0.3f},
    };
    // clang-format on
    for (const Case& c : cases) {
        VL_GodRayConstructor ray;
        // At speed 50 a frame's dt equals its clock step, as the reference below computes with the
        // factor 50 × 0.02.
        ray.speed.Set(50);
        ScopedRandomScript script({});
        for (int r : c.script)
            Random().Script({r});
        // The script is built value by value and always ends in 999, which must still be next
        // after the update, so each case takes exactly the draws it lists.
        Random().Script({999});
        ray.AdvanceFrame(c.time - 0.1f);
        // The clock goes to time − 0.1 and then to time, and only the second frame's 0.1 s moves
        // the particle.
        ray.AdvanceFrame(c.time);
        Particle p;
        p.position = {100, 50, 0};
        p.velocity = {4, 0, 0};
        p.pulse = 0.5f;
        ray.UpdateParticle(p);
        // At 0.24 s the clock is not past the quarter second, so nothing is drawn and the drift
        // stays 4; at 0.3 s the odd draw 1 is followed by 32767, a drift of +10, while the even 2
        // keeps 4; the turn time becomes 0.3 either way.
        EXPECT_FLOAT_EQ(p.velocity.x, c.vx_after) << c.what;
        EXPECT_NEAR(p.position.x, 100 + c.vx_after * 0.1f, 1e-4) << c.what;
        EXPECT_NEAR(p.last_turn_time, c.last_turn, 1e-6) << c.what;
        EXPECT_EQ(Rand(), 999) << c.what;
    }
}

// [SECTION] Fog

TEST_F(Weather, FogBirthDrawsPointDriftPulseAndSpin) {
    VL_FogConstructor fog;
    fog.horizontal_speed = 30;
    fog.vertical_speed = 10;
    const int x = 100, y = 200, vx = 0, vy = 32767, pulse = 9000, spin = 32767;
    // Fog draws scale and sign first, then point x and y, drift x and y, pulse and spin: eight
    // values before the 999.
    ScopedRandomScript script({0, 0, x, y, vx, vy, pulse, spin, 999});
    const Particle p = Born(fog);
    EXPECT_FLOAT_EQ(p.position.x, Range(x, 0, 200));
    EXPECT_FLOAT_EQ(p.position.y, Range(y, 0, 100));
    // Horizontal drift spans ±30 and vertical drift ±10, so 0 gives −30 and 32767 gives +10.
    EXPECT_FLOAT_EQ(p.velocity.x, -30);
    EXPECT_FLOAT_EQ(p.velocity.y, 10);
    EXPECT_FLOAT_EQ(p.pulse, Unit(pulse));
    EXPECT_EQ(Rand(), 999);
}

TEST_F(Weather, FogTurnsBackTheFrameItsCentreLeavesTheArea) {
    struct Case {
        const char* what;
        float x, y, vx, vy, vx_after, vy_after;
    };
    // Area 20..180 × 10..90; dt 0.1.
    // clang-format off
    const Case cases[] = {
        {"crossing the left edge",   21,  50, -12,   5,  12,   5},
        {"crossing the right edge", 179,  50,  12,   5, -12,   5},
        {"crossing the top",        100,  10,   3,  -8,   3,   8},
        {"crossing the bottom",     100,  90,   3,   8,   3,  -8},
        {"out, already turned",      15,  50,  12,   5,  12,   5},
        {"inside",                  100,  50, -12,  -8, -12,  -8},
    };
    // clang-format on
    for (const Case& c : cases) {
        VL_FogConstructor fog;
        // 0.1..0.9 of the 200 × 100 image is the area 20..180 by 10..90.
        Place(fog, 0.1f, 0.9f, 0.1f, 0.9f);
        fog.AdvanceFrame(0.1f);
        Particle p;
        p.position = {c.x, c.y, 0};
        p.velocity = {c.vx, c.vy, 0};
        p.pulse = 0.5f;
        // Cosine 1 in the first scratch slot leaves the axes unturned.
        p.scratch[0] = 1;  // no spin
        fog.UpdateParticle(p);
        // The turn depends on where the centre lands: from 21 with −12 it reaches 19.8, past 20,
        // so the drift turns, while from 15 with +12 it is already heading back and keeps its
        // drift.
        EXPECT_FLOAT_EQ(p.velocity.x, c.vx_after) << c.what;
        EXPECT_FLOAT_EQ(p.velocity.y, c.vy_after) << c.what;
        // The move uses the drift from before the turn.
        EXPECT_FLOAT_EQ(p.position.x, c.x + 0.1f * c.vx) << c.what;
    }
}

TEST_F(Weather, FogBreathesBetweenItsBoundsAndTurnsOnceAFrame) {
    VL_FogConstructor fog;  // pulse 0.2 .. 1
    ScopedRandomScript script({999});
    Particle p;
    p.position = {100, 50, 0};
    p.pulse = 0.3f;
    p.pulse_step = -2;
    const float spin = 0.003f;
    p.scratch[0] = std::cos(spin);
    p.scratch[1] = std::sin(spin);
    // Frames of different lengths turn the patch by the same angle.
    const float times[] = {0.1f, 0.15f, 0.5f};
    const float pulses[] = {0.2f, 0.3f, 0.7f};
    for (int k = 0; k < 3; ++k) {
        // Frame 1 (dt 0.1) takes 0.3 down by 0.2 to 0.1, below 0.2, so the pulse clamps at 0.2 and
        // the step turns to +2; frame 2 (dt 0.05) gives 0.3; frame 3 is 0.35 s long but dt is
        // capped at 0.2, giving 0.3 + 0.4 = 0.7.
        fog.AdvanceFrame(times[k]);
        fog.UpdateParticle(p);
        EXPECT_NEAR(p.pulse, pulses[k], 1e-5) << k;
        // The patch turns by the stored angle once per update, whatever dt is, so after k + 1
        // updates it has turned (k + 1) × 0.003.
        const float turned = static_cast<float>(k + 1) * spin;
        EXPECT_NEAR(p.right_axis.x, std::cos(turned), 1e-6) << k;
        EXPECT_NEAR(p.right_axis.y, std::sin(turned), 1e-6) << k;
        EXPECT_NEAR(p.down_axis.x, -std::sin(turned), 1e-6) << k;
    }
    // The alpha is the transparency result scaled by the last pulse, 0.7, and truncated.
    EXPECT_EQ(p.colour >> 24, static_cast<std::uint32_t>(fog.transparency.Result() * 0.7f));
    EXPECT_EQ(Rand(), 999) << "fog is never born again";
}

// [SECTION] Lightning flashes

TEST_F(Weather, FlashIsBornWhollyInsideItsArea) {
    // Size 100, scale 1, a square picture: in an area 100 wide only the centre is left.
    for (const int r : {0, 1, 16384, 32767}) {
        VL_LightingConstructor lightning;
        Place(lightning, 0.25f, 0.75f, 0, 1);
        lightning.sprite_size.Set(100);
        // The draws are scale, sign, point x, point y, tilt, mirror; whatever r is, the area
        // 50..150 less the half size 50 on each side leaves only x 100, and the full height less
        // 50 at each end leaves only y 50.
        ScopedRandomScript script({0, 0, r, r, 0, 0, 999});
        const Particle p = Born(lightning);
        EXPECT_FLOAT_EQ(p.position.x, 100) << r;
        EXPECT_FLOAT_EQ(p.position.y, 50) << r;
        EXPECT_EQ(p.pulse, 0) << "born dark";
        EXPECT_EQ(Rand(), 999);
    }
    VL_LightingConstructor lightning;
    lightning.sprite_size.Set(40);
    // In the whole picture a 40-pixel flash centres within 20..180 by 20..80, so x draw 32767
    // gives 180 and y draw 0 gives 20.
    ScopedRandomScript script({0, 0, 32767, 0, 16384, 0, 999});
    const Particle p = Born(lightning);
    EXPECT_FLOAT_EQ(p.position.x, 180);
    EXPECT_FLOAT_EQ(p.position.y, 20);
}

TEST_F(Weather, FlashIsTiltedUpToAnEighthOfATurnAndMirroredOnOddDraws) {
    struct Case {
        int tilt_draw, mirror_draw;
        float tilt, mirror;
    };
    // Tilt is Unit(r) × π/4 − π/8, so 0 gives −π/8 and 32767 gives +π/8; an odd mirror draw
    // negates only the right axis, and the down axis keeps the tilt.
    const Case cases[] = {{0, 2, -kPi / 8, 1},
                          {32767, 3, kPi / 8, -1},
                          {16384, 1, Unit(16384) * kPi / 4 - kPi / 8, -1}};
    for (const Case& c : cases) {
        VL_LightingConstructor lightning;
        lightning.sprite_size.Set(10);
        ScopedRandomScript script({0, 0, 0, 0, c.tilt_draw, c.mirror_draw, 999});
        const Particle p = Born(lightning);
        EXPECT_NEAR(p.right_axis.x, c.mirror * std::cos(c.tilt), 1e-6) << c.tilt_draw;
        EXPECT_NEAR(p.right_axis.y, c.mirror * std::sin(c.tilt), 1e-6) << c.tilt_draw;
        EXPECT_NEAR(p.down_axis.x, -std::sin(c.tilt), 1e-6) << c.tilt_draw;
        EXPECT_NEAR(p.down_axis.y, std::cos(c.tilt), 1e-6) << c.tilt_draw;
        EXPECT_EQ(Rand(), 999);
    }
}

TEST_F(Weather, FlashPauseLiesBetweenTheInvisibleBoundsOrIsTheMinimum) {
    struct Case {
        std::uint32_t lo, hi;
        int r;
        float seconds;
    };
    // clang-format off
    const Case cases[] = {
        {100, 500, 0, 1.0f}, {100, 500, 400, 5.0f}, {100, 500, 401, 1.0f}, {100, 500, 32767, 3.86f},
        {300, 300, 12345, 3.0f},
        {500, 100, 0, 5.0f}, {500, 100, 32767, 5.0f},   // maximum below minimum: the minimum
        {0, 0, 777, 0.0f}, {0, 4294967295u, 32767, 327.67f},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The cases fit lo + r mod (hi − lo + 1) in hundredths of a second: with 100..500, 400
        // gives 5.0 s, 401 wraps to 1.0 s and 32767 mod 401 = 286 gives 3.86 s; over the whole
        // unsigned range the span does not wrap to zero, and r passes through as 327.67 s.
        VL_LightingConstructor lightning;
        lightning.timeline.invisible_min.Set(c.lo);
        lightning.timeline.invisible_max.Set(c.hi);
        EXPECT_FLOAT_EQ(lightning.FlashPause(c.r), c.seconds) << c.lo << ".." << c.hi << " " << c.r;
    }
}

TEST_F(Weather, FlashLightsAfterItsPauseDiesAwayAndFlickers) {
    VL_LightingConstructor lightning;
    lightning.sprite_size.Set(10);
    lightning.transparency.Set(0);
    Particle p = Born(lightning);
    p.value1 = 0.5f;  // the pause
    struct Step {
        const char* what;
        float time;
        std::vector<int> script;
        float light;
    };
    // dt is the step of t at the default speed; the clock equals t here.
    // clang-format off
    const Step steps[] = {
        {"dark, pause not over",             0.5f, {},                        0},
        {"pause over: lit somewhere new",    0.6f, {0, 0, 0, 0},              1},
        {"dying away",                       0.7f, {},                        0.4f},
        {"flicker time, even: dies, pause",  0.8f, {2, 40},                   0},
        {"dark, new pause not over",         0.9f, {},                        0},
    };
    // clang-format on
    for (const Step& s : steps) {
        ScopedRandomScript script({});
        for (int r : s.script)
            Random().Script({r});
        Random().Script({999});
        // At 0.5 s the pause of 0.5 is not yet over; at 0.6 the flash moves (drawing x, y, tilt
        // and mirror) and lights fully; by 0.7 it has fallen by 0.6 to 0.4; at 0.8 the even
        // flicker draw lets it die past 0, and the draw 40 sets the next pause.
        lightning.AdvanceFrame(s.time);
        lightning.UpdateParticle(p);
        EXPECT_NEAR(p.pulse, s.light, 1e-5) << s.what;
        // With transparency 0 the alpha byte is 255 × pulse, truncated.
        EXPECT_EQ(p.colour >> 24, static_cast<std::uint32_t>(255 * p.pulse)) << s.what;
        EXPECT_EQ(Rand(), 999) << s.what;
    }
    // The flash died past 0 at 0.8 s: dark from then, for 1.4 s (r = 40).
    EXPECT_FLOAT_EQ(p.value1, 1.4f);
    EXPECT_FLOAT_EQ(p.last_turn_time, 0.8f);
    // A lit flash: an odd draw at the flicker time (item clock 0.6) brings it back to full.
    p.pulse = 0.5f;
    p.last_turn_time = 0.4f;
    // The single draw 1 is odd, so the half-lit flash returns to full and only that value is
    // taken.
    ScopedRandomScript script({1, 999});
    lightning.AdvanceFrame(1.0f);
    lightning.UpdateParticle(p);
    EXPECT_EQ(p.pulse, 1);
    EXPECT_EQ(Rand(), 999);
}

TEST_F(Weather, FlashesAndBladesIgnoreTheFadeUnlessTheirTimeModeIsOne) {
    VL_LightingConstructor lightning;
    VL_GrassConstructor grass;
    VL_FogConstructor fog;
    for (VL_BaseSpriteProp* item :
         {static_cast<VL_BaseSpriteProp*>(&lightning), static_cast<VL_BaseSpriteProp*>(&grass),
          static_cast<VL_BaseSpriteProp*>(&fog)}) {
        item->timeline.mode.Set(VL_TimeLineControl::kWindows);
        item->timeline.AddWindow({.start = 0, .end = 10, .fade_in_end = 1, .fade_out_start = 9});
        item->timeline.AdvanceLocalTime(0.5f);
        // Asserted for each item, since the colour checks below rest on an opacity of 0.5.
        ASSERT_FLOAT_EQ(item->timeline.Opacity(), 0.5f);
    }
    // Lightning keeps the full alpha under the half fade and grass keeps it in its default time
    // mode 2, while fog at its defaults takes the fade, 0xFF × 0.5 truncated to 0x7F.
    EXPECT_EQ(lightning.ShadeColor(0xFF123456u), 0xFF123456u);
    EXPECT_EQ(grass.ShadeColor(0xFF123456u), 0xFF123456u) << "time mode 2";
    EXPECT_EQ(fog.ShadeColor(0xFF123456u), 0x7F123456u);
    grass.timeline.time_mode.Set(1);
    EXPECT_EQ(grass.ShadeColor(0xFF123456u), 0x7F123456u);
}

// [SECTION] Grass

TEST_F(Weather, BladeIsBornStandingOnTheBottomEdgeMirroredOnOddDraws) {
    for (const auto& [mirror_draw, right_x] : {std::pair{4, 1.0f}, std::pair{7, -1.0f}}) {
        VL_GrassConstructor grass;
        // The area is x 100..200 with its bottom edge at 0.8 × 100 = 80, so a blade of size 20,
        // half height 10, stands with its centre at y 70.
        Place(grass, 0.5f, 1, 0, 0.8f);
        grass.sprite_size.Set(20);
        const int x = 16384, phase = 32767;
        // A blade draws scale, sign, point x, phase and mirror; y is not drawn because the blade
        // stands on the bottom edge.
        ScopedRandomScript script({0, 0, x, phase, mirror_draw, 999});
        const Particle p = Born(grass);
        EXPECT_FLOAT_EQ(p.position.x, Range(x, 100, 200));
        EXPECT_FLOAT_EQ(p.position.y, 80 - 10);
        // The foot's x is kept in velocity.z and the phase in velocity.y, where phase draw 32767
        // gives π/2.
        EXPECT_FLOAT_EQ(p.velocity.z, p.position.x) << "the foot";
        EXPECT_FLOAT_EQ(p.velocity.y, kPi / 2) << "the phase";
        // The even draw 4 keeps the right axis at +1, and the odd draw 7 mirrors it to −1.
        EXPECT_EQ(p.right_axis.x, right_x);
        EXPECT_EQ(Rand(), 999);
    }
}

TEST_F(Weather, BladesLeanAtMostTheirSwayAboutAFixedBottomEdge) {
    for (const float sway : {3.0f, 10.0f}) {
        VL_GrassConstructor grass;
        grass.sway_amplitude = sway;
        grass.sprite_size.Set(20);
        // At speed 50 each step's dt is its clock step, and 400 frames of 0.05 s make 20 s, enough
        // for whole swings.
        grass.speed.Set(50);
        Particle p = Born(grass);
        const auto bottom_corners = [&p] {
            const Vec3 mid = p.position + p.down_axis * p.half_height;
            return std::pair{mid - p.right_axis * p.half_width, mid + p.right_axis * p.half_width};
        };
        const auto born = bottom_corners();
        float widest = 0;
        for (int k = 1; k <= 400; ++k) {
            grass.AdvanceFrame(static_cast<float>(k) * 0.05f);
            grass.UpdateParticle(p);
            // The lean is read from the down axis's x slant as an angle in degrees; the down axis
            // slants while the bottom corners hold still.
            const float lean = std::atan(std::fabs(p.down_axis.x)) * 180 / kPi;
            widest = std::max(widest, lean);
            const auto [left, right] = bottom_corners();
            EXPECT_NEAR(left.x, born.first.x, 1e-3) << k;
            EXPECT_NEAR(right.x, born.second.x, 1e-3) << k;
            EXPECT_NEAR(left.y, born.first.y, 1e-4) << k;
            // The top does move.
        }
        // The widest lean may not pass the sway and must reach 99% of it.
        EXPECT_LE(widest, sway + 1e-3f);
        EXPECT_GT(widest, sway * 0.99f) << "a whole swing reaches the amplitude";
    }
}

// [SECTION] Whole runs against a reference of the rules

enum class Kind { Sparkle, Ray };

// The sparkle and ray rules written out plainly, drawing from the same process-wide
// generator. Area: the whole 200 × 100 picture.
struct Reference {
    struct Sprite {
        // hw and hh are the half sizes, and last_turn is the clock time of a ray's last turn
        // check.
        float x, y, vx, pulse, step, scale, hw, hh, last_turn;
        float vy = 0;
    };
    Kind kind;
    float size, rate, pulse_min, pulse_max;
    // The item's transparency result, which the expected alpha byte scales by the pulse and
    // truncates.
    std::uint32_t byte;
    std::vector<Sprite> sprites;

    void Birth(Sprite& s) {
        if (kind == Kind::Sparkle) {
            // A sparkle's birth draws drift x, drift y, point x and point y, and a ray's draws
            // point x and drift with y fixed at 50, the middle of the whole picture; both end with
            // the pulse.
            s.vx = Unit(Rand()) * 50 - 25;
            s.vy = Unit(Rand()) * 50 - 25;
            s.x = Range(Rand(), 0, 200);
            s.y = Range(Rand(), 0, 100);
        } else {
            s.x = Range(Rand(), 0, 200);
            s.vx = Unit(Rand()) * 20 - 10;
            s.y = 50;
        }
        s.pulse = Unit(Rand());
    }

    void Born(int count) {
        for (int i = 0; i < count; ++i) {
            Sprite s{};
            // Scale and sign come first, once per sprite, as the birth tests' scripts show, and an
            // odd sign draw starts the pulse falling.
            s.scale = Range(Rand(), 0.5f, 1.5f);
            s.step = (Rand() & 1) != 0 ? -rate : rate;
            Birth(s);
            sprites.push_back(s);
        }
    }

    void Step(float dt, float clock) {
        for (Sprite& s : sprites) {
            // A ray checks for a turn before moving: past a quarter second since the last check
            // the check time is stored, whether or not the odd draw changes the drift.
            if (kind == Kind::Ray && clock - s.last_turn > 0.25f) {
                s.last_turn = clock;
                if (Rand() % 2 == 1) {
                    s.vx = Range(Rand(), -10, 10);
                    s.vy = 0;
                }
            }
            s.x += dt * s.vx;
            s.y += dt * s.vy;
            s.pulse += dt * s.step;
            // Below the minimum the sprite is born again, drawing new values, and then the pulse
            // is pinned to the minimum and the step reversed; above the maximum the pulse is
            // pinned there and reversed with no draw.
            if (s.pulse < pulse_min) {
                Birth(s);
                s.pulse = pulse_min;
                s.step = -s.step;
            } else if (s.pulse > pulse_max) {
                s.pulse = pulse_max;
                s.step = -s.step;
            }
            if (kind == Kind::Sparkle) {
                // Size 20 at scale 1 gives k = 10, a half width of 5 × (1 + pulse) and a half
                // height of 5 + pulse × half width / 2.
                const float k = size * s.scale * 0.5f;
                s.hw = k / 2 * (1 + s.pulse);
                s.hh = k / 2 + s.pulse * s.hw / 2;
            } else {
                s.hw = size * 0.5f;
                s.hh = 50;
            }
        }
    }
};

struct RunCase {
    Kind kind;
    const char* name;
    float rate;
    std::uint32_t seed;
};

class WeatherRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(WeatherRun, PositionsPulsesExtentsAndColoursFollowTheRulesFrameByFrame) {
    const RunCase& run = GetParam();
    testing::SpriteWorld world(200, 100, false);
    std::unique_ptr<VL_ParticleSystemCtrl> item;
    if (run.kind == Kind::Sparkle)
        item = std::make_unique<VL_SparkleConstructor>();
    else
        item = std::make_unique<VL_GodRayConstructor>();
    testing::CoverImage(*item);
    item->sprite_size.Set(20);
    item->scale_min = 0.5f;
    item->scale_max = 1.5f;
    item->transparency.Set(20);
    item->pulse_rate = run.rate;
    item->pulse_min = 0.3f;
    item->pulse_max = 0.9f;
    item->particle_count.Set(5);

    // The reference takes the same size, rate and pulse bounds, and its alpha base comes from the
    // item's own transparency.
    Reference reference{run.kind, 20, run.rate, 0.3f, 0.9f, item->transparency.Result(), {}};
    // Both runs start from the same seed: the reference runs first and records the next value, and
    // the generator is then reseeded for the render object.
    Srand(run.seed);
    reference.Born(5);
    constexpr int kFrames = 150;
    float last = 0, clock = 0;
    for (int k = 1; k <= kFrames; ++k) {
        const float t = static_cast<float>(k) / 30.0f;
        // Speed 50 × 0.02 makes the factor 1, and frames of 1/30 s never reach the 0.2 s cap, so
        // dt is the frame step.
        const float dt = std::min(std::fabs(t - last), 0.2f) * (50.0f * 0.02f);
        clock += dt;
        reference.Step(dt, clock);
        last = t;
    }
    const int next_after_reference = Rand();

    Srand(run.seed);
    // Add comes after the reseed, so the object's births take the same draws as reference.Born.
    VL_SpriteArrayObj& object = world.Add(*item);
    for (int k = 1; k <= kFrames; ++k)
        object.Update(static_cast<float>(k) / 30.0f);

    ASSERT_EQ(object.Particles().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const Particle& p = object.Particles()[i];
        const Reference::Sprite& s = reference.sprites[i];
        SCOPED_TRACE(::testing::Message() << run.name << " " << i);
        EXPECT_NEAR(p.position.x, s.x, 1e-3);
        EXPECT_NEAR(p.position.y, s.y, 1e-3);
        EXPECT_NEAR(p.pulse, s.pulse, 1e-5);
        EXPECT_NEAR(p.half_width, s.hw, 1e-4);
        EXPECT_NEAR(p.half_height, s.hh, 1e-4);
        EXPECT_EQ(p.colour >> 24, static_cast<std::uint32_t>(reference.byte * s.pulse));
        // The quad drawn is where the sprite is.
        const SpriteVertex& top_left = testing::WrittenVertices(object)[4 * i + 1];
        EXPECT_NEAR(top_left.x, s.x - s.hw - p.down_axis.x * s.hh, 1e-3);
        EXPECT_NEAR(top_left.y, s.y - s.hh, 1e-3);
    }
    EXPECT_EQ(Rand(), next_after_reference) << "the same number of values drawn";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Seeded, WeatherRun, ::testing::Values(
    RunCase{Kind::Sparkle, "sparkle", 0.8f, 1},
    RunCase{Kind::Sparkle, "sparkle", 2.5f, 4242},
    RunCase{Kind::Ray,     "ray",     0.6f, 5},
    RunCase{Kind::Ray,     "ray",     3.0f, 777}),
    [](const ::testing::TestParamInfo<RunCase>& info) {
        // The names join the kind and the seed, for example sparkle_4242, because two cases share
        // each kind.
        return std::string(info.param.name) + "_" + std::to_string(info.param.seed);
    });
// clang-format on

}  // namespace
}  // namespace vellumo
