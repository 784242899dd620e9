#pragma once

// 4x4 matrices in the documents' convention: row vectors, v' = v x M, translation in the
// last row, left-handed coordinates. The projection builders give depth 0..1 like the
// original platform's helpers, so scene code can follow its formulas literally.

#include "platform/math/vector.h"

namespace vellumo {

struct Mat4 {
    float m[4][4] = {};

    static Mat4 Identity();
    friend bool operator==(const Mat4&, const Mat4&) = default;
};

Mat4 operator*(const Mat4& a, const Mat4& b);

// Returns false (and leaves *out untouched) when the matrix is singular.
bool Inverse(const Mat4& a, Mat4* out);
float Determinant(const Mat4& a);
Mat4 Transpose(const Mat4& a);

Mat4 Translation(float x, float y, float z);
Mat4 Scaling(float x, float y, float z);
Mat4 RotationX(float radians);
Mat4 RotationY(float radians);
Mat4 RotationZ(float radians);

Mat4 LookAtLH(Vec3 eye, Vec3 at, Vec3 up);
Mat4 PerspectiveFovLH(float fov_y, float aspect, float near_z, float far_z);
Mat4 OrthoLH(float width, float height, float near_z, float far_z);
Mat4 OrthoOffCenterLH(float left, float right, float bottom, float top, float near_z, float far_z);

// (x, y, z, 1) x M, divided by the resulting w.
Vec3 TransformCoord(Vec3 v, const Mat4& m);
// (x, y, z, 0) x M: directions ignore the translation.
Vec3 TransformNormal(Vec3 v, const Mat4& m);
Vec4 Transform(Vec4 v, const Mat4& m);

}  // namespace vellumo
