/*
 * Paints the built-in pack's textures procedurally and encodes them as one-level DDS files. Hash
 * feeds Lattice, ValueNoise blends the four lattice values around a point, and Fbm sums octaves of
 * that. Each painter works texel by texel from Fbm, Smooth, Mix and SegmentDistance, then writes
 * through a Canvas. Canvas stores B, G, R, A bytes and forces alpha to 255 for opaque pictures.
 * The bump painters build a float height field, which SlopesOf turns into wrapped signed slopes.
 * EncodeDds puts a 128-byte header from DdsHeader in front of the texel bytes; nothing is shared
 * between calls.
 */
#include "pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace vellumo::assets {

namespace {

constexpr float kPi = 3.14159265f;

struct Rgb {
    float r = 0, g = 0, b = 0;
};

// t is not clamped, so a t outside 0..1 extrapolates; Byte clamps the final channel values when
// they are written.
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
// Smoothstep. Edges given in falling order make a falling step: Smooth(0.55, 0.1, v) is 1 for v <=
// 0.1 and 0 for v >= 0.55.
float Smooth(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// Rounds to the nearest byte: 0.5 gives 127.5, which lround makes 128.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

// A fixed integer hash (no state): the same lattice values on every machine.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    // Unsigned multiplication wraps by the language's rules, so the mixing gives identical bits on
    // any conforming compiler.
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
float Lattice(int x, int y, int period, std::uint32_t seed) {
    // The double modulo maps negative coordinates into 0..period-1 as well: x = -1 with period 8
    // gives (-1 + 8) % 8 = 7. Only the low 16 bits of the hash are used, scaled to 0..1.
    if (period > 0) {
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
    }
    return static_cast<float>(
               Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) & 0xFFFF) /
           65535.0f;
}
// Value noise in 0..1, tiling every `period` lattice cells when period > 0.
float ValueNoise(float x, float y, int period, std::uint32_t seed) {
    // floor, not truncation, so negative inputs use the cell below: x = -0.25 gives ix = -1 and tx
    // = 0.75.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // The fractions are faded with smoothstep so the noise has zero slope at each lattice point
    // and no visible creases.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = Lattice(ix, iy, period, seed), b = Lattice(ix + 1, iy, period, seed);
    const float c = Lattice(ix, iy + 1, period, seed), d = Lattice(ix + 1, iy + 1, period, seed);
    // Bilinear blend: the top pair and the bottom pair are each blended by tx, then the two
    // results are blended by ty.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}
// Fractal sum of octaves, 0..1; tiles when base_period > 0 (each octave doubles it).
float Fbm(float x, float y, int octaves, int base_period, std::uint32_t seed) {
    // Dividing by the summed amplitudes keeps the result in 0..1; three octaves give norm 0.5 +
    // 0.25 + 0.125 = 0.875. Doubling the period with the frequency makes every octave tile over
    // the same span of the input. A base period of 0 stays 0, so no octave tiles. Each octave's
    // seed is offset by a further 101.
    float sum = 0, amp = 0.5f, norm = 0;
    int period = base_period;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * ValueNoise(x, y, period, seed + static_cast<std::uint32_t>(o) * 101u);
        norm += amp;
        amp *= 0.5f;
        x *= 2;
        y *= 2;
        period *= 2;
    }
    return sum / norm;
}

// Set does no bounds check: callers must keep x < width and y < height. Take moves the picture
// out, so call it once, after the last Set.
class Canvas {
public:
    Canvas(std::uint32_t w, std::uint32_t h, bool alpha) {
        pic_.width = w;
        pic_.height = h;
        pic_.alpha = alpha;
        pic_.bgra.assign(std::size_t(w) * h * 4, 0);
    }
    void Set(std::uint32_t x, std::uint32_t y, Rgb c, float a = 1.0f) {
        std::uint8_t* p = &pic_.bgra[(std::size_t(y) * pic_.width + x) * 4];
        p[0] = Byte(c.b);
        p[1] = Byte(c.g);
        p[2] = Byte(c.r);
        // Opaque pictures store 255 whatever alpha is passed.
        p[3] = pic_.alpha ? Byte(a) : 255;
    }
    Picture Take() { return std::move(pic_); }

private:
    Picture pic_;
};

// Distance from p to the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    // Projects p onto the line through a and b. t is clamped to 0..1, so past either end the
    // distance is to that endpoint. With a = (0,0), b = (10,0) and p = (15,3), t is 1.5, clamped
    // to 1, giving sqrt(25 + 9) ≈ 5.83. A zero-length segment measures from a.
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0 ? Clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0.0f;
    const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

// Opaque. v = y / height grows downwards, so a ridge's base is the fraction of the height where
// its line sits. Later ridges sit lower and are nearer.
Picture PaintLandscape(std::uint32_t width, std::uint32_t height) {
    Canvas canvas(width, height, false);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float sun_x = 0.68f, sun_y = 0.34f;
    const Rgb zenith{0.16f, 0.34f, 0.66f}, horizon{0.98f, 0.80f, 0.58f};
    const Rgb sun_glow{1.0f, 0.86f, 0.55f};
    // Ridge lines from far to near: base height, roughness, colour near the top and below.
    struct Ridge {
        float base, amp, freq;
        Rgb top, bottom;
        std::uint32_t seed;
    };
    const Ridge ridges[] = {
        {0.50f, 0.10f, 2.0f, {0.55f, 0.58f, 0.72f}, {0.62f, 0.64f, 0.74f}, 11},
        {0.60f, 0.09f, 3.0f, {0.36f, 0.50f, 0.50f}, {0.42f, 0.55f, 0.52f}, 23},
        {0.72f, 0.08f, 2.5f, {0.30f, 0.52f, 0.26f}, {0.22f, 0.42f, 0.20f}, 37},
        {0.85f, 0.06f, 2.0f, {0.34f, 0.58f, 0.22f}, {0.18f, 0.36f, 0.14f}, 53},
    };
    // A ridge's height depends only on the column.
    constexpr std::size_t kRidges = std::size(ridges);
    // Precomputed per column, because a ridge line depends only on u.
    std::vector<std::array<float, kRidges>> ridge_of_column(width);
    for (std::uint32_t x = 0; x < width; ++x) {
        const float u = static_cast<float>(x) / w;
        for (std::size_t i = 0; i < kRidges; ++i) {
            const Ridge& r = ridges[i];
            // Fbm * 2 - 0.4 spans -0.4..1.6, so the first ridge's line lies between v = 0.50 -
            // 0.16 = 0.34 and 0.50 + 0.04 = 0.54. The fixed second coordinate makes this
            // one-dimensional noise.
            ridge_of_column[x][i] =
                r.base - r.amp * (Fbm(u * r.freq, 0.5f, 4, 0, r.seed) * 2 - 0.4f);
        }
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        const float v = static_cast<float>(y) / h;
        for (std::uint32_t x = 0; x < width; ++x) {
            const float u = static_cast<float>(x) / w;
            // The nearest ridge the row is below hides the sky and every ridge behind it.
            std::size_t front = kRidges;
            // Counts down from the nearest ridge, kRidges - 1, to 0. The first ridge line the
            // pixel is below wins. front stays kRidges when the pixel is above every line.
            for (std::size_t i = kRidges; i-- > 0;) {
                if (v >= ridge_of_column[x][i]) {
                    front = i;
                    break;
                }
            }
            // dx is scaled by the aspect ratio so the sun and its glow are round in pixels rather
            // than stretched.
            const float dx = (u - sun_x) * w / h, dy = v - sun_y;
            const float d = std::sqrt(dx * dx + dy * dy);
            Rgb c;
            if (front == kRidges) {
                // Sky: zenith to a warm horizon, a glow around the sun, soft clouds.
                c = Mix(zenith, horizon, std::pow(Clamp01(v / 0.62f), 1.6f));
                c = Mix(c, sun_glow, 0.55f * std::exp(-d * 6.0f));
                const float cloud = Smooth(0.55f, 0.78f, Fbm(u * 5.0f, v * 14.0f, 5, 0, 7));
                // Clouds are full strength above v = 0.1 and gone below v = 0.55.
                c = Mix(c, Rgb{1.0f, 0.97f, 0.93f}, cloud * 0.7f * Smooth(0.55f, 0.1f, v));
                // The sun disc is solid inside d = 0.040 and fades out by 0.046, an anti-aliased
                // edge.
                c = Mix(c, Rgb{1.0f, 0.98f, 0.88f}, 1.0f - Smooth(0.040f, 0.046f, d));
            } else {
                // A hill, fading into the haze the farther it is.
                const Ridge& r = ridges[front];
                const float ridge = ridge_of_column[x][front];
                // depth is 0 on the ridge line and 1 at the bottom row. Ridge lines stay well
                // below v = 1, so the divisor never reaches zero.
                const float depth = Clamp01((v - ridge) / (1.0f - ridge));
                Rgb hill = Mix(r.top, r.bottom, depth);
                const float grain = Fbm(u * 60.0f, v * 30.0f, 3, 0, r.seed + 5);
                hill = Mix(hill, Rgb{hill.r * 0.8f, hill.g * 0.85f, hill.b * 0.8f}, grain);
                // Light from the sun side on the ridge tops.
                const float rim = std::exp(-(v - ridge) * h / 6.0f) * (0.3f + 0.4f * u);
                c = Mix(hill, sun_glow, rim * 0.5f);
            }
            canvas.Set(x, y, c);
        }
    }
    return canvas.Take();
}

// Square, with alpha. edge is the distance of the texel centre to the nearest side. Texels farther
// in than 10% of the size are left transparent, which makes the frame's opening.
Picture PaintPictureFrame(std::uint32_t size) {
    Canvas canvas(size, size, true);
    const float s = static_cast<float>(size), border = s * 0.1f;
    const Rgb dark{0.36f, 0.22f, 0.08f}, gold{0.86f, 0.66f, 0.30f}, light{1.0f, 0.90f, 0.62f};
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            const float edge = std::min(std::min(fx, s - fx), std::min(fy, s - fy));
            if (edge > border) {
                canvas.Set(x, y, {0, 0, 0}, 0.0f);
                continue;
            }
            // Across the moulding: an outer bevel, a rounded bead, an inner bevel.
            const float t = edge / border;
            // t runs from 0 at the outer edge to 1 at the inner edge. A half sine gives the
            // overall bulge, and a sine of three times that frequency adds the bevels and bead.
            const float profile = std::sin(t * kPi) * 0.6f + std::sin(t * 3 * kPi) * 0.25f;
            // Light from the top left: sides facing it are brighter.
            const bool lit = (fx < s - fy) ? (fx < fy ? true : fy < fx) : false;
            const float shade = Clamp01(0.45f + profile * (lit ? 0.6f : 0.3f));
            Rgb c =
                shade < 0.5f ? Mix(dark, gold, shade * 2) : Mix(gold, light, (shade - 0.5f) * 2);
            const float grain = Fbm(fx * 0.05f + fy * 0.05f, (fx - fy) * 0.01f, 3, 0, 3);
            c = Mix(c, Rgb{c.r * 0.8f, c.g * 0.78f, c.b * 0.7f}, grain * 0.5f);
            // Darkens the innermost 15% of the moulding, by up to 40% at the opening.
            const float inner_shadow = Smooth(0.85f, 1.0f, t) * 0.4f;
            c = Mix(c, dark, inner_shadow);
            canvas.Set(x, y, c, 1.0f);
        }
    }
    return canvas.Take();
}

