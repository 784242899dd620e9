// The pattern, copy, light, waves, underwater, water and fire programs drawn for real on
// llvmpipe over a small gradient, checked at chosen pixels against a CPU reference of each
// program; then what every one of them leaves alone: where the mask is not painted, and the
// whole picture at zero strength or with a shape the program cannot use.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "assets/pictures.h"
#include "brushes/background_copy.h"
#include "brushes/brush_reference.h"
#include "brushes/brush_world.h"
#include "brushes/fire_fx.h"
#include "brushes/light_fx.h"
#include "brushes/pattern_brush.h"
#include "brushes/underwater_fx.h"
#include "brushes/water_fx.h"
#include "brushes/waves_fx.h"

namespace vellumo {
namespace {

using namespace vellumo::testing;
using gfx::testing::Near;
using gfx::testing::PixelAt;
using gfx::testing::Rgba;

// The GPU frame and the CPU reference share these sizes, so U(x) and V(y) address the same texel
// in both.
constexpr std::uint32_t kW = kRefW, kH = kRefH;

// What a brush reads as "Background" at (u, v): the picture in plain mode; in FX mode the
// picture so far, which the offscreen pass drew half a texel up and left.
Texel Background(float u, float v, int fx) {
    // Folds t into [0, 2) and then reflects the upper half. For example, 1.1 becomes 0.9, and
    // −0.25 becomes 1.75 and then 0.25. A shift of a whole picture therefore turns the picture
    // over in FX mode.
    const auto mirror = [](float t) {
        t = std::fmod(std::fmod(t, 2.0f) + 2.0f, 2.0f);
        return t > 1.0f ? 2.0f - t : t;
    };
    // Plain mode hands u and v to Sample unchanged; only the FX branch folds them.
    if (fx == 0)
        return Sample(u, v);
    return Sample(mirror(u) - 0.5f / kW, mirror(v) - 0.5f / kH);
}

// The six sample points used by each per-pixel check.
const std::pair<std::uint32_t, std::uint32_t> kPixels[] = {{5, 4},   {20, 10}, {33, 16},
                                                           {47, 25}, {58, 7},  {12, 27}};

class ScreenBrushRender : public ::testing::Test {
protected:
    ScreenBrushRender() : world(kW, kH, true, Gradient()) {}

    // Every pixel but a border of two, where the mirrored edge bends the gradient.
    void ExpectPictureIntact(const gfx::Image& frame, int fx, const char* what) {
        // Counts every mismatch past a tolerance of 1, so a failure reports how many pixels moved,
        // not just the first.
        int off = 0;
        for (std::uint32_t y = 2; y < kH - 2; ++y)
            for (std::uint32_t x = 2; x < kW - 2; ++x)
                if (!Near(PixelAt(frame, x, y), Opaque(Background(U(x), V(y), fx)), 1))
                    ++off;
        EXPECT_EQ(off, 0) << what << ", fx " << fx;
    }

    // The brush's second frame: its clock starts at the first.
    gfx::Image SecondFrame() {
        // The 0.1 s frame only starts the brush's clock; the returned image is the 0.2 s frame.
        world.Frame(0.1f);
        return world.Frame(0.2f);
    }

