#include <gtest/gtest.h>

#include <cmath>

#include "model_checks.h"
#include "objects3d/array_3d_in_2d_obj.h"
#include "objects3d/register_objects3d.h"
#include "objects3d/stream_anim.h"
#include "params/random.h"

namespace vellumo {
namespace {

using testing::ImageSizeScope;

// A copy of a stream over an 800 x 600 picture with pace 0.1, placed by hand.
class StreamMotion : public ::testing::Test {
protected:
    StreamMotion() { StreamClock() = 0; }
    ~StreamMotion() override {
        StreamClock() = 0;
        Srand(1);
    }

    std::unique_ptr<VL_LeafFallAnim> Copy(float x, float y, float side = 0) {
        auto copy = std::make_unique<VL_LeafFallAnim>(params);
        copy->position = Translation(x, y, 0);
        copy->pace = 0.1f;
        copy->side = side;
        return copy;
    }
    // Moves the copy to stream time `t` and returns its position.
    Vec3 MoveTo(VL_LeafFallAnim& copy, float t) {
        StreamClock() = t;
        copy.Animate(frame);
        return {copy.position.m[3][0], copy.position.m[3][1], copy.position.m[3][2]};
    }

    ImageSizeScope image{800, 600};
    StreamParams params;
    VL_Frame frame;
};

// clang-format off
struct MotionCase {
    std::uint32_t angle, size, sway; float side; float x, y; float t; int script; float x_after, y_after;
};
const MotionCase kMotion[] = {
    // Angle 0, speed 50, pace 0.1: 250 pixels a second to the right.
    {0,  40,  0, 0,  100, 300, 0.1f, 0,     125, 300},
    // A step above 0.2 s counts as 0.2 s.
    {0,  40,  0, 0,  100, 300, 5.0f, 0,     150, 300},
    // Past the right edge by more than half the size: back in at the left, at a random height.
    {0,  40,  0, 0,  821, 300, 0.1f, 32767, -20, 600},
    // Not yet past the margin: it moves on.
    {0,  40,  0, 0,  819, 300, 0.1f, 0,     844, 300},
    // Angle 90 drifts up; above the top it comes back at the bottom at a random x.
    {90, 40,  0, 0,  100, 300, 0.1f, 0,     100, 275},
    {90, 40,  0, 0,  100, -21, 0.1f, 0,       0, 620},
    // Size 0: the copies wrap exactly at the picture's edges.
    {0,   0,  0, 0,  801, 300, 0.1f, 0,       0,   0},
    // Sway 50 and side 1 give F = 1: 45 degrees off the flow, towards the cross axis (up).
    {0,  40, 50, 1,  100, 300, 0.1f, 0,     125, 275},
    {0,  40, 50, -1, 100, 300, 0.1f, 0,     125, 325},
};
// clang-format on

TEST_F(StreamMotion, CopiesDriftWrapAndClampTheirStep) {
    for (const MotionCase& c : kMotion) {
        SCOPED_TRACE(::testing::Message() << c.angle << " at " << c.x << ", " << c.y);
        params.direction.Set(c.angle);
        params.size.Set(c.size);
        params.sway.Set(c.sway);
        auto copy = Copy(c.x, c.y, c.side);
        StreamClock() = 0;
        copy->last_time = 0;
        ScopedRandomScript script({c.script});
        const Vec3 at = MoveTo(*copy, c.t);
        EXPECT_NEAR(at.x, c.x_after, 1e-3);
        EXPECT_NEAR(at.y, c.y_after, 1e-3);
        EXPECT_EQ(at.z, 0);
    }
}

TEST_F(StreamMotion, TheSideIsReconsideredAsOftenAsSwayChangesSay) {
    // Sway changes 10 at speed 50: a decision once (T - last) x 5 > 10, after 2 s.
    params.sway_changes.Set(10);
    auto copy = Copy(100, 300, 0.5f);
    ScopedRandomScript script({1, 32767});
    MoveTo(*copy, 1.9f);
    EXPECT_EQ(copy->side, 0.5f);
    EXPECT_EQ(copy->last_change, 0);
    MoveTo(*copy, 2.1f);
    EXPECT_EQ(copy->last_change, 2.1f);
    EXPECT_EQ(copy->side, 1.0f) << "an odd draw takes a new side";
    // Without sway changes the side is kept for good.
    params.sway_changes.Set(0);
    auto steady = Copy(100, 300, 0.5f);
    MoveTo(*steady, 1000);
    EXPECT_EQ(steady->side, 0.5f);
    EXPECT_EQ(steady->last_change, 0);
}

TEST_F(StreamMotion, ALeafDrawsItsStartInOrder) {
    // x, y, side, pace; then per spin an odd/even sign and a size; per swing on/off, sign, size.
    ScopedRandomScript script(
        {32767, 0, 32767, 0, 1, 32767, 2, 0, 4, 32767, 1, 1, 32767, 0, 0, 32767});
    const VL_LeafFallAnim leaf(params);
    EXPECT_EQ(leaf.position, Translation(800, 0, 0));
    EXPECT_EQ(leaf.side, 1);
    EXPECT_FLOAT_EQ(leaf.pace, 0.07f);
    const float expected[] = {-10, 7, 10, -7, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(leaf.turns[i].rate, expected[i]) << i;
        EXPECT_FLOAT_EQ(leaf.turns[i].angle, expected[i]) << i;
    }
}

TEST_F(StreamMotion, SwayZeroKeepsTheSwingAndSpinZeroTheSpin) {
    struct Case {
        std::uint32_t sway, spin;
        bool spin_moves, swing_moves;
    };
    for (const Case c : {Case{0, 100, true, false}, Case{50, 0, false, true}}) {
        params.sway.Set(c.sway);
        params.spin.Set(c.spin);
        auto copy = Copy(100, 300);
        for (auto& turn : copy->turns)
            turn = {5, 5};
        StreamClock() = 0;
        copy->last_time = 0;
        MoveTo(*copy, 0.1f);
        // angle += rate x step x (spin or sway) x 0.4
        EXPECT_FLOAT_EQ(copy->turns[VL_LeafFallAnim::kSpinX].angle, c.spin_moves ? 25 : 5);
        EXPECT_FLOAT_EQ(copy->turns[VL_LeafFallAnim::kSwingY].angle, c.swing_moves ? 15 : 5);
    }
}

// clang-format off
struct PoseCase { float spin_z, swing_y; Vec3 vertex, expected; };
const PoseCase kPoses[] = {
    // Scale 40 / 2 / 10 = 2, carried 50 out along z, then to the path point (100, 200).
    { 0,  0, {1, 0, 0}, {102, 200, 50}},
    // Spinning turns the copy about its own centre.
    {90,  0, {1, 0, 0}, {100, 202, 50}},
    // The swing turns it about the path point, 50 units out.
    { 0, 90, {0, 0, 0}, {150, 200, 0}},
};
// clang-format on

TEST_F(StreamMotion, ALeafSpinsAboutItsCentreAndSwingsAboutItsPath) {
    params.size.Set(40);
    params.spin.Set(0);
    frame.sphere = {10, 0, 0, 0};
    for (const PoseCase& c : kPoses) {
        auto copy = Copy(100, 200);
        for (auto& turn : copy->turns)
            turn = {0, 0};
        copy->turns[VL_LeafFallAnim::kSpinZ].angle = c.spin_z;
        copy->turns[VL_LeafFallAnim::kSwingY].angle = c.swing_y;
        params.speed.Set(0);
        MoveTo(*copy, 0);
        const Vec3 at = TransformCoord(c.vertex, frame.combined);
        EXPECT_NEAR(at.x, c.expected.x, 1e-3);
        EXPECT_NEAR(at.y, c.expected.y, 1e-3);
        EXPECT_NEAR(at.z, c.expected.z, 1e-3);
    }
}

TEST_F(StreamMotion, AnEmptyMeshOrSizeZeroScalesTheCopyToNothing) {
    struct Case {
        std::uint32_t size;
        float radius;
    };
    for (const Case c : {Case{40, 0}, Case{0, 10}}) {
        params.size.Set(c.size);
        frame.sphere = {c.radius, 0, 0, 0};
        auto copy = Copy(100, 200);
        MoveTo(*copy, 0.1f);
        const Vec3 a = TransformCoord({-5, -5, -5}, frame.combined);
        const Vec3 b = TransformCoord({5, 5, 5}, frame.combined);
        EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z));
        EXPECT_EQ(a, b) << "every vertex lands on one point";
    }
}