// Has alpha. v grows downwards, so heat builds towards the bottom rows. The noise covers four
// cells across u with period 4, and the sine has three whole periods, so the left and right edges
// meet; the vertical direction does not tile.
Picture PaintFirePattern(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
    Canvas canvas(width, height, true);
    for (std::uint32_t y = 0; y < height; ++y) {
        const float v = static_cast<float>(y) / static_cast<float>(height);
        for (std::uint32_t x = 0; x < width; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(width);
            // Tongues of flame rising from the bottom; tiles left to right.
            const float n = Fbm(u * 4.0f, v * 3.0f, 5, 4, seed);
            const float tongues = 0.5f + 0.5f * std::sin(u * 2 * kPi * 3 + n * 4.0f);
            const float heat =
                Clamp01((v * 1.25f - 0.15f) * (0.55f + 0.45f * tongues) + (n - 0.5f) * 0.6f);
            Rgb c =
                Mix(Rgb{0.3f, 0.02f, 0.0f}, Rgb{0.95f, 0.30f, 0.04f}, Smooth(0.1f, 0.45f, heat));
            c = Mix(c, Rgb{1.0f, 0.78f, 0.22f}, Smooth(0.45f, 0.75f, heat));
            c = Mix(c, Rgb{1.0f, 0.98f, 0.85f}, Smooth(0.75f, 1.0f, heat));
            // Transparent below heat 0.05 and opaque from 0.5 up.
            canvas.Set(x, y, c, Smooth(0.05f, 0.5f, heat));
        }
    }
    return canvas.Take();
}

