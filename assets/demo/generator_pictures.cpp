/*
 * Paints pictures from pure functions of texel position: a dusk clearing with pines and a fire's
 * glow, a smoke puff, a fern, campfire frames, a thunder moor and the strips and cap of a
 * lightning bolt. Painted drives each one, walking texel centres and letting a lambda return a
 * colour and optionally set its alpha. Hash feeds Noise, which feeds clouds, grass and flames, and
 * Hash also sizes the trees of Pines. Campfire frames differ only through the phase taken from the
 * frame number.
 */
#include "assets/demo/generator_pictures.h"

#include <algorithm>
#include <cmath>

#include "assets/demo/paint.h"

namespace vellumo::assets {

namespace {

constexpr float kPi = 3.14159265f;

using namespace paint;

// Calls paint(u, v) for the centre of every texel and stores what it answers.
template <typename Paint>
Picture Painted(std::uint32_t width, std::uint32_t height, bool alpha, Paint paint) {
    Picture picture = Blank(width, height, alpha);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            // Preset to 1 so lambdas that leave their alpha alone paint opaque texels.
            float a = 1;
            const Rgb c =
                paint((float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height), a);
            Put(picture, x, y, c, a);
        }
    return picture;
}

// A cheap hash noise in [0, 1] on a grid, smoothly interpolated.
float Hash(int x, int y) {
    // Negative cells wrap through the unsigned cast, so every integer pair still hashes to a fixed
    // 0..1 value.
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float Noise(float x, float y) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    // Bilinear blend of the four corner hashes with smoothstep weights; Noise(2.5, 0) averages
    // Hash(2, 0) and Hash(3, 0), and integer points return their corner hash exactly.
    const float fx = Smooth(0, 1, x - float(ix)), fy = Smooth(0, 1, y - float(iy));
    const float top = Hash(ix, iy) + (Hash(ix + 1, iy) - Hash(ix, iy)) * fx;
    const float bottom = Hash(ix, iy + 1) + (Hash(ix + 1, iy + 1) - Hash(ix, iy + 1)) * fx;
    return top + (bottom - top) * fy;
}

// How much a row of pine silhouettes covers (u, v): their tops along `base` − height.
float Pines(float u, float v, float base, float height, float count) {
    // Each unit of u·count holds one tree centred in its cell: count 22 and u = 0.1 give cell 2.2,
    // centre 2.5, 0.3 from the trunk line.
    const float cell = u * count;
    const float centre = std::floor(cell) + 0.5f;
    // Height varies from 60 to 100 percent per tree, keyed by the cell index and the constant row
    // 7.
    const float tall = height * (0.6f + 0.4f * Hash(static_cast<int>(centre), 7));
    const float top = base - tall;
    if (v < top)
        return 0;
    // Half-width grows from 0 at the tip to 0.45 cells one tree height below it and stays there,
    // so neighbours nearly touch below that depth.
    const float half = 0.45f * std::min((v - top) / tall, 1.0f);
    return Smooth(half + 0.04f, half - 0.04f, std::fabs(cell - centre));
}

}  // namespace

Picture PaintDuskClearing(std::uint32_t width, std::uint32_t height) {
    return Painted(width, height, false, [](float u, float v, float&) {
        Rgb c = Mix({0.16f, 0.12f, 0.32f}, {0.95f, 0.55f, 0.3f}, Smooth(0.05f, 0.62f, v));
        c = Mix(c, {0.3f, 0.22f, 0.38f}, 0.3f * Noise(u * 6, v * 14) * Smooth(0.1f, 0.4f, v));
        const float far = Pines(u, v, 0.66f, 0.22f, 22);
        c = Mix(c, {0.12f, 0.1f, 0.16f}, far);
        const float near = Pines(u + 0.37f, v, 0.72f, 0.34f, 9);
        c = Mix(c, {0.04f, 0.05f, 0.05f}, near);
        if (v > 0.7f) {
            const Rgb grass =
                Mix({0.12f, 0.14f, 0.07f}, {0.05f, 0.07f, 0.04f}, Smooth(0.7f, 1.0f, v));
            c = Mix(c, grass, Smooth(0.7f, 0.74f, v));
            c = Mix(c, {0.2f, 0.2f, 0.1f}, 0.3f * Noise(u * 90, v * 30));
        }
        // The fire's glow on the ground around it.
        const float d = std::hypot((u - kFireU) * 1.8f, (v - kFireV) * 4.0f);
        c = Mix(c, {0.9f, 0.45f, 0.15f}, 0.55f * Smooth(0.5f, 0.0f, d) * Smooth(0.68f, 0.75f, v));
        return c;
    });
}