// [SECTION] Arrays

std::unique_ptr<VL_3D_in_2D_array> ArrayOf(std::uint32_t count, std::uint32_t angle) {
    RegisterObject3DClasses();
    VL_3D_in_2D_array_Constructor item;
    item.count.Set(count);
    item.stream.direction.Set(angle);
    item.stream.size.Set(20);
    auto object = item.CreateRenderObject();
    auto* array = dynamic_cast<VL_3D_in_2D_array*>(object.get());
    EXPECT_NE(array, nullptr);
    object.release();
    return std::unique_ptr<VL_3D_in_2D_array>(array);
}

TEST(LeafArrayObject, CountZeroMakesNoCopiesCountFiveMakesFiveOwnOnes) {
    ImageSizeScope image(800, 600);
    EXPECT_TRUE(ArrayOf(0, 0)->MeshFrame().children.empty());
    const auto array = ArrayOf(5, 0);
    const auto& copies = array->MeshFrame().children;
    ASSERT_EQ(copies.size(), 5u);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const auto& anim = dynamic_cast<const VL_LeafFallAnim&>(*copies[i]->animation);
        for (std::size_t j = 0; j < i; ++j) {
            const auto& other = dynamic_cast<const VL_LeafFallAnim&>(*copies[j]->animation);
            EXPECT_NE(anim.position, other.position);
            EXPECT_NE(anim.pace, other.pace);
        }
    }
    EXPECT_EQ(array->Mesh().frames.size(), 5u);
    Srand(1);
}

