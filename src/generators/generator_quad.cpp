/*
 * Builds the four-vertex quads that generators write into sprite meshes, and packs colour
 * fractions into ARGB vertex colours. Both quad builders go through QuadOfCorners. It gives each
 * corner its texture coordinate, so u = 0 falls on the left column and v = 0 on the top row.
 * FlipQuad mirrors the picture by swapping only those coordinates.
 */
#include "generators/generator_quad.h"

#include <cmath>
#include <utility>

namespace vellumo {

namespace {

// Every byte is 255: full alpha and white.
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;

GeneratorQuad QuadOfCorners(Vec3 bottom_left, Vec3 top_left, Vec3 bottom_right, Vec3 top_right) {
    const auto vertex = [](Vec3 p, float u, float v) {
        return SpriteVertex{p.x, p.y, p.z, kOpaqueWhite, u, v};
    };
    return {vertex(bottom_left, 0, 1), vertex(top_left, 0, 0), vertex(bottom_right, 1, 1),
            vertex(top_right, 1, 0)};
}

std::uint32_t FractionToByte(float fraction) {
    // The negated test also sends NaN to 0. For example, 0.5 gives 0.5·255 + 0.5 = 128.
    if (!(fraction > 0))
        return 0;
    if (fraction >= 1)
        return 255;
    return static_cast<std::uint32_t>(fraction * 255.0f + 0.5f);
}

}  // namespace

GeneratorQuad UprightQuad(Vec3 centre, float width, float height) {
    const float w = width / 2, h = height / 2;
    // The bottom corners take centre.y + h, so a larger y lies lower on the picture, matching the
    // `down` vector of OrientedQuad.
    return QuadOfCorners(
        {centre.x - w, centre.y + h, centre.z}, {centre.x - w, centre.y - h, centre.z},
        {centre.x + w, centre.y + h, centre.z}, {centre.x + w, centre.y - h, centre.z});
}

GeneratorQuad OrientedQuad(Vec3 centre, Vec3 right, Vec3 down, float size) {
    const Vec3 r = right * (size / 2), d = down * (size / 2);
    // With centre 0, right (1, 0, 0), down (0, 1, 0) and size 2, the corners are (−1, 1), (−1,
    // −1), (1, 1) and (1, −1), the same as UprightQuad(centre, 2, 2).
    return QuadOfCorners(centre - r + d, centre - r - d, centre + r + d, centre + r - d);
}

void FlipQuad(GeneratorQuad& quad, bool horizontal, bool vertical) {
    // Vertices 0 and 1 form the left column, 2 and 3 the right; 0 and 2 the bottom row.
    if (horizontal) {
        std::swap(quad[0].u, quad[2].u);
        std::swap(quad[1].u, quad[3].u);
    }
    if (vertical) {
        std::swap(quad[0].v, quad[1].v);
        std::swap(quad[2].v, quad[3].v);
    }
}

void SetQuadColour(GeneratorQuad& quad, std::uint32_t argb) {
    for (SpriteVertex& vertex : quad)
        vertex.colour = argb;
}

std::uint32_t FractionsToArgb(float red, float green, float blue, float alpha) {
    // Alpha goes in the top byte, then red, green and blue; for example, (1, 0, 0, 1) gives
    // 0xFFFF0000.
    return FractionToByte(alpha) << 24 | FractionToByte(red) << 16 | FractionToByte(green) << 8 |
           FractionToByte(blue);
}

std::uint32_t ColourToArgb(const MediaColor& colour, float alpha) {
    // Each 0–255 channel is turned back into a fraction, so a channel of 255 comes out as 255
    // again.
    return FractionsToArgb(colour.Red() / 255.0f, colour.Green() / 255.0f, colour.Blue() / 255.0f,
                           alpha);
}

}  // namespace vellumo
