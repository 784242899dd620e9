// The brushes drawn for real on llvmpipe over small synthetic pictures, checked against a
// CPU reference of each program at chosen pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string_view>

#include "assets/pictures.h"
#include "brushes/brush_reference.h"
#include "brushes/brush_world.h"
#include "brushes/central_brushes.h"
#include "brushes/move_fx.h"
#include "brushes/waterfall_fx.h"

namespace vellumo {
namespace {

using namespace vellumo::testing;
using gfx::testing::Near;
using gfx::testing::PixelAt;
using gfx::testing::Rgba;

// Both sizes equal the reference gradient's, so pixel (x, y) of a frame lines up with texel (x, y)
// of the picture the CPU reference samples.
constexpr std::uint32_t kW = kRefW, kH = kRefH;

class BrushRenderTest : public ::testing::Test {
protected:
    // The world shows the gradient picture itself, so any drawn pixel can be checked against
    // Sample at the coordinate the brush should have read.
    BrushRenderTest() : world(kW, kH, true, Gradient()) {}

    // Every pixel but a border of two, where the mirrored edge bends the gradient.
    void ExpectPictureIntact(const gfx::Image& frame, int passes, const char* what) {
        // Mismatches are counted rather than asserted one by one, so a broken brush gives one
        // failure with a total instead of up to 60 × 28 = 1680 failures.
        int off = 0;
        for (std::uint32_t y = 2; y < kH - 2; ++y)
            for (std::uint32_t x = 2; x < kW - 2; ++x)
                if (!Near(PixelAt(frame, x, y), Opaque(Sample(U(x, passes), V(y, passes))), 1))
                    ++off;
        // The pass count in the message tells which half-texel offset the reference used.
        EXPECT_EQ(off, 0) << what << ", passes " << passes;
    }

