/*
 * Resizes an RGBA image by bilinear filtering. TapOf maps the centre of one output pixel into the
 * source and returns two neighbouring source indices with the weight of the second. ScaleImage
 * computes every column tap once, computes one row tap per output row, and blends four source
 * pixels per channel.
 */
#include <algorithm>
#include <cmath>

#include "platform/gfx/image.h"

namespace vellumo::gfx {

namespace {

// Where output pixel `i` of `out` samples a source of `in` pixels: the two neighbours and
// the weight of the second.
struct Tap {
    uint32_t a, b;
    float t;
};

Tap TapOf(uint32_t i, uint32_t out, uint32_t in) {
    // The mapping aligns pixel centres. Scaling 2 source pixels to 4, output 0 gives x = 0.5·2/4 −
    // 0.5 = −0.25, which the clamp below raises to 0.
    const float x = (float(i) + 0.5f) * float(in) / float(out) - 0.5f;
    const float clamped = std::clamp(x, 0.0f, float(in - 1));
    const auto a = static_cast<uint32_t>(clamped);
    // At the last source pixel, b equals a, so the weight has no effect there.
    const uint32_t b = std::min(a + 1, in - 1);
    return {a, b, clamped - float(a)};
}

}  // namespace

Image ScaleImage(const Image& image, uint32_t width, uint32_t height) {
    // An empty source or target gives an all-zero image of the requested size.
    if (image.width == 0 || image.height == 0 || width == 0 || height == 0)
        return Image{width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0)};
    if (width == image.width && height == image.height)
        return image;
    Image out{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
    std::vector<Tap> columns(width);
    for (uint32_t x = 0; x < width; ++x)
        columns[x] = TapOf(x, width, image.width);
    for (uint32_t y = 0; y < height; ++y) {
        const Tap row = TapOf(y, height, image.height);
        uint8_t* dst = &out.rgba[size_t(y) * width * 4];
        for (uint32_t x = 0; x < width; ++x) {
            const Tap& col = columns[x];
            const uint8_t* p00 = image.At(col.a, row.a);
            const uint8_t* p10 = image.At(col.b, row.a);
            const uint8_t* p01 = image.At(col.a, row.b);
            const uint8_t* p11 = image.At(col.b, row.b);
            for (int c = 0; c < 4; ++c) {
                const float top = p00[c] + (p10[c] - p00[c]) * col.t;
                const float bottom = p01[c] + (p11[c] - p01[c]) * col.t;
                dst[x * 4 + c] = static_cast<uint8_t>(std::lround(top + (bottom - top) * row.t));
            }
        }
    }
    return out;
}

}  // namespace vellumo::gfx
