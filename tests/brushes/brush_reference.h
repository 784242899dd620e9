#pragma once

// What render tests of the brushes compare with: a small gradient picture whose bilinear
// lookups are exact, the CPU lookups of it and of small textures, and where the device's
// pixels sample.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gfx/gfx_test_util.h"

namespace vellumo::testing {

inline constexpr std::uint32_t kRefW = 64, kRefH = 32;

// Red grows by 4 a column, green by 8 a row: a bilinear lookup anywhere inside is exact.
inline std::uint32_t GradientAt(std::uint32_t x, std::uint32_t y) {
    return 0xFF000080u | (4 * x + 2) << 16 | (8 * y + 4) << 8;
}
inline std::vector<std::uint32_t> Gradient() {
    std::vector<std::uint32_t> out(kRefW * kRefH);
    for (std::uint32_t y = 0; y < kRefH; ++y)
        for (std::uint32_t x = 0; x < kRefW; ++x)
            out[y * kRefW + x] = GradientAt(x, y);
    return out;
}

// Colour channels in 0..255, alpha in 0..1.
struct Texel {
    float r = 0, g = 0, b = 0, a = 1;
};

enum class Addressing { Mirror, Wrap };

// Bilinear lookup of `width` × `height` ARGB words at (u, v).
inline Texel SampleTexels(const std::vector<std::uint32_t>& argb, std::uint32_t width,
                          std::uint32_t height, float u, float v, Addressing addressing) {
    const auto index = [addressing](int i, int n) {
        if (addressing == Addressing::Wrap)
            return ((i % n) + n) % n;
        i = ((i % (2 * n)) + 2 * n) % (2 * n);
        return i < n ? i : 2 * n - 1 - i;
    };
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    const float sx = u * float(w) - 0.5f, sy = v * float(h) - 0.5f;
    const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
    const float fx = sx - float(x0), fy = sy - float(y0);
    Texel c{0, 0, 0, 0};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const float k = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            const std::uint32_t t =
                argb[std::size_t(index(y0 + j, h)) * width + std::size_t(index(x0 + i, w))];
            c.r += k * float(t >> 16 & 0xFF);
            c.g += k * float(t >> 8 & 0xFF);
            c.b += k * float(t & 0xFF);
            c.a += k * float(t >> 24) / 255.0f;
        }
    return c;
}

// The gradient picture at (u, v), mirrored at its edges as the brushes read it.
inline Texel Sample(float u, float v) {
    static const std::vector<std::uint32_t> picture = Gradient();
    return SampleTexels(picture, kRefW, kRefH, u, v, Addressing::Mirror);
}

inline gfx::testing::Rgba Opaque(Texel c) {
    const auto byte = [](float x) { return int(std::lround(std::clamp(x, 0.0f, 255.0f))); };
    return {byte(c.r), byte(c.g), byte(c.b), 255};
}

// `over` blended over the opaque `under` by alpha k, alpha blending as well.
inline gfx::testing::Rgba BlendedOver(Texel over, float k, Texel under) {
    gfx::testing::Rgba out = Opaque({over.r * k + under.r * (1 - k), over.g * k + under.g * (1 - k),
                                     over.b * k + under.b * (1 - k)});
    out.a = int(std::lround(255 * (k * k + (1 - k))));
    return out;
}

// The texture coordinate a pixel samples at. The device keeps the original platform's pixel
// centres, where a picture quad at whole pixels reads each texel half a texel up and left;
// the offscreen chain's extra pass adds another half texel.
inline float U(std::uint32_t x, int passes = 1) {
    return (float(x) - 0.5f * float(passes - 1)) / kRefW;
}
inline float V(std::uint32_t y, int passes = 1) {
    return (float(y) - 0.5f * float(passes - 1)) / kRefH;
}
inline int Passes(int fx) {
    return fx ? 2 : 1;
}

}  // namespace vellumo::testing
