/*
 * Paints the demo's creature sprites and the aquarium backdrop into BGRA pictures. Each creature
 * is a function from a frame phase and a point (u, v) in 0..1 of one frame to a straight-alpha
 * colour. The function layers shapes back to front with Over. PaintFrames samples it 4 × 4 times
 * per pixel and lays the frames side by side in one strip. PaintAquarium paints its opaque scene
 * directly, one sample per pixel.
 */
#include "assets/demo/creature_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace vellumo::assets {

namespace {

// A colour with straight alpha, 0..1.
struct Paint {
    float r = 0, g = 0, b = 0, a = 0;
};

constexpr Paint kNone{};

Paint Over(Paint top, Paint under) {
    // Straight-alpha "over": the result alpha adds what the top leaves uncovered, and each colour
    // is weighted by its share of that alpha, then divided by it. Half-transparent red {1,0,0,0.5}
    // over opaque blue gives a = 0.5 + 1·0.5 = 1, r = 0.5, b = 0.5. When both layers are fully
    // transparent it returns early, so mix never divides by zero.
    const float a = top.a + under.a * (1 - top.a);
    if (a <= 0)
        return kNone;
    const auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

Paint Shade(Paint p, float k) {
    return {p.r * k, p.g * k, p.b * k, p.a};
}

Paint Blend(Paint a, Paint b, float t) {
    // Clamping lets callers pass factors outside 0..1 without overshooting either colour.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

float Smooth(float e0, float e1, float x) {
    // Smoothstep: 0 at or below e0, 1 at or above e1, eased between; Smooth(0.1, 0.9, 0.5) gives t
    // = 0.5 and a result of 0.5.
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Inside the ellipse centred at (cx, cy) with radii (rx, ry): the squared normalised radius.
float Ellipse(float u, float v, float cx, float cy, float rx, float ry) {
    // Below 1 inside, 1 on the rim; a point half a radius right of the centre gives 0.25.
    const float dx = (u - cx) / rx, dy = (v - cy) / ry;
    return dx * dx + dy * dy;
}

struct Point {
    float u, v;
};

// Whether (u, v) lies inside a convex or concave polygon (even-odd rule).
template <std::size_t N>
bool InPolygon(float u, float v, const Point (&p)[N]) {
    bool inside = false;
    // j starts at the last vertex, so the closing edge from N-1 back to 0 is tested too.
    for (std::size_t i = 0, j = N - 1; i < N; j = i++) {
        // Toggles for each edge that straddles the horizontal line through v and crosses it right
        // of u. The straddle test guarantees the edge's two v values differ, so the division is
        // defined.
        if ((p[i].v > v) != (p[j].v > v) &&
            u < (p[j].u - p[i].u) * (v - p[i].v) / (p[j].v - p[i].v) + p[i].u)
            inside = !inside;
    }
    return inside;
}

// Paints a strip of `frames` frames, each frame_width × frame_height, with 4 × 4 samples per
// pixel. `paint(frame, u, v)` gives the colour at (u, v) in 0..1 of one frame. Transparent
// texels take the colour `fringe`, so that filtering at the edges does not darken them.
template <typename Painter>
Picture PaintFrames(std::uint32_t frame_width, std::uint32_t frame_height, std::uint32_t frames,
                    Paint fringe, Painter paint) {
    Picture picture;
    picture.width = frame_width * frames;
    picture.height = frame_height;
    picture.alpha = true;
    picture.bgra.resize(std::size_t(picture.width) * picture.height * 4);
    constexpr int kSamples = 4;
    for (std::uint32_t f = 0; f < frames; ++f)
        for (std::uint32_t y = 0; y < frame_height; ++y)
            for (std::uint32_t x = 0; x < frame_width; ++x) {
                float r = 0, g = 0, b = 0, a = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        // Sample offsets are 0.125, 0.375, 0.625 and 0.875 of a pixel. u and v are
                        // relative to one frame, so the painter sees 0..1 whatever the frame
                        // index.
                        const float u = (float(x) + (float(sx) + 0.5f) / kSamples) / frame_width;
                        const float v = (float(y) + (float(sy) + 0.5f) / kSamples) / frame_height;
                        const Paint p = paint(f, u, v);
                        // Colours are summed weighted by alpha and divided by the alpha sum below,
                        // so transparent samples do not pull the colour towards black.
                        r += p.r * p.a;
                        g += p.g * p.a;
                        b += p.b * p.a;
                        a += p.a;
                    }
                // Alpha is the mean over 16 samples: 4 opaque red samples out of 16 give red at
                // alpha 0.25, stored as byte 64. With no coverage at all, the fringe colour is
                // stored at zero alpha.
                const Paint c = a > 0 ? Paint{r / a, g / a, b / a, a / (kSamples * kSamples)}
                                      : Paint{fringe.r, fringe.g, fringe.b, 0};
                auto byte = [](float t) {
                    return std::uint8_t(std::lround(std::clamp(t, 0.0f, 1.0f) * 255.0f));
                };
                std::uint8_t* out =
                    &picture.bgra[(std::size_t(y) * picture.width + f * frame_width + x) * 4];
                out[0] = byte(c.b);
                out[1] = byte(c.g);
                out[2] = byte(c.r);
                out[3] = byte(c.a);
            }
    return picture;
}

// [SECTION] Fish

struct Species {
    Paint body, belly, fin, tail, band, outline;
    bool bands;  // white bands edged in black (clownfish)
};

// Any kind but Clownfish gets the blue tang palette.
Species SpeciesOf(FishKind kind) {
    if (kind == FishKind::Clownfish)
        return {{1.0f, 0.45f, 0.08f, 1},
                {1.0f, 0.62f, 0.25f, 1},
                {1.0f, 0.5f, 0.1f, 0.9f},
                {1.0f, 0.48f, 0.1f, 0.95f},
                {0.98f, 0.98f, 0.96f, 1},
                {0.08f, 0.04f, 0.02f, 1},
                true};
    return {{0.12f, 0.32f, 0.88f, 1},
            {0.35f, 0.55f, 0.95f, 1},
            {0.1f, 0.22f, 0.7f, 0.9f},
            {1.0f, 0.85f, 0.12f, 0.95f},
            {0.04f, 0.06f, 0.2f, 1},
            {0.03f, 0.05f, 0.18f, 1},
            false};
}

Paint Fish(const Species& s, float phase, float u, float v) {
    const float wag = std::sin(phase);
    Paint out = kNone;

    // Tail: a forked fan left of the body, bending with the wag.
    if (u > 0.03f && u < 0.3f) {
        // t runs from 0 where the tail meets the body (u = 0.3) to 1 at its tip (u = 0.03). The
        // midline bends with t squared, so with wag 1 the tip's centre sits at v = 0.62.
        const float t = (0.3f - u) / 0.27f;  // 0 at the root, 1 at the tip
        const float centre = 0.5f + wag * 0.12f * t * t;
        const float half = 0.05f + 0.3f * t;
        const float d = std::fabs(v - centre);
        // The fork notch exists only where t is above 0.55, and its half-width is 0.17 at the tip.
        const bool fork = d < 0.17f * t * t * t && t > 0.55f;
        if (d < half && !fork) {
            const float ray = 0.85f + 0.15f * std::sin(v * 60.0f);
            // The tail is assigned rather than composited, since nothing lies below it; it grows
            // up to 25% darker towards the tip.
            out = Shade(s.tail, ray * (1.0f - 0.25f * t));
        }
    }

    // Fins: dorsal above, anal below, pectoral on the side (drawn over the body later).
    const Point dorsal[] = {
        {0.36f, 0.3f}, {0.5f, 0.05f + 0.02f * wag}, {0.66f, 0.1f}, {0.74f, 0.3f}};
    const Point anal[] = {{0.42f, 0.7f}, {0.52f, 0.9f}, {0.62f, 0.86f}, {0.66f, 0.7f}};
    if (InPolygon(u, v, dorsal) || InPolygon(u, v, anal))
        out = Over(Shade(s.fin, 0.85f + 0.15f * std::sin(u * 80.0f)), out);

    // Body: an egg, blunt at the head.
    const float cx = 0.56f, cy = 0.5f;
    const float dx = (u - cx) / 0.34f;
    // The vertical radius depends on the point's own u. It is about 0.40 at the tail end (u =
    // 0.22, dx = -1) and 0.26 at the nose (u = 0.90, dx = 1).
    const float ry = 0.33f * (1.0f - 0.22f * dx);
    const float body = Ellipse(u, v, cx, cy, 0.34f, ry);
    if (body < 1.0f) {
        const float dy = (v - cy) / ry;
        Paint c = Blend(s.body, s.belly, Smooth(0.1f, 0.9f, dy));
        if (s.bands) {
            for (const float band : {0.42f, 0.69f}) {
                // Each band narrows to 70% of its width at the top and bottom edges and curves by
                // 0.02·dy². It is white in the core with a 0.014 outline strip each side. The
                // second band is tested after the first and can overwrite it.
                const float half = 0.045f * (1.0f - 0.3f * std::fabs(dy));
                const float d = std::fabs(u - band - 0.02f * dy * dy);
                if (d < half)
                    c = s.band;
                else if (d < half + 0.014f)
                    c = s.outline;
            }
        } else {
            // The tang's dark palette mark: a band from behind the eye towards the tail.
            const float upper = -0.62f + 0.5f * Smooth(0.3f, 0.75f, u);
            const float lower = 0.05f - 0.45f * Smooth(0.45f, 0.78f, u);
            if (u > 0.3f && u < 0.78f && dy > upper && dy < lower)
                c = s.band;
        }
        // Round shading, a sheen along the back and a dark rim.
        c = Shade(c, 0.72f + 0.28f * (1.0f - dy * dy));
        // The sheen is a Gaussian across dy centred at -0.45, on the upper back. The round shading
        // above runs from 0.72 at the rim to 1 on the midline.
        const float sheen = std::exp(-std::pow((dy + 0.45f) * 4.0f, 2.0f));
        c = Blend(c, {1, 1, 1, 1}, 0.35f * sheen);
        // Only the outer ring, with squared radius 0.86 to 1, fades towards the outline colour.
        if (body > 0.86f)
            c = Blend(c, s.outline, Smooth(0.86f, 1.0f, body));
        // The body is made opaque, so it hides the tail and fins drawn before it.
        c.a = 1;
        out = Over(c, out);
    }
    // Pectoral fin, fanning with the wag.
    const Point pectoral[] = {
        {0.62f, 0.55f}, {0.5f, 0.62f + 0.04f * wag}, {0.52f, 0.7f}, {0.64f, 0.62f}};
    if (InPolygon(u, v, pectoral))
        out = Over(Shade(s.fin, 1.1f), out);

    // Eye with a glint; a small mouth.
    const float eye = Ellipse(u, v, 0.8f, 0.44f, 0.055f, 0.09f);
    if (eye < 1.0f) {
        Paint c{0.97f, 0.97f, 0.9f, 1};
        if (Ellipse(u, v, 0.81f, 0.44f, 0.032f, 0.055f) < 1.0f)
            c = {0.02f, 0.02f, 0.03f, 1};
        if (Ellipse(u, v, 0.82f, 0.41f, 0.01f, 0.018f) < 1.0f)
            c = {1, 1, 1, 1};
        out = Over(c, out);
    }
    if (std::fabs(v - 0.58f - (u - 0.86f) * 0.4f) < 0.012f && u > 0.84f && u < 0.89f)
        out = Over(s.outline, out);
    return out;
}

// [SECTION] Bird

Paint Bird(float beat, float u, float v) {
    const Paint white{0.95f, 0.95f, 0.97f, 1}, grey{0.62f, 0.65f, 0.72f, 1},
        dark{0.1f, 0.1f, 0.12f, 1}, beak{1.0f, 0.72f, 0.15f, 1};
    Paint out = kNone;

    // One wing: from the shoulder to a tip that rises and falls with the beat; black tip.
    const auto wing = [&](float lift, float shade) {
        // The first two points stay at the shoulder while the other two rise with lift; a negative
        // lift swings the tip below the shoulder.
        const Point w[] = {{0.4f, 0.56f},
                           {0.6f, 0.54f},
                           {0.5f, 0.54f - 0.3f * lift},
                           {0.18f, 0.5f - 0.44f * lift}};
        if (!InPolygon(u, v, w))
            return;
        // along is 0 at u = 0.52 and 1 at u = 0.18. The grey turns dark between along 0.62 and
        // 0.72, which is about u 0.31 to 0.28.
        const float along = std::clamp((0.52f - u) / 0.34f, 0.0f, 1.0f);
        Paint c = Blend(grey, dark, Smooth(0.62f, 0.72f, along));
        out = Over(Shade(c, shade), out);
    };
    // Drawn first, with 85% of the lift and 70% brightness, so every later layer covers it.
    wing(beat * 0.85f, 0.7f);  // the far wing, behind the body

    const Point tail[] = {{0.3f, 0.52f}, {0.1f, 0.47f}, {0.12f, 0.6f}, {0.3f, 0.6f}};
    if (InPolygon(u, v, tail))
        out = Over(grey, out);
    const float body = Ellipse(u, v, 0.48f, 0.56f, 0.25f, 0.09f);
    if (body < 1.0f) {
        const float dy = (v - 0.56f) / 0.09f;
        out = Over(Shade(Blend(white, grey, Smooth(0.2f, 1.0f, dy)), 0.85f + 0.15f * (1 - dy * dy)),
                   out);
    }
    if (Ellipse(u, v, 0.74f, 0.5f, 0.075f, 0.1f) < 1.0f)
        out = Over(white, out);
    const Point bill[] = {{0.8f, 0.48f}, {0.93f, 0.52f}, {0.8f, 0.55f}};
    if (InPolygon(u, v, bill))
        out = Over(beak, out);
    if (Ellipse(u, v, 0.77f, 0.48f, 0.014f, 0.02f) < 1.0f)
        out = Over(dark, out);
    wing(beat, 1.0f);  // the near wing
    return out;
}

// [SECTION] Ghost

Paint Ghost(float phase, float u, float v) {
    // Signed distance-like value of the sheet: negative inside.
    const float head = std::sqrt(Ellipse(u, v, 0.5f, 0.34f, 0.3f, 0.28f)) - 1.0f;
    const float widen = 0.3f + 0.06f * Smooth(0.34f, 0.9f, v);
    // Sway sets in only below v = 0.4 and is full from 0.9, so the head stays still.
    const float sway = 0.03f * std::sin(phase + v * 5.0f) * Smooth(0.4f, 0.9f, v);
    const float side = (std::fabs(u - 0.5f - sway) - widen) / 0.3f;
    // The hem waves around v = 0.86, three waves across the width, and moves with the phase.
    const float hem =
        0.86f + 0.05f * std::sin((u - sway) * 6.0f * std::numbers::pi_v<float> + phase);
    const float below = (v - hem) / 0.3f;
    // Above v = 0.34 the skirt counts as outside. Below it, taking the larger of the side and hem
    // values makes the skirt the intersection of both limits, and the min with head joins it to
    // the head.
    const float skirt = v < 0.34f ? 1.0f : std::max(side, below);
    const float d = std::min(head, skirt);

    Paint out = kNone;
    if (d < 0.0f) {
        // depth reaches 1 a quarter unit inside. Alpha goes from 0.55 at the edge to 0.9 deep
        // inside, so the sheet stays translucent.
        const float depth = std::clamp(-d * 4.0f, 0.0f, 1.0f);
        Paint c{0.86f + 0.1f * depth, 0.92f + 0.06f * depth, 1.0f, 0.55f + 0.35f * depth};
        // Folds down the sheet.
        c = Shade(c, 0.92f + 0.08f * std::sin((u - sway) * 30.0f) * Smooth(0.45f, 0.9f, v));
        out = c;
    } else if (d < 0.12f) {
        out = {0.7f, 0.85f, 1.0f, 0.35f * (1.0f - d / 0.12f)};  // a cold glow about it
    }
    const Paint hole{0.04f, 0.05f, 0.14f, 1};
    for (const float ex : {0.4f, 0.6f})
        if (Ellipse(u, v, ex, 0.32f, 0.055f, 0.085f) < 1.0f)
            out = Over(hole, out);
    if (Ellipse(u, v, 0.5f, 0.47f, 0.05f, 0.065f + 0.01f * std::sin(phase)) < 1.0f)
        out = Over(hole, out);
    return out;
}

// One full turn over the strip: with 4 frames the phases are 0, π/2, π and 3π/2. A frame after the
// last would repeat the first, so the strip loops.
float Phase(std::uint32_t frame, std::uint32_t frames) {
    return 2.0f * std::numbers::pi_v<float> * float(frame) / float(frames);
}

}  // namespace

Picture PaintFishStrip(FishKind kind, std::uint32_t frame_width, std::uint32_t frame_height,
                       std::uint32_t frames) {
    const Species species = SpeciesOf(kind);
    return PaintFrames(
        frame_width, frame_height, frames, species.body,
        [&](std::uint32_t f, float u, float v) { return Fish(species, Phase(f, frames), u, v); });
}

Picture PaintBirdStrip(std::uint32_t frame_width, std::uint32_t frame_height,
                       std::uint32_t frames) {
    // The fringe matches the wing grey. With 6 frames, beat is 1, 0.625, -0.125, -0.5, -0.125 and
    // 0.625: the wings start high and are lowest half-way through.
    return PaintFrames(frame_width, frame_height, frames, {0.62f, 0.65f, 0.72f, 0},
                       [&](std::uint32_t f, float u, float v) {
                           // Up high, a quick downstroke, level, and up again.
                           const float beat = 0.25f + 0.75f * std::cos(Phase(f, frames));
                           return Bird(beat, u, v);
                       });
}

Picture PaintGhostStrip(std::uint32_t frame_width, std::uint32_t frame_height,
                        std::uint32_t frames) {
    return PaintFrames(
        frame_width, frame_height, frames, {0.8f, 0.9f, 1.0f, 0},
        [&](std::uint32_t f, float u, float v) { return Ghost(Phase(f, frames), u, v); });
}

Picture PaintAquarium(std::uint32_t width, std::uint32_t height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.alpha = false;
    picture.bgra.resize(std::size_t(width) * height * 4);
    // aspect puts u into units of the height, so the shafts and stalk widths are not stretched in
    // a wide picture.
    const float aspect = float(width) / float(height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const float u = (float(x) + 0.5f) / float(width);
            const float v = (float(y) + 0.5f) / float(height);
            // Water: bright turquoise under the surface, deep blue below.
            Paint c =
                Blend({0.1f, 0.55f, 0.7f, 1}, {0.01f, 0.1f, 0.28f, 1}, Smooth(0.0f, 0.85f, v));
            // Shafts of light slanting down from the surface.
            const float slant = u * aspect + v * 0.35f;
            // The bands run along lines of constant slant, so they tilt. The sixth power narrows
            // each bright crest, the slower sine varies their strength, and the blend below fades
            // them out by v = 0.8.
            const float shafts = std::pow(0.5f + 0.5f * std::sin(slant * 9.0f), 6.0f) *
                                 (0.5f + 0.5f * std::sin(slant * 3.7f + 1.0f));
            c = Blend(c, {0.7f, 0.95f, 1.0f, 1}, 0.28f * shafts * (1.0f - Smooth(0.0f, 0.8f, v)));
            // Ripples of light at the surface.
            if (v < 0.05f)
                c = Blend(c, {0.8f, 0.97f, 1.0f, 1},
                          (0.05f - v) * 10.0f * (0.6f + 0.4f * std::sin(u * 90.0f)));
            // Sand with ripples, lit from above.
            const float floor = 0.84f + 0.03f * std::sin(u * 7.0f) + 0.015f * std::sin(u * 23.0f);
            if (v > floor) {
                const float ripple = 0.85f + 0.15f * std::sin((v - floor) * 140.0f + u * 12.0f);
                c = Shade(Blend({0.85f, 0.76f, 0.52f, 1}, {0.55f, 0.46f, 0.3f, 1},
                                Smooth(floor, 1.0f, v)),
                          ripple);
            }
            // Rocks on the sand.
            for (const auto& [rx, ry, rw, rh] :
                 {std::array{0.16f, 0.88f, 0.11f, 0.09f}, std::array{0.27f, 0.9f, 0.07f, 0.06f},
                  std::array{0.83f, 0.87f, 0.13f, 0.11f}}) {
                // Later layers overwrite earlier ones: the rocks go over sand and water, then the
                // weed goes over everything.
                const float e = Ellipse(u, v, rx, ry, rw, rh);
                // Each rock is cut 0.02 below its centre line so it sits flat on the sand. It is
                // brighter at the centre and darker lower down.
                if (e < 1.0f && v < ry + 0.02f)
                    c = Shade({0.32f, 0.34f, 0.36f, 1}, 0.6f + 0.5f * (1.0f - e) - (v - ry) * 3);
            }
            // Weed: swaying stalks rooted in the sand.
            for (const float root : {0.07f, 0.12f, 0.36f, 0.41f, 0.62f, 0.74f, 0.93f}) {
                const float tall = 0.35f + 0.25f * std::fabs(std::sin(root * 41.0f));
                const float top = 0.9f - tall;
                if (v < top || v > 0.92f)
                    continue;
                // A stalk's height comes from a fixed sine of its root, 0.35 to 0.6, so every run
                // paints the same weed. Its half-width tapers from 0.012 at the root to 0.003 at
                // the top.
                const float t = (0.9f - v) / tall;  // 0 at the root, 1 at the top
                const float bend = 0.025f * std::sin(t * 5.0f + root * 20.0f) * t;
                const float half =
                    (0.009f * (1.0f - t) + 0.003f) * (1.0f + 0.3f * std::sin(v * 80));
                const float d = std::fabs(u - root - bend) * aspect;
                if (d < half * aspect) {
                    const float lit = 0.7f + 0.3f * (1.0f - d / (half * aspect));
                    c = Shade(Blend({0.1f, 0.45f, 0.15f, 1}, {0.3f, 0.65f, 0.2f, 1}, t), lit);
                }
            }
            auto byte = [](float t) {
                return std::uint8_t(std::lround(std::clamp(t, 0.0f, 1.0f) * 255.0f));
            };
            std::uint8_t* out = &picture.bgra[(std::size_t(y) * width + x) * 4];
            out[0] = byte(c.b);
            out[1] = byte(c.g);
            out[2] = byte(c.r);
            out[3] = 255;
        }
    return picture;
}

}  // namespace vellumo::assets
