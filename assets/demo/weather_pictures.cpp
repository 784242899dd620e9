/*
 * Paints the weather demo's sprites and scenes from pure functions of (u, v): colour blending, a
 * fixed integer hash, and value noise built on that hash. PaintFrames is the single sampler. It
 * lays frames side by side and averages samples × samples points per texel, weighting colour by
 * alpha. It gives fully transparent texels a fringe colour. PaintSprite and PaintScene are
 * PaintFrames with one frame and fixed settings: antialiased with alpha, or one sample and opaque.
 * Because no state or clock is read, every call with the same sizes gives the same bytes.
 */
#include "assets/demo/weather_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

// [SECTION] Painting helpers
// [SECTION] Sprites
// [SECTION] Scenes

namespace vellumo::assets {

namespace {

// [SECTION] Painting helpers

// A colour with straight alpha, 0..1.
struct Paint {
    float r = 0, g = 0, b = 0, a = 0;
};

constexpr float kPi = std::numbers::pi_v<float>;

// Mixes all four channels, alpha included, with t clamped to 0..1.
Paint Blend(Paint a, Paint b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Replaces alpha, clamped to 0..1. Painters can sum terms past 1 and rely on this clamp.
Paint WithAlpha(Paint p, float a) {
    return {p.r, p.g, p.b, std::clamp(a, 0.0f, 1.0f)};
}

// `top` laid over `under`.
Paint Over(Paint top, Paint under) {
    // Straight-alpha "over": the resulting alpha is top.a + under.a·(1 − top.a). When both are
    // fully transparent, transparent black comes back instead of dividing by zero.
    const float a = top.a + under.a * (1 - top.a);
    if (a <= 0)
        return {};
    // Each channel is weighted by its own contribution to the alpha, then divided by the total, so
    // the result stays straight rather than premultiplied.
    const auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

// The same smoothstep as paint::Smooth. e0 > e1 gives a falling ramp, and e0 must differ from e1.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A fixed hash of an integer to 0..1: the pictures' only "randomness".
float Hash(std::uint32_t n) {
    // All arithmetic is unsigned, so overflow wraps the same way on every machine. Dropping the
    // top bit and dividing by 2^31 − 1 maps the result to 0..1 inclusive.
    n = (n << 13) ^ n;
    n = n * (n * n * 15731u + 789221u) + 1376312589u;
    return static_cast<float>(n & 0x7fffffffu) / 2147483647.0f;
}

// Smooth value noise over a lattice of unit cells.
float Noise(float x, float y) {
    // floor rather than truncation, so negative coordinates still land in the right cell.
    const float fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
    // Each lattice corner gets its own hash from its integer coordinates mixed with two different
    // multipliers.
    const auto at = [](std::int32_t i, std::int32_t j) {
        return Hash(static_cast<std::uint32_t>(i * 7919 + j * 104729 + 17));
    };
    // The fractional position is eased with Smooth so the noise has no creases at cell borders.
    // Corners are then blended across and then down, so the result stays within 0..1.
    const float tx = Smooth(0, 1, x - fx), ty = Smooth(0, 1, y - fy);
    const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
    const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

std::uint8_t Byte(float t) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(t, 0.0f, 1.0f) * 255.0f));
}

// Paints `frames` frames side by side, each frame_width × frame_height, `samples` × `samples`
// samples per texel. `paint(frame, u, v)` gives the colour at (u, v) in 0..1 of one frame.
// Transparent texels keep the colour of `fringe`, so that filtering does not darken edges.
template <typename Painter>
Picture PaintFrames(std::uint32_t frame_width, std::uint32_t frame_height, std::uint32_t frames,
                    int samples, Paint fringe, bool alpha, Painter paint) {
    // The frames share one row, so the picture is frames × frame_width wide. Frame f occupies
    // columns f·frame_width to (f+1)·frame_width − 1.
    Picture picture;
    picture.width = frame_width * frames;
    picture.height = frame_height;
    picture.alpha = alpha;
    picture.bgra.resize(std::size_t(picture.width) * picture.height * 4);
    const float n = static_cast<float>(samples);
    for (std::uint32_t f = 0; f < frames; ++f)
        for (std::uint32_t y = 0; y < frame_height; ++y)
            for (std::uint32_t x = 0; x < frame_width; ++x) {
                float r = 0, g = 0, b = 0, a = 0;
                for (int sy = 0; sy < samples; ++sy)
                    for (int sx = 0; sx < samples; ++sx) {
                        // Samples sit at the centres of an n × n grid inside the texel. For n = 3
                        // the offsets are 1/6, 1/2 and 5/6 of a texel.
                        const float u = (float(x) + (float(sx) + 0.5f) / n) / float(frame_width);
                        const float v = (float(y) + (float(sy) + 0.5f) / n) / float(frame_height);
                        const Paint p = paint(f, u, v);
                        // Colour is summed premultiplied by alpha, so transparent samples add
                        // nothing to the hue.
                        r += p.r * p.a;
                        g += p.g * p.a;
                        b += p.b * p.a;
                        a += p.a;
                    }
                // Colour is the alpha-weighted mean, and alpha is the mean alpha. Example: of 9
                // samples, 3 are opaque red and 6 are transparent; the texel becomes pure red with
                // alpha 1/3.
                const Paint c = a > 0 ? Paint{r / a, g / a, b / a, a / (n * n)}
                                      : Paint{fringe.r, fringe.g, fringe.b, 0};
                std::uint8_t* out =
                    &picture.bgra[(std::size_t(y) * picture.width + f * frame_width + x) * 4];
                out[0] = Byte(c.b);
                out[1] = Byte(c.g);
                out[2] = Byte(c.r);
                // Without alpha the colour is still the alpha-weighted mean, but the stored alpha
                // is 255.
                out[3] = alpha ? Byte(c.a) : 255;
            }
    return picture;
}

// One frame, 3 × 3 samples and kept alpha, for sprites drawn over other pictures.
template <typename Painter>
Picture PaintSprite(std::uint32_t width, std::uint32_t height, Paint fringe, Painter paint) {
    return PaintFrames(width, height, 1, 3, fringe, true,
                       [&](std::uint32_t, float u, float v) { return paint(u, v); });
}

template <typename Painter>
Picture PaintScene(std::uint32_t width, std::uint32_t height, Painter paint) {
    // One sample per texel and alpha forced to 1. Every texel is then opaque, so the empty fringe
    // is never used.
    return PaintFrames(width, height, 1, 1, {}, false,
                       [&](std::uint32_t, float u, float v) { return WithAlpha(paint(u, v), 1); });
}

// Distance from (u, v) to the segment a–b.
float Segment(float u, float v, float ax, float ay, float bx, float by) {
    // t is the projection of (u, v) onto the line, clamped to the segment's ends. a and b must
    // differ, or the division is by zero.
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(u - ax - t * dx, v - ay - t * dy);
}

}  // namespace

// [SECTION] Sprites

Picture PaintGlint(std::uint32_t size) {
    const Paint warm{1.0f, 0.95f, 0.8f, 1};
    return PaintSprite(size, size, warm, [&](float u, float v) {
        // x and y run from −1 to 1 across the sprite, with the centre at (0, 0).
        const float x = u * 2 - 1, y = v * 2 - 1;
        const float r = std::hypot(x, y);
        const float core = std::exp(-r * r * 40);
        const float halo = 0.45f * std::exp(-r * r * 6);
        // The four points: thin along the axes, fading to the rim.
        const float points = (std::exp(-std::fabs(x) * 40) + std::exp(-std::fabs(y) * 40)) *
                             (1 - Smooth(0.3f, 1.0f, r));
        // core, halo and points can sum past 1; WithAlpha clamps the total.
        return WithAlpha(warm, core + halo * (1 - Smooth(0.5f, 1.0f, r)) + points);
    });
}

Picture PaintLightShaft(std::uint32_t width, std::uint32_t height) {
    const Paint sun{1.0f, 0.93f, 0.7f, 1};
    return PaintSprite(width, height, sun, [&](float u, float v) {
        const float across = (u - 0.5f) * 2;
        // A Gaussian across the shaft, also forced to zero over the outer fifth on each side so
        // the sprite's side edges stay transparent.
        const float soft =
            std::exp(-across * across * 3.5f) * (1 - Smooth(0.8f, 1.0f, std::fabs(across)));
        // Light thins out on its way down and is gone before the ground.
        const float down = (1 - Smooth(0.0f, 0.95f, v)) * Smooth(0.0f, 0.08f, v);
        // Faint streaks along the shaft, as dust catches it.
        const float dust = 0.8f + 0.2f * std::sin(u * 37 + std::sin(v * 5) * 2);
        // Even at its brightest the shaft stays at 55 % opacity.
        return WithAlpha(sun, soft * down * dust * 0.55f);
    });
}

Picture PaintMistPatch(std::uint32_t width, std::uint32_t height) {
    const Paint mist{0.86f, 0.88f, 0.9f, 1};
    return PaintSprite(width, height, mist, [&](float u, float v) {
        const float x = u * 2 - 1, y = v * 2 - 1;
        const float fade = 1 - Smooth(0.35f, 1.0f, std::hypot(x, y));
        // The three weights sum to 1, so puffs stays within 0..1. The coarse layer sets the shape
        // and the finer two break up its edge.
        const float puffs = 0.55f * Noise(u * 4, v * 3) + 0.3f * Noise(u * 9 + 3, v * 7 + 1) +
                            0.15f * Noise(u * 17 + 7, v * 15 + 5);
        // Only the denser puffs show, and fade pulls the patch to nothing well inside the sprite's
        // rim.
        return WithAlpha(mist, Smooth(0.25f, 0.8f, puffs) * fade * 0.8f);
    });
}

Picture PaintLightningBolt(std::uint32_t width, std::uint32_t height) {
    // The main channel zigzags down through fixed points; one fork leaves it half-way.
    constexpr int kSteps = 9;
    // A walk from the top centre. Each step moves by up to ±0.14, and the x stays within 0.2..0.8.
    // The hash of the step index fixes the path, so the same zigzag comes out every time.
    std::array<float, kSteps + 1> xs{};
    xs[0] = 0.5f;
    for (int i = 1; i <= kSteps; ++i)
        xs[i] = std::clamp(xs[i - 1] + (Hash(static_cast<std::uint32_t>(i) * 31u) - 0.5f) * 0.28f,
                           0.2f, 0.8f);
    // v is scaled by height/width so both axes are measured in widths and distances stay round on
    // a tall sprite.
    const float aspect = static_cast<float>(height) / static_cast<float>(width);
    const Paint glow{0.65f, 0.75f, 1.0f, 1}, core{1, 1, 1, 1};
    return PaintSprite(width, height, glow, [&](float u, float v) {
        // Starts larger than any distance inside the sprite, so the first segment always replaces
        // it.
        float d = 10;
        for (int i = 0; i < kSteps; ++i) {
            const float v0 = static_cast<float>(i) / kSteps,
                        v1 = static_cast<float>(i + 1) / kSteps;
            d = std::min(d, Segment(u, v * aspect, xs[i], v0 * aspect, xs[i + 1], v1 * aspect));
        }
        // The fork leaves the channel at its fifth point (v = 4/9) and runs in two segments, to
        // offsets (+0.22, +0.16) and then (+0.3, +0.34).
        const float fork_x = xs[4], fork_v = 4.0f / kSteps;
        float fork = Segment(u, v * aspect, fork_x, fork_v * aspect, fork_x + 0.22f,
                             (fork_v + 0.16f) * aspect);
        fork = std::min(fork, Segment(u, v * aspect, fork_x + 0.22f, (fork_v + 0.16f) * aspect,
                                      fork_x + 0.3f, (fork_v + 0.34f) * aspect));
        // 1 at the top and 0.4 at the bottom, narrowing the channel and dimming the halo towards
        // the strike's end.
        const float taper = 1 - 0.6f * v;
        const float channel =
            std::exp(-d * d / (0.0004f * taper)) + 0.7f * std::exp(-fork * fork / 0.0002f);
        const float halo = 0.5f * std::exp(-std::min(d, fork) * 9) * taper;
        // Faded towards the sprite's rim, so a square quad shows no edge.
        const float rim =
            (1 - Smooth(0.35f, 0.5f, std::fabs(u - 0.5f))) * (1 - Smooth(0.9f, 1.0f, v));
        // A channel value past 1 is clamped by Blend to pure white and by WithAlpha to full
        // opacity.
        return WithAlpha(Blend(glow, core, channel), (channel + halo) * rim);
    });
}

Picture PaintGrassTuft(std::uint32_t width, std::uint32_t height) {
    struct Blade {
        float root, lean, tall, half;
    };
    constexpr Blade kBlades[] = {
        {0.5f, 0.03f, 0.98f, 0.07f},  {0.4f, -0.24f, 0.78f, 0.065f}, {0.6f, 0.27f, 0.82f, 0.065f},
        {0.3f, -0.36f, 0.58f, 0.06f}, {0.7f, 0.36f, 0.62f, 0.06f},   {0.46f, -0.1f, 0.9f, 0.065f},
        {0.55f, 0.14f, 0.7f, 0.06f},  {0.22f, -0.2f, 0.42f, 0.05f},  {0.78f, 0.2f, 0.45f, 0.05f}};
    const Paint dark{0.16f, 0.38f, 0.08f, 1}, light{0.62f, 0.86f, 0.28f, 1};
    return PaintSprite(width, height, dark, [&](float u, float v) {
        Paint c{};
        for (const Blade& b : kBlades) {
            // Example: the first blade (tall 0.98) at v = 0.51 gives t = 0.5. Its centre is then
            // 0.5 + 0.03·0.25 = 0.5075, and its half-width is 0.035 + 0.002 = 0.037.
            const float t = (1 - v) / b.tall;  // 0 at the root, 1 at the tip
            if (t < 0 || t > 1)
                continue;
            const float centre = b.root + b.lean * t * t;  // curving outwards
            // Tapers linearly to 0.002 at the tip, so each tip keeps a hairline of width.
            const float half = b.half * (1 - t) + 0.002f;
            const float d = std::fabs(u - centre);
            if (d < half)
                c = Over(WithAlpha(Blend(dark, light, t * 0.8f + 0.2f * (1 - d / half)), 1), c);
        }
        return c;
    });
}

Picture PaintDaisy(std::uint32_t width, std::uint32_t height) {
    const float aspect = static_cast<float>(height) / static_cast<float>(width);
    const Paint stem{0.2f, 0.5f, 0.15f, 1}, petal{0.98f, 0.97f, 0.94f, 1},
        heart{0.98f, 0.75f, 0.1f, 1};
    return PaintSprite(width, height, stem, [&](float u, float v) {
        // Measured in widths, so the head at (0.5, 0.28) stays round whatever the sprite's height.
        const float y = v * aspect;  // in widths
        const float head_x = 0.5f, head_y = 0.28f;
        const float dx = u - head_x, dy = y - head_y;
        const float r = std::hypot(dx, dy);
        Paint c{};
        // The stem bows a little; two leaves on it.
        const float stem_x = 0.5f + 0.04f * std::sin((aspect - y) * 2.2f);
        // The stem is drawn only below the head's centre.
        if (y > head_y && std::fabs(u - stem_x) < 0.025f)
            c = stem;
        for (const float side : {-1.0f, 1.0f}) {
            // The left leaf sits at 0.7 and the right at 0.58 of the sprite's height. Each is an
            // ellipse tilted by the side-dependent shear term, inside where e < 1.
            const float ly = aspect * (side < 0 ? 0.7f : 0.58f);
            const float lx = stem_x + side * 0.12f;
            const float e = ((u - lx) / 0.13f) * ((u - lx) / 0.13f) +
                            ((y - ly + side * (u - lx) * 0.5f) / 0.045f) *
                                ((y - ly + side * (u - lx) * 0.5f) / 0.045f);
            if (e < 1)
                c = WithAlpha(Blend(stem, {0.35f, 0.65f, 0.25f, 1}, 1 - e), 1);
        }
        // Petals around a golden heart.
        const float angle = std::atan2(dy, dx);
        // cos(angle·14) gives 14 lobes, so the petal edge swings between 0.14 and 0.26 from the
        // head's centre.
        const float petal_reach = 0.2f + 0.06f * std::cos(angle * 14);
        if (r < petal_reach)
            c = WithAlpha(Blend(petal, {0.85f, 0.85f, 0.9f, 1}, r / petal_reach * 0.6f), 1);
        // Later tests overwrite earlier ones: stem, then leaves, then petals, then the heart,
        // which ends on top.
        if (r < 0.07f)
            c = WithAlpha(Blend(heart, {0.8f, 0.5f, 0.05f, 1}, r / 0.07f), 1);
        return c;
    });
}

Picture PaintLeafStrip(std::uint32_t frame_width, std::uint32_t frame_height,
                       std::uint32_t frames) {
    const Paint red{0.85f, 0.3f, 0.08f, 1}, gold{0.95f, 0.65f, 0.12f, 1},
        vein{0.5f, 0.2f, 0.05f, 1};
    return PaintFrames(
        frame_width, frame_height, frames, 3, gold, true, [&](std::uint32_t f, float u, float v) {
            // The leaf turns about its long axis: its width follows the cosine,
            // its back (darker) showing for half the turn.
            const float turn = 2 * kPi * static_cast<float>(f) / static_cast<float>(frames);
            // Example: with 8 frames, frame 2 has turn π/2 and cos 0. The 0.12 floor keeps the
            // leaf a sliver instead of dividing by zero.
            const float squeeze = std::max(std::fabs(std::cos(turn)), 0.12f);
            // Dividing by squeeze stretches x, so the fixed outline below covers a narrower strip
            // of the frame as the leaf turns edge-on.
            const float x = (u - 0.5f) * 2 / squeeze, y = (v - 0.5f) * 2;
            // A pointed oval, a little lobed.
            const float half =
                std::pow(std::max(1 - y * y, 0.0f), 0.6f) * (0.7f + 0.08f * std::sin(y * 9));
            // The stalk below the blade.
            if (y > 0.8f && std::fabs(x * squeeze) < 0.05f)
                return WithAlpha(vein, 1);
            if (std::fabs(x) > half || y < -0.95f || y > 0.85f)
                return Paint{};
            Paint c = Blend(gold, red, 0.5f + 0.5f * std::sin(x * 2 + y * 3));
            // A midrib along |x| < 0.05 and side veins along |x| = (y + 0.2)·0.5.
            if (std::fabs(x) < 0.05f || std::fabs(std::fabs(x) - (y + 0.2f) * 0.5f) < 0.04f)
                c = Blend(c, vein, 0.6f);
            // cos(turn) < 0 for the frames between a quarter and three quarters of the turn. Those
            // show the leaf's back, darkened.
            if (std::cos(turn) < 0)
                c = Blend(c, {0.4f, 0.2f, 0.08f, 1}, 0.35f);
            return WithAlpha(c, 1);
        });
}

Picture PaintRainStreak(std::uint32_t width, std::uint32_t height) {
    const Paint drop{0.8f, 0.87f, 1.0f, 1};
    return PaintSprite(width, height, drop, [&](float u, float v) {
        const float across = std::fabs(u - 0.5f) * 2;
        // Transparent at the top and densest at the bottom, so each streak trails upwards. It
        // peaks at 80 % opacity on its centre line.
        return WithAlpha(drop, (1 - Smooth(0.2f, 1.0f, across)) * Smooth(0.0f, 0.9f, v) * 0.8f);
    });
}

// [SECTION] Scenes

Picture PaintForestClearing(std::uint32_t width, std::uint32_t height) {
    // The ground's waviness is scaled by width/height so its bumps keep their size across the
    // picture's width.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    return PaintScene(width, height, [&](float u, float v) {
        // A warm gap in the canopy, upper left, darkening to deep green all round.
        const float gap = std::exp(-((u - 0.35f) * (u - 0.35f) * 6 + (v - 0.1f) * (v - 0.1f) * 5));
        Paint c = Blend({0.05f, 0.12f, 0.06f, 1}, {0.95f, 0.85f, 0.55f, 1}, gap);
        // Leaves of the far canopy.
        const float leaves = Noise(u * 30, v * 22) * (1 - Smooth(0.2f, 0.55f, v));
        c = Blend(c, {0.1f, 0.28f, 0.08f, 1}, leaves * 0.7f * (1 - gap));
        // Far trunks, pale with distance, then near ones, dark.
        for (int layer = 0; layer < 2; ++layer) {
            const int count = layer == 0 ? 11 : 6;
            for (int i = 0; i < count; ++i) {
                const auto n = static_cast<std::uint32_t>(layer * 100 + i);
                // Each trunk stays in its own slot of width 1/count, jittered between 0.2 and 0.8
                // of it, so trunks in one layer never cross. Layer 0 has 11 slots and layer 1 has
                // 6.
                const float x =
                    (static_cast<float>(i) + 0.2f + 0.6f * Hash(n)) / static_cast<float>(count);
                // The hash gives a width factor of 0.7..1.3. Trunks also widen by up to 40 %
                // towards the bottom.
                const float half = (layer == 0 ? 0.008f : 0.022f) * (0.7f + 0.6f * Hash(n + 50)) *
                                   (1 + 0.4f * Smooth(0.6f, 1.0f, v));
                const float d = std::fabs(u - x - 0.004f * std::sin(v * 7 + static_cast<float>(i)));
                if (d < half) {
                    const float lit = 0.7f + 0.3f * (1 - d / half);
                    const Paint bark =
                        layer == 0 ? Paint{0.3f, 0.32f, 0.25f, 1} : Paint{0.16f, 0.11f, 0.07f, 1};
                    // Near trunks are blended fully and after the far ones, so they cover them.
                    // Far trunks keep 30 % of what lies behind.
                    c = Blend(c, {bark.r * lit, bark.g * lit, bark.b * lit, 1},
                              layer == 0 ? 0.7f : 1.0f);
                }
            }
        }
        // The forest floor: moss and fallen leaves, lighter in the clearing.
        const float ground = 0.78f + 0.02f * std::sin(u * 7 * aspect);
        // The ground line wavers ±0.02 about v = 0.78, and the floor blends in over 0.02 below it.
        if (v > ground) {
            const float speckle = Noise(u * 80, v * 60);
            Paint floor = Blend({0.18f, 0.25f, 0.08f, 1}, {0.45f, 0.3f, 0.1f, 1}, speckle);
            floor = Blend(floor, {0.55f, 0.5f, 0.25f, 1},
                          0.4f * std::exp(-(u - 0.4f) * (u - 0.4f) * 8));
            c = Blend(c, floor, Smooth(ground, ground + 0.02f, v));
        }
        return c;
    });
}