// Angle 270 drifts down the picture from the first frame on.
TEST(LeafArrayObject, CopiesFollowTheDirectionFromTheFirstFrame) {
    ImageSizeScope image(800, 600);
    struct Case {
        std::uint32_t angle;
        float dx_sign, dy_sign;
    };
    for (const Case c : {Case{270, 0, 1}, Case{0, 1, 0}, Case{180, -1, 0}}) {
        SCOPED_TRACE(c.angle);
        const auto array = ArrayOf(5, c.angle);
        array->Update(0);
        std::vector<Vec3> before;
        for (const auto& copy : array->MeshFrame().children) {
            const auto& anim = dynamic_cast<const VL_LeafFallAnim&>(*copy->animation);
            before.push_back({anim.position.m[3][0], anim.position.m[3][1], 0});
        }
        array->Update(0.1f);
        for (std::size_t i = 0; i < before.size(); ++i) {
            const auto& anim =
                dynamic_cast<const VL_LeafFallAnim&>(*array->MeshFrame().children[i]->animation);
            const float dx = anim.position.m[3][0] - before[i].x;
            const float dy = anim.position.m[3][1] - before[i].y;
            // Some sideways drift, but the flow leads.
            if (c.dx_sign != 0) {
                EXPECT_GT(dx * c.dx_sign, std::fabs(dy));
            }
            if (c.dy_sign != 0) {
                EXPECT_GT(dy * c.dy_sign, std::fabs(dx));
            }
        }
    }
    StreamClock() = 0;
    Srand(1);
}

}  // namespace
}  // namespace vellumo
