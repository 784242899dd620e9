/*
 * Paints the garden slide's pictures texel by texel and builds its leaf mesh from fixed formulas
 * and a fixed hash, so equal arguments give equal bytes. Paint walks every texel centre, asks a
 * shading lambda for a colour with its own alpha and packs it into BGRA bytes. Mix, Smooth and
 * Grain are the building blocks the lambdas share. BuildLeafCard stands apart: it lays a bowed
 * grid of points with texture coordinates and cuts each cell into two triangles.
 */
#include "assets/demo/garden_pictures.h"

#include <algorithm>
#include <cmath>

namespace vellumo::assets {

namespace {

// Channels run 0..1; the default is transparent black, which the shades return for texels outside
// their shape.
struct Colour {
    float r = 0, g = 0, b = 0, a = 0;
};

// t is clamped, so Mix(a, b, 1.3) gives b exactly and any negative t gives a.
Colour Mix(Colour a, Colour b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Smoothstep: 0 before e0, 1 past e1, eased between; with e0 > e1 it falls instead, e.g.
// Smooth(0.12, 0, 0.06) is 0.5.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A small fixed hash of a texel, 0..1, for fur and grain.
float Grain(std::uint32_t x, std::uint32_t y) {
    // Unsigned arithmetic wraps modulo 2^32, so the mixing is fully defined; only the low 16 bits
    // reach the result, 0xFFFF giving 1.
    std::uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

template <class Shade>
Picture Paint(std::uint32_t width, std::uint32_t height, Shade&& shade) {
    // One zero-filled buffer of four bytes per texel, laid out row after row.
    Picture picture{width, height, true,
                    std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Texel centres: a width of 4 samples u = 0.125, 0.375, 0.625, 0.875, never 0 or 1.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            const Colour c = shade(u, v, x, y);
            std::uint8_t* out = &picture.bgra[(std::size_t(y) * width + x) * 4];
            const auto byte = [](float f) {
                // Clamped before rounding, so out-of-range shades saturate; 0.5 becomes
                // lround(127.5) = 128.
                return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255));
            };
            out[0] = byte(c.b);
            out[1] = byte(c.g);
            out[2] = byte(c.r);
            out[3] = byte(c.a);
        }
    }
    return picture;
}

constexpr float kPi = 3.1415927f;

}  // namespace

Picture PaintButterflyWing(std::uint32_t size) {
    return Paint(size, size, [](float u, float v, std::uint32_t, std::uint32_t) {
        // The wing's outline in polar form about the hinge's middle: a long forewing reaching
        // the tip towards the head, a rounder hindwing behind.
        const float dx = u, dy = v - 0.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float a = std::atan2(dy, dx);  // -pi/2 head .. pi/2 tail
        // Clamping the angle term to ±1.5 keeps the cosine positive before pow; the forewing
        // reaches 0.98 at a = -0.55, the hindwing 0.62 at a = 0.75, and the larger lobe sets the
        // edge.
        const float fore =
            0.98f * std::pow(std::cos(std::clamp((a + 0.55f) * 1.15f, -1.5f, 1.5f)), 0.6f);
        const float hind =
            0.62f * std::pow(std::cos(std::clamp((a - 0.75f) * 1.05f, -1.5f, 1.5f)), 0.5f);
        const float edge = std::max(fore, hind);
        // 1 until 0.02 short of the edge, 0 at it; texels outside return transparent.
        const float inside = 1 - Smooth(edge - 0.02f, edge, r);
        if (inside <= 0)
            return Colour{};
        const Colour orange{0.98f, 0.52f, 0.08f, 1}, deep{0.80f, 0.30f, 0.04f, 1};
        const Colour black{0.06f, 0.05f, 0.05f, 1}, white{0.97f, 0.96f, 0.92f, 1};
        Colour c = Mix(orange, deep, r / std::max(edge, 0.01f));
        // Veins fanning out from the hinge.
        const float vein = std::fabs(std::sin(a * 7.0f + r * 2.0f));
        // Veins lie where the sine nears zero, kept out of the first 0.1 of radius around the
        // hinge.
        c = Mix(c, black, (1 - Smooth(0.0f, 0.12f, vein)) * Smooth(0.1f, 0.25f, r));
        // The border, with a row of white spots in it.
        const float border = Smooth(edge - 0.16f, edge - 0.12f, r);
        c = Mix(c, black, border);
        const float spot = std::fabs(std::sin(a * 11.0f));
        c = Mix(c, white,
                border * (1 - Smooth(0.15f, 0.3f, spot)) *
                    (1 - Smooth(0.02f, 0.04f, std::fabs(r - (edge - 0.07f)))));
        // Dark at the root, where the wing meets the body.
        c = Mix(c, black, 1 - Smooth(0.03f, 0.14f, r));
        // Alpha comes from the outline alone; the mixed colours' alpha of 1 is dropped here.
        c.a = inside;
        return c;
    });
}

