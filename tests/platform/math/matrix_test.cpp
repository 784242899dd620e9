/*
 * Checks the row-vector 4x4 matrix helpers against values worked by hand: translation, scaling and
 * rotation of points, left-handed look-at, perspective and orthographic projections, inverse,
 * determinant and vector helpers. Points go through TransformCoord, which the cases show divides
 * by w, so projected points land with depth 0 at the near plane and 1 at the far.
 */
#include "platform/math/matrix.h"

#include <gtest/gtest.h>

#include <numbers>

namespace vellumo {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void ExpectNear(Vec3 got, Vec3 want, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Compares element by element and names the failing [row][column].
void ExpectNear(const Mat4& got, const Mat4& want, float tolerance = 1e-5f) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(got.m[i][j], want.m[i][j], tolerance) << "at [" << i << "][" << j << "]";
        }
    }
}

struct PointCase {
    const char* name;
    Mat4 m;
    Vec3 in;
    Vec3 out;
};

// Worked by hand: row vectors, so the left matrix of a product acts first.
TEST(MatrixTest, TransformsPointsAsWorkedByHand) {
    // Translate then scale moves (1,1,1) to (2,3,4) and doubles it to (4,6,8); the other order
    // doubles to (2,2,2) and moves to (3,4,5). Ortho 4 by 2 with depth 0..10 maps (2,1,5) to
    // (1,1,0.5). The picture ortho maps pixel (0,0) to the top-left corner (-1,1) and depth -5000
    // to 0.
    const PointCase cases[] = {
        {"translate", Translation(1, 2, 3), {1, 1, 1}, {2, 3, 4}},
        {"scale", Scaling(2, 3, 4), {1, 1, 1}, {2, 3, 4}},
        {"translate then scale", Translation(1, 2, 3) * Scaling(2, 2, 2), {1, 1, 1}, {4, 6, 8}},
        {"scale then translate", Scaling(2, 2, 2) * Translation(1, 2, 3), {1, 1, 1}, {3, 4, 5}},
        {"rotate z quarter turn", RotationZ(kPi / 2), {1, 0, 0}, {0, 1, 0}},
        {"rotate z quarter turn, y axis", RotationZ(kPi / 2), {0, 1, 0}, {-1, 0, 0}},
        {"rotate x quarter turn", RotationX(kPi / 2), {0, 1, 0}, {0, 0, 1}},
        {"rotate x quarter turn, z axis", RotationX(kPi / 2), {0, 0, 1}, {0, -1, 0}},
        {"rotate x by -pi/2 (water camera)", RotationX(-kPi / 2), {0, 0, 1}, {0, 1, 0}},
        {"look at from -5 z", LookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0}), {1, 2, 0}, {1, 2, 5}},
        {"look down from above", LookAtLH({0, 10, 0}, {0, 0, 0}, {0, 0, 1}), {0, 0, 0}, {0, 0, 10}},
        {"perspective near plane", PerspectiveFovLH(kPi / 2, 1, 1, 101), {1, 1, 1}, {1, 1, 0}},
        {"perspective far plane", PerspectiveFovLH(kPi / 2, 1, 1, 101), {0, 0, 101}, {0, 0, 1}},
        {"perspective aspect 2", PerspectiveFovLH(kPi / 2, 2, 1, 101), {2, 1, 1}, {1, 1, 0}},
        {"ortho", OrthoLH(4, 2, 0, 10), {2, 1, 5}, {1, 1, 0.5f}},
        {"picture ortho, top left",
         OrthoOffCenterLH(0, 640, 480, 0, -5000, 5000),
         {0, 0, 0},
         {-1, 1, 0.5f}},
        {"picture ortho, bottom right",
         OrthoOffCenterLH(0, 640, 480, 0, -5000, 5000),
         {640, 480, -5000},
         {1, -1, 0}},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(TransformCoord(c.in, c.m), c.out);
    }
}

