#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assets/pictures.h"
#include "layer_fixture.h"
#include "lights/lake_light.h"

namespace vellumo {
namespace {

using gfx::testing::PixelAt;
using testing::PictureLink;
using testing::SceneWorld;

// ---- Geometry ----

struct LakeCase {
    std::uint32_t lake_size;  // stored value
    float shoreline;          // fraction of the picture height
    float shore_v, bottom_v;  // picture v at the shoreline and at the bottom
};

TEST(LakeLight, LakeMirrorsTheBandAboveItsShoreline) {
    const LakeCase cases[] = {
        {25, 0.625f, 0.625f, 0.25f},  // 37.5 %, the band above mirrored
        {0, 0.5f, 0.5f, 0.0f},        // half the picture
        {60, 0.8f, 0.8f, 0.6f},
        {100, 0.995f, 0.995f, 0.99f},  // 100 and above keep a sliver of lake
        {4000000000u, 0.995f, 0.995f, 0.99f},
    };
    const float W = 100, H = 200;
    for (const LakeCase& c : cases) {
        SCOPED_TRACE(c.lake_size);
        FakeLake2D lake;
        lake.lake_size.Set(c.lake_size);
        const LakeGeometry g = lake.Geometry(W, H);
        // Triangles (q1, q0, q2) and (q1, q2, q3): q0 bottom-left, q1 top-left.
        const LakeVertex& q0 = g.plane[1];
        const LakeVertex& q1 = g.plane[0];
        const LakeVertex& q2 = g.plane[2];
        const LakeVertex& q3 = g.plane[5];
        EXPECT_NEAR(q1.y, c.shoreline * H, 1e-3f);
        EXPECT_NEAR(q3.y, c.shoreline * H, 1e-3f);
        EXPECT_NEAR(q0.y, H, 1e-3f);
        EXPECT_NEAR(q2.y, H, 1e-3f);
        EXPECT_NEAR(q1.v, c.shore_v, 1e-5f);
        EXPECT_NEAR(q0.v, c.bottom_v, 1e-5f);
        EXPECT_EQ(q0.x, 0);
        EXPECT_EQ(q2.x, W);
        EXPECT_EQ(q1.u, 0);
        EXPECT_EQ(q3.u, 1);
        EXPECT_TRUE(std::isfinite(g.haze_height));
        EXPECT_GE(g.shoreline - g.haze_height, 0);
    }
}

TEST(LakeLight, BumpCoordinatesRepeatByTheTiling) {
    FakeLake2D lake;
    lake.bump_tiling.Set(300);
    const LakeGeometry g = lake.Geometry(100, 100);
    EXPECT_FLOAT_EQ(g.plane[0].bump_u, 0.01f);  // q1
    EXPECT_FLOAT_EQ(g.plane[0].bump_v, 0.01f);
    EXPECT_FLOAT_EQ(g.plane[1].bump_v, 3.0f);   // q0
    EXPECT_FLOAT_EQ(g.plane[2].bump_u, 3.0f);   // q2
    EXPECT_FLOAT_EQ(g.plane[5].bump_v, 0.01f);  // q3
}

struct TintCase {
    std::uint32_t strength, fade, haze;
    std::uint32_t lake_size;
    std::uint32_t deep_alpha, shallow_alpha;
    float haze_height;
};

TEST(LakeLight, TintDeepensDownwardsAndHazeGrowsAsTheLakeNarrows) {
    const TintCase cases[] = {
        {31, 58, 7, 25, 63, 26, 18},    // 0.248 and 0.248 × 0.42; 7 ÷ 0.375
        {0, 58, 7, 25, 0, 0, 18},       // no tint: tint and haze invisible
        {31, 58, 14, 25, 63, 26, 37},   // twice the haze value
        {31, 58, 7, 0, 63, 26, 14},     // a wider lake, a thinner band
        {500, 0, 7, 25, 255, 255, 18},  // past opaque stays opaque
    };
    for (const TintCase& c : cases) {
        SCOPED_TRACE(c.strength);
        FakeLake2D lake;
        lake.tint_strength.Set(c.strength);
        lake.tint_fade.Set(c.fade);
        lake.haze_height.Set(c.haze);
        lake.lake_size.Set(c.lake_size);
        lake.tint_colour.Set(0x00408000);
        const LakeGeometry g = lake.Geometry(400, 300);
        // Red from the low byte: 0x00408000 is green 0x80, blue 0x40.
        EXPECT_EQ(g.tint[0].argb, c.deep_alpha << 24 | 0x008040u);
        EXPECT_EQ(g.tint[2].argb >> 24, c.deep_alpha);
        EXPECT_EQ(g.tint[1].argb >> 24, c.shallow_alpha);
        EXPECT_EQ(g.haze[0].argb >> 24, c.shallow_alpha);
        EXPECT_EQ(g.haze[1].argb >> 24, 0u);
        EXPECT_FLOAT_EQ(g.haze_height, c.haze_height);
        EXPECT_FLOAT_EQ(g.haze[0].y - g.haze[1].y, c.haze_height);
        EXPECT_FLOAT_EQ(g.haze[0].y, g.shoreline);
    }
}

TEST(LakeLight, RipplesTurnWithThePhase) {
    FakeLake2D lake;
    lake.FrameMove(0);
    lake.FrameMove(0.1f);  // phase 0.1 at speed 1: y = 0.45
    const auto& m = lake.BumpMatrix();
    EXPECT_NEAR(m[0], 0.04f * std::cos(0.45f), 1e-6f);
    EXPECT_NEAR(m[1], -0.04f * std::sin(0.45f), 1e-6f);
    EXPECT_NEAR(m[2], 0.04f * std::sin(0.45f), 1e-6f);
    EXPECT_NEAR(m[3], 0.04f * std::cos(0.45f), 1e-6f);
}

// ---- Drawing ----

// A picture whose red grows with the row: the lake's rows say where they were mirrored from.
std::vector<std::uint32_t> RedRamp(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint32_t> argb(w * h);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            argb[y * w + x] = 0xFF000000u | ((y * 255 + h / 2) / (h - 1)) << 16 | 0x40;
    return argb;
}

struct LakeRender {
    SceneWorld world{64, 64, true};
    FakeLake2D lake;

