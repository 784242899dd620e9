#include "assets/demo/effect_pictures.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "assets/demo/paint.h"

namespace vellumo::assets {

namespace {

using namespace paint;

// How much of a lattice tower covers (u, v): a tapering frame of two legs with cross braces,
// its tip at (tip_u, tip_v), its foot on the ground at v = 0.8.
float Tower(float u, float v, float tip_u, float tip_v, float aspect) {
    const float ground = 0.8f;
    if (v < tip_v + 0.02f || v > ground)
        return 0;
    const float along = (v - tip_v) / (ground - tip_v);  // 0 at the top, 1 at the foot
    const float half = (0.006f + 0.035f * along);
    const float dx = (u - tip_u) * aspect / 1.0f;
    const float legs = std::max(Smooth(0.006f, 0.0f, std::fabs(std::fabs(dx) - half)), 0.0f);
    // Cross braces: diagonals between the legs, eight bays.
    const float bay = along * 8 - std::floor(along * 8);
    const float diag = std::fabs(std::fabs(dx) / std::max(half, 1e-3f) - std::fabs(2 * bay - 1));
    const float braces = std::fabs(dx) < half ? Smooth(0.12f, 0.0f, diag) * 0.8f : 0;
    return std::max(legs, braces);
}

}  // namespace

Picture PaintSparkNight(std::uint32_t width, std::uint32_t height) {
    Picture picture = Blank(width, height, false);
    const float aspect = float(width) / float(height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const float u = (float(x) + 0.5f) / float(width);
            const float v = (float(y) + 0.5f) / float(height);
            // Sky: deep violet overhead to a dim blue-grey near the horizon, with low clouds.
            Rgb c = Mix({0.03f, 0.02f, 0.08f}, {0.12f, 0.13f, 0.2f}, Smooth(0.0f, 0.75f, v));
            const float cloud = 0.5f + 0.5f * std::sin(u * 11.0f + std::sin(v * 23.0f) * 1.7f) *
                                           std::sin(v * 17.0f + u * 3.0f);
            c = Mix(c, {0.2f, 0.2f, 0.28f}, 0.35f * cloud * Smooth(0.1f, 0.55f, v));
            // Hills: two dark silhouettes.
            const float hill =
                0.74f + 0.04f * std::sin(u * 6.0f + 1.0f) + 0.02f * std::sin(u * 17.0f);
            if (v > hill)
                c = Mix({0.04f, 0.05f, 0.05f}, {0.01f, 0.015f, 0.02f}, Smooth(hill, 1.0f, v));
            // The towers and the brass spheres on their tips.
            for (auto [tu, tv] : {std::pair{kLeftTipU, kLeftTipV}, {kRightTipU, kRightTipV}}) {
                const float t = Tower(u, v, tu, tv, aspect);
                c = Mix(c, {0.09f, 0.09f, 0.1f}, t);
                const float d = std::hypot((u - tu) * aspect, v - tv);
                if (d < 0.022f) {
                    const float light = 0.5f + 0.5f * ((tu - u) * aspect + (tv - v)) / 0.022f;
                    c = Mix({0.35f, 0.24f, 0.08f}, {0.95f, 0.8f, 0.45f}, light);
                }
            }
            Put(picture, x, y, c, 1);
        }
    }
    return picture;
}

Picture PaintArcGlow(std::uint32_t width, std::uint32_t height) {
    Picture picture = Blank(width, height, true);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const float u = (float(x) + 0.5f) / float(width);
            const float v = (float(y) + 0.5f) / float(height);
            // Each half is one band, brightest along its middle line.
            const float across = std::fabs(v - (v < 0.5f ? 0.25f : 0.75f)) / 0.25f;
            // The caps fade out towards the arc's two ends.
            const float ends = Smooth(0.0f, 0.195f, u) * Smooth(1.0f, 0.805f, u);
            const float a = std::pow(std::max(1 - across, 0.0f), 1.6f) * ends;
            Put(picture, x, y, {1, 1, 1}, a);
        }
    }
    return picture;
}

Picture PaintHeatProfile(std::uint32_t width) {
    Picture picture = Blank(width, 1, true);
    for (std::uint32_t x = 0; x < width; ++x) {
        const float r = (float(x) + 0.5f) / float(width);
        Put(picture, x, 0, {1 - Smooth(0.0f, 1.0f, r), 0, 0}, 1);
    }
    return picture;
}

}  // namespace vellumo::assets
