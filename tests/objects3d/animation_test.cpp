#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model_checks.h"
#include "objects3d/butterfly_anim.h"
#include "objects3d/clock_anim.h"
#include "objects3d/object3d_array.h"
#include "objects3d/register_objects3d.h"
#include "objects3d/wall_clock.h"
#include "params/random.h"

namespace vellumo {
namespace {

using testing::ImageSizeScope;
using testing::ScreenAngleUp;

// [SECTION] Frames

TEST(Frames, AFrameWithoutAnimationKeepsItsLocalTransformTimesItsParents) {
    VL_Frame root;
    root.local = Translation(10, 20, 0);
    auto child = std::make_unique<VL_Frame>();
    child->local = Scaling(2, 2, 2);
    VL_Frame& kept = *child;
    root.children.push_back(std::move(child));
    const Mat4 parent = Translation(0, 0, 5);
    UpdateFrameTree(root, &parent);
    EXPECT_EQ(root.combined, Translation(10, 20, 0) * parent);
    EXPECT_EQ(kept.combined, Scaling(2, 2, 2) * Translation(10, 20, 0) * parent);
    EXPECT_EQ(TransformCoord({1, 1, 1}, kept.combined), (Vec3{12, 22, 7}));
}

// clang-format off
struct ApproachCase { float current, target, rate, dt, set_target, set_rate, after_set_rate, after_update; };
const ApproachCase kApproach[] = {
    // Climbing at 250/s from 50 towards 100: 0.1 s gives 75, 0.5 s stops at 100.
    {50, 50, 250, 0.1f, 100, 0, 250, 75},
    {50, 50, 250, 0.5f, 100, 0, 250, 100},
    // A target below turns the rate negative, whatever sign it was given.
    {50, 50, 250, 0.1f, -190, 0, -250, 25},
    {0, 0, 350, 1.0f, -180, 350, -350, -180},
    // A new rate replaces the old one's size.
    {10, 10, 50, 0.1f, 20, -80, 80, 18},
};
// clang-format on

TEST(Butterfly, ApproachValuesMoveTowardsTheirTargetAndStopThere) {
    for (const ApproachCase& c : kApproach) {
        SCOPED_TRACE(c.set_target);
        ApproachValue value{c.current, c.target, c.rate};
        value.Set(c.set_target, c.set_rate);
        EXPECT_EQ(value.rate, c.after_set_rate);
        value.Update(c.dt);
        EXPECT_FLOAT_EQ(value.current, c.after_update);
    }
}

// [SECTION] Butterfly

// A butterfly over an 800 x 600 picture, the area its middle half, animated by hand.
class ButterflyRules : public ::testing::Test {
protected:
    ButterflyRules() {
        item.fraction_left = 0.25f;
        item.fraction_right = 0.75f;
        item.fraction_top = 0.25f;
        item.fraction_bottom = 0.75f;
        butterfly = std::make_unique<AC_Butterfly>(item);
        frame.local = Scaling(0.5f, 0.5f, 0.5f) * RotationY(Radians(90));
        butterfly->wing_a = &wing_a;
        butterfly->wing_b = &wing_b;
        item.AdvanceClock(0);
    }
    ~ButterflyRules() override { Srand(1); }

    // One frame of `dt` seconds at the default speed (a step scale of 1).
    void Step(float dt) {
        clock_ += dt;
        item.AdvanceClock(clock_);
        butterfly->Animate(frame);
    }
    void Place(float x, float y) {
        butterfly->x = x;
        butterfly->y = y;
    }

