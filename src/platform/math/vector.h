#pragma once

// Small vector types with the layout the documents store: three floats for a 3-vector,
// four for the axes of a direction. Left-handed, picture space y down.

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

}  // namespace vellumo