Picture PaintGreyNoise(std::uint32_t size, std::uint32_t seed, bool fine) {
    Canvas canvas(size, size, false);
    const float s = static_cast<float>(size);
    // u and v span exactly period lattice cells across the picture, with period as the tiling
    // period, so the map tiles. fine uses 64 cells with 3 octaves, otherwise 8 cells with 6.
    const int period = fine ? 64 : 8;
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / s * static_cast<float>(period);
            const float v = static_cast<float>(y) / s * static_cast<float>(period);
            const float g = Fbm(u, v, fine ? 3 : 6, period, seed);
            // Contrast stretch around 0.5: g = 0.2 gives -0.04, clamped to 0, and g = 0.75 gives
            // 0.95.
            const float k = Clamp01((g - 0.5f) * 1.8f + 0.5f);
            canvas.Set(x, y, {k, k, k});
        }
    }
    return canvas.Take();
}

Picture PaintGlyphSheet(std::uint32_t slot, std::uint32_t slots) {
    // Glyphs are stacked vertically: glyph g fills rows g * slot to g * slot + slot - 1. Every
    // texel is white; the shape lives only in alpha.
    Canvas canvas(slot, slot * slots, true);
    // Each glyph is three to five strokes between the points of a 3 x 4 grid, chosen by a
    // fixed hash: angular, script-like shapes that read as code when they fall.
    struct Stroke {
        float ax, ay, bx, by;
    };
    const float s = static_cast<float>(slot);
    const float thick = s * 0.055f;
    for (std::uint32_t g = 0; g < slots; ++g) {
        Stroke strokes[6];
        // 3 to 5 strokes, so the six-entry array always has room.
        const int count = 3 + static_cast<int>(Hash(g, 1, 77) % 3);
        for (int k = 0; k < count; ++k) {
            const std::uint32_t h = Hash(g, static_cast<std::uint32_t>(k) + 2, 77);
            // Endpoints lie on 3 columns at 0.25, 0.5, 0.75 of the slot and 4 rows at 0.18, 0.39,
            // 0.60, 0.81. Different bits of one hash pick each coordinate.
            int ax = static_cast<int>(h % 3), ay = static_cast<int>((h >> 4) % 4);
            int bx = static_cast<int>((h >> 8) % 3), by = static_cast<int>((h >> 12) % 4);
            // Equal endpoints are pulled two rows apart: by = 3 becomes 1.
            if (ax == bx && ay == by)
                by = (by + 2) % 4;
            // Mostly straight strokes: snap one end to the other's row or column.
            if ((h >> 16) % 3 == 0)
                bx = ax;
            else if ((h >> 16) % 3 == 1)
                by = ay;
            auto px = [&](int i) { return s * (0.25f + 0.25f * static_cast<float>(i)); };
            auto py = [&](int i) { return s * (0.18f + 0.21f * static_cast<float>(i)); };
            strokes[k] = {px(ax), py(ay), px(bx), py(by)};
        }
        // A mirrored glyph samples x from the far side, flipping it left to right.
        const bool mirrored = (Hash(g, 9, 77) & 1) != 0;
        for (std::uint32_t y = 0; y < slot; ++y) {
            for (std::uint32_t x = 0; x < slot; ++x) {
                float fx = static_cast<float>(x) + 0.5f;
                const float fy = static_cast<float>(y) + 0.5f;
                if (mirrored)
                    fx = s - fx;
                float d = 1e9f;
                for (int k = 0; k < count; ++k)
                    d = std::min(d, SegmentDistance(fx, fy, strokes[k].ax, strokes[k].ay,
                                                    strokes[k].bx, strokes[k].by));
                // The core edge is anti-aliased over ±0.8 px around the stroke half-width, and the
                // glow decays exponentially outside it. Alpha takes the larger of the two.
                const float core = 1.0f - Smooth(thick - 0.8f, thick + 0.8f, d);
                const float glow = std::exp(-d / (thick * 1.5f)) * 0.35f;
                canvas.Set(x, g * slot + y, {1, 1, 1}, std::max(core, glow));
            }
        }
    }
    return canvas.Take();
}

