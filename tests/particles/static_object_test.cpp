// Static objects, flowers and discharges: where they stand, how they turn, the box they
// answer for, the flower's sway and the discharge's random frames.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "params/random.h"
#include "particles/sprite_world.h"
#include "particles/stat_obj_constructor.h"

namespace vellumo {
namespace {

using testing::SpriteLink;
using testing::SpriteWorld;

constexpr float kPi = std::numbers::pi_v<float>;

// Each test starts from a 400 × 300 image in the shared metrics and from generator seed 1, and the
// destructor puts both back, since the metrics and the generator are process-wide and would
// otherwise carry one test's state into the next.
class StaticObjects : public ::testing::Test {
protected:
    StaticObjects() {
        // Assigning a default ImageMetrics first clears every field, so only the width and height
        // differ from the defaults.
        CurrentImageMetrics() = ImageMetrics{};
        CurrentImageMetrics().image_width = 400;
        CurrentImageMetrics().image_height = 300;
        Srand(1);
    }
    ~StaticObjects() override {
        CurrentImageMetrics() = ImageMetrics{};
        Srand(1);
    }

    // A 100 × 50 sprite (no picture: the test gives the aspect) standing at (200, 100).
    static Particle Stand(VL_StatObjConstructor& item, std::uint32_t rotation) {
        item.placement.x.Set(200);
        item.placement.y.Set(100);
        item.rotation.Set(rotation);
        item.sprite_size.Set(100);
        Particle p;
        BirthParticle(item, p);
        // The aspect is set after the birth and before the reset and InitParticle, so the sizing
        // sees 0.5: size 100 gives half width 50 and half height 25, the values the rotation test
        // checks.
        p.aspect = 0.5f;
        ResetParticleState(item, p);
        item.InitParticle(p);
        return p;
    }
};

// At 90° the 100 × 50 box stands on end: half sizes of 25 across and 50 down about (200, 100) give
// edges 175, 225, 50 and 150, while 180° and 360° give back the unturned box of 150..250 by
// 75..125.
TEST_F(StaticObjects, RotationTurnsTheAxesAndTheBoundingBox) {
    struct Case {
        std::uint32_t rotation;
        Vec3 right, down;
        // Each edge may come out one less where the turned axes' rounding meets truncation.
        int left, right_edge, top, bottom;
    };
    // clang-format off
    const Case cases[] = {
        {0,   { 1,  0, 0}, { 0, 1, 0}, 150, 250,  75, 125},
        {90,  { 0, -1, 0}, { 1, 0, 0}, 175, 225,  50, 150},
        {180, {-1,  0, 0}, { 0,-1, 0}, 150, 250,  75, 125},
        {270, { 0,  1, 0}, {-1, 0, 0}, 175, 225,  50, 150},
        {360, { 1,  0, 0}, { 0, 1, 0}, 150, 250,  75, 125},
    };
    // clang-format on
    for (const Case& c : cases) {
        VL_StatObjConstructor item;
        const Particle p = Stand(item, c.rotation);
        SCOPED_TRACE(c.rotation);
        EXPECT_EQ(p.position, (Vec3{200, 100, 0}));
        EXPECT_FLOAT_EQ(p.half_width, 50);
        EXPECT_FLOAT_EQ(p.half_height, 25);
        EXPECT_NEAR(p.right_axis.x, c.right.x, 1e-6);
        EXPECT_NEAR(p.right_axis.y, c.right.y, 1e-6);
        EXPECT_NEAR(p.down_axis.x, c.down.x, 1e-6);
        EXPECT_NEAR(p.down_axis.y, c.down.y, 1e-6);
        // Each edge must lie within one pixel of the table and never above it.
        EXPECT_NEAR(item.placement.left.Value(), c.left, 1);
        EXPECT_LE(item.placement.left.Value(), c.left);
        EXPECT_NEAR(item.placement.right.Value(), c.right_edge, 1);
        EXPECT_LE(item.placement.right.Value(), c.right_edge);
        EXPECT_NEAR(item.placement.top.Value(), c.top, 1);
        EXPECT_LE(item.placement.top.Value(), c.top);
        EXPECT_NEAR(item.placement.bottom.Value(), c.bottom, 1);
        EXPECT_LE(item.placement.bottom.Value(), c.bottom);
    }
}

TEST_F(StaticObjects, AreaQuadAndHitTestAnswerForTheSpritesBox) {
    VL_StatObjConstructor item;
    // With the image 400 wide, fraction 0.9 puts the item's own area from x 360 to 400, away from
    // the sprite.
    item.fraction_left = 0.9f;  // the item's own area is elsewhere
    item.ApplyFractions();
    Stand(item, 0);
    // The corners come top left, top right, bottom left, bottom right, and they are the sprite's
    // box rather than the item's area.
    const auto quad = item.GetAreaQuad();
    EXPECT_EQ(quad[0], (Vec3{150, 75, 0}));
    EXPECT_EQ(quad[1], (Vec3{250, 75, 0}));
    EXPECT_EQ(quad[2], (Vec3{150, 125, 0}));
    EXPECT_EQ(quad[3], (Vec3{250, 125, 0}));
    EXPECT_TRUE(item.HitTest(150, 75));
    EXPECT_TRUE(item.HitTest(249.5f, 120));
    EXPECT_FALSE(item.HitTest(251, 100));
    // x 380 lies in the item's area but outside the sprite, so HitTest answers for the sprite's
    // box alone.
    EXPECT_FALSE(item.HitTest(380, 100)) << "not the area";
}

TEST_F(StaticObjects, DamagedSizesGiveABoxThatStillFitsAnInteger) {
    VL_StatObjConstructor item;
    item.placement.x.Set(0);
    // Size 4 000 000 000 times scale 1e20 is far past any int, and the test asks only that the box
    // still has its left edge below and its right edge above the centre at x 0.
    item.sprite_size.Set(4000000000u);
    item.scale_min = item.scale_max = 1e20f;
    Particle p;
    BirthParticle(item, p);
    item.InitParticle(p);
    EXPECT_LT(item.placement.left.Value(), 0);
    EXPECT_GT(item.placement.right.Value(), 0);
}

// The flower stands at 0°, 90° and 30°, and each stand runs 300 frames of 0.05 s, 15 s of the item
// clock.
TEST_F(StaticObjects, FlowersLeanAtMostTheirSwayAboutTheMiddleOfTheirBottomEdge) {
    for (const std::uint32_t rotation : {0u, 90u, 30u}) {
        VL_FlowerConstructor flower;  // sway 1.5°
        Particle p = Stand(flower, rotation);
        const Vec3 unswayed_down = p.down_axis;
        // The foot, the middle of the unswayed bottom edge, is the pivot that must not move.
        const Vec3 foot = p.position + unswayed_down * p.half_height;
        float widest = 0;
        for (int k = 1; k <= 300; ++k) {
            flower.AdvanceFrame(static_cast<float>(k) * 0.05f);
            flower.UpdateParticle(p);
            const Vec3 bottom_middle = p.position + p.down_axis * p.half_height;
            EXPECT_NEAR(bottom_middle.x, foot.x, 1e-3) << rotation << " frame " << k;
            EXPECT_NEAR(bottom_middle.y, foot.y, 1e-3) << rotation << " frame " << k;
            // The lean is the angle between the swayed and the unswayed down axis.
            const float cosine = Dot(Normalize(p.down_axis), unswayed_down) / Length(unswayed_down);
            // The cosine is clamped to 1 because rounding can push it just above 1, where acos
            // gives NaN.
            widest = std::max(widest, std::acos(std::min(cosine, 1.0f)) * 180 / kPi);
        }
        // The lean may pass 1.5° by 0.01 at most and must exceed 1.45°, so a whole swing nearly
        // meets the amplitude.
        EXPECT_LE(widest, 1.5f + 0.01f) << rotation;
        EXPECT_GT(widest, 1.45f) << rotation;
        // The right axis is (1, 0, 0) turned by minus the rotation, which is (0, -1, 0) at 90° as
        // in the rotation table; the sway moves only the down axis.
        const Vec3 right = TurnAboutZ({1, 0, 0}, -static_cast<float>(rotation) * kPi / 180);
        EXPECT_NEAR(p.right_axis.x, right.x, 1e-6) << "the right axis stays";
        EXPECT_NEAR(p.right_axis.y, right.y, 1e-6) << "the right axis stays";
    }
}

TEST_F(StaticObjects, FlowerShowsTheFadeOnlyInTimeModeOne) {
    VL_FlowerConstructor flower;
    flower.timeline.mode.Set(VL_TimeLineControl::kWindows);
    flower.timeline.AddWindow({.start = 0, .end = 10, .fade_in_end = 1, .fade_out_start = 9});
    flower.timeline.AdvanceLocalTime(0.5f);
    // Half a second into the one-second fade-in gives opacity 0.5.
    ASSERT_FLOAT_EQ(flower.timeline.Opacity(), 0.5f);
    EXPECT_EQ(flower.ShadeColor(0xFF0000FFu), 0xFF0000FFu);
    flower.timeline.time_mode.Set(1);
    // In time mode 1 the alpha byte 0xFF is scaled by 0.5 to 127.5 and comes out truncated as
    // 0x7F.
    EXPECT_EQ(flower.ShadeColor(0xFF0000FFu), 0x7F0000FFu);
}

TEST_F(StaticObjects, DischargeNeverShowsTheSameFrameTwiceInARow) {
    VL_DischargeConstructor discharge;
    discharge.frame_count = 3;
    std::uint32_t frame = 0;
    std::vector<int> seen(3);
    // 3000 steps over three frames give about 1000 per frame, so more than 700 each shows that no
    // frame is left out.
    for (int k = 0; k < 3000; ++k) {
        const std::uint32_t next = discharge.NextFrame(frame);
        ASSERT_LT(next, 3u);
        ASSERT_NE(next, frame) << k;
        ++seen[next];
        frame = next;
    }
    for (int count : seen)
        EXPECT_GT(count, 700) << "every frame turns up";
    // Draws until one differs: 3 and 6 are frame 0 again, 7 is frame 1.
    ScopedRandomScript script({3, 6, 7, 999});
    EXPECT_EQ(discharge.NextFrame(0), 1u);
    // The 999 still waiting shows that the draw of 7 was the last one taken.
    EXPECT_EQ(Rand(), 999);
}

TEST_F(StaticObjects, DischargeWithNoOtherFrameStaysOnItWithoutDrawing) {
    for (const std::uint32_t frames : {0u, 1u}) {
        VL_DischargeConstructor discharge;
        discharge.frame_count = frames;
        ScopedRandomScript script({999});
        // With no frame to switch to, the result is 0 and the scripted 999 is left undrawn.
        EXPECT_EQ(discharge.NextFrame(0), 0u) << frames;
        EXPECT_EQ(Rand(), 999) << frames;
    }
    // A strip shortened below the current frame still gets a frame of the strip.
    VL_DischargeConstructor discharge;
    discharge.frame_count = 2;
    // Frame 5 is past a strip of two frames, yet the answer still falls inside the strip.
    EXPECT_LT(discharge.NextFrame(5), 2u);
}

TEST_F(StaticObjects, DischargeStripSwitchesToAnotherRandomFrameEachTime) {
    SpriteWorld world(400, 300, false);
    // The 40 × 10 sprite picture cut into 4 frames gives 10 × 10 frames, which is why one strip
    // frame is square.
    world.world.AddSolidImage(SpriteLink(), 40, 10, 0xFFFFFFFFu);
    VL_DischargeConstructor discharge;
    discharge.sprite_image = SpriteLink();
    discharge.sprite_size.Set(40);
    discharge.strip_animated = true;
    discharge.frame_count = 4;
    discharge.frame_rate = 50;  // a switch at every frame of 30 ms
    discharge.placement.x.Set(100);
    discharge.placement.y.Set(50);
    VL_SpriteArrayObj& object = world.Add(discharge);
    std::uint32_t last = object.StripFrame();
    for (int k = 1; k <= 200; ++k) {
        // Update takes the absolute time, 30 ms later on each call.
        object.Update(static_cast<float>(k) * 0.03f);
        ASSERT_NE(object.StripFrame(), last) << "frame " << k;
        last = object.StripFrame();
        ASSERT_LT(last, 4u);
        // The quad shows that frame of the strip.
        const SpriteVertex& top_left = testing::WrittenVertices(object)[1];
        ASSERT_FLOAT_EQ(top_left.u, static_cast<float>(last) / 4) << "frame " << k;
    }
    // One strip frame is square: 40 × 40 pixels about where the discharge stands.
    const SpriteVertex& top_left = testing::WrittenVertices(object)[1];
    // A 40-pixel square about (100, 50) has its top left corner at (80, 30).
    EXPECT_NEAR(top_left.x, 80, 1e-4);
    EXPECT_NEAR(top_left.y, 30, 1e-4);
}

}  // namespace
}  // namespace vellumo
