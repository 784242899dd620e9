/*
 * Builds and combines 4x4 float matrices for row vectors, where a point becomes v x M and row 3
 * holds the translation. The determinant and inverse share the Minors helper, which works in
 * double and rounds to float once at the end. The left-handed view and projection builders produce
 * matrices that the Transform functions apply to points, directions and four-vectors.
 */
#include "platform/math/matrix.h"

#include <cmath>

namespace vellumo {

Mat4 Mat4::Identity() {
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        r.m[i][i] = 1;
    }
    return r;
}

// Entry (i, j) is row i of a dotted with column j of b, so v x (a x b) applies a first:
// Translation(...) * RotationY(...) moves a point and then turns it.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
        }
    }
    return r;
}

Mat4 Transpose(const Mat4& a) {
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[j][i];
        }
    }
    return r;
}

namespace {

// Cofactor expansion through 2x2 sub-determinants of the upper and lower row pairs;
// double precision keeps near-singular view matrices usable.
struct Minors {
    // s holds the 2x2 determinants of rows 0 and 1 over the column pairs (0,1), (0,2), (0,3),
    // (1,2), (1,3), (2,3); c[k] is the determinant of rows 2 and 3 over the two columns that s[5 -
    // k] leaves out.
    double s[6], c[6];
    explicit Minors(const Mat4& a) {
        const auto& m = a.m;
        s[0] = double(m[0][0]) * m[1][1] - double(m[1][0]) * m[0][1];
        s[1] = double(m[0][0]) * m[1][2] - double(m[1][0]) * m[0][2];
        s[2] = double(m[0][0]) * m[1][3] - double(m[1][0]) * m[0][3];
        s[3] = double(m[0][1]) * m[1][2] - double(m[1][1]) * m[0][2];
        s[4] = double(m[0][1]) * m[1][3] - double(m[1][1]) * m[0][3];
        s[5] = double(m[0][2]) * m[1][3] - double(m[1][2]) * m[0][3];
        c[5] = double(m[2][2]) * m[3][3] - double(m[3][2]) * m[2][3];
        c[4] = double(m[2][1]) * m[3][3] - double(m[3][1]) * m[2][3];
        c[3] = double(m[2][1]) * m[3][2] - double(m[3][1]) * m[2][2];
        c[2] = double(m[2][0]) * m[3][3] - double(m[3][0]) * m[2][3];
        c[1] = double(m[2][0]) * m[3][2] - double(m[3][0]) * m[2][2];
        c[0] = double(m[2][0]) * m[3][1] - double(m[3][0]) * m[2][1];
    }
    // Each upper minor is multiplied by its complementary lower one; for the identity only s[0]
    // and c[5] are nonzero, both 1, giving 1.
    double Det() const {
        return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }
};

}  // namespace

float Determinant(const Mat4& a) {
    return static_cast<float>(Minors(a).Det());
}

bool Inverse(const Mat4& a, Mat4* out) {
    const Minors n(a);
    const double det = n.Det();
    // An exactly zero, infinite or NaN determinant refuses; a tiny nonzero one still inverts and
    // may give very large entries.
    if (det == 0 || !std::isfinite(det)) {
        return false;
    }
    const double k = 1.0 / det;
    const auto& m = a.m;
    const double* s = n.s;
    const double* c = n.c;
    Mat4 r;
    // Each entry is an adjugate term built from the same minors, times 1/det. For Scaling(2, 2,
    // 2), det is 8 and c[5] is 2, so this gives 2 * 2 / 8 = 0.5.
    r.m[0][0] = float((m[1][1] * c[5] - m[1][2] * c[4] + m[1][3] * c[3]) * k);
    r.m[0][1] = float((-m[0][1] * c[5] + m[0][2] * c[4] - m[0][3] * c[3]) * k);
    r.m[0][2] = float((m[3][1] * s[5] - m[3][2] * s[4] + m[3][3] * s[3]) * k);
    r.m[0][3] = float((-m[2][1] * s[5] + m[2][2] * s[4] - m[2][3] * s[3]) * k);
    r.m[1][0] = float((-m[1][0] * c[5] + m[1][2] * c[2] - m[1][3] * c[1]) * k);
    r.m[1][1] = float((m[0][0] * c[5] - m[0][2] * c[2] + m[0][3] * c[1]) * k);
    r.m[1][2] = float((-m[3][0] * s[5] + m[3][2] * s[2] - m[3][3] * s[1]) * k);
    r.m[1][3] = float((m[2][0] * s[5] - m[2][2] * s[2] + m[2][3] * s[1]) * k);
    r.m[2][0] = float((m[1][0] * c[4] - m[1][1] * c[2] + m[1][3] * c[0]) * k);
    r.m[2][1] = float((-m[0][0] * c[4] + m[0][1] * c[2] - m[0][3] * c[0]) * k);
    r.m[2][2] = float((m[3][0] * s[4] - m[3][1] * s[2] + m[3][3] * s[0]) * k);
    r.m[2][3] = float((-m[2][0] * s[4] + m[2][1] * s[2] - m[2][3] * s[0]) * k);
    r.m[3][0] = float((-m[1][0] * c[3] + m[1][1] * c[1] - m[1][2] * c[0]) * k);
    r.m[3][1] = float((m[0][0] * c[3] - m[0][1] * c[1] + m[0][2] * c[0]) * k);
    r.m[3][2] = float((-m[3][0] * s[3] + m[3][1] * s[1] - m[3][2] * s[0]) * k);
    r.m[3][3] = float((m[2][0] * s[3] - m[2][1] * s[1] + m[2][2] * s[0]) * k);
    *out = r;
    return true;
}

