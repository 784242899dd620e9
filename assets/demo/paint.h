/*
 * Small helpers the demo painters share: a float RGB colour, linear mixing, smoothstep easing,
 * writing one texel as BGRA bytes, and allocating a zero-filled picture.
 */
#pragma once

// The small colour and texel helpers the demo's picture painters share.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "assets/pictures.h"

namespace vellumo::assets::paint {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

// t is clamped to 0..1, so the result never leaves the segment between a and b.
inline Rgb Mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Hermite smoothstep: 0 at e0, 1 at e1, with flat ends. Passing e0 > e1 runs the ramp backwards,
// as the painters do to fade with distance. e0 and e1 must differ.
inline float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Writes channels as blue, green, red, alpha, each clamped to 0..1 and rounded to 0..255. Nothing
// checks bounds, so x must be below width and y below height.
inline void Put(Picture& picture, std::uint32_t x, std::uint32_t y, Rgb c, float a) {
    const auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    std::uint8_t* texel = &picture.bgra[(std::size_t(y) * picture.width + x) * 4];
    texel[0] = byte(c.b);
    texel[1] = byte(c.g);
    texel[2] = byte(c.r);
    texel[3] = byte(a);
}

// Every byte starts at zero, so unpainted texels are transparent black.
inline Picture Blank(std::uint32_t width, std::uint32_t height, bool alpha) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.alpha = alpha;
    picture.bgra.resize(std::size_t(width) * height * 4);
    return picture;
}

}  // namespace vellumo::assets::paint