// which == 1 paints the window reflection; any other value paints the rim and glint. u and v run
// over -1..1 across texel centres, with y pointing down.
Picture PaintHighlight(std::uint32_t size, int which) {
    Canvas canvas(size, size, true);
    const float s = static_cast<float>(size);
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / s * 2 - 1;
            const float v = (static_cast<float>(y) + 0.5f) / s * 2 - 1;
            const float r = std::sqrt(u * u + v * v);
            float a = 0;
            if (which == 1) {
                // A soft window reflection in the upper left, crescent-shaped.
                const float du = u + 0.32f, dv = v + 0.38f;
                // An elliptical blob centred up-left at (-0.32, -0.38). cut removes the part
                // within 0.34 of a point offset from that centre, fading in by 0.52, which leaves
                // a crescent.
                const float spot = std::exp(-(du * du * 5.0f + dv * dv * 9.0f) * 2.2f);
                const float cut =
                    Smooth(0.34f, 0.52f,
                           std::sqrt((du - 0.12f) * (du - 0.12f) + (dv - 0.16f) * (dv - 0.16f)));
                a = spot * cut * 0.9f +
                    std::exp(-((u + 0.35f) * (u + 0.35f) + (v + 0.4f) * (v + 0.4f)) * 90.0f);
            } else {
                // A faint rim of light along the lower right edge and a small glint.
                const float rim = Smooth(0.80f, 0.95f, r) * (1.0f - Smooth(0.95f, 1.0f, r));
                const float side = Clamp01((u + v) * 0.7f + 0.2f);
                a = rim * side * 0.7f +
                    std::exp(-((u - 0.45f) * (u - 0.45f) + (v - 0.5f) * (v - 0.5f)) * 250.0f) *
                        0.8f;
            }
            // Fades everything out at r = 0.98..1, so the corners outside the circle stay
            // transparent.
            a *= 1.0f - Smooth(0.98f, 1.0f, r);
            canvas.Set(x, y, {1, 1, 1}, a);
        }
    }
    return canvas.Take();
}

