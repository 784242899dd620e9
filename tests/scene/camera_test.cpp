// The camera's eased random segments under a scripted generator, and its matrix over a placed
// picture.

#include <gtest/gtest.h>

#include <cmath>

#include "lights/placement.h"
#include "params/random.h"
#include "scene/camera.h"
#include "scene/screen_context.h"

namespace vellumo {
namespace {

class CameraRuntimeTest : public ::testing::Test {
protected:
    CameraRuntimeTest() { CurrentScreenContext() = ScreenContext{}; }
    ~CameraRuntimeTest() override { CurrentScreenContext() = ScreenContext{}; }

    // Frames every 1/8 s (exact in floats) from `from` up to and including `to`.
    void Play(float from, float to) {
        for (float t = from; t <= to; t += 0.125f)
            camera_.Advance(t);
    }

    VLM_Camera camera_;
};

TEST_F(CameraRuntimeTest, ModeZeroNeverMovesAndDrawsNothingFromTheGenerator) {
    ScopedRandomScript script({5});
    camera_.zoom.Set(150);
    camera_.speed.Set(100);
    camera_.Reset();
    Play(0, 10);
    EXPECT_EQ(CurrentScreenContext().camera, Mat4::Identity());
    EXPECT_EQ(camera_.CurrentZoom(), 1.0f);
    EXPECT_EQ(Rand(), 5);
}

struct CameraStep {
    float time;
    float x, y;
    float segment_start, segment_end;
};

TEST_F(CameraRuntimeTest, SegmentsFollowTheScriptedGenerator) {
    // Odd 1: head for (1, −1) over 5 + 2 = 7 s. Even 2: pause 0.5 s. Odd 3: head for (−1, 1)
    // over 5 s.
    ScopedRandomScript script({1, 32767, 0, 32767, 2, 3, 0, 32767, 0});
    camera_.mode.Set(1);
    camera_.Reset();
    const CameraStep steps[] = {
        {0, 0, 0, 0, 7},            // a new segment at once after the reset; ease 0
        {3.5f, 0.5f, -0.5f, 0, 7},  // halfway: ease 0.5
        {7, 1, -1, 7, 7.5f},        // arrived; the pause begins where it ended
        {7.5f, 1, -1, 7.5f, 12.5f},
        {10, 0, 0, 7.5f, 12.5f},  // halfway back across
    };
    float last = 0;
    for (const CameraStep& step : steps) {
        SCOPED_TRACE(step.time);
        Play(last, step.time);
        last = step.time + 0.125f;
        EXPECT_FLOAT_EQ(camera_.CameraTime(), step.time);
        EXPECT_NEAR(camera_.CurrentShift().x, step.x, 1e-5);
        EXPECT_NEAR(camera_.CurrentShift().y, step.y, 1e-5);
        EXPECT_FLOAT_EQ(camera_.SegmentStart(), step.segment_start);
        EXPECT_FLOAT_EQ(camera_.SegmentEnd(), step.segment_end);
        EXPECT_FLOAT_EQ(camera_.CurrentZoom(), 1.2f);
    }
}

TEST_F(CameraRuntimeTest, ClockStepsAreClampedAndSpeedZeroFreezes) {
    ScopedRandomScript script({2, 2, 2, 2});
    camera_.mode.Set(1);
    camera_.Reset();
    camera_.Advance(1);
    camera_.Advance(4);  // a 3 s gap counts as 0.2 s at speed factor 1
    EXPECT_FLOAT_EQ(camera_.CameraTime(), 0.4f);
    camera_.speed.Set(0);
    camera_.Advance(4.1f);
    camera_.Advance(4.2f);
    EXPECT_FLOAT_EQ(camera_.CameraTime(), 0.4f);
}

TEST_F(CameraRuntimeTest, ZoomZeroWithTheCameraOnCountsAsNoZoom) {
    ScopedRandomScript script({2});
    auto& context = CurrentScreenContext();
    const PlacementInput input{800, 600, 1600, 900, kPictureFit, 1600, 900, false};
    StorePlacement(input, ComputePlacement(input), context);
    camera_.mode.Set(1);
    camera_.zoom.Set(0);
    camera_.Reset();
    camera_.Advance(0);
    EXPECT_EQ(camera_.CurrentZoom(), 1.0f);
    for (const auto& row : context.camera.m)
        for (const float value : row)
            EXPECT_TRUE(std::isfinite(value));
}

struct MatrixCase {
    std::int32_t position;
    float zoom, x, y;
    Vec3 picture_point;  // where it lands on the 1600×900 target
    Vec3 target_point;
};

class CameraMatrixTest : public ::testing::TestWithParam<MatrixCase> {};

// 800×600 on 1600×900. Shift 0 zooms about the picture's centre; shift −1 pins the
// picture's top-left corner to the target's, +1 its bottom-right corner to the target's.
INSTANTIATE_TEST_SUITE_P(
    Placements, CameraMatrixTest,
    ::testing::Values(MatrixCase{kPictureFit, 1.0f, 0, 0, {0, 0, 0}, {200, 0, 0}},
                      MatrixCase{kPictureFit, 1.2f, 0, 0, {400, 300, 0}, {800, 450, 0}},
                      MatrixCase{kPictureFit, 1.2f, -1, -1, {0, 0, 0}, {0, 0, 0}},
                      MatrixCase{kPictureFit, 1.2f, 1, 1, {800, 600, 0}, {1600, 900, 0}},
                      MatrixCase{kPictureFill, 1.5f, 0, 0, {400, 300, 0}, {800, 450, 0}},
                      MatrixCase{kPictureStretch, 2.0f, 0, 0, {400, 300, 0}, {800, 450, 0}}));

TEST_P(CameraMatrixTest, PlacesThePictureByZoomAndShift) {
    const MatrixCase& c = GetParam();
    ScreenContext context;
    const PlacementInput input{800, 600, 1600, 900, c.position, 1600, 900, false};
    StorePlacement(input, ComputePlacement(input), context);
    context.camera = CameraMatrix(context, c.zoom, c.x, c.y);
    const Vec3 landed = TransformCoord(c.picture_point, context.WorldChain());
    EXPECT_NEAR(landed.x, c.target_point.x, 0.01f);
    EXPECT_NEAR(landed.y, c.target_point.y, 0.01f);
}

TEST(CameraMatrixIdentityTest, NoZoomAndNoShiftIsTheIdentity) {
    ScreenContext context;
    const PlacementInput input{800, 600, 1600, 900, kPictureFill, 1600, 900, false};
    StorePlacement(input, ComputePlacement(input), context);
    const Mat4 m = CameraMatrix(context, 1, 0, 0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m.m[r][c], Mat4::Identity().m[r][c], 1e-5);
}

}  // namespace
}  // namespace vellumo