    BrushWorld world;
};

// Every tile texel is half transparent (alpha 0x80), and its colour changes with its index, so a
// wrong tile or wrap shows as a colour error.
TEST_F(ScreenBrushRender, PatternTilesOverThePictureByItsAlpha) {
    const VL_ImageFileLink link(VL_LinkKey{u"tiles.png", 3});
    std::vector<std::uint32_t> tiles(16);
    for (std::uint32_t i = 0; i < 16; ++i)
        tiles[i] = 0x80000000u | (i * 16) << 16 | (255 - i * 12) << 8 | (i * 7);
    world.world.AddImage(link, 4, 4, tiles);
    for (int fx : {0, 1}) {
        world.objects.clear();
        VL_PatternBrush pattern;
        pattern.fx_mode.Set(fx);
        pattern.pattern_link = link;
        pattern.size.Set(400);  // tiles of 16 pixels: 4 across, 2 down
        pattern.offset_y.Set(25);
        world.Add(pattern);
        const gfx::Image frame = SecondFrame();
        for (auto [x, y] : kPixels) {
            // Four tiles across and two down scale U and V. offset_y 25 adds a quarter tile in v,
            // and Wrap repeats the tiles.
            const Texel p = SampleTexels(tiles, 4, 4, U(x) * 4, V(y) * 2 + 0.25f, Addressing::Wrap);
            const Texel under = Background(U(x), V(y), fx);
            Rgba want = BlendedOver(p, p.a, under);
            if (fx)
                want.a = 255;  // FX mode mixes in the program and draws opaque
            EXPECT_TRUE(Near(PixelAt(frame, x, y), want, 2))
                << "fx " << fx << " at " << x << ", " << y;
        }
    }
}

// The reference shifts u by x / kW and v by y / kH, then adds a whole picture for each flag. In FX
// mode the fold turns u + 1 over, e.g. 0.3 + 1 = 1.3 reads at 0.7.
TEST_F(ScreenBrushRender, CopyShowsThePictureShiftedAndTurnedOverByItsFlags) {
    // clang-format off
    const struct { std::int32_t x, y, horizontal, vertical; } cases[] = {
        {.x = 8, .y = -4, .horizontal = 0, .vertical = 0},
        {.x = 8, .y = 0,  .horizontal = 1, .vertical = 0},
        {.x = 0, .y = 2,  .horizontal = 0, .vertical = 1},
    };
    // clang-format on
    for (const auto& c : cases)
        for (int fx : {0, 1}) {
            world.objects.clear();
            VL_BackgroundCopy copy;
            copy.fx_mode.Set(fx);
            copy.rectangle.x.Set(c.x);
            copy.rectangle.y.Set(c.y);
            copy.horizontal_flag.Set(c.horizontal);
            copy.vertical_flag.Set(c.vertical);
            world.Add(copy);
            const gfx::Image frame = SecondFrame();
            for (auto [x, y] : kPixels) {
                const float u = U(x) + float(c.x) / kW + float(c.horizontal);
                const float v = V(y) + float(c.y) / kH + float(c.vertical);
                EXPECT_TRUE(Near(PixelAt(frame, x, y), Opaque(Background(u, v, fx)), 1))
                    << "x " << c.x << " h " << c.horizontal << " v " << c.vertical << ", fx " << fx
                    << " at " << x << ", " << y;
            }
        }
}

// Each channel of the picture is multiplied by 1.5 and clamped at 255.
TEST_F(ScreenBrushRender, LightBrightensByOnePlusTheMultiplier) {
    for (int fx : {0, 1}) {
        world.objects.clear();
        VL_LightFX light;
        light.fx_mode.Set(fx);
        light.amplitude.Set(100);  // 1.0
        light.speed.Set(0);        // phase 0: the pulse at 0.5, "multiplier" 0.5
        world.Add(light);
        const gfx::Image frame = SecondFrame();
        for (auto [x, y] : kPixels) {
            const Texel b = Background(U(x), V(y), fx);
            const Texel lit{std::min(b.r * 1.5f, 255.0f), std::min(b.g * 1.5f, 255.0f),
                            std::min(b.b * 1.5f, 255.0f)};
            EXPECT_TRUE(Near(PixelAt(frame, x, y), Opaque(lit), 1))
                << "fx " << fx << " at " << x << ", " << y;
        }
    }
}

// Each law gives a target from picture b and colour k, and opacity 0.6 moves the picture toward
// it. For screen with b = 0.5 and k = 0.6: the target is 1 − 0.5 × 0.4 = 0.8, and the output is
// 0.5 + 0.6 × 0.3 = 0.68. Colour dodge keeps its divisor at 1e-3 or more.
TEST_F(ScreenBrushRender, SecondLightBlendsItsColourByEachLaw) {
    const float c[3] = {0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f};
    const struct {
        std::int32_t blend;
        std::function<float(float b, float c)> law;
    } cases[] = {
        {0, [](float, float k) { return k; }},
        {1, [](float b, float k) { return 1 - (1 - b) * (1 - k); }},
        {2, [](float b, float k) { return std::min(b / std::max(1 - k, 1e-3f), 1.0f); }},
        {3, [](float b, float k) { return std::min(b + k, 1.0f); }},
    };
    for (const auto& law : cases)
        for (int fx : {0, 1}) {
            world.objects.clear();
            VL_LightFX_II light;
            light.fx_mode.Set(fx);
            light.blend_mode.Set(law.blend);
            light.colour.Set(0x00336699);
            light.amplitude.Set(60);  // constant strength: opacity 0.6
            world.Add(light);
            const gfx::Image frame = SecondFrame();
            for (auto [x, y] : kPixels) {
                const Texel b = Background(U(x), V(y), fx);
                const float in[3] = {b.r / 255, b.g / 255, b.b / 255};
                float out[3];
                for (int i = 0; i < 3; ++i)
                    out[i] = 255 * (in[i] + 0.6f * (law.law(in[i], c[i]) - in[i]));
                EXPECT_TRUE(Near(PixelAt(frame, x, y), Opaque({out[0], out[1], out[2]}), 1))
                    << "blend " << law.blend << ", fx " << fx << " at " << x << ", " << y;
            }
        }
}

// The reference moves the read down by 0.1 × sin(−(1 / 0.501) × 2 × U). The sign follows the
// direction (−1, 0) that angle 0 gave in the parameter test.
TEST_F(ScreenBrushRender, WavesDisplaceAcrossTheirDirection) {
    for (int fx : {0, 1}) {
        world.objects.clear();
        VL_WavesFX waves;
        waves.fx_mode.Set(fx);
        waves.amplitude.Set(400);    // 0.1
        waves.wavelength.Set(1000);  // 0.501
        waves.speed.Set(0);          // "time" 0
        world.Add(waves);            // angle 0: travelling right, displacing downwards
        const gfx::Image frame = SecondFrame();
        for (auto [x, y] : kPixels) {
            const float w = std::sin(-(1.0f / 0.501f) * 2.0f * U(x));
            EXPECT_TRUE(
                Near(PixelAt(frame, x, y), Opaque(Background(U(x), V(y) + 0.1f * w, fx)), 2))
                << "fx " << fx << " at " << x << ", " << y;
        }
    }
}

// The reference reads at an offset built from a sine of one mix of u and v for du and a cosine of
// another for dv. u is doubled before the mix, and both are scaled by 1 / 1.001.
TEST_F(ScreenBrushRender, UnderwaterWobblesByTwoCrossingSwells) {
    for (int fx : {0, 1}) {
        world.objects.clear();
        auto underwater = std::make_unique<VL_UnderwaterFX>();
        underwater->fx_mode.Set(fx);
        underwater->amplitude.Set(800);   // 0.1
        underwater->wavelength.Set(500);  // 1.001
        underwater->speed.Set(0);
        world.AddHeld(std::move(underwater));
        const gfx::Image frame = SecondFrame();
        const float f = 1.0f / 1.001f;
        for (auto [x, y] : kPixels) {
            const float ax = U(x) * 2 * f, ay = V(y) * f;
            const float du = 0.1f * std::sin(0.5f * ax + ay), dv = 0.1f * std::cos(ax - 0.5f * ay);
            EXPECT_TRUE(Near(PixelAt(frame, x, y), Opaque(Background(U(x) + du, V(y) + dv, fx)), 2))
                << "fx " << fx << " at " << x << ", " << y;
        }
    }
}

// The reference is a CPU version of the light law. The bump's two texel bytes tilt the surface
// normal (50 tx, 1, 50 ty). Its cosine c with the half vector (1, 2, 10) / √105 gives a glint λ
// e^(−(1−c)/0.5), with f = 3 and λ = (3 + √3) / 2 ≈ 2.37. It also gives a shade 1 − 0.5 (1 − c).
// The picture is read at the refracted point and tinted by the colour.
TEST_F(ScreenBrushRender, WaterRefractsShadesAndGlintsAsItsLightLawSays) {
    const VL_ImageFileLink bump(VL_LinkKey{u"bump.png", 6});
    world.world.AddSolidImage(bump, 4, 4, 0xFF406080u);
    for (int fx : {0, 1}) {
        world.objects.clear();
        VL_WaterFX water;
        water.fx_mode.Set(fx);
        water.bump_map = bump;
        water.speed.Set(0);  // "BampTrans" (b, 0, 0, b), "Time" 0
        water.angle.Set(0);
        water.shape.Set(5000);         // σ = 0.5
        water.light_height.Set(100);   // h = 10
        water.shadows.Set(50);         // 0.5
        water.colour.Set(0x00C0E0FF);  // (1, 0.878, 0.753)
        world.Add(water);
        const gfx::Image frame = SecondFrame();
        const float b = 0.02f, d[2] = {0x40 / 255.0f, 0x60 / 255.0f};
        const float length = std::sqrt(105.0f);
        const float half[3] = {1 / length, 2 / length, 10 / length};
        const float f = 2 / 0.5f - 1, lambda = (f + std::sqrt(f)) / (f - 1);
        const float colour[3] = {1.0f, 0xE0 / 255.0f, 0xC0 / 255.0f};
        for (auto [x, y] : kPixels) {
            // The swell runs between 0.5 and 1 across u, scaling how far the bump pushes the read.
            const float swell = 0.75f + 0.25f * std::sin(2 * U(x) * (-0.5f / 0.011f));
            const float tx = d[0] * b * swell, ty = d[1] * b * swell;
            const float n[3] = {50 * tx, 1, 50 * ty};
            const float nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            const float c =
                std::clamp((n[0] * half[0] + n[1] * half[1] + n[2] * half[2]) / nl, 0.0f, 1.0f);
            const float glint = lambda * std::exp(-(1 - c) / 0.5f);
            const float shade = 1 - 0.5f * (1 - c);
            const Texel r = Background(U(x) + tx, V(y) + ty, fx);
            const float rgb[3] = {r.r, r.g, r.b};
            float out[3];
            for (int i = 0; i < 3; ++i)
                out[i] = std::clamp(rgb[i] * colour[i] * shade + 255 * glint, 0.0f, 255.0f);
            EXPECT_TRUE(Near(PixelAt(frame, x, y), Opaque({out[0], out[1], out[2]}), 3))
                << "fx " << fx << " at " << x << ", " << y;
        }
    }
}

// The quad covers x 16 to 48 and y 8 to 24. The checked x values 18, 32 and 46 and y values 10, 16
// and 22 fall inside; the rest must show the picture untouched.
TEST_F(ScreenBrushRender, FireBurnsInsideItsQuadOnly) {
    const VL_ImageFileLink pattern(VL_LinkKey{u"flames.png", 4});
    const VL_ImageFileLink noise(VL_LinkKey{u"noise.png", 5});
    world.world.AddSolidImage(pattern, 4, 4, 0x80FFFFFFu);  // heat 0.502 everywhere
    world.world.AddSolidImage(noise, 4, 4, 0xFF808080u);
    for (int fx : {0, 1}) {
        world.objects.clear();
        VL_FireFX fire;
        fire.fx_mode.Set(fx);
        fire.pattern_link = pattern;
        fire.noise_link = noise;
        fire.quad.corners[0].Set(Vec3{16, 8, 0});
        fire.quad.corners[1].Set(Vec3{16, 24, 0});
        fire.quad.corners[2].Set(Vec3{48, 8, 0});
        fire.quad.corners[3].Set(Vec3{48, 24, 0});
        world.Add(fire);  // yellow core, red fringe, brightness 0.3, density 0
        const gfx::Image frame = SecondFrame();
        // n is the noise texel less a half, about 0.002, so the noise barely changes the heat.
        const float n = 0x80 / 255.0f - 0.5f;
        for (std::uint32_t y : {4u, 10u, 16u, 22u, 28u})
            for (std::uint32_t x : {8u, 18u, 32u, 46u, 56u}) {
                const bool inside = x > 16 && x < 48 && y > 8 && y < 24;
                // The flames' v runs from the region's top (0) to its bottom (1), where
                // they fade into the ground.
                const float v = (float(y) - 8.0f) / 16.0f;
                // t is 0 above v = 0.85 and rises to 1 at the bottom, where the smoothstep removes
                // all heat. At y = 16, v is 0.5 and t is 0. The heat is then 0.502 × 1.0018 ≈
                // 0.503, and the alpha is 0.503 × 0.9 ≈ 0.45.
                const float t = std::clamp((v - 0.85f) / 0.15f, 0.0f, 1.0f);
                const float heat = 0x80 / 255.0f * (1 + 0.9f * n) * (1 - t * t * (3 - 2 * t));
                const float a = heat * 0.3f * 3.0f;
                const Texel flame{255, 255 * heat * heat, 0};
                const Texel under = Background(U(x), V(y), fx);
                const Rgba want = inside ? BlendedOver(flame, a, under) : Opaque(under);
                EXPECT_TRUE(Near(PixelAt(frame, x, y), want, 2))
                    << "fx " << fx << " at " << x << ", " << y;
            }
    }
}

// Each brush with a strength that shows, made for the table tests below.
using Make = std::function<void(BrushWorld&, int fx, const Guid* mask)>;

template <typename Brush>
void Place(BrushWorld& w, Brush& brush, int fx, const Guid* mask) {
    brush.fx_mode.Set(fx);
    if (mask != nullptr)
        brush.mask_key = *mask;
    w.Add(brush);
}

// The underwater brush is held by its light, never copied as a slide item.
void Place(BrushWorld& w, std::unique_ptr<VL_UnderwaterFX> brush, int fx, const Guid* mask) {
    brush->fx_mode.Set(fx);
    if (mask != nullptr)
        brush->mask_key = *mask;
    w.AddHeld(std::move(brush));
}

struct Case {
    const char* what;
    Make make;
};

// The strengths set here make each brush change well over 100 pixels, which the mask test requires
// on the painted half.
std::vector<Case> VisibleBrushes() {
    return {
        {"pattern",
         [](BrushWorld& w, int fx, const Guid* mask) {
             const VL_ImageFileLink link(VL_LinkKey{u"tiles.png", 3});
             w.world.AddSolidImage(link, 4, 4, 0xFF20E040u);
             VL_PatternBrush b;
             b.pattern_link = link;
             Place(w, b, fx, mask);
         }},
        {"copy",
         [](BrushWorld& w, int fx, const Guid* mask) {
             VL_BackgroundCopy b;
             b.rectangle.x.Set(12);
             Place(w, b, fx, mask);
         }},
        {"light",
         [](BrushWorld& w, int fx, const Guid* mask) {
             VL_LightFX b;
             b.amplitude.Set(100);
             Place(w, b, fx, mask);
         }},
        {"second light",
         [](BrushWorld& w, int fx, const Guid* mask) {
             VL_LightFX_II b;
             b.amplitude.Set(80);
             b.colour.Set(0x0000FFFF);
             Place(w, b, fx, mask);
         }},
        {"waves",
         [](BrushWorld& w, int fx, const Guid* mask) {
             VL_WavesFX b;
             b.amplitude.Set(400);
             Place(w, b, fx, mask);
         }},
        {"underwater",
         [](BrushWorld& w, int fx, const Guid* mask) {
             auto b = std::make_unique<VL_UnderwaterFX>();
             b->amplitude.Set(800);
             Place(w, std::move(b), fx, mask);
         }},
        {"water",
         [](BrushWorld& w, int fx, const Guid* mask) {
             VL_WaterFX b;
             b.bump_scale.Set(200);
             b.colour.Set(0x00FF8080);
             Place(w, b, fx, mask);
         }},
        {"fire",
         [](BrushWorld& w, int fx, const Guid* mask) {
             VL_FireFX b;
             CoverPicture(b, kW, kH);
             b.brightness.Set(50);
             b.density.Set(150);
             Place(w, b, fx, mask);
         }},
    };
}

TEST_F(ScreenBrushRender, EveryBrushActsOnlyWhereItsMaskIsPainted) {
    const Guid key = *ParseGuid(u"{2C3D4E5F-6071-4283-9495-A6B7C8D9EAFB}");
    // The mask starts fully transparent; only the alpha of the right half is raised to 255.
    assets::Picture mask{kW, kH, true, std::vector<std::uint8_t>(kW * kH * 4, 0)};
    for (std::uint32_t y = 0; y < kH; ++y)
        for (std::uint32_t x = kW / 2; x < kW; ++x)
            mask.bgra[(y * kW + x) * 4 + 3] = 255;  // painted on the right half
    // The picture is registered under the key before LoadDeviceObjects runs, so its texture exists
    // when the brushes look it up.
    world.world.manager.AddGuidImage(
        VL_GuidImage{key, u"", true, VL_DataBlock{u"mask", assets::EncodeDds(mask)}});
    world.world.manager.LoadDeviceObjects(world.world.device.get());
    for (const Case& c : VisibleBrushes())
        for (int fx : {0, 1}) {
            world.objects.clear();
            c.make(world, fx, &key);
            // For every brush here, asking for the picture so far must match FX mode exactly. This
            // also selects which reference Background uses below.
            ASSERT_NE(world.objects.front()->NeedsBackground(), fx == 0) << c.what;
            const gfx::Image frame = SecondFrame();
            int unpainted_changed = 0, painted_changed = 0;
            // The border of two is skipped as in ExpectPictureIntact. The columns kW / 2 − 1 and
            // kW / 2, on either side of the mask edge, count toward neither half.
            for (std::uint32_t y = 2; y < kH - 2; ++y)
                for (std::uint32_t x = 2; x < kW - 2; ++x) {
                    const bool changed =
                        !Near(PixelAt(frame, x, y), Opaque(Background(U(x), V(y), fx)), 1);
                    // The mask's own edge blends over a texel.
                    if (x < kW / 2 - 1)
                        unpainted_changed += changed ? 1 : 0;
                    else if (x > kW / 2)
                        painted_changed += changed ? 1 : 0;
                }
            EXPECT_EQ(unpainted_changed, 0) << c.what << ", fx " << fx;
            // More than 100 changed pixels on the painted half shows the brush acted at all, so
            // the zero on the other half means something.
            EXPECT_GT(painted_changed, 100) << c.what << ", fx " << fx << ": draws nothing";
        }
}

// Zero strength, or a shape the program cannot use, leaves the picture as it was in both
// modes: no NaN, no vanished picture.
TEST_F(ScreenBrushRender, ZeroStrengthOrAnUnusableShapeLeavesThePictureIntact) {
    // Each case gives a brush that is present but can change nothing: no alpha, no tiles, no
    // shift, zero amplitude or bump, a water shape whose P2 term is not finite, or fire with no
    // brightness.
    const std::vector<Case> cases = {
        {"pattern, transparent",
         [](BrushWorld& w, int fx, const Guid*) {
             const VL_ImageFileLink link(VL_LinkKey{u"clear.png", 8});
             w.world.AddSolidImage(link, 4, 4, 0x00FF0000u);
             VL_PatternBrush b;
             b.pattern_link = link;
             Place(w, b, fx, nullptr);
         }},
        {"pattern, size 0",
         [](BrushWorld& w, int fx, const Guid*) {
             const VL_ImageFileLink link(VL_LinkKey{u"tiles.png", 3});
             w.world.AddSolidImage(link, 4, 4, 0xFF20E040u);
             VL_PatternBrush b;
             b.pattern_link = link;
             b.size.Set(0);
             Place(w, b, fx, nullptr);
         }},
        {"copy, no shift",
         [](BrushWorld& w, int fx, const Guid*) {
             VL_BackgroundCopy b;
             Place(w, b, fx, nullptr);
         }},
        {"light, amplitude 0",
         [](BrushWorld& w, int fx, const Guid*) {
             VL_LightFX b;
             b.amplitude.Set(0);
             Place(w, b, fx, nullptr);
         }},
        {"second light, amplitude 0",
         [](BrushWorld& w, int fx, const Guid*) {
             VL_LightFX_II b;
             b.blend_mode.Set(1);
             b.colour.Set(0x00FFFFFF);
             Place(w, b, fx, nullptr);
         }},
        {"waves, amplitude 0",
         [](BrushWorld& w, int fx, const Guid*) {
             VL_WavesFX b;
             b.amplitude.Set(0);
             Place(w, b, fx, nullptr);
         }},
        {"underwater, amplitude 0",
         [](BrushWorld& w, int fx, const Guid*) {
             auto b = std::make_unique<VL_UnderwaterFX>();
             b->amplitude.Set(0);
             Place(w, std::move(b), fx, nullptr);
         }},
        {"water, bump scale 0",
         [](BrushWorld& w, int fx, const Guid*) {
             VL_WaterFX b;
             b.bump_scale.Set(0);
             Place(w, b, fx, nullptr);
         }},
        {"water, shape 0",
         [](BrushWorld& w, int fx, const Guid*) {
             VL_WaterFX b;
             b.shape.Set(0);
             b.bump_scale.Set(200);
             Place(w, b, fx, nullptr);
         }},
        {"water, shape 1",
         [](BrushWorld& w, int fx, const Guid*) {
             VL_WaterFX b;
             b.shape.Set(10000);
             b.bump_scale.Set(200);
             Place(w, b, fx, nullptr);
         }},
        {"water, shape 2.5",
         [](BrushWorld& w, int fx, const Guid*) {
             VL_WaterFX b;
             b.shape.Set(25000);
             b.bump_scale.Set(200);
             Place(w, b, fx, nullptr);
         }},
        {"fire, brightness 0",
         [](BrushWorld& w, int fx, const Guid*) {
             VL_FireFX b;
             CoverPicture(b, kW, kH);
             b.brightness.Set(0);
             Place(w, b, fx, nullptr);
         }},
        {"fire, density -1",
         [](BrushWorld& w, int fx, const Guid*) {
             VL_FireFX b;
             CoverPicture(b, kW, kH);
             b.density.Set(0);
             Place(w, b, fx, nullptr);
         }},
    };
    for (const Case& c : cases)
        for (int fx : {0, 1}) {
            world.objects.clear();
            c.make(world, fx, nullptr);
            // The first frame starts the clock. Whether the brush reads the picture so far decides
            // which reference, plain or half-texel shifted, the 0.2 s frame must match.
            world.Frame(0.1f);
            const bool reads = world.objects.front()->NeedsBackground();
            ExpectPictureIntact(world.Frame(0.2f), reads ? 1 : 0, c.what);
        }
}

}  // namespace
}  // namespace vellumo