    BrushWorld world;
};

TEST_F(BrushRenderTest, MoveShiftsThePictureByTheExpectedPixels) {
    // Each brush runs in both modes; Passes(fx) gives 2 for mode 1, and U and V then shift the
    // reference by the extra pass's half texel.
    for (int fx : {0, 1}) {
        world.objects.clear();
        VL_MoveFX move;
        move.fx_mode.Set(fx);
        move.amplitude.Set(0);
        move.second_amplitude.Set(1250);  // "Direction" (0.125, 0): 0.125 picture heights = 4 px
        move.speed.Set(0);
        world.Add(move);
        // With speed 0 the shift does not change over time, so any frame time gives the same
        // 4-pixel offset.
        const gfx::Image frame = world.Frame(0.1f);
        // Pixel x should show the texel 4 columns to its left: x = 20 reads U(16) = 0.25 in one
        // pass. The smallest column, 6, still reads column 2, inside the picture.
        for (std::uint32_t y : {3u, 16u, 28u})
            for (std::uint32_t x : {6u, 20u, 40u, 59u})
                EXPECT_TRUE(Near(PixelAt(frame, x, y),
                                 Opaque(Sample(U(x - 4, Passes(fx)), V(y, Passes(fx)))), 1))
                    << "fx " << fx << " at " << x << ", " << y;
    }
}

TEST_F(BrushRenderTest, RadialWaveMatchesItsProgramLeavingTheCentreAndDisplacingTheRing) {
    for (int fx : {0, 1}) {
        world.objects.clear();
        VL_RadialWaveFX wave;
        wave.fx_mode.Set(fx);
        wave.amplitude.Set(400);  // 0.1
        wave.frequency.Set(990);  // "frequency" 10: the first crest at r = 0.157
        wave.centre.Set(Vec3{32, 16, 0});
        world.Add(wave);
        const gfx::Image frame = world.Frame(0.0f);  // phase 0: "time" 0
        // Distance from the centre is measured in picture widths: du is in u, and dv is halved
        // because one v unit is 32 pixels against u's 64.
        const auto reference = [fx](std::uint32_t x, std::uint32_t y) {
            const float du = U(x) - 0.5f, dv = (V(y) - 0.5f) * 0.5f;
            const float w = std::sin(10.0f * std::sqrt(du * du + dv * dv));
            return Opaque(Sample(U(x, Passes(fx)) + 0.1f * w, V(y, Passes(fx)) + 0.1f * w));
        };
        // At (42, 16), du = 0.15625 and sin(1.5625) ≈ 1, so both coordinates move by about 0.1:
        // 6.4 columns and 3.2 rows. At (32, 16) the sine is 0 and nothing moves.
        const std::pair<std::uint32_t, std::uint32_t> pixels[] = {{32, 16}, {42, 16}, {22, 16},
                                                                  {32, 24}, {50, 5},  {12, 28}};
        for (auto [x, y] : pixels)
            EXPECT_TRUE(Near(PixelAt(frame, x, y), reference(x, y), 3))
                << "fx " << fx << " at " << x << ", " << y;
        // The centre barely moves; the first crest moves by more than 6 pixels.
        const Rgba still = Opaque(Sample(U(32, Passes(fx)), V(16, Passes(fx))));
        EXPECT_TRUE(Near(PixelAt(frame, 32, 16), still, 3));
        // Red depends only on the column, growing 4 per column, so a 6.4-column shift adds about
        // 25 levels of red, above the bound of 20. V's pass count does not matter here.
        EXPECT_GT(PixelAt(frame, 42, 16).r - Opaque(Sample(U(42, Passes(fx)), V(16))).r, 20);
    }
}

TEST_F(BrushRenderTest, StreamNoiseAndWaveMatchTheirPrograms) {
    // One 4 × 4 solid image serves as the noise map, so every pixel gets the same offset d.
    const VL_ImageFileLink noise(VL_LinkKey{u"noise.png", 3});
    world.world.AddSolidImage(noise, 4, 4, 0xFFC06000u);  // red + green - 1 = 0.1294
    {
        VL_WaterfallFX stream;
        stream.effect_link = VL_HLSLEffectFile{105, u"common_res.dll"};
        CoverPicture(stream, kW, kH);
        stream.noise_map = noise;
        stream.noise_amplitude.Set(10000);  // A = 1
        world.Add(stream);
    }
    const gfx::Image noisy = world.Frame(0.1f);
    // d = 288 / 255 − 1 ≈ 0.1294, the same in u and v: about 8.3 columns and 4.1 rows.
    const float d = (float(0xC0) + float(0x60)) / 255.0f - 1.0f;
    // The stream has no mode set, so the reference uses one pass. The chosen pixels plus d stay
    // inside the picture: x = 50 reads u ≈ 0.91.
    for (std::uint32_t y : {4u, 12u, 20u})
        for (std::uint32_t x : {5u, 30u, 50u})
            EXPECT_TRUE(Near(PixelAt(noisy, x, y), Opaque(Sample(U(x) + d, V(y) + d)), 2))
                << "noise at " << x << ", " << y;

    // The noise brush is removed so the wave brush draws alone over the bare picture.
    world.objects.clear();
    VL_WaterfallFX stream;
    stream.effect_link = VL_HLSLEffectFile{105, u"common_res.dll"};
    CoverPicture(stream, kW, kH);
    stream.wave_count.Set(1);
    stream.speed.Set(125);      // 2.5 per second: phase 0.5 at 0.2 s, the wave at its peak
    stream.amplitude.Set(50);   // A = 0.2: shift (-0.1, 0)
    stream.threshold.Set(200);  // h = 0.8
    stream.base_colour.Set(0x00808080);
    world.Add(stream);
    const gfx::Image waves = world.Frame(0.2f);
    for (std::uint32_t y : {4u, 12u, 20u, 28u})
        for (std::uint32_t x : {10u, 30u, 50u}) {
            // b is the picture displaced by the wave and c the undisplaced picture. The wave's
            // weight a depends on how far b's colour is from the base colour 128, 128, 128.
            const Texel b = Sample(U(x) - 0.1f, V(y));
            const Texel c = Sample(U(x), V(y));
            // e sums the squared channel distances, each normalised by 255², so it lies between 0
            // and 3. e / 3 is their mean.
            const float e = (std::pow(128 - b.r, 2.0f) + std::pow(128 - b.g, 2.0f) +
                             std::pow(128 - b.b, 2.0f)) /
                            (255.0f * 255.0f);
            // a = (1 − e/3 − h) / (1 − h), clamped to 0..1. At (30, 12), b ≈ (94.4, 96, 128) gives
            // e ≈ 0.033 and a ≈ 0.945. a reaches 0 once e/3 ≥ 0.2.
            const float a = std::clamp((1 - e / 3 - 0.8f) / 0.2f, 0.0f, 1.0f);
            const Texel want{b.r * a + c.r * (1 - a), b.g * a + c.g * (1 - a),
                              b.b * a + c.b * (1 - a)};
            Rgba blended = Opaque(want);
            blended.a = int(std::lround(255 * (a * a + (1 - a))));  // alpha blends as well
            EXPECT_TRUE(Near(PixelAt(waves, x, y), blended, 3)) << "wave at " << x << ", " << y;
        }
}

TEST_F(BrushRenderTest, TheMaskLimitsTheBrushToWhereItIsPainted) {
    // The brace string parses as a GUID, and the result is dereferenced directly, so an unparsable
    // key would fail here.
    const Guid key = *ParseGuid(u"{0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9}");
    // All four bytes of every pixel start at 0; byte 3 of each BGRA quadruple is alpha, so the
    // whole mask starts unpainted.
    assets::Picture mask{kW, kH, true, std::vector<std::uint8_t>(kW * kH * 4, 0)};
    for (std::uint32_t y = 0; y < kH; ++y)
        for (std::uint32_t x = kW / 2; x < kW; ++x)
            mask.bgra[(y * kW + x) * 4 + 3] = 255;  // painted on the right half
    // The mask is registered under the key that the brush's mask_key names.
    world.world.manager.AddGuidImage(
        VL_GuidImage{key, u"", true, VL_DataBlock{u"mask", assets::EncodeDds(mask)}});
    // Registered images are uploaded to the device. The check further on confirms the brush found
    // a mask texture under its key.
    world.world.manager.LoadDeviceObjects(world.world.device.get());
    for (int fx : {0, 1}) {
        world.objects.clear();
        VL_MoveFX move;
        move.fx_mode.Set(fx);
        move.mask_key = key;
        move.amplitude.Set(0);
        move.second_amplitude.Set(1250);
        move.speed.Set(0);
        // Without a mask texture, both halves would shift and the unpainted checks below would
        // fail for an unrelated reason.
        ASSERT_NE(world.Add(move).Brush().MaskTexture(), nullptr);
        const gfx::Image frame = world.Frame(0.1f);
        // Columns 4, 20 and 28 lie in the unpainted left half and must show the picture unmoved.
        // Even there, mode 1 keeps the extra pass's half-texel offset.
        for (std::uint32_t y : {5u, 20u}) {
            const float v = V(y, Passes(fx));
            for (std::uint32_t x : {4u, 20u, 28u})
                EXPECT_TRUE(Near(PixelAt(frame, x, y), Opaque(Sample(U(x, Passes(fx)), v)), 1))
                    << "unpainted, fx " << fx << " at " << x;
            // Columns 36, 50 and 60 lie in the painted half and show the same 4-pixel shift as the
            // unmasked move test.
            for (std::uint32_t x : {36u, 50u, 60u})
                EXPECT_TRUE(Near(PixelAt(frame, x, y), Opaque(Sample(U(x - 4, Passes(fx)), v)), 1))
                    << "painted, fx " << fx << " at " << x;
        }
    }
}

// Without a mask the programs leave out the mask lookup; what they draw must be exactly what
// they draw through a mask painted everywhere.
TEST_F(BrushRenderTest, WithoutAMaskABrushDrawsWhatAMaskPaintedEverywhereGives) {
    const Guid key = *ParseGuid(u"{1B2C3D4E-5F60-4172-8384-95A6B7C8D9EA}");
    // Every byte is 255, so each pixel of this mask is painted at full alpha.
    const assets::Picture everywhere{kW, kH, true, std::vector<std::uint8_t>(kW * kH * 4, 255)};
    world.world.manager.AddGuidImage(
        VL_GuidImage{key, u"", true, VL_DataBlock{u"mask", assets::EncodeDds(everywhere)}});
    world.world.manager.LoadDeviceObjects(world.world.device.get());
    const VL_ImageFileLink noise(VL_LinkKey{u"noise.png", 3});
    world.world.AddSolidImage(noise, 4, 4, 0xFFC06000u);

    // The mask key is set only when a mask is passed. The expectation ties mask texture presence
    // exactly to that choice, so neither build is taken for the other.
    const auto add = [](auto&& brush, BrushWorld& w, const Guid* mask) {
        if (mask != nullptr)
            brush.mask_key = *mask;
        EXPECT_EQ(w.Add(brush).Brush().MaskTexture() != nullptr, mask != nullptr);
    };
    // Each case builds one brush into the given world, in the given mode and with or without the
    // mask. Both stream cases ignore the mode.
    const struct {
        const char* what;
        std::function<void(BrushWorld&, int, const Guid*)> make;
    } cases[] = {
        {"move",
         [&](BrushWorld& w, int fx, const Guid* mask) {
             VL_MoveFX b;
             b.fx_mode.Set(fx);
             b.amplitude.Set(0);
             b.second_amplitude.Set(1250);
             b.speed.Set(0);
             add(b, w, mask);
         }},
        {"radial wave",
         [&](BrushWorld& w, int fx, const Guid* mask) {
             VL_RadialWaveFX b;
             b.fx_mode.Set(fx);
             b.amplitude.Set(400);
             b.frequency.Set(990);
             b.centre.Set(Vec3{32, 16, 0});
             add(b, w, mask);
         }},
        {"rotation",
         [&](BrushWorld& w, int fx, const Guid* mask) {
             VL_RotationFX b;
             b.effect_link = VL_HLSLEffectFile{2, u"vellumo"};
             b.fx_mode.Set(fx);
             b.ellipse_ratio.Set(1000);  // a circle: the default ratio 0 turns nothing
             b.speed.Set(100);
             add(b, w, mask);
         }},
        {"expand",
         [&](BrushWorld& w, int fx, const Guid* mask) {
             VL_ExpandFX b;
             b.fx_mode.Set(fx);
             b.amplitude_a.Set(200);  // a = 1: swells by 0.1 at phase 0.3
             b.centre.Set(Vec3{32, 16, 0});
             add(b, w, mask);
         }},
        {"bend",
         [&](BrushWorld& w, int fx, const Guid* mask) {
             VL_BendFX b;
             b.effect_link = VL_HLSLEffectFile{3, u"vellumo"};
             b.fx_mode.Set(fx);
             CoverPicture(b, kW, kH);
             b.centre.Set(Vec3{16, 24, 0});
             b.amplitude_a.Set(100);
             b.bend.Set(50);
             add(b, w, mask);
         }},
        {"stream noise",
         [&](BrushWorld& w, int, const Guid* mask) {
             VL_WaterfallFX b;
             b.effect_link = VL_HLSLEffectFile{105, u"common_res.dll"};
             CoverPicture(b, kW, kH);
             b.noise_map = noise;
             b.noise_amplitude.Set(10000);
             add(b, w, mask);
         }},
        {"stream waves",
         [&](BrushWorld& w, int, const Guid* mask) {
             VL_WaterfallFX b;
             b.effect_link = VL_HLSLEffectFile{105, u"common_res.dll"};
             CoverPicture(b, kW, kH);
             b.wave_count.Set(1);
             b.speed.Set(125);
             b.amplitude.Set(50);
             b.threshold.Set(200);
             b.base_colour.Set(0x00808080);
             add(b, w, mask);
         }},
    };
    // Drawn before any brush is added, this frame is the untouched picture that each unmasked
    // frame must differ from.
    const gfx::Image bare = world.Frame(0.2f);
    // A brush's clock starts at its first frame: the second one shows it turned or moved.
    const auto second_frame = [&] {
        // This first frame only starts the brush's clock; its image is discarded.
        world.Frame(0.2f);
        return world.Frame(0.3f);
    };
    for (const auto& c : cases)
        for (int fx : {0, 1}) {
            world.objects.clear();
            c.make(world, fx, nullptr);
            const gfx::Image unmasked = second_frame();
            world.objects.clear();
            c.make(world, fx, &key);
            const gfx::Image masked = second_frame();
            // Without this check, a brush that drew nothing would pass the equality check below
            // trivially.
            EXPECT_NE(unmasked.rgba, bare.rgba) << c.what << ", fx " << fx << ": draws nothing";
            // Frames are compared byte for byte, not within a tolerance: the maskless programs
            // must give exactly the full-mask result.
            EXPECT_EQ(unmasked.rgba, masked.rgba) << c.what << ", fx " << fx;
        }
}

// A brush whose scale, threshold or ellipse ratio is 0, or whose strength is 0, leaves the
// picture as it was, in both modes: no NaN, no vanished picture.
TEST_F(BrushRenderTest, DegenerateOrZeroStrengthBrushesLeaveThePictureIntact) {
    using Make = std::function<void(BrushWorld&, int)>;
    const struct {
        const char* what;
        Make make;
    } cases[] = {
        {"stream, scale 0",
         [](BrushWorld& w, int) {
             VL_WaterfallFX b;
             b.effect_link = VL_HLSLEffectFile{105, u"common_res.dll"};
             CoverPicture(b, kW, kH);
             b.scale.Set(0);
             b.speed.Set(50);
             b.noise_map = VL_ImageFileLink(62, u"common_res.dll");
             b.noise_amplitude.Set(400);
             w.Add(b);
         }},
        {"stream, threshold 1",
         [](BrushWorld& w, int) {
             VL_WaterfallFX b;
             b.effect_link = VL_HLSLEffectFile{105, u"common_res.dll"};
             CoverPicture(b, kW, kH);
             b.speed.Set(50);
             b.amplitude.Set(50);
             b.wave_count.Set(3);
             // With the h = 1 that this case is named for, the weight formula of the wave
             // reference would divide by 1 − h = 0. The brush must still leave the picture intact.
             b.threshold.Set(0);
             w.Add(b);
         }},
        {"rotation, ellipse ratio 0",
         [](BrushWorld& w, int fx) {
             VL_RotationFX b;
             b.effect_link = VL_HLSLEffectFile{2, u"vellumo"};
             b.fx_mode.Set(fx);
             b.ellipse_ratio.Set(0);
             b.speed.Set(100);
             w.Add(b);
         }},
        {"move, no reach",
         [](BrushWorld& w, int fx) {
             VL_MoveFX b;
             b.fx_mode.Set(fx);
             b.amplitude.Set(0);
             w.Add(b);
         }},
        {"expand, no reach",
         [](BrushWorld& w, int fx) {
             VL_ExpandFX b;
             b.fx_mode.Set(fx);
             b.amplitude_a.Set(0);
             w.Add(b);
         }},
        {"radial wave, no amplitude",
         [](BrushWorld& w, int fx) {
             VL_RadialWaveFX b;
             b.fx_mode.Set(fx);
             b.amplitude.Set(0);
             w.Add(b);
         }},
        {"rotation, not turned",
         [](BrushWorld& w, int fx) {
             VL_RotationFX b;
             b.effect_link = VL_HLSLEffectFile{2, u"vellumo"};
             b.fx_mode.Set(fx);
             b.ellipse_ratio.Set(1000);
             b.speed.Set(0);
             w.Add(b);
         }},
        {"bend, no swing",
         [](BrushWorld& w, int fx) {
             VL_BendFX b;
             b.effect_link = VL_HLSLEffectFile{3, u"vellumo"};
             CoverPicture(b, kW, kH);
             b.fx_mode.Set(fx);
             b.bend.Set(100);
             w.Add(b);
         }},
        {"bend, scale 0",
         [](BrushWorld& w, int fx) {
             VL_BendFX b;
             b.effect_link = VL_HLSLEffectFile{3, u"vellumo"};
             CoverPicture(b, kW, kH);
             b.fx_mode.Set(fx);
             b.scale.Set(0);
             b.bend.Set(100);
             b.amplitude_a.Set(300);
             b.speed.Set(50);
             w.Add(b);
         }},
    };
    // Stream cases ignore the mode, so they run twice with the same brush.
    for (const auto& c : cases) {
        for (int fx : {0, 1}) {
            world.objects.clear();
            c.make(world, fx);
            // The run stops here if the added object's item flag is false, before any frame is
            // drawn.
            ASSERT_NE(world.objects.front()->Item().flag, false);
            // The first frame starts the brush's clock, so the frame at 0.2 shows it after time
            // has passed, as in the mask test.
            world.Frame(0.1f);
            // Brushes that read the background go through the extra pass. The intact check then
            // shifts its reference by that pass's half texel.
            const bool reads = world.objects.front()->NeedsBackground();
            ExpectPictureIntact(world.Frame(0.2f), reads ? 2 : 1, c.what);
        }
    }
}

}  // namespace
}  // namespace vellumo