    explicit LakeRender(std::uint32_t tint_strength) {
        world.AddImage(PictureLink(), 64, 64, RedRamp(64, 64));
        lake.image.Set(PictureLink().Key());
        lake.tint_strength.Set(tint_strength);
        lake.CreateDeviceObjects();
        lake.Resize(64, 64);
        lake.RestoreDeviceObjects();
    }
    gfx::Image Draw() {
        EXPECT_TRUE(lake.BeginFrame());
        lake.RenderBackground(false);
        lake.RenderOverlay(false);
        gfx::Image image = world.device->ReadPixels(nullptr);
        lake.EndFrame();
        return image;
    }
};

TEST(LakeRender, LowerPartShowsTheBandAboveMirroredAndTinted) {
    LakeRender plain(0);
    const gfx::Image image = plain.Draw();
    // Above the shoreline (y = 40) the picture itself; below it the band above, upside down.
    const std::pair<int, float> rows[] = {
        {10, 10.5f}, {30, 30.5f}, {41, 39.0f}, {52, 28.0f}, {62, 17.5f}};
    for (const auto& [y, source] : rows) {
        const int want = static_cast<int>(source * 255 / 63);
        EXPECT_NEAR(PixelAt(image, 32, y).r, want, 10) << y;
        EXPECT_NEAR(PixelAt(image, 32, y).b, 0x40, 2) << y;
    }
    // The default tint pulls the lake's bottom towards its colour (green 0x80, blue 0x40).
    LakeRender tinted(31);
    const gfx::Image with_tint = tinted.Draw();
    const auto bare = PixelAt(image, 32, 62), tint = PixelAt(with_tint, 32, 62);
    EXPECT_LT(tint.r, bare.r - 10);
    EXPECT_GT(tint.g, bare.g + 20);
    EXPECT_NEAR(PixelAt(with_tint, 32, 10).r, PixelAt(image, 32, 10).r, 1);  // sky untouched
}

TEST(LakeRender, DocumentBumpMapRipplesTheLakeAndStaysSoundOverTime) {
    LakeRender render(31);
    // The document's bump map: red and green hold du and dv biased by 128.
    assets::Picture bump{32, 32, true, std::vector<std::uint8_t>(32 * 32 * 4)};
    for (std::uint32_t y = 0; y < 32; ++y) {
        for (std::uint32_t x = 0; x < 32; ++x) {
            std::uint8_t* bgra = &bump.bgra[(y * 32 + x) * 4];
            bgra[2] = static_cast<std::uint8_t>(x * 8);
            bgra[1] = static_cast<std::uint8_t>(y * 8);
            bgra[3] = 255;
        }
    }
    render.world.manager.AddGuidImage(
        {render.lake.bump_key, u"", true, VL_DataBlock{u"", assets::EncodeDds(bump)}});
    render.world.manager.LoadDeviceObjects(render.world.device.get());
    const gfx::Image still = render.Draw();  // still: the bump map is not read yet
    render.lake.CreateDeviceObjects();
    ASSERT_NE(render.lake.BumpTexture(), nullptr);
    EXPECT_EQ(render.lake.BumpTexture()->desc().format, gfx::Format::V8U8);
    const gfx::Texture::Locked texels = render.lake.BumpTexture()->Lock();
    const auto* dudv = reinterpret_cast<const std::int8_t*>(texels.bits + 3 * texels.pitch);
    EXPECT_EQ(dudv[2 * 5], 5 * 8 - 128);
    EXPECT_EQ(dudv[2 * 5 + 1], 3 * 8 - 128);
    render.lake.BumpTexture()->Unlock();
    for (int frame = 0; frame < 300; ++frame)
        render.lake.FrameMove(static_cast<float>(frame) / 30.0f);
    const gfx::Image rippled = render.Draw();
    int changed = 0;
    for (std::uint32_t y = 0; y < 64; ++y) {
        for (std::uint32_t x = 0; x < 64; ++x) {
            const auto a = PixelAt(still, x, y), b = PixelAt(rippled, x, y);
            if (y < 38) {
                ASSERT_NEAR(a.r, b.r, 1) << x << ", " << y;  // above the lake: still
            }
            changed += std::abs(a.r - b.r) > 3;
            ASSERT_GT(b.r + b.g + b.b, 0);
        }
    }
    EXPECT_GT(changed, 30);
}

}  // namespace
}  // namespace vellumo