    ImageSizeScope image{800, 600};
    VL_ButterflyConstructor item;
    std::unique_ptr<AC_Butterfly> butterfly;
    AC_ButterflyWing wing_a, wing_b;
    VL_Frame frame;
    float clock_ = 0;
};

TEST_F(ButterflyRules, StartsAtARandomPointOfItsAreaWithARandomHeading) {
    Srand(1);
    ScopedRandomScript script({0, 32767, 16384});
    AC_Butterfly fresh(item);
    EXPECT_FLOAT_EQ(fresh.x, 200);
    EXPECT_FLOAT_EQ(fresh.y, 450);
    EXPECT_NEAR(fresh.heading.current, 180, 0.01);
    EXPECT_EQ(fresh.heading.target, fresh.heading.current);
    EXPECT_EQ(fresh.state, AC_Butterfly::kFlying);
}

// clang-format off
struct EdgeCase { float x, y; int requested; float vertical_target, heading_target, heading_rate, speed_target; };
const EdgeCase kEdges[] = {
    // Inside: nothing changes (heading 90 kept, vertical 50, speed 50).
    {400, 300, AC_Butterfly::kFlying,  50,   90,  350,  50},
    // Past the right side: back towards -180 at 350 degrees/s, speeding up to 300.
    {700, 300, AC_Butterfly::kFlying,  50, -180, -350, 300},
    // Past the left side: towards 0.
    {100, 300, AC_Butterfly::kFlying,  50,    0, -350, 300},
    // Above the top: pushed down and gliding.
    {400, 100, AC_Butterfly::kGliding, 100,  90,  350,  50},
    // Below the bottom: up, flying.
    {400, 500, AC_Butterfly::kFlying, -190,  90,  350,  50},
};
// clang-format on

TEST_F(ButterflyRules, LeavingTheAreaTurnsItBack) {
    for (const EdgeCase& c : kEdges) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        butterfly = std::make_unique<AC_Butterfly>(item);
        butterfly->heading = {90, 90, 350};
        butterfly->last_random_event = 1e9f;  // no random event in this frame
        Place(c.x, c.y);
        Step(0);
        EXPECT_EQ(butterfly->requested_state, c.requested);
        EXPECT_EQ(butterfly->vertical_speed.target, c.vertical_target);
        EXPECT_EQ(butterfly->heading.target, c.heading_target);
        EXPECT_EQ(butterfly->heading.rate, c.heading_rate);
        EXPECT_EQ(butterfly->speed.target, c.speed_target);
    }
}

// The body's axis (model +z) seen on the screen: 10 degrees of tilt, plus the pitch of slow
// flight, (1 - speed / 100) x 15 degrees below speed 100.
TEST_F(ButterflyRules, SlowFlightPitchesTheBodyUp) {
    struct Case {
        float speed, up_degrees;
    };
    for (const Case c : {Case{50, 17.5f}, Case{100, 10}, Case{300, 10}, Case{0, 25}}) {
        SCOPED_TRACE(c.speed);
        butterfly->heading = {0, 0, 350};
        butterfly->speed = {c.speed, c.speed, 350};
        butterfly->last_random_event = 1e9f;
        Place(400, 300);
        Step(0);
        const Vec3 axis = TransformNormal({0, 0, 1}, frame.combined);
        EXPECT_NEAR(ScreenAngleUp(axis), c.up_degrees, 1e-3);
    }
}

TEST_F(ButterflyRules, FliesAlongItsHeadingAndClimbsAtItsVerticalSpeed) {
    butterfly->heading = {180, 180, 350};
    butterfly->speed = {100, 100, 350};
    butterfly->vertical_speed = {-40, -40, 250};
    butterfly->last_random_event = 1e9f;
    // Wings held still, so that the body does not bob.
    butterfly->flap_rate = 0;
    Place(400, 300);
    Step(0.1f);
    EXPECT_NEAR(butterfly->x, 390, 1e-3);
    EXPECT_NEAR(butterfly->y, 296, 1e-3);
    // Placed there, at size 100 (scale 1).
    EXPECT_NEAR(frame.combined.m[3][0], 390, 1e-3);
    EXPECT_NEAR(frame.combined.m[3][1], 296, 1e-3);
}

TEST_F(ButterflyRules, WingsBeatBetweenTheirLimitsMirroredAndShowingTheirUpperSides) {
    butterfly->last_random_event = 1e9f;
    float low = 0, high = 0;
    for (int i = 0; i < 400; ++i) {
        Place(400, 300);
        Step(0.01f);
        low = std::min(low, butterfly->flap_angle);
        high = std::max(high, butterfly->flap_angle);
        EXPECT_EQ(wing_a.matrix, RotationZ(Radians(butterfly->flap_angle)));
        EXPECT_EQ(wing_b.matrix, RotationZ(Radians(butterfly->flap_angle)) * Scaling(-1, 1, 1));
        EXPECT_EQ(wing_a.winding, butterfly->flap_angle > 0);
        EXPECT_EQ(wing_b.winding, butterfly->flap_angle < 0);
    }
    // A beat overshoots by at most one step (7 x rate x dt).
    EXPECT_LT(high, 55 + 7 * 100 * 0.01f + 1e-3f);
    EXPECT_GT(high, 55);
    EXPECT_GT(low, -55 - 7 * 160 * 0.01f - 1e-3f);
    EXPECT_LT(low, -55);
}

// clang-format off
struct StateCase { int state, requested; float flap_angle, flap_rate, speed; int script; int state_after; float max_after, rate_after; };
const StateCase kStates[] = {
    // Gliding asked while the wings are high: the beat stops rising, the state waits.
    {AC_Butterfly::kFlying, AC_Butterfly::kGliding, 10, 100, 50, 0, AC_Butterfly::kFlying, 0, 100},
    // Once they are below half the minimum, gliding starts at a hundredth of the rate.
    {AC_Butterfly::kFlying, AC_Butterfly::kGliding, -30, -160, 50, 0, AC_Butterfly::kGliding, 0, -1.6f},
    // Flying again: a random beat between -160 and speed / 3 - 50 (here 50 at r = 32767).
    {AC_Butterfly::kGliding, AC_Butterfly::kFlying, -30, -1.6f, 300, 32767, AC_Butterfly::kFlying, 55, 50},
    {AC_Butterfly::kGliding, AC_Butterfly::kFlying, -30, -1.6f, 300, 0, AC_Butterfly::kFlying, 55, -160},
    // Too slow for a random beat: 160.
    {AC_Butterfly::kGliding, AC_Butterfly::kFlying, -30, -1.6f, 10, 0, AC_Butterfly::kFlying, 55, 160},
};
// clang-format on

TEST_F(ButterflyRules, GlidingWaitsForLowWingsAndFlyingBeatsAgain) {
    for (const StateCase& c : kStates) {
        SCOPED_TRACE(::testing::Message() << c.flap_angle << " " << c.speed);
        butterfly = std::make_unique<AC_Butterfly>(item);
        butterfly->wing_a = &wing_a;
        butterfly->state = c.state;
        butterfly->requested_state = c.requested;
        butterfly->flap_angle = c.flap_angle;
        butterfly->flap_rate = c.flap_rate;
        butterfly->speed = {c.speed, c.speed, 350};
        // Gliding is asked for above the area's top, flying below its bottom.
        Place(400, c.requested == AC_Butterfly::kGliding ? 100 : 500);
        ScopedRandomScript script({c.script});
        Step(0);
        EXPECT_EQ(butterfly->state, c.state_after);
        EXPECT_EQ(butterfly->flap_max, c.max_after);
        EXPECT_FLOAT_EQ(butterfly->flap_rate, c.rate_after);
    }
}

// clang-format off
struct EventCase { int script[4]; int requested; float vertical_target, speed_target, heading_target, heading_rate; };
const EventCase kEvents[] = {
    {{0, 0},         AC_Butterfly::kFlying,  -190,  50,  0,  350},
    {{5, 32767},     AC_Butterfly::kFlying,     0,  50,  0,  350},
    {{1, 32767},     AC_Butterfly::kGliding,  150,  50,  0,  350},
    {{2, 32767},     AC_Butterfly::kFlying,    50, 300,  0,  350},
    // A turn while flying with the heading reached: rate 50..350, then on an even draw a
    // target 155..205, on an odd one -25..25.
    {{3, 0, 2, 32767},     AC_Butterfly::kFlying, 50, 50, 205, 50},
    {{4, 32767, 1, 0},     AC_Butterfly::kFlying, 50, 50, -25, -350},
};
// clang-format on

TEST_F(ButterflyRules, RandomEventsUnderAScriptedGenerator) {
    for (const EventCase& c : kEvents) {
        SCOPED_TRACE(c.script[0]);
        butterfly = std::make_unique<AC_Butterfly>(item);
        butterfly->heading = {0, 0, 350};
        butterfly->last_random_event = -1;
        Place(400, 300);
        ScopedRandomScript script({c.script[0], c.script[1], c.script[2], c.script[3]});
        Step(0);
        EXPECT_EQ(butterfly->requested_state, c.requested);
        EXPECT_FLOAT_EQ(butterfly->vertical_speed.target, c.vertical_target);
        EXPECT_FLOAT_EQ(butterfly->speed.target, c.speed_target);
        EXPECT_FLOAT_EQ(butterfly->heading.target, c.heading_target);
        EXPECT_FLOAT_EQ(butterfly->heading.rate, c.heading_rate);
        EXPECT_EQ(butterfly->last_random_event, item.ScaledTime());
    }
}

TEST_F(ButterflyRules, NoTurnWhileGlidingOrStillTurning) {
    for (const bool gliding : {true, false}) {
        butterfly = std::make_unique<AC_Butterfly>(item);
        butterfly->heading = gliding ? ApproachValue{0, 0, 350} : ApproachValue{0, 90, 350};
        butterfly->state = butterfly->requested_state =
            gliding ? AC_Butterfly::kGliding : AC_Butterfly::kFlying;
        butterfly->last_random_event = -1;
        Place(400, 300);
        ScopedRandomScript script({3, 0, 2, 32767});
        Step(0);
        EXPECT_EQ(butterfly->heading.target, gliding ? 0 : 90);
        EXPECT_EQ(Rand(), 0) << "only the event was drawn";
    }
}

// [SECTION] Instances

TEST(Object3DArray, CountZeroHasBothBatchesAndNothingToDrawCountThreeHasThreeButterflies) {
    RegisterObject3DClasses();
    ImageSizeScope image(800, 600);
    for (const std::uint32_t count : {0u, 3u}) {
        SCOPED_TRACE(count);
        VL_ButterflyConstructor item;
        item.count.Set(count);
        VL_3DObjArray object(
            std::unique_ptr<VL_3D_Obj_Ctrl>(static_cast<VL_3D_Obj_Ctrl*>(item.Clone().release())));
        ASSERT_EQ(object.Batches().size(), 2u);
        ASSERT_EQ(object.Instances().size(), count);
        EXPECT_EQ(object.Batches()[0].frames.size(), count);
        EXPECT_EQ(object.Batches()[1].frames.size(), 2 * count);
        EXPECT_TRUE(object.Batches()[1].draw.double_sided);
        EXPECT_FALSE(object.Batches()[0].draw.double_sided);
        object.Update(0.5f);
        object.Update(1.0f);
        // Each butterfly has its own state: no two share a position.
        for (std::uint32_t i = 1; i < count; ++i)
            EXPECT_NE(object.Instances()[i]->combined, object.Instances()[0]->combined);
        // Wings hang on their butterfly: each wing's transform ends in its body's.
        for (std::uint32_t i = 0; i < count; ++i) {
            const VL_Frame& body = *object.Instances()[i];
            EXPECT_EQ(object.Batches()[1].frames[2 * i], body.children[0].get());
            EXPECT_NEAR(body.children[0]->combined.m[3][0], body.combined.m[3][0], 1e-3);
        }
    }
}

TEST(Object3DArray, ACountChangeAddsOrDropsInstancesAndReassignsTheirFrames) {
    RegisterObject3DClasses();
    ImageSizeScope image(800, 600);
    VL_ClockConstructor item;
    item.count.Set(2);
    VL_3DObjArray object(
        std::unique_ptr<VL_3D_Obj_Ctrl>(static_cast<VL_3D_Obj_Ctrl*>(item.Clone().release())));
    ASSERT_EQ(object.Instances().size(), 2u);
    const VL_Frame* second = object.Instances()[1].get();
    object.Object().count.Set(1);
    ASSERT_EQ(object.Instances().size(), 1u);
    EXPECT_EQ(object.Instances()[0].get(), second) << "the first instance goes";
    EXPECT_EQ(object.Batches()[0].frames, std::vector<VL_Frame*>{object.Instances()[0].get()});
    EXPECT_EQ(object.Batches()[1].frames.size(), 2u);
    object.Object().count.Set(4);
    EXPECT_EQ(object.Batches()[0].frames.size(), 4u);
    EXPECT_EQ(object.Batches()[1].frames.size(), 8u);
}

// [SECTION] Clock

// clang-format off
struct ClockCase { int hours, minutes; float seconds; float minute_hand, hour_hand; };
const ClockCase kClock[] = {
    { 3, 30,  0, 180, 105},
    {15, 30,  0, 180, 105},
    {12,  0,  0,   0,   0},
    { 0,  0,  0,   0,   0},
    { 9, 45, 30, 273, 292.5f},
    {23, 59, 59, 359.9f, 359.5f},
};
// clang-format on

TEST(Clock, HandsTurnSixDegreesAMinuteAndThirtyAnHour) {
    for (const ClockCase& c : kClock) {
        SCOPED_TRACE(::testing::Message() << c.hours << ":" << c.minutes << ":" << c.seconds);
        EXPECT_FLOAT_EQ(AC_ClockArrow::Angle(AC_ClockArrow::kMinute, c.hours, c.minutes, c.seconds),
                        c.minute_hand);
        EXPECT_FLOAT_EQ(AC_ClockArrow::Angle(AC_ClockArrow::kHour, c.hours, c.minutes, c.seconds),
                        c.hour_hand);
    }
}

TEST(Clock, AFixedStartAdvancesWithSceneTime) {
    struct Case {
        std::uint32_t start;
        float scene;
        int hours, minutes;
        float seconds;
    };
    for (const Case c :
         {Case{3 * 3600 + 30 * 60, 0, 3, 30, 0}, Case{3 * 3600 + 30 * 60, 90.5f, 3, 31, 30.5f},
          Case{23 * 3600 + 59 * 60 + 59, 2, 0, 0, 1}}) {
        FixWallClock(c.start);
        SetWallClockSceneTime(c.scene);
        const auto now = ReadWallClock();
        ASSERT_TRUE(now);
        EXPECT_EQ(now->hours, c.hours);
        EXPECT_EQ(now->minutes, c.minutes);
        EXPECT_FLOAT_EQ(now->seconds, c.seconds);
    }
    FixWallClock(std::nullopt);
    EXPECT_TRUE(ReadWallClock()) << "the computer's own time";
}

// The hands turn clockwise from twelve on the screen: the minute hand's blade (model +z)
// points straight down at 3:30, the hour hand between three and four.
TEST(Clock, HandsPointWhereTheTimeSaysOnTheScreen) {
    RegisterObject3DClasses();
    ImageSizeScope image(1000, 600);
    VL_ClockConstructor item;
    item.clock_area.x.Set(500);
    item.clock_area.y.Set(300);
    FixWallClock(3 * 3600 + 30 * 60);
    std::unique_ptr<VL_Frame> face = item.CreateInstance();
    UpdateFrameTree(*face, nullptr);
    FixWallClock(std::nullopt);
    // The face's centre lies on the clock's centre; its disc (radius 50) spans the square.
    EXPECT_EQ(TransformCoord({0, 0, 0}, face->combined), (Vec3{500, 300, 0}));
    EXPECT_NEAR(TransformCoord({50, 0, 0}, face->combined).x, 700, 1e-3);
    EXPECT_NEAR(TransformCoord({0, 0, 50}, face->combined).y, 100, 1e-3);
    struct Hand {
        const VL_Frame& frame;
        float clockwise_from_twelve;
    };
    for (const Hand hand : {Hand{*face->children[0], 105}, Hand{*face->children[1], 180}}) {
        const Vec3 tip = TransformNormal({0, 0, 1}, hand.frame.combined);
        EXPECT_NEAR(90 - ScreenAngleUp(tip), hand.clockwise_from_twelve, 1e-3);
    }
}

// clang-format off
struct HitCase { float x, y; bool hit; };
const HitCase kHits[] = {
    {500, 300, true}, {300, 100, true}, {700, 500, true}, {300, 500, true},
    {299, 300, false}, {701, 300, false}, {500, 99, false}, {500, 501, false},
};
// clang-format on

TEST(Clock, ASizeFourHundredClockAtFiveHundredThreeHundredIsHitInItsSquare) {
    ImageSizeScope image(1000, 600);
    VL_ClockConstructor item;
    item.clock_area.x.Set(500);
    item.clock_area.y.Set(300);
    for (const HitCase& c : kHits) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(item.HitTest(c.x, c.y), c.hit);
    }
    const auto quad = item.GetAreaQuad();
    EXPECT_EQ(quad[0], (Vec3{300, 500, 0}));
    EXPECT_EQ(quad[3], (Vec3{700, 100, 0}));
}

}  // namespace
}  // namespace vellumo