Picture PaintStand(std::uint32_t width, std::uint32_t height) {
    Canvas canvas(width, height, true);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const Rgb dark{0.16f, 0.09f, 0.05f}, wood{0.52f, 0.30f, 0.15f}, shine{0.85f, 0.62f, 0.40f};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / w * 2 - 1;
            const float v = (static_cast<float>(y) + 0.5f) / h;
            // A turned wooden base: a cup at the top, a waist and a wide foot.
            const float half =
                0.55f - 0.25f * std::sin(Clamp01(v) * kPi) + 0.38f * Smooth(0.6f, 1.0f, v);
            // Reversed edges make this 1 inside the outline and 0 outside, anti-aliased over
            // ±0.01.
            const float inside = Smooth(half + 0.01f, half - 0.01f, std::fabs(u));
            if (inside <= 0) {
                canvas.Set(x, y, {0, 0, 0}, 0.0f);
                continue;
            }
            // Rounded across: lit from the left.
            const float across = u / std::max(half, 0.01f);
            const float light =
                Clamp01(0.55f - across * 0.45f + std::sqrt(Clamp01(1 - across * across)) * 0.3f);
            Rgb c =
                light < 0.5f ? Mix(dark, wood, light * 2) : Mix(wood, shine, (light - 0.5f) * 2);
            const float grain = Fbm(u * 3.0f, v * 40.0f, 3, 0, 19);
            c = Mix(c, dark, grain * 0.25f);
            // Two dark turned grooves, at 62% and 90% of the height.
            const float rings = Smooth(0.02f, 0.0f, std::fabs(v - 0.62f)) +
                                Smooth(0.015f, 0.0f, std::fabs(v - 0.9f));
            c = Mix(c, dark, Clamp01(rings) * 0.5f);
            canvas.Set(x, y, c, inside);
        }
    }
    return canvas.Take();
}