TEST(MatrixTest, ProjectionEntriesMatchTheLeftHandedFormulas) {
    // fov pi/2: y scale 1/tan(pi/4) = 1; z: far/(far-near) = 101/100, -near*far/(far-near).
    const Mat4 p = PerspectiveFovLH(kPi / 2, 2, 1, 101);
    // The x scale is the y scale over the aspect, 1/2; m[2][3] of 1 copies view z into w, and
    // m[3][2] is -1*101/100.
    EXPECT_NEAR(p.m[0][0], 0.5f, 1e-6f);
    EXPECT_NEAR(p.m[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(p.m[2][2], 1.01f, 1e-6f);
    EXPECT_FLOAT_EQ(p.m[2][3], 1.0f);
    EXPECT_NEAR(p.m[3][2], -1.01f, 1e-6f);
    EXPECT_FLOAT_EQ(p.m[3][3], 0.0f);
    // Off-centre ortho, x 0..640, y 480 (bottom) .. 0 (top), depth -5000..5000.
    const Mat4 o = OrthoOffCenterLH(0, 640, 480, 0, -5000, 5000);
    // With left 0, right 640, bottom 480 and top 0, 2/(top-bottom) is negative so y flips;
    // (left+right)/(left-right) is -1, (top+bottom)/(bottom-top) is 1, and -near/(far-near) is
    // 5000/10000 = 0.5.
    EXPECT_FLOAT_EQ(o.m[0][0], 2.0f / 640);
    EXPECT_FLOAT_EQ(o.m[1][1], -2.0f / 480);
    EXPECT_FLOAT_EQ(o.m[2][2], 1.0f / 10000);
    EXPECT_FLOAT_EQ(o.m[3][0], -1.0f);
    EXPECT_FLOAT_EQ(o.m[3][1], 1.0f);
    EXPECT_FLOAT_EQ(o.m[3][2], 0.5f);
}

TEST(MatrixTest, InverseUndoesTheTransform) {
    const Mat4 m = Scaling(2, 3, 4) * RotationZ(0.7f) * RotationX(-0.3f) * Translation(5, -6, 7);
    Mat4 inv;
    ASSERT_TRUE(Inverse(m, &inv));
    ExpectNear(m * inv, Mat4::Identity());
    ExpectNear(inv * m, Mat4::Identity());
    Mat4 scale_inv;
    ASSERT_TRUE(Inverse(Scaling(2, 4, 8), &scale_inv));
    ExpectNear(scale_inv, Scaling(0.5f, 0.25f, 0.125f));
    // A view as the inverse of a camera turned by -pi/2 about x and lifted to y = 120: the
    // camera's own z axis turns to world +y, so a point 120 above it is 120 ahead.
    const Mat4 camera = RotationX(-kPi / 2) * Translation(0, 120, 0);
    Mat4 view;
    ASSERT_TRUE(Inverse(camera, &view));
    ExpectNear(TransformCoord({0, 120, 0}, view), {0, 0, 0}, 1e-4f);
    ExpectNear(TransformCoord({0, 240, 0}, view), {0, 0, 120}, 1e-4f);
    // The world origin lies 120 below the camera, which is behind it along its z, so it maps to
    // -120.
    ExpectNear(TransformCoord({0, 0, 0}, view), {0, 0, -120}, 1e-4f);
}

TEST(MatrixTest, SingularMatrixHasNoInverse) {
    const Mat4 flat = Scaling(1, 0, 1);
    Mat4 out = Translation(9, 9, 9);
    // A failed inverse leaves the output as it was.
    EXPECT_FALSE(Inverse(flat, &out));
    EXPECT_EQ(out, Translation(9, 9, 9));
    EXPECT_FLOAT_EQ(Determinant(flat), 0.0f);
    // The determinant of a scaling is the product of its factors, 2*3*4.
    EXPECT_FLOAT_EQ(Determinant(Scaling(2, 3, 4)), 24.0f);
}

TEST(MatrixTest, VectorTransformsAndNormalise) {
    const Mat4 m = Scaling(2, 2, 2) * Translation(10, 0, 0);
    // TransformNormal ignores translation, so only the scale shows; Transform with w = 1 adds it,
    // giving 1*2+10 = 12.
    ExpectNear(TransformNormal({1, 0, 0}, m), {2, 0, 0});
    const Vec4 v = Transform(Vec4{1, 0, 0, 1}, m);
    EXPECT_FLOAT_EQ(v.x, 12);
    EXPECT_FLOAT_EQ(v.w, 1);
    ExpectNear(Normalize(Vec3{3, 4, 0}), {0.6f, 0.8f, 0});
    // A zero vector normalises to zero.
    ExpectNear(Normalize(Vec3{0, 0, 0}), {0, 0, 0});
    ExpectNear(Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    const Vec2 n = Normalize(Vec2{0, -2});
    EXPECT_FLOAT_EQ(n.y, -1);
    ExpectNear(TransformCoord({1, 2, 3}, Transpose(Transpose(Translation(1, 1, 1)))), {2, 3, 4});
}

}  // namespace
}  // namespace vellumo
