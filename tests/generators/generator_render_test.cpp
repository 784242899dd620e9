// Generators drawn on llvmpipe: each draws where its particles, its shape or its bolt are,
// checked pixel by pixel against what the picture there must be.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "generator_world.h"
#include "generators/lightning_gn.h"
#include "generators/single_rect_gn.h"
#include "generators/smoke.h"
#include "platform/gfx/gfx_test_util.h"

namespace vellumo {
namespace {

using gfx::testing::FromArgb;
using gfx::testing::Near;
using gfx::testing::PixelAt;
using gfx::testing::Rgba;
using testing::GeneratorWorld;

constexpr std::uint32_t kBackground = 0xFF203040u;  // red 32, green 48, blue 64

// Keys start at 40 in the shared file name, so Link(0), Link(1), Link(2) and the bolt's Link(10)
// to Link(12) give the distinct keys 40, 41, 42 and 50 to 52.
VL_ImageFileLink Link(std::int64_t i) {
    return VL_ImageFileLink(VL_LinkKey{u"generator.png", 40 + i});
}

// Blends each channel from a at t = 0 to b at t = 1, rounds to the nearest byte and fixes alpha at
// 255; in the animation test red goes 32 + (255 − 32) · 127/255 ≈ 143.06, so 143.
Rgba Mix(Rgba a, Rgba b, float t) {
    const auto mix = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 255};
}

::testing::AssertionResult NearRgb(Rgba got, Rgba want, int tolerance) {
    // Only red, green and blue are compared: alpha is copied from the wanted colour, so the
    // frame's stored alpha never fails a check.
    got.a = want.a;
    return Near(got, want, tolerance);
}

// Corners top-left, bottom-left, top-right, bottom-right of x 16..48, y 8..56.
void PlaceShape(VL_SingleRectGN& item) {
    item.shape.corners[0].Set({16, 8, 0});
    item.shape.corners[1].Set({16, 56, 0});
    item.shape.corners[2].Set({48, 8, 0});
    item.shape.corners[3].Set({48, 56, 0});
}

// Half-open like the shape's corners: pixel 47, centred at 47.5, is inside, and pixel 48 is the
// first one outside.
bool InShape(std::uint32_t x, std::uint32_t y) {
    return x >= 16 && x < 48 && y >= 8 && y < 56;
}

// All 32 × 48 pixels of the shape must show the solid picture and every other pixel the
// background, within 2 per channel; no wave or bend magnitude is set here.
TEST(GeneratorRender, APlantWithoutWindCoversItsShapeWithItsPicture) {
    GeneratorWorld world(64, 64, true, kBackground);
    world.world.AddSolidImage(Link(0), 8, 8, 0xFF30C040u);
    VL_Plant plant;
    plant.pictures = {Link(0)};
    PlaceShape(plant);
    plant.speed.Set(50);
    plant.frequency.Set(50);
    world.AddGenerator(plant);
    const gfx::Image frame = world.Frame(0.5f);
    for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 64; ++x)
            ASSERT_TRUE(NearRgb(PixelAt(frame, x, y),
                                FromArgb(InShape(x, y) ? 0xFF30C040u : kBackground), 2))
                << x << ", " << y;
}

TEST(GeneratorRender, AnAnimationShowsItsCurrentFrameAtItsOpacity) {
    GeneratorWorld world(64, 64, true, kBackground);
    const std::uint32_t frames[] = {0xFF00FF00u, 0xFFFF0000u, 0xFF0000FFu};
    // Fills the set for Link(1) by hand with three solid 4 × 4 frames, each shown for 0.1 s.
    VL_TextureSet& set = world.world.manager.GetTextureSet(Link(1));
    for (std::uint32_t argb : frames)
        set.textures.push_back(gfx::testing::MakeTexture(*world.world.device, 4, 4,
                                                         std::vector<std::uint32_t>(16, argb)));
    set.frame_times = {0.1f, 0.1f, 0.1f};
    set.width = set.height = 4;
    VL_StaticAnimation animation;
    animation.pictures = {Link(1)};
    PlaceShape(animation);
    animation.speed.Set(100);
    animation.primary_colour.Set(0x00FFFFFF);
    animation.primary_opacity.Set(50);  // byte 127
    world.AddGenerator(animation);
    // The frame at time 0 starts the clock; at 0.15 s and speed 100, frames of 0.1 s put index 1
    // on screen.
    world.Frame(0.0f);
    const gfx::Image frame = world.Frame(0.15f);  // the second frame, red
    // Background (32, 48, 64) toward red (255, 0, 0) at 127/255 gives (143, 24, 32).
    const Rgba shown = Mix(FromArgb(kBackground), FromArgb(frames[1]), 127 / 255.0f);
    for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 64; ++x)
            ASSERT_TRUE(
                NearRgb(PixelAt(frame, x, y), InShape(x, y) ? shown : FromArgb(kBackground), 2))
                << x << ", " << y;
}