Picture PaintArc(std::uint32_t width, std::uint32_t height, bool jagged) {
    // Two arcs, one in each half: a discharge flickers between the halves. The columns
    // before 0.195 and after 0.805 are the end caps; the middle repeats along the arc, so the
    // jagged line meets its own ends at the middle line there.
    Canvas canvas(width, height, true);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / w;
            // rows spans 0..2 down the picture; half selects the top or bottom arc, and v runs
            // from -1 to 1 within that half.
            const float rows = (static_cast<float>(y) + 0.5f) / h * 2;
            const int half = rows < 1 ? 0 : 1;
            const float v = (rows - static_cast<float>(half)) * 2 - 1;
            float centre = 0;
            if (jagged) {
                const float inner = Clamp01((u - 0.195f) / 0.61f);
                // The two halves sample different noise rows, so their arcs differ. The offset
                // reaches ±0.45 of half a band and is forced to zero outside u = 0.195..0.805 by
                // the sine.
                centre = (Fbm(u * 8.0f, 0.3f + 0.5f * static_cast<float>(half), 4, 0, 41) - 0.5f) *
                         0.9f * std::sin(inner * kPi);
            }
            const float d = std::fabs(v - centre);
            // The core is narrow, falling to 1/e at d = 0.05. The glow is cut to zero between d =
            // 0.6 and d = 1.
            const float core = std::exp(-d * d * 400.0f);
            const float glow = std::exp(-d * 5.0f) * 0.7f * Smooth(1.0f, 0.6f, d);
            // Alpha fades over the first and last 8% of the width.
            const float ends = Smooth(0.0f, 0.08f, u) * Smooth(1.0f, 0.92f, u);
            const Rgb c = Mix(Rgb{0.35f, 0.65f, 1.0f}, Rgb{1, 1, 1}, core);
            canvas.Set(x, y, c, Clamp01(core + glow) * ends);
        }
    }
    return canvas.Take();
}

Picture PaintClockFace(std::uint32_t size) {
    Canvas canvas(size, size, true);
    const float s = static_cast<float>(size);
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / s * 2 - 1;
            const float v = (static_cast<float>(y) + 0.5f) / s * 2 - 1;
            const float r = std::sqrt(u * u + v * v);
            // The face darkens from the centre outwards and keeps darkening past r = 1, where the
            // edge alpha hides it.
            Rgb c = Mix(Rgb{0.98f, 0.96f, 0.90f}, Rgb{0.86f, 0.82f, 0.74f}, r);
            // Brass ring.
            const float ring = Smooth(0.90f, 0.92f, r);
            // The brass blend runs from light at the upper left to dark at the lower right, and
            // covers everything from r = 0.92 outwards.
            c = Mix(c,
                    Mix(Rgb{0.95f, 0.78f, 0.38f}, Rgb{0.55f, 0.40f, 0.15f},
                        Clamp01((u + v) * 0.5f + 0.5f)),
                    ring);
            // Tick marks: 60 minutes, 12 heavier hours.
            const float angle = std::atan2(v, u);
            // atan2 gives -π..π, mapped to -30..30 minutes. to_tick converts the distance to the
            // nearest whole minute into pixels along the arc, using the radius r * s / 2. With s =
            // 256, r = 0.8 and a fraction of 0.1, that is 0.1 * 0.105 * 102.4 ≈ 1.07 px.
            const float minute = angle / (2 * kPi) * 60.0f;
            const float to_tick =
                std::fabs(minute - std::round(minute)) * (2 * kPi / 60.0f) * r * s * 0.5f;
            // Every fifth rounded minute is an hour tick: 12 of the 60.
            const bool hour = static_cast<int>(std::lround(minute + 60)) % 5 == 0;
            const float len = hour ? 0.14f : 0.06f, thick = hour ? 3.0f : 1.2f;
            // Hour ticks span r = 0.70..0.84, minute ticks 0.78..0.84.
            if (r > 0.84f - len && r < 0.84f)
                c = Mix(c, Rgb{0.12f, 0.10f, 0.08f},
                        1.0f - Smooth(thick - 0.8f, thick + 0.8f, to_tick));
            // Alpha is anti-aliased at the rim and zero in the corners beyond r = 1.
            canvas.Set(x, y, c, 1.0f - Smooth(0.99f, 1.0f, r));
        }
    }
    return canvas.Take();
}

