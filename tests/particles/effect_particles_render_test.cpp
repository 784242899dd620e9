// Effect particle systems drawn for real on llvmpipe, pixel by pixel against a CPU reference
// of each program: the glow composite over the picture (both blend laws) with the sprites
// added on top, and the explosion's noise fireball.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "brushes/brush_reference.h"
#include "particles/explosion_constructor.h"
#include "particles/fx_obj.h"
#include "particles/glow_effect.h"
#include "particles/glowing_obj.h"
#include "particles/sprite_world.h"

namespace vellumo {
namespace {

using gfx::testing::Near;
using gfx::testing::PixelAt;
using gfx::testing::Rgba;
using testing::Addressing;
using testing::CoverImage;
using testing::SampleTexels;
using testing::SpriteWorld;
using testing::Texel;

constexpr std::uint32_t kW = 64, kH = 32;
constexpr std::uint32_t kPicture = 0xFF406080u;  // red 64, green 96, blue 128
constexpr float kPictureRgb[3] = {64 / 255.0f, 96 / 255.0f, 128 / 255.0f};

Rgba FromUnit(const float rgb[3]) {
    const auto level = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return {level(rgb[0]), level(rgb[1]), level(rgb[2]), 255};
}

// The colour only: blending leaves the target's alpha below 1 where the fireball is.
::testing::AssertionResult NearRgb(Rgba got, Rgba want, int tolerance) {
    got.a = want.a;
    return Near(got, want, tolerance);
}

// [SECTION] Glow

// One straight segment from (8, 16) to (56, 16), 8 pixels thick: the sprite covers
// x 8..56, y 12..20. The glow picture is white at alpha 128; the arc picture white at the
// given alpha.
class GlowRender : public ::testing::Test {
protected:
    GlowRender() : world(kW, kH, true, kPicture) {
        world.world.AddSolidImage(GlowLink(), 16, 16, 0x80FFFFFFu);
        CoverImage(arc);
        arc.start_point.Set({8, 16, 0});
        arc.end_point.Set({56, 16, 0});
        arc.particle_count.Set(1);
        arc.sprite_size.Set(8);
        arc.overlay_image = GlowLink();
        arc.glow_colour.Set(0xFF9900);  // red 0, green 153, blue 255
        arc.glow_strength.Set(100);
    }
    static VL_ImageFileLink GlowLink() { return VL_ImageFileLink(VL_LinkKey{u"glow.png", 9}); }

    gfx::Image Render(std::int32_t blend_mode, std::uint8_t arc_alpha) {
        world.world.AddSolidImage(VL_ImageFileLink(VL_LinkKey{u"common_res.dll", 95}), 64, 16,
                                  std::uint32_t{arc_alpha} << 24 | 0xFFFFFFu);
        arc.blend_mode.Set(blend_mode);
        world.objects.clear();
        world.AddAs<VL_GlowingObj>(arc);
        return world.Frame(0.25f);
    }