Picture PaintSmokePuff(std::uint32_t size) {
    return Painted(size, size, true, [](float u, float v, float& a) {
        // d is 1 on the inscribed circle; alpha is full inside d = 0.2, gone at 1, and at most 0.8
        // times the billow.
        const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
        const float billow = 0.75f + 0.25f * Noise(u * 6, v * 6);
        a = Smooth(1.0f, 0.2f, d) * billow * 0.8f;
        return Rgb{0.85f, 0.85f, 0.88f};
    });
}

Picture PaintFern(std::uint32_t width, std::uint32_t height) {
    return Painted(width, height, true, [](float u, float v, float& a) {
        // Fronds arch from the foot (0.5, 1) outwards; each a curve with leaflets along it.
        a = 0;
        Rgb c{0.1f, 0.35f, 0.08f};
        const float fronds[][2] = {{-0.42f, 0.55f}, {-0.25f, 0.85f}, {-0.08f, 1.0f},
                                   {0.1f, 0.95f},   {0.27f, 0.8f},   {0.43f, 0.5f}};
        for (const auto& frond : fronds) {
            const float lean = frond[0], reach = frond[1];
            // Fronds with reach below 1 stop short of the top: reach 0.55 covers v from 0.45 down
            // to the foot.
            const float h = (1 - v) / reach;  // 0 at the foot, 1 at the tip
            if (h < 0 || h > 1)
                continue;
            // A quarter sine bends the spine out to 0.5 + 1.1·lean at the tip, so the first frond
            // ends near u = 0.04.
            const float spine = 0.5f + lean * std::sin(h * kPi * 0.5f) * 1.1f;
            const float leaflets = 0.09f * (1 - h) * (0.6f + 0.4f * std::fabs(std::sin(h * 38)));
            const float cover = Smooth(leaflets + 0.01f, leaflets - 0.005f, std::fabs(u - spine));
            // Where fronds overlap the strongest cover wins and sets the colour.
            if (cover > a) {
                a = cover;
                c = Mix({0.08f, 0.3f, 0.06f}, {0.35f, 0.6f, 0.15f},
                        h * 0.7f + 0.3f * std::fabs(u - spine) / 0.09f);
            }
        }
        return c;
    });
}

Picture PaintCampfire(std::uint32_t size, std::uint32_t frame, std::uint32_t frames) {
    // frame / frames runs from 0 towards 1 across the frames; max guards a frame count of 0.
    const float phase = float(frame) / float(std::max(frames, 1u));
    return Painted(size, size, true, [phase](float u, float v, float& a) {
        a = 0;
        Rgb c{0, 0, 0};
        // Logs: two dark crossed bars near the bottom with glowing ends.
        const float log1 = std::fabs((v - 0.88f) - (u - 0.5f) * 0.35f);
        const float log2 = std::fabs((v - 0.88f) + (u - 0.5f) * 0.35f);
        const float logs =
            Smooth(0.05f, 0.03f, std::min(log1, log2)) * Smooth(0.42f, 0.36f, std::fabs(u - 0.5f));
        if (logs > 0) {
            a = logs;
            c = Mix({0.18f, 0.09f, 0.04f}, {0.9f, 0.3f, 0.05f}, Noise(u * 20, v * 20 + phase * 4));
        }
        // Flames: tongues whose edge wavers with the frame.
        const float h = (0.88f - v) / 0.8f;  // 0 at the logs, 1 at the top
        if (h > 0 && h < 1) {
            // This term repeats when phase advances by 1, so its value at phase 0 matches phase 1.
            const float sway = 0.05f * std::sin(h * 9 - phase * 2 * kPi) * h;
            const float width =
                0.3f * (1 - h) * (0.7f + 0.3f * Noise(h * 6 - phase * 6, phase * 8));
            const float flame = Smooth(width, width * 0.4f, std::fabs(u - 0.5f - sway));
            if (flame > 0) {
                // h × 1.4 reaches full orange at h ≈ 0.71 and is clamped above that.
                const Rgb hot = Mix({1.0f, 0.95f, 0.6f}, {1.0f, 0.5f, 0.08f}, h * 1.4f);
                c = Mix(c, hot, flame);
                // Flame alpha fades over the top 40 percent and never lowers the logs' alpha.
                a = std::max(a, flame * Smooth(1.0f, 0.6f, h));
            }
        }
        return c;
    });
}