Picture PaintClockHands(std::uint32_t width, std::uint32_t height) {
    Canvas canvas(width, height, false);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            // Blued steel: dark, with a bright edge along one side.
            const float edge = std::exp(-(u - 0.3f) * (u - 0.3f) * 60.0f);
            const Rgb c =
                Mix(Rgb{0.06f, 0.08f, 0.16f}, Rgb{0.45f, 0.55f, 0.85f}, edge * (0.7f + 0.3f * v));
            canvas.Set(x, y, c);
        }
    }
    return canvas.Take();
}

Picture PaintSplash(std::uint32_t size) {
    Canvas canvas(size, size, false);
    const float s = static_cast<float>(size);
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / s * 2 - 1;
            const float v = (static_cast<float>(y) + 0.5f) / s * 2 - 1;
            const float r = std::sqrt(u * u + v * v);
            Rgb c = Mix(Rgb{0.10f, 0.12f, 0.22f}, Rgb{0.02f, 0.02f, 0.05f}, Clamp01(r));
            // A ring of dawn light, and a "V" of two strokes inside it.
            const float ring = std::exp(-std::pow((r - 0.62f) * 28.0f, 2.0f));
            const float hue = 0.5f + 0.5f * std::cos(std::atan2(v, u) + 0.8f);
            c = Mix(c, Mix(Rgb{1.0f, 0.62f, 0.30f}, Rgb{0.50f, 0.70f, 1.0f}, hue), ring);
            // Both strokes run from (±0.28, -0.30) to (0, 0.32). With y pointing down they meet at
            // the bottom, forming the V.
            const float d = std::min(SegmentDistance(u, v, -0.28f, -0.30f, 0.0f, 0.32f),
                                     SegmentDistance(u, v, 0.28f, -0.30f, 0.0f, 0.32f));
            // Stroke half-width is about 0.05, anti-aliased between 0.045 and 0.055. Just outside
            // the stroke a faint exponential glow is added.
            const float stroke = 1.0f - Smooth(0.045f, 0.055f, d);
            c = Mix(c, Mix(Rgb{1.0f, 0.92f, 0.75f}, Rgb{1.0f, 0.70f, 0.40f}, Clamp01(v + 0.5f)),
                    stroke);
            c = Mix(c, Rgb{1.0f, 0.8f, 0.5f}, std::exp(-d * 14.0f) * 0.25f * (1 - stroke));
            canvas.Set(x, y, c);
        }
    }
    return canvas.Take();
}

namespace {

// Slopes of a height field as signed bytes, wrapping at the edges so the map tiles.
BumpMap SlopesOf(std::uint32_t size, const std::vector<float>& height, float scale) {
    // height must hold size * size values. Slopes are central differences that wrap at the edges.
    // x + size - 1 is x - 1 modulo size without unsigned underflow: x = 0 with size 256 reads
    // column 255. Each slope is clamped to ±1 and stored as -127..127, du first, then dv.
    BumpMap bump;
    bump.width = bump.height = size;
    bump.dudv.resize(std::size_t(size) * size * 2);
    auto at = [&](std::uint32_t x, std::uint32_t y) {
        return height[std::size_t(y % size) * size + (x % size)];
    };
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            const float du = (at(x + 1, y) - at(x + size - 1, y)) * scale;
            const float dv = (at(x, y + 1) - at(x, y + size - 1)) * scale;
            bump.dudv[(std::size_t(y) * size + x) * 2] =
                static_cast<std::int8_t>(std::lround(std::clamp(du, -1.0f, 1.0f) * 127));
            bump.dudv[(std::size_t(y) * size + x) * 2 + 1] =
                static_cast<std::int8_t>(std::lround(std::clamp(dv, -1.0f, 1.0f) * 127));
        }
    }
    return bump;
}

}  // namespace

BumpMap PaintNoiseBump(std::uint32_t size, std::uint32_t seed) {
    std::vector<float> height(std::size_t(size) * size);
    const float s = static_cast<float>(size);
    for (std::uint32_t y = 0; y < size; ++y)
        for (std::uint32_t x = 0; x < size; ++x)
            height[std::size_t(y) * size + x] =
                Fbm(static_cast<float>(x) / s * 8, static_cast<float>(y) / s * 8, 5, 8, seed);
    // The central difference spans 2/s of the map, so scaling by s keeps slope strength about the
    // same at any size. The noise has 8 cells and period 8, so the map tiles.
    return SlopesOf(size, height, s / 16.0f);
}