Picture PaintStormMoor(std::uint32_t width, std::uint32_t height) {
    return PaintScene(width, height, [&](float u, float v) {
        // Heavy clouds, rolling; a lighter band near the horizon.
        const float clouds = 0.6f * Noise(u * 6, v * 4) + 0.3f * Noise(u * 14 + 2, v * 9) +
                             0.1f * Noise(u * 31, v * 23);
        Paint c =
            Blend({0.07f, 0.08f, 0.12f, 1}, {0.3f, 0.32f, 0.38f, 1}, clouds * (0.6f + 0.6f * v));
        // A narrow light band peaking at v = 0.6, just above the horizon.
        c = Blend(c, {0.45f, 0.45f, 0.5f, 1}, 0.35f * std::exp(-(v - 0.6f) * (v - 0.6f) * 90));
        // The moor: rolling dark land, heather-coloured.
        const float horizon = 0.62f + 0.03f * std::sin(u * 5 + 1) + 0.015f * std::sin(u * 17);
        if (v > horizon) {
            const float t = Smooth(horizon, 1.0f, v);
            Paint land = Blend({0.12f, 0.12f, 0.13f, 1}, {0.2f, 0.14f, 0.16f, 1}, t);
            land = Blend(land, {0.1f, 0.16f, 0.08f, 1}, Noise(u * 40, v * 30) * 0.6f);
            c = Blend(c, land, Smooth(horizon, horizon + 0.004f, v));
        }
        // A lone wind-bent tree on the horizon.
        const float tree_x = 0.72f, tree_foot = 0.62f + 0.03f * std::sin(tree_x * 5 + 1) +
                                                0.015f * std::sin(tree_x * 17);
        const float rise = tree_foot - v;
        if (rise > 0 && rise < 0.14f) {
            // The trunk leans left as it rises. At the top (rise 0.14) it sits at 0.72 −
            // 2.5·0.0196 = 0.671.
            const float bend = tree_x - rise * rise * 2.5f;
            if (std::fabs(u - bend) < 0.004f + 0.004f * (1 - rise / 0.14f))
                c = {0.04f, 0.04f, 0.05f, 1};
        }
        // An ellipse centred at u = 0.66, 0.14 above the foot, near the trunk's bent top. Noise
        // roughens its edge.
        const float crown = std::hypot((u - tree_x + 0.06f) * 1.6f, (v - tree_foot + 0.14f) * 3);
        if (crown < 0.1f + 0.02f * Noise(u * 90, v * 90))
            c = Blend(c, {0.04f, 0.05f, 0.05f, 1}, 0.95f);
        return c;
    });
}

}  // namespace vellumo::assets