Picture PaintButterflyBody(std::uint32_t size) {
    return Paint(size, size, [](float u, float v, std::uint32_t x, std::uint32_t y) {
        // sin(v·18π) gives nine light and dark ring pairs down the body.
        const float rings = 0.5f + 0.5f * std::sin(v * kPi * 18);
        const float fur = Grain(x, y);
        const float light = 0.10f + 0.08f * rings + 0.10f * fur + 0.06f * std::sin(u * 2 * kPi);
        return Colour{light * 1.1f, light, light * 0.8f, 1};
    });
}

Picture PaintLeaf(std::uint32_t size, float hue) {
    return Paint(size, size, [hue](float u, float v, std::uint32_t x, std::uint32_t y) {
        // An oval blade, pointed at the top, with a stalk below.
        const float t = 1 - v;  // 0 at the stalk end, 1 at the tip
        const float half =
            0.42f * std::pow(std::sin(std::clamp((t - 0.1f) / 0.9f, 0.0f, 1.0f) * kPi), 0.8f);
        const float across = std::fabs(u - 0.5f);
        const float blade = 1 - Smooth(half - 0.015f, half, across);
        const float stalk = (t < 0.14f && across < 0.012f) ? 1.0f : 0.0f;
        const float cover = std::max(blade, stalk);
        if (cover <= 0)
            return Colour{};
        const Colour red{0.78f, 0.16f, 0.06f, 1}, gold{0.96f, 0.66f, 0.12f, 1};
        Colour c = Mix(red, gold, hue + 0.25f * (t - 0.5f));
        // The midrib and its side veins, a shade lighter.
        const float rib = 1 - Smooth(0.006f, 0.014f, across);
        const float side =
            1 - Smooth(0.0f, 0.08f, std::fabs(std::fmod(t - across * 0.9f + 1, 0.14f) - 0.07f));
        c = Mix(c, Mix(c, Colour{1, 0.9f, 0.6f, 1}, 0.5f), std::max(rib, side * 0.35f));
        const float grain = 0.9f + 0.1f * Grain(x, y);
        c = {c.r * grain, c.g * grain, c.b * grain, cover};
        // Browner towards the edge.
        return Mix(c, Colour{0.45f, 0.22f, 0.08f, cover}, Smooth(half * 0.7f, half, across) * 0.5f);
    });
}

BuiltMesh BuildLeafCard() {
    // Four by four cells give 25 points and 32 triangles (96 indices), x and y running from -20 to
    // 20.
    constexpr int kCells = 4;
    BuiltMesh mesh;
    for (int j = 0; j <= kCells; ++j) {
        for (int i = 0; i <= kCells; ++i) {
            const float u = static_cast<float>(i) / kCells, v = static_cast<float>(j) / kCells;
            const float x = (u - 0.5f) * 40, y = (v - 0.5f) * 40;
            // Bowed along its length and a little across, like a drying leaf.
            const float z = 4 * (1 - 4 * (v - 0.5f) * (v - 0.5f)) + 2 * (u - 0.5f) * (u - 0.5f) * 4;
            mesh.points.push_back({x, y, z, u, v});
        }
    }
    for (int j = 0; j < kCells; ++j) {
        for (int i = 0; i < kCells; ++i) {
            const auto at = [](int c, int r) {
                // Row-major index into the 5-wide grid: at(1, 0) is 1, at(0, 1) is 5.
                return static_cast<std::uint32_t>(r * (kCells + 1) + c);
            };
            mesh.indices.insert(mesh.indices.end(), {at(i, j), at(i + 1, j), at(i, j + 1)});
            mesh.indices.insert(mesh.indices.end(), {at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    return mesh;
}

}  // namespace vellumo::assets