TEST(GeneratorRender, SmokeRisesInAColumnAboveItsOrigin) {
    // A black background makes untouched pixels read exactly zero, which is why the column check
    // below uses tolerance 0.
    GeneratorWorld world(128, 128, true, 0xFF000000u);
    world.world.AddSolidImage(Link(2), 8, 8, 0xFFFFFFFFu);
    VL_Smoke smoke;
    smoke.pictures = {Link(2)};
    smoke.origin.Set({64, 124, 0});
    smoke.direction.Set(90);
    smoke.wind.Set(50);
    smoke.life.Set(100);
    smoke.rate.Set(10);
    smoke.size.Set(12);
    smoke.speed.Set(0);                    // the warm-up's puffs stay where they are
    smoke.primary_colour.Set(0x000000FF);  // red
    smoke.primary_opacity.Set(100);
    VL_ParticlesObj& object = world.AddGenerator(smoke);
    const gfx::Image frame = world.Frame(0.0f);
    // Reads the puffs of the generator that object plays, the one Frame stepped; the local smoke
    // only set it up.
    const auto& puffs = GeneratorWorld::Played<VL_Smoke>(object).LiveParticles();
    ASSERT_GT(puffs.size(), 30u);
    // Every pixel farther from the column than the largest puff reaches is untouched; the
    // puffs on screen show red at their centres.
    for (std::uint32_t y = 0; y < 128; ++y)
        for (std::uint32_t x = 0; x < 128; ++x)
            if (std::fabs(float(x) + 0.5f - 64) > 13) {
                ASSERT_TRUE(Near(PixelAt(frame, x, y), FromArgb(0xFF000000u), 0)) << x << ", " << y;
            }
    int shown = 0;
    for (const GeneratorParticle& puff : puffs) {
        // Puffs in the top two rows or below 0.3 alpha are skipped, since they may not paint their
        // centre strongly enough for the red check.
        if (puff.position.y < 2 || puff.alpha_factor < 0.3f)
            continue;
        // Samples the column's centre at the puff's row: red must exceed 60 and green stay 0.
        const Rgba c = PixelAt(frame, 64, static_cast<std::uint32_t>(puff.position.y));
        EXPECT_GT(c.r, 60) << puff.position.y;
        EXPECT_EQ(c.g, 0);
        ++shown;
    }
    EXPECT_GT(shown, 10);
}

// A straight bolt (no roughness, no detail): after smoothing it runs from (16, 32) to 0.67
// of the way to (112, 32). Core 8 px wide in white; halo 24 px wide in blue, with square
// ends of 24 px on both end nodes.
void MakeStraightBolt(GeneratorWorld& world, VL_LightningGN& bolt) {
    for (std::int64_t i = 0; i < 3; ++i)
        world.world.AddSolidImage(Link(10 + i), 8, 8, 0xFFFFFFFFu);
    bolt.pictures = {Link(10), Link(11), Link(12)};
    bolt.start_point.Set({16, 32, 0});
    bolt.end_point.Set({112, 32, 0});
    bolt.core_width.Set(8);
    bolt.halo_width.Set(24);
    bolt.primary_colour.Set(0x00FFFFFF);
    bolt.primary_opacity.Set(100);
    bolt.secondary_colour.Set(0x00FF0000);  // blue
    bolt.secondary_opacity.Set(100);
}

TEST(GeneratorRender, ABoltDrawsItsWhiteCoreOverItsBlueHalo) {
    GeneratorWorld world(128, 64, true, kBackground);
    VL_LightningGN bolt;
    MakeStraightBolt(world, bolt);
    world.AddGenerator(bolt);
    const gfx::Image frame = world.Frame(0.1f);
    // 16 + 0.67 · 96 = 80.32, the x where the smoothed bolt ends.
    const float end = 16 + 0.67f * 96;
    for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 128; ++x) {
            const float px = float(x) + 0.5f, dy = std::fabs(float(y) + 0.5f - 32);
            const Rgba got = PixelAt(frame, x, y);
            // Core band: rows 30 to 33 and x 14 to 78, inside the 4 px half width and a pixel
            // short of each end.
            if (dy < 2.5f && px > 13.5f && px < end - 1) {
                ASSERT_TRUE(NearRgb(got, FromArgb(0xFFFFFFFFu), 2)) << "core " << x << ", " << y;
            } else if (dy > 5.5f && dy < 10.5f && px > 5.5f && px < end + 10.5f) {
                ASSERT_TRUE(NearRgb(got, FromArgb(0xFF0000FFu), 2)) << "halo " << x << ", " << y;
            } else if (dy > 13.5f || px < 2.5f || px > end + 14) {
                ASSERT_TRUE(NearRgb(got, FromArgb(kBackground), 2)) << "outside " << x << ", " << y;
            }
        }
}

TEST(GeneratorRender, TheHaloCompositesByItsBlendMode) {
    // The blue halo over the picture (red 32, green 48, blue 64): laid over it, screened,
    // dodged or added; the white core on top in every mode.
    struct Case {
        std::int32_t blend_mode;
        std::uint32_t halo;
    };
    // Mode 0 lays pure blue down; the other modes keep the picture's red 32 and green 48 and reach
    // full blue, as blue 64 + 255 saturates.
    const Case cases[] = {{0, 0xFF0000FFu}, {1, 0xFF2030FFu}, {2, 0xFF2030FFu}, {3, 0xFF2030FFu}};
    for (const Case& t : cases) {
        GeneratorWorld world(128, 64, true, kBackground);
        VL_LightningGN bolt;
        MakeStraightBolt(world, bolt);
        bolt.blend_mode.Set(t.blend_mode);
        world.AddGenerator(bolt);
        const gfx::Image frame = world.Frame(0.1f);
        // (40, 32) lies on the core, (40, 40) at dy 8.5 in the halo band, and (40, 60) at dy 28.5
        // outside the bolt.
        EXPECT_TRUE(NearRgb(PixelAt(frame, 40, 32), FromArgb(0xFFFFFFFFu), 2)) << t.blend_mode;
        EXPECT_TRUE(NearRgb(PixelAt(frame, 40, 40), FromArgb(t.halo), 2)) << t.blend_mode;
        EXPECT_TRUE(NearRgb(PixelAt(frame, 40, 60), FromArgb(kBackground), 2)) << t.blend_mode;
    }
}

}  // namespace
}  // namespace vellumo
