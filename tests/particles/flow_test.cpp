// Flows and rain: the stream and its wobble, the four edge behaviours, the count that
// follows the fade, and the rain preset.
//
// [SECTION] The stream
// [SECTION] Edges
// [SECTION] Rain

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "params/random.h"
#include "particles/flow_constructor.h"
#include "particles/sprite_world.h"

namespace vellumo {
namespace {

using testing::Range;

// The image is 200 × 100 pixels; the items cover it.
class Flows : public ::testing::Test {
protected:
    // Resets the shared image metrics, then sizes them to 200 × 100 so positions drawn at birth
    // span 0–200 and 0–100. It seeds the generator with 1 so draws the script does not supply
    // repeat on every run. The destructor undoes both, so the next test starts from defaults.
    Flows() {
        CurrentImageMetrics() = ImageMetrics{};
        CurrentImageMetrics().image_width = 200;
        CurrentImageMetrics().image_height = 100;
        Srand(1);
    }
    ~Flows() override {
        CurrentImageMetrics() = ImageMetrics{};
        Srand(1);
    }

    // A sprite of 10 × 10 pixels at (x, y) going along the stream, no wobble.
    static Particle Sprite(float x, float y, float scale = 1) {
        Particle p;
        p.position = {x, y, 0};
        // The auxiliary signs turn the stream axis by axis: the bounce test sees x flip to −1 when
        // the horizontal stream turns.
        p.auxiliary = {1, 1, 0};
        p.scale = scale;
        // Half extents of 5 make the sprite 10 wide and tall. This sets where the edge tests count
        // it as wholly outside; for example, x 12 spans 7 to 17.
        p.half_width = p.half_height = 5;
        return p;
    }
};

// [SECTION] The stream

TEST_F(Flows, FlowAngleAndSpeedSetTheMotionBiggerSpritesFaster) {
    struct Case {
        std::uint32_t angle;
        float scale, vx, vy;
    };
    // Speed 100; counter-clockwise on screen from the right, y down.
    // clang-format off
    const Case cases[] = {
        {0,   1,    100,    0}, {0,   0.5f,  50,   0}, {90,  1,    0,  -100}, {90, 2, 0, -200},
        {180, 1,   -100,    0}, {270, 1,     0,  100}, {45,  1, 70.7107f, -70.7107f},
        {450, 1,      0, -100},
    };
    // clang-format on
    for (const Case& c : cases) {
        VL_FlowConstructor flow;
        flow.flow_speed = 100;
        flow.flow_angle.Set(c.angle);  // after construction: the watcher follows
        // From time 0 this is a 0.1 s step, so each position moves by a tenth of its velocity. For
        // example, angle 45 gives 100·cos 45° = 70.7107 across and −70.7107 up because y grows
        // downward; 450 acts as 90, and scale 2 doubles the speed.
        flow.AdvanceFrame(0.1f);
        Particle p = Sprite(100, 50, c.scale);
        flow.UpdateParticle(p);
        EXPECT_NEAR(p.velocity.x, c.vx, 1e-3) << c.angle;
        EXPECT_NEAR(p.velocity.y, c.vy, 1e-3) << c.angle;
        EXPECT_NEAR(p.position.x, 100 + 0.1f * c.vx, 1e-4) << c.angle;
        EXPECT_NEAR(p.position.y, 50 + 0.1f * c.vy, 1e-4) << c.angle;
    }
}

TEST_F(Flows, WobblePushesSidewaysAndChangesOnOddDrawsAtItsRate) {
    VL_FlowConstructor flow;
    flow.flow_speed = 100;     // angle 0: the side is down the screen
    flow.wobble.Set(20);       // 60 pixels per second at full wobble
    flow.wobble_rate.Set(40);  // a chance every 0.1 s of item clock
    Particle p = Sprite(100, 50);
    // velocity.z holds the wobble amount, so half of the 60 pixels per second gives the sideways
    // 30, down the screen, that is checked below.
    p.velocity.z = 0.5f;
    {
        // Only 999 is scripted; reading it back afterwards proves the update consumed no draw.
        ScopedRandomScript script({999});
        flow.AdvanceFrame(0.1f);
        flow.UpdateParticle(p);
        EXPECT_NEAR(p.velocity.x, 100, 1e-3);
        EXPECT_NEAR(p.velocity.y, 30, 1e-3);
        EXPECT_EQ(Rand(), 999) << "0.1 s is not past the rate";
    }
    // By 0.25 s more than 0.1 s of item clock has passed since the last turn at 0, so a chance is
    // drawn. The 1 is odd and makes a change, and 32767 sets the wobble to the top of its range,
    // 1.
    ScopedRandomScript script({1, 32767, 999});
    flow.AdvanceFrame(0.25f);
    flow.UpdateParticle(p);
    EXPECT_FLOAT_EQ(p.velocity.z, 1);
    EXPECT_NEAR(p.last_turn_time, 0.25f, 1e-6);
    EXPECT_EQ(Rand(), 999);
    // A rate of 0: the wobble never changes.
    flow.wobble_rate.Set(0);
    ScopedRandomScript none({999});
    flow.AdvanceFrame(5);
    flow.UpdateParticle(p);
    EXPECT_EQ(Rand(), 999);
}

TEST_F(Flows, BirthDrawsWobbleThenPointAndOrientsTheSprite) {
    struct Case {
        int mode;
        std::uint32_t angle;
        Vec3 right, down;
    };
    // clang-format off
    const Case cases[] = {
        {VL_FlowConstructor::kUpright,     90, {1, 0, 0},  {0, 1, 0}},
        {VL_FlowConstructor::kAlongStream, 90, {0, -1, 0}, {1, 0, 0}},
        {VL_FlowConstructor::kAlongStream, 0,  {1, 0, 0},  {0, 1, 0}},
        {VL_FlowConstructor::kMirrorByX,   90, {1, 0, 0},  {0, 1, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        VL_FlowConstructor flow;
        flow.orientation_mode.Set(c.mode);
        flow.flow_angle.Set(c.angle);
        flow.sprite_size.Set(10);
        // Birth takes exactly five draws. The first three end with the wobble at 1 (from 32767),
        // then 16384 and 8192 place the point across the 200 × 100 image. The trailing 999 checks
        // that nothing more was read.
        ScopedRandomScript script({0, 0, 32767, 16384, 8192, 999});
        Particle p;
        BirthParticle(flow, p);
        ResetParticleState(flow, p);
        flow.InitParticle(p);
        EXPECT_EQ(p.velocity, (Vec3{0, 0, 1})) << "the wobble";
        EXPECT_EQ(p.auxiliary, (Vec3{1, 1, 0}));
        EXPECT_FLOAT_EQ(p.position.x, Range(16384, 0, 200));
        EXPECT_FLOAT_EQ(p.position.y, Range(8192, 0, 100));
        // Only kAlongStream turns the sprite at birth: at 90° its right axis points up the screen
        // (0, −1) and its down axis along +x. kUpright and kMirrorByX keep the screen axes.
        EXPECT_NEAR(p.right_axis.x, c.right.x, 1e-6) << c.mode;
        EXPECT_NEAR(p.right_axis.y, c.right.y, 1e-6) << c.mode;
        EXPECT_NEAR(p.down_axis.x, c.down.x, 1e-6) << c.mode;
        EXPECT_NEAR(p.down_axis.y, c.down.y, 1e-6) << c.mode;
        EXPECT_EQ(Rand(), 999);
    }
}

// kMirrorByX flips the right axis when the motion goes left (180°), and kMirrorByY flips the down
// axis when it goes up (90°, negative y on screen). The opposite direction leaves each axis as it
// is.
TEST_F(Flows, MirrorModesFollowTheSignOfTheMotion) {
    struct Case {
        int mode;
        std::uint32_t angle;
        Vec3 right, down;
    };
    // clang-format off
    const Case cases[] = {
        {VL_FlowConstructor::kMirrorByX, 180, {-1, 0, 0}, {0, 1, 0}},
        {VL_FlowConstructor::kMirrorByX, 0,   {1, 0, 0},  {0, 1, 0}},
        {VL_FlowConstructor::kMirrorByY, 90,  {1, 0, 0},  {0, -1, 0}},
        {VL_FlowConstructor::kMirrorByY, 270, {1, 0, 0},  {0, 1, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        VL_FlowConstructor flow;
        flow.flow_speed = 50;
        flow.orientation_mode.Set(c.mode);
        flow.flow_angle.Set(c.angle);
        flow.AdvanceFrame(0.1f);
        Particle p = Sprite(100, 50);
        flow.UpdateParticle(p);
        EXPECT_EQ(p.right_axis, c.right) << c.mode << " " << c.angle;
        EXPECT_EQ(p.down_axis, c.down) << c.mode << " " << c.angle;
    }
}

TEST_F(Flows, FadingFlowDrawsTheCountTimesTheOpacity) {
    struct Case {
        std::uint32_t count;
        float time;  // into a fade-in of one second
        std::uint32_t drawn;
    };
    // clang-format off
    const Case cases[] = {
        {10, 0.55f, 5}, {10, 2, 10}, {2, 0.5f, 1}, {3, 0.25f, 0}, {1, 0.1f, 1}, {0, 2, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        VL_FlowConstructor flow;
        flow.particle_count.Set(c.count);
        flow.timeline.mode.Set(VL_TimeLineControl::kWindows);
        // A window from 0 to 10 s with a one-second fade-in makes the opacity equal the time below
        // 1 s, e.g. 0.55.
        flow.timeline.AddWindow({.start = 0, .end = 10, .fade_in_end = 1, .fade_out_start = 9});
        flow.timeline.AdvanceLocalTime(c.time);
        EXPECT_EQ(flow.ParticleCount(), c.drawn) << c.count << " at " << flow.timeline.Opacity();
        EXPECT_EQ(flow.BoundedParticleCount(), c.count) << "all are written";
    }
}

TEST_F(Flows, FadingFlowWritesEverySpriteAndDrawsTheFirstOnes) {
    testing::SpriteWorld world(200, 100, false);
    world.world.AddSolidImage(testing::SpriteLink(), 8, 8, 0xFFFFFFFFu);
    VL_FlowConstructor flow;
    testing::CoverImage(flow);
    flow.sprite_image = testing::SpriteLink();
    flow.sprite_size.Set(8);
    flow.particle_count.Set(10);
    flow.timeline.mode.Set(VL_TimeLineControl::kWindows);
    flow.timeline.AddWindow({.start = 0, .end = 10, .fade_in_end = 1, .fade_out_start = 9});
    VL_SpriteArrayObj& object = world.Add(flow);
    world.world.recording->calls.clear();
    world.Frame(0.55f);
    ASSERT_NEAR(object.Sprites().timeline.Opacity(), 0.55f, 1e-6);
    // Each sprite has four vertices, so 40 means all ten were written. The draw of 10 triangles
    // covers only the first five sprites, at two triangles each.
    EXPECT_EQ(object.VertexCount(), 40u) << "all ten written";
    EXPECT_EQ(world.world.recording->Texts("DrawIndexedPrimitive"),
              (std::vector<std::string>{"DrawIndexedPrimitive TriangleList 0 10"}))
        << "five drawn";
}

// [SECTION] Edges

TEST_F(Flows, BounceTurnsTheStreamAndPushesTheSpriteBackInside) {
    VL_FlowConstructor flow;
    flow.fraction_left = 0.1f;  // the left edge at 20
    flow.ApplyFractions();
    flow.flow_speed = 100;
    flow.flow_angle.Set(180);
    flow.edges[VL_BoundControl::kLeft].behaviour.Set(VL_BoundControl::kBounce);
    Particle p = Sprite(22, 50);
    flow.AdvanceFrame(0.1f);
    flow.UpdateParticle(p);  // 12: its left side past the edge
    EXPECT_FLOAT_EQ(p.position.x, 12);
    EXPECT_EQ(p.auxiliary.x, -1) << "the horizontal stream turned";
    // index records the edge now holding the sprite; other edges refuse it while it is set, as the
    // last edge test shows.
    EXPECT_EQ(p.index, VL_BoundControl::kLeft);
    flow.AdvanceFrame(0.2f);
    flow.UpdateParticle(p);  // back to 22, pushed to 20 + 5 + 1
    EXPECT_FLOAT_EQ(p.position.x, 26);
    EXPECT_EQ(p.index, VL_BoundControl::kNone) << "inside again: released";
    EXPECT_FLOAT_EQ(p.velocity.x, 100);
    // One more 0.1 s step from 26 reaches 36, so the push is kept and the turned stream carries on
    // at 100.
    flow.AdvanceFrame(0.3f);
    flow.UpdateParticle(p);
    EXPECT_FLOAT_EQ(p.position.x, 36);
}

TEST_F(Flows, WrapFadesOutJumpsToTheOppositeEdgeAndFadesIn) {
    VL_FlowConstructor flow;
    flow.flow_speed = 100;
    flow.flow_angle.Set(270);  // down
    VL_BoundControl& bottom = flow.edges[VL_BoundControl::kBottom];
    bottom.fade_out_time.Set(500);
    bottom.fade_in_time.Set(500);
    Particle p = Sprite(100, 95);
    float left_at = -1, faded_at = -1, jumped_at = -1, back_at = -1;
    // Steps of 0.05 s for at most 2 s, stopping once the sprite has faded back in.
    for (int k = 1; k <= 40 && back_at < 0; ++k) {
        const float t = static_cast<float>(k) * 0.05f;
        const float y_before = p.position.y;
        flow.AdvanceFrame(t);
        flow.UpdateParticle(p);
        // Moving down at 100 px/s from 95, the sprite is at 110 by 0.15 s. Its top side, at 105,
        // is then past the bottom at 100, and index marks the bottom edge's hold.
        if (left_at < 0 && p.index == VL_BoundControl::kBottom)
            left_at = t;
        if (left_at >= 0 && faded_at < 0 && p.pulse == 0)
            faded_at = t;
        // The stream only moves down, so a fall in y can only be the jump; the new x may land
        // anywhere across the image width.
        if (jumped_at < 0 && p.position.y < y_before) {
            jumped_at = t;
            EXPECT_FLOAT_EQ(p.position.y, 0 - 5 + 1) << "just above the top";
            EXPECT_GE(p.position.x, 0);
            EXPECT_LE(p.position.x, 200);
            EXPECT_EQ(p.counter, 1) << "re-entered";
        }
        if (jumped_at >= 0 && p.index == VL_BoundControl::kNone)
            back_at = t;
    }
    ASSERT_GE(left_at, 0);
    EXPECT_FLOAT_EQ(left_at, 0.15f) << "wholly below at y 110";
    EXPECT_NEAR(faded_at - left_at, 0.5f, 0.06f) << "faded out in 0.5 s";
    ASSERT_GE(jumped_at, 0);
    EXPECT_NEAR(back_at - jumped_at, 0.5f, 0.06f) << "faded in over 0.5 s";
    EXPECT_FLOAT_EQ(p.pulse, 1);
    EXPECT_EQ(p.counter, 0);
    EXPECT_EQ(p.flag, 0);
}

TEST_F(Flows, PauseStopsJustOutsideWaitsAndComesBack) {
    VL_FlowConstructor flow;
    flow.flow_speed = 100;  // to the right
    VL_BoundControl& right = flow.edges[VL_BoundControl::kRight];
    right.behaviour.Set(VL_BoundControl::kPause);
    // Equal minimum and maximum fix the wait at 250 ms.
    right.minimum_wait.Set(250);
    right.maximum_wait.Set(250);
    Particle p = Sprite(190, 50);
    std::vector<float> xs;
    for (int k = 1; k <= 12; ++k) {
        flow.AdvanceFrame(static_cast<float>(k) * 0.1f);
        flow.UpdateParticle(p);
        xs.push_back(p.position.x);
    }
    // At 200 it still overlaps; at 210 it is wholly out: turned and held, kept at
    // 200 + 5 − 1 while it waits 0.25 s, then on its way back.
    EXPECT_FLOAT_EQ(xs[0], 200);
    EXPECT_FLOAT_EQ(xs[1], 210);
    // xs[2] is the frame at 0.3 s, and 204 is 200 + 5 − 1. The frames at 0.4 and 0.5 s hold it
    // exactly there, and the release at 0.6 s sends it left 10 per step.
    EXPECT_FLOAT_EQ(xs[2], 204) << "pulled back to just outside";
    EXPECT_EQ(xs[3], 204);
    EXPECT_EQ(xs[4], 204);
    EXPECT_FLOAT_EQ(xs[5], 194) << "released: going left";
    EXPECT_FLOAT_EQ(xs[6], 184);
    EXPECT_EQ(p.index, VL_BoundControl::kNone);
    EXPECT_EQ(p.auxiliary.x, -1);
}

TEST_F(Flows, SpriteHandledByOneEdgeIsRefusedByTheOthers) {
    VL_BoundControl left, top;
    left.edge = VL_BoundControl::kLeft;
    top.edge = VL_BoundControl::kTop;
    left.behaviour.Set(VL_BoundControl::kBounce);
    Particle p = Sprite(-20, -20);
    // The sprite lies outside both the left and top bounds, but index already names the bottom
    // edge. Neither edge may act, even with a bounce behaviour, and the position is left
    // untouched.
    p.index = VL_BoundControl::kBottom;
    const EdgeOffer offer{{0, 200, 0, 100}, 0.1f, 1};
    EXPECT_FALSE(left.Offer(p, offer));
    EXPECT_FALSE(top.Offer(p, offer));
    EXPECT_EQ(p.position, (Vec3{-20, -20, 0}));
}

// [SECTION] Rain

TEST_F(Flows, RainFallsAtTwoThousandPixelsASecondTimesItsScale) {
    // Rain falls straight down at 2000 × scale px/s. A 0.01 s step at scale 0.75 gives 1500 px/s
    // and y 10 + 15 = 25.
    for (const float scale : {0.5f, 1.0f, 0.75f}) {
        VL_RainConstructor rain;
        rain.AdvanceFrame(0.01f);
        Particle p = Sprite(100, 10, scale);
        p.pulse = 0.5f;
        rain.UpdateParticle(p);
        EXPECT_NEAR(p.velocity.x, 0, 1e-3);
        EXPECT_NEAR(p.velocity.y, 2000 * scale, 1e-2);
        EXPECT_NEAR(p.position.y, 10 + 20 * scale, 1e-3);
    }
}

TEST_F(Flows, RainBirthDrawsAPulseAndStandsTheDropUpright) {
    VL_RainConstructor rain;
    rain.sprite_size.Set(20);
    // Seven values are scripted and six are read. The scale comes out at 1, 16384 sets the wobble
    // within −1..1, 100 sets x across 200, and 8192 sets the pulse to 8192/32767 ≈ 0.25.
    ScopedRandomScript script({32767, 0, 16384, 100, 200, 8192, 999});
    Particle p;
    BirthParticle(rain, p);
    ResetParticleState(rain, p);
    rain.InitParticle(p);
    EXPECT_FLOAT_EQ(p.scale, 1);
    EXPECT_NEAR(p.velocity.z, Range(16384, -1, 1), 1e-6);
    EXPECT_FLOAT_EQ(p.position.x, Range(100, 0, 200));
    EXPECT_FLOAT_EQ(p.pulse, 8192.0f / 32767.0f);
    EXPECT_NEAR(p.right_axis.x, 1, 1e-6);
    EXPECT_NEAR(p.right_axis.y, 0, 1e-6);
    EXPECT_NEAR(p.down_axis.x, 0, 1e-6);
    EXPECT_NEAR(p.down_axis.y, 1, 1e-6);
    // The alpha byte follows the pulse: 255 × 0.250008 = 63.75, kept as 63.
    EXPECT_EQ(p.colour >> 24, static_cast<std::uint32_t>(255 * p.pulse));
    EXPECT_EQ(Rand(), 999);
}

TEST_F(Flows, RainDropsThatLeaveComeBackAtTheTopAndKeepTwinkling) {
    VL_RainConstructor rain;  // every edge wraps at once, no wait
    rain.pulse_rate = 0;      // a steady drop: only the edges bring it back
    rain.sprite_size.Set(10);
    Particle p;
    BirthParticle(rain, p);
    ResetParticleState(rain, p);
    rain.InitParticle(p);
    const float twinkle = p.pulse;
    int returns = 0;
    float y_before = p.position.y;
    for (int k = 1; k <= 200; ++k) {
        rain.AdvanceFrame(static_cast<float>(k) * 0.02f);
        rain.UpdateParticle(p);
        if (p.position.y < y_before)
            ++returns;
        y_before = p.position.y;
        // At 2000 px/s a 0.02 s step moves a drop 40 pixels at scale 1. The bound 100 + 160 + 10 =
        // 270 allows four such steps plus the sprite size before the drop must have been brought
        // back.
        ASSERT_LT(p.position.y, 100 + 2000 * 0.02f * 4 + 10) << "frame " << k;
        EXPECT_EQ(p.pulse, twinkle) << "the edges' fading is not the twinkle";
    }
    EXPECT_GE(returns, 10) << "falls through 100 pixels in about 0.1 s";
}

TEST_F(Flows, RainTwinklesAndIsBornAgainOnceFaded) {
    VL_RainConstructor rain;
    rain.pulse_rate = 1;
    rain.pulse_min = 0.2f;
    rain.sprite_size.Set(10);
    rain.AdvanceFrame(0.1f);
    Particle p = Sprite(100, 10);
    p.scratch[0] = 1;
    p.pulse = 0.25f;
    // The pulse is falling from 0.25 toward the 0.2 minimum; the expectations show this 0.1 s step
    // counts it as faded and calls for a rebirth.
    p.pulse_step = -1;
    ScopedRandomScript script({32767, 0, 0, 16384, 999});
    rain.UpdateParticle(p);
    // Born again: wobble, point, pulse; then the pulse is set to the minimum.
    EXPECT_FLOAT_EQ(p.position.y, 0);
    EXPECT_FLOAT_EQ(p.pulse, 0.2f);
    EXPECT_FLOAT_EQ(p.pulse_step, 1);
    // The rebirth pulse is the 0.2 minimum and rising, so the alpha byte is 255 × 0.2 = 51.
    EXPECT_EQ(p.colour >> 24, 51u);
    EXPECT_EQ(Rand(), 999);
}

}  // namespace
}  // namespace vellumo