    SpriteWorld world;
    VL_DischargeFXConstructor arc;
};

TEST_F(GlowRender, GlowCompositesByBlendLawAndSpritesAddOnTop) {
    struct Case {
        const char* what;
        std::int32_t blend_mode;
        std::uint8_t arc_alpha;
    };
    const Case cases[] = {
        {"normal, no arc", 0, 0},
        {"screen, no arc", 1, 0},
        {"screen, arc at a quarter", 1, 64},
    };
    const float glow[3] = {0, 153 / 255.0f, 1.0f};
    const float tint[3] = {204 / 255.0f, 1.0f, 1.0f};  // the discharge's vertex colour
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const gfx::Image frame = Render(c.blend_mode, c.arc_alpha);
        for (std::uint32_t y = 0; y < kH; ++y) {
            for (std::uint32_t x = 0; x < kW; ++x) {
                const bool inside = x >= 10 && x < 54 && y >= 13 && y < 19;
                const bool outside = x < 6 || x >= 58 || y < 10 || y >= 22;
                if (!inside && !outside)
                    continue;  // the sprite's edges, filtered through the glow target
                const float k = inside ? 128 / 255.0f : 0;
                const float a = inside ? c.arc_alpha / 255.0f : 0;
                float want[3];
                for (int i = 0; i < 3; ++i) {
                    const float b = kPictureRgb[i];
                    const float lit =
                        c.blend_mode == 1 ? 1 - (1 - b) * (1 - glow[i] * k) : b + (glow[i] - b) * k;
                    want[i] = std::min(lit + a * tint[i], 1.0f);
                }
                ASSERT_TRUE(Near(PixelAt(frame, x, y), FromUnit(want), 3))
                    << "at " << x << ", " << y;
            }
        }
    }
}

// [SECTION] Explosion

// The gradient: red falls from 255 at the centre to 0 at the rim, 16 texels wide.
std::vector<std::uint32_t> Gradient() {
    std::vector<std::uint32_t> out(16);
    for (std::uint32_t x = 0; x < 16; ++x)
        out[x] = 0xFF000000u | (255 - 17 * x) << 16;
    return out;
}

// Noise: an 8 × 8 pattern of grey levels.
std::vector<std::uint32_t> Noise() {
    std::vector<std::uint32_t> out(64);
    for (std::uint32_t i = 0; i < 64; ++i) {
        const std::uint32_t v = (i * 37 + (i / 8) * 91) % 256;
        out[i] = 0xFF000000u | v << 16 | v << 8 | v;
    }
    return out;
}

TEST(ExplosionRender, FireballMatchesTheNoiseAndGradientReference) {
    SpriteWorld world(kW, kH, true, kPicture);
    const VL_ImageFileLink gradient_link(VL_LinkKey{u"gradient.png", 21});
    const VL_ImageFileLink noise_link(VL_LinkKey{u"noise.png", 22});
    world.world.AddImage(gradient_link, 16, 1, Gradient());
    world.world.AddImage(noise_link, 8, 8, Noise());
    VL_ExplosionConstructor blast;
    blast.sprite_image = gradient_link;
    blast.overlay_image = noise_link;
    blast.position.Set({32, 16, 0});
    blast.sprite_size.Set(24);  // x 20..44, y 4..28
    blast.tint.Set(0x2080FF);   // red 255, green 128, blue 32
    blast.second_colour.Set(0x400010);
    blast.noise_scale.Set(50);  // two noise tiles across the sprite
    blast.drift_speed.Set(0);
    blast.seed.Set(12);
    VL_FXObj& object = world.AddAs<VL_FXObj>(blast);
    auto& item = static_cast<VL_ExplosionConstructor&>(object.Effects());

    for (float t : {0.0625f, 0.3125f, 0.625f}) {
        SCOPED_TRACE(t);
        const gfx::Image frame = world.Frame(t);
        // What the program was given, from the item.
        const float clock = item.ItemClock();
        const float f = clock - std::floor(clock);
        const Vec2 a = item.OffsetA(), b = item.OffsetB();
        const float threshold = 0.79f, scale = 0.5f, contrast = 0.42f;
        const float hot[3] = {1.0f, 128 / 255.0f, 32 / 255.0f};
        const float cool[3] = {16 / 255.0f, 0, 64 / 255.0f};
        int burning = 0;
        for (std::uint32_t y = 5; y < 27; ++y) {
            for (std::uint32_t x = 21; x < 43; ++x) {
                // Pixel centres sample half a pixel up and left of the quad's coordinates.
                const float u = (static_cast<float>(x) - 20) / 24;
                const float v = (static_cast<float>(y) - 4) / 24;
                const float qx = (u - 0.5f) * scale * 4, qy = (v - 0.5f) * scale * 4;
                const auto noise = [&](Vec2 o) {
                    return SampleTexels(Noise(), 8, 8, qx + o.x, qy + o.y, Addressing::Wrap).r /
                           255;
                };
                const float n = noise(a) * (1 - f) + noise(b) * f;
                const float r = std::min(std::hypot(u - 0.5f, v - 0.5f) * 2, 1.0f);
                const Texel g = SampleTexels(Gradient(), 16, 1, r, 0.5f, Addressing::Mirror);
                const float heat = std::clamp(g.r / 255 + contrast * (2 * n - 1), 0.0f, 1.0f);
                const float burn = std::clamp((heat - (1 - threshold)) * 4, 0.0f, 1.0f);
                float want[3];
                for (int i = 0; i < 3; ++i) {
                    const float c = cool[i] + (hot[i] - cool[i]) * heat;
                    want[i] = c * burn + kPictureRgb[i] * (1 - burn);
                }
                burning += burn > 0.5f ? 1 : 0;
                ASSERT_TRUE(NearRgb(PixelAt(frame, x, y), FromUnit(want), 4))
                    << "at " << x << ", " << y;
            }
        }
        EXPECT_GT(burning, 40) << "the fireball shows";
        // Outside the sprite the picture is untouched.
        EXPECT_TRUE(Near(PixelAt(frame, 5, 5), gfx::testing::FromArgb(kPicture), 1));
    }
}

}  // namespace
}  // namespace vellumo