Picture PaintThunderMoor(std::uint32_t width, std::uint32_t height) {
    return Painted(width, height, false, [](float u, float v, float&) {
        const float clouds = Noise(u * 5, v * 9) * 0.6f + Noise(u * 13, v * 21) * 0.4f;
        Rgb c = Mix({0.05f, 0.06f, 0.1f}, {0.18f, 0.2f, 0.27f}, Smooth(0.0f, 0.7f, v));
        c = Mix(c, {0.26f, 0.28f, 0.36f}, 0.6f * clouds * Smooth(0.75f, 0.1f, v));
        const float horizon = 0.76f + 0.02f * std::sin(u * 7) + 0.01f * std::sin(u * 23);
        if (v > horizon)
            c = Mix({0.07f, 0.08f, 0.06f}, {0.02f, 0.025f, 0.02f}, Smooth(horizon, 1.0f, v));
        // A lone bent tree on the moor.
        const float trunk = std::fabs(u - 0.82f - (horizon - v) * 0.25f);
        if (v > 0.6f && v < horizon + 0.01f && trunk < 0.004f)
            c = {0.02f, 0.02f, 0.02f};
        const float crown = std::hypot((u - 0.86f) * 1.6f, (v - 0.58f) * 2.4f);
        c = Mix(c, {0.02f, 0.025f, 0.02f},
                Smooth(0.07f, 0.05f, crown + 0.02f * Noise(u * 60, v * 60)));
        return c;
    });
}

Picture PaintBoltCore(std::uint32_t width, std::uint32_t height) {
    return Painted(width, height, true, [](float u, float v, float& a) {
        const float across = std::fabs(v - 0.5f) * 2;  // 0 in the middle, 1 at the edges
        const float uneven = 0.85f + 0.15f * std::sin(u * 2 * kPi * 3);
        // Opaque within 0.2 of the middle, falling to 0 at the edges; three ripples along u dim it
        // by up to 15 percent.
        a = Smooth(1.0f, 0.2f, across) * uneven;
        return Mix({1.0f, 1.0f, 1.0f}, {0.6f, 0.7f, 1.0f}, Smooth(0.1f, 0.8f, across));
    });
}

Picture PaintBoltHalo(std::uint32_t width, std::uint32_t height) {
    return Painted(width, height, true, [](float, float v, float& a) {
        const float across = std::fabs(v - 0.5f) * 2;
        // Quadratic falloff across the strip, independent of u, so every column is the same;
        // PaintHaloEnd gives the round version in the same colour.
        a = std::pow(std::max(1 - across, 0.0f), 2.0f) * 0.8f;
        return Rgb{0.7f, 0.75f, 1.0f};
    });
}

Picture PaintHaloEnd(std::uint32_t size) {
    return Painted(size, size, true, [](float u, float v, float& a) {
        const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
        a = std::pow(std::max(1 - d, 0.0f), 2.0f) * 0.8f;
        return Rgb{0.7f, 0.75f, 1.0f};
    });
}

}  // namespace vellumo::assets