BumpMap PaintRippleBump(std::uint32_t size) {
    std::vector<float> height(std::size_t(size) * size);
    const float s = static_cast<float>(size);
    // Wave trains whose whole numbers of periods across the map keep it tiling.
    struct Wave {
        float kx, ky, amp;
    };
    const Wave waves[] = {
        {3, 1, 1.0f}, {-2, 3, 0.7f}, {5, -2, 0.45f}, {1, 7, 0.3f}, {-8, -3, 0.2f}};
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / s, v = static_cast<float>(y) / s;
            float hsum = 0;
            for (const Wave& w : waves)
                hsum += w.amp * std::sin(2 * kPi * (w.kx * u + w.ky * v) +
                                         2 * kPi * Fbm(u * 4, v * 4, 3, 4, 5) * 0.5f);
            height[std::size_t(y) * size + x] = hsum / 2.65f;
        }
    }
    return SlopesOf(size, height, s / 96.0f);
}

namespace {

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    // Copies v in host byte order; the DDS fields are little-endian, so the bytes match the file
    // layout on little-endian hosts.
    std::memcpy(&out[at], &v, 4);
}

std::vector<std::uint8_t> DdsHeader(std::uint32_t width, std::uint32_t height, std::uint32_t pitch,
                                    std::uint32_t pf_flags, std::uint32_t bits, std::uint32_t r,
                                    std::uint32_t g, std::uint32_t b, std::uint32_t a,
                                    std::size_t payload_bytes) {
    // Room for the pixels too: callers copy them in after the 128-byte header.
    std::vector<std::uint8_t> out(128 + payload_bytes, 0);
    std::memcpy(out.data(), "DDS ", 4);
    // The header is 124 bytes after the magic, with the header flags at offset 8 and height and
    // width at 12 and 16. The mip count of 1 goes at 28. The 32-byte pixel format starts at 76:
    // flags at 80, bit count at 88, then the R, G, B and A masks at 92 to 104. The caps field is
    // at 108.
    Put32(out, 4, 124);
    Put32(out, 8, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, format
    Put32(out, 12, height);
    Put32(out, 16, width);
    Put32(out, 20, pitch);
    Put32(out, 28, 1);
    Put32(out, 76, 32);
    Put32(out, 80, pf_flags);
    Put32(out, 88, bits);
    Put32(out, 92, r);
    Put32(out, 96, g);
    Put32(out, 100, b);
    Put32(out, 104, a);
    Put32(out, 108, 0x1000);  // texture
    return out;
}

}  // namespace

std::vector<std::uint8_t> EncodeDds(const Picture& picture) {
    constexpr std::uint32_t kAlphaPixels = 0x1, kRgb = 0x40;
    // Bytes B, G, R, A read as a little-endian 32-bit word give 0xAARRGGBB, hence the red mask
    // 0x00FF0000. Opaque pictures get no alpha flag and a zero alpha mask.
    auto out = DdsHeader(picture.width, picture.height, picture.width * 4,
                         kRgb | (picture.alpha ? kAlphaPixels : 0), 32, 0x00FF0000, 0x0000FF00,
                         0x000000FF, picture.alpha ? 0xFF000000 : 0, picture.bgra.size());
    // The copy is skipped for an empty picture, whose data() may be null.
    if (!picture.bgra.empty())
        std::memcpy(out.data() + 128, picture.bgra.data(), picture.bgra.size());
    return out;
}

std::vector<std::uint8_t> EncodeDds(const BumpMap& bump) {
    constexpr std::uint32_t kBumpDuDv = 0x80000;
    // Each 16-bit texel holds du in the low byte and dv in the high byte, matching the dudv order.
    // The pitch is two bytes per texel.
    auto out = DdsHeader(bump.width, bump.height, bump.width * 2, kBumpDuDv, 16, 0x00FF, 0xFF00, 0,
                         0, bump.dudv.size() * sizeof(bump.dudv[0]));
    if (!bump.dudv.empty()) {
        std::memcpy(out.data() + 128, bump.dudv.data(), bump.dudv.size() * sizeof(bump.dudv[0]));
    }
    return out;
}

}  // namespace vellumo::assets