Mat4 Translation(float x, float y, float z) {
    Mat4 r = Mat4::Identity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Mat4 Scaling(float x, float y, float z) {
    Mat4 r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    // Scaling starts from a zero matrix rather than the identity, so w has to be kept here.
    r.m[3][3] = 1;
    return r;
}

// Positive angles turn clockwise when looking along the axis towards the origin, as the
// left-handed helpers of the original platform do.
Mat4 RotationX(float a) {
    const float c = std::cos(a), s = std::sin(a);
    Mat4 r = Mat4::Identity();
    // With a = pi/2, c is 0 and s is 1, and (0, 1, 0) turns into (0, 0, 1).
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

Mat4 RotationY(float a) {
    const float c = std::cos(a), s = std::sin(a);
    Mat4 r = Mat4::Identity();
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

Mat4 RotationZ(float a) {
    const float c = std::cos(a), s = std::sin(a);
    Mat4 r = Mat4::Identity();
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

Mat4 LookAtLH(Vec3 eye, Vec3 at, Vec3 up) {
    // The camera's axes go into the columns and row 3 moves the eye to the origin. Eye (0, 0, -5),
    // at the origin and up (0, 1, 0) give x = (1, 0, 0), y = (0, 1, 0), z = (0, 0, 1) and row 3
    // (0, 0, 5). If at equals eye, or up is parallel to at - eye, an axis comes out zero.
    const Vec3 z = Normalize(at - eye);
    const Vec3 x = Normalize(Cross(up, z));
    const Vec3 y = Cross(z, x);
    Mat4 r = Mat4::Identity();
    r.m[0][0] = x.x, r.m[1][0] = x.y, r.m[2][0] = x.z;
    r.m[0][1] = y.x, r.m[1][1] = y.y, r.m[2][1] = y.z;
    r.m[0][2] = z.x, r.m[1][2] = z.y, r.m[2][2] = z.z;
    r.m[3][0] = -Dot(x, eye);
    r.m[3][1] = -Dot(y, eye);
    r.m[3][2] = -Dot(z, eye);
    return r;
}

Mat4 PerspectiveFovLH(float fov_y, float aspect, float zn, float zf) {
    // fov_y is the full vertical angle in radians; pi/2 gives y_scale 1.
    const float y_scale = 1.0f / std::tan(fov_y / 2);
    Mat4 r;
    r.m[0][0] = y_scale / aspect;
    r.m[1][1] = y_scale;
    // Output w is the input z, and depth divided by it is zf(z - zn)/((zf - zn)z): with zn 1 and
    // zf 100, z = 1 gives 0 and z = 100 gives 1.
    r.m[2][2] = zf / (zf - zn);
    r.m[2][3] = 1;
    r.m[3][2] = -zn * zf / (zf - zn);
    return r;
}

Mat4 OrthoLH(float w, float h, float zn, float zf) {
    Mat4 r;
    r.m[0][0] = 2 / w;
    r.m[1][1] = 2 / h;
    r.m[2][2] = 1 / (zf - zn);
    r.m[3][2] = zn / (zn - zf);
    r.m[3][3] = 1;
    return r;
}

Mat4 OrthoOffCenterLH(float l, float r_, float b, float t, float zn, float zf) {
    Mat4 r;
    r.m[0][0] = 2 / (r_ - l);
    r.m[1][1] = 2 / (t - b);
    r.m[2][2] = 1 / (zf - zn);
    // x becomes (2x - l - r)/(r - l): with l 0 and r 4, x = 0 gives -1 and x = 4 gives 1; y and
    // depth work the same way.
    r.m[3][0] = (l + r_) / (l - r_);
    r.m[3][1] = (t + b) / (b - t);
    r.m[3][2] = zn / (zn - zf);
    r.m[3][3] = 1;
    return r;
}

Vec4 Transform(Vec4 v, const Mat4& m) {
    Vec4 r;
    r.x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0];
    r.y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1];
    r.z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2];
    r.w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3];
    return r;
}

Vec3 TransformCoord(Vec3 v, const Mat4& m) {
    const Vec4 r = Transform({v.x, v.y, v.z, 1}, m);
    // A zero w, such as a point on the eye's plane under a perspective matrix, gives the zero
    // vector rather than infinities.
    const float k = r.w != 0 ? 1.0f / r.w : 0.0f;
    return {r.x * k, r.y * k, r.z * k};
}

Vec3 TransformNormal(Vec3 v, const Mat4& m) {
    // m is applied as given, not its inverse transpose, so under Scaling(2, 1, 1) a direction
    // comes out stretched along x.
    const Vec4 r = Transform({v.x, v.y, v.z, 0}, m);
    return {r.x, r.y, r.z};
}

}  // namespace vellumo
