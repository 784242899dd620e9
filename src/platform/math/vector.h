#pragma once

// Small vector types with the layout the documents store: three floats for a 3-vector,
// four for the axes of a direction. Left-handed, picture space y down.

#include <cmath>

namespace vellumo {

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(const Vec4&, const Vec4&) = default;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a) {
    return std::sqrt(Dot(a, a));
}

// A zero vector stays zero rather than turning into NaNs.
inline Vec3 Normalize(Vec3 a) {
    const float len = Length(a);
    return len > 0 ? a * (1.0f / len) : Vec3{};
}
inline Vec2 Normalize(Vec2 a) {
    const float len = std::sqrt(a.x * a.x + a.y * a.y);
    return len > 0 ? Vec2{a.x / len, a.y / len} : Vec2{};
}

}  // namespace vellumo
