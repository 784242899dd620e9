/*
 * Tests the glass ball light, first through its pure helpers (depth, magnification, sway, scroll
 * quads, bump texels, picture position) and then by drawing it. The drawing tests share the
 * BallRender fixture, which fixes a 96 x 72 world, a solid picture and a two-colour gradient, with
 * both highlights off. Each test adjusts settings, then calls Start (create, resize, restore
 * device objects), then FrameMove, then Draw, in that order. The scroll state is static, so the
 * fixture resets it to give every test the same start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "layer_fixture.h"
#include "lights/glass_ball_light.h"

namespace vellumo {
namespace {

using gfx::testing::FromArgb;
using gfx::testing::Near;
using gfx::testing::PixelAt;
using testing::PictureLink;
using testing::SceneWorld;

// ---- Numbers ----

struct DepthCase {
    // The first four fields are the arguments of ComputeBallDepth in order; zc, m and c are its
    // expected results.
    std::uint32_t size, zoom;
    float sx, ky;
    float zc, m, c;
};

// Read against the first case: size 0 makes zc four times deeper (-2400), sx 2 halves it (-300),
// and zoom 100 raises c from 0.125 to 0.1875.
TEST(GlassBall, DepthScaleAndSwayFollowSizeAndZoom) {
    const DepthCase cases[] = {
        {100, 0, 1, 1, -600, 1.56450f, 0.125f},
        {0, 0, 1, 1, -2400, 0.40425f, 0.125f},
        {100, 100, 1, 1, -600, 2.346750f, 0.1875f},
        {100, 0, 2, 1, -300, 2.72475f, 0.125f},  // a background filled twice over
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.size);
        const BallDepth d = ComputeBallDepth(c.size, c.zoom, c.sx, c.ky);
        EXPECT_FLOAT_EQ(d.zc, c.zc);
        // m is checked to 1e-5, while zc and c must match to within FLOAT_EQ's few ulps.
        EXPECT_NEAR(d.m, c.m, 1e-5f);
        EXPECT_FLOAT_EQ(d.c, c.c);
    }
    EXPECT_FLOAT_EQ(BallMagnification(0), 1.5f);
    EXPECT_FLOAT_EQ(BallMagnification(100), 1.0f);
}

TEST(GlassBall, SwayRunsFromOneToMinusOneAndBackEveryTwoUnits) {
    // Each pair is accumulator then expected sway: whole even values give 1, odd ones -1, halves
    // 0, and -1 gives the same as 1.
    const std::pair<float, float> cases[] = {{0, 1}, {0.5f, 0}, {1, -1}, {1.5f, 0},
                                             {2, 1}, {3, -1},   {-1, -1}};
    for (const auto& [accumulator, sway] : cases)
        EXPECT_NEAR(SwayValue(accumulator), sway, 1e-6f) << accumulator;
}

TEST(GlassBall, ScrollQuadsTileTheScreenSideBySide) {
    const struct {
        float v;
        float a;
    } cases[] = {{0, 0}, {0.25f, 160}, {-0.25f, 480}, {3.5f, 320}};
    for (const auto& c : cases) {
        // The second quad spans [a - 640, a] beside the first's [a, a + 640], so between them they
        // cover the 640-wide screen for any offset.
        const auto quads = ScrollQuads(c.v, 640, 480);
        EXPECT_FLOAT_EQ(quads[0][1].x, c.a) << c.v;  // top-left
        EXPECT_FLOAT_EQ(quads[0][3].x, c.a + 640);
        EXPECT_FLOAT_EQ(quads[1][1].x, c.a - 640);
        EXPECT_FLOAT_EQ(quads[1][3].x, c.a);
        EXPECT_FLOAT_EQ(quads[0][0].y, 480);
        EXPECT_FLOAT_EQ(quads[0][1].v, 0);  // v = 0 at the top
        EXPECT_FLOAT_EQ(quads[0][0].v, 1);
    }
}

TEST(GlassBall, BumpMapIsTheSlopeOfAHemisphere) {
    // Two int16 values per texel, du then dv, over 256 x 256.
    const std::vector<std::int16_t> t = BallBumpTexels();
    ASSERT_EQ(t.size(), 2u * 256 * 256);
    auto du = [&](int x, int y) { return t[2 * (y * 256 + x)]; };
    auto dv = [&](int x, int y) { return t[2 * (y * 256 + x) + 1]; };
    for (int y = 0; y < 256; ++y) {
        EXPECT_EQ(du(255, y), 0) << y;  // the last column is flat
        EXPECT_EQ(dv(255, y), 0) << y;
    }
    EXPECT_EQ(du(10, 10), 0);  // outside the hemisphere
    // Rising to the right of the left edge: h grows with x, so h(x) − h(x + 1) < 0.
    EXPECT_LT(du(40, 128), 0);
    // Past the centre the slope changes sign, and dv repeats the same pattern down the y axis.
    EXPECT_GT(du(216, 128), 0);
    EXPECT_LT(dv(128, 40), 0);
    EXPECT_GT(dv(128, 216), 0);
    // Near the rim the slope is steep: atan approaches π/2 × 16297 = 25600.
    EXPECT_LT(du(1, 128), -20000);
}

TEST(GlassBall, BackgroundOfTheGradientAlwaysFills) {
    VL_GlassBallLight ball;
    // With picture_background at its default the position is forced to fill whatever is asked;
    // once it is 1 the requested position stands.
    for (const std::int32_t position : {kPictureStretch, kPictureFit, kPictureFill}) {
        ball.SetPicturePosition(position);
        EXPECT_EQ(ball.OwnPicturePosition(), kPictureFill) << position;
    }
    ball.picture_background.Set(1);
    ball.SetPicturePosition(kPictureFit);
    EXPECT_EQ(ball.OwnPicturePosition(), kPictureFit);
}

// ---- Drawing ----

constexpr std::uint32_t kPicture = 0xFF30C060;
constexpr std::uint32_t kTop = 0x00FF0000;     // colour 1: blue (red in the low byte)
constexpr std::uint32_t kBottom = 0x000000FF;  // colour 2: red

// A 4:3 target, so that the built-in 4:3 background fills it exactly and the ball stands in
// the middle: 254 of 600 units at 45° over 72 rows is a radius of 36.8 pixels.
struct BallRender {
    SceneWorld world{96, 72, true};
    VL_GlassBallLight ball;

    BallRender() {
        // The fixture always fills the same 48 x 48 picture link, so tests that need another
        // picture re-add an image to that link.
        VL_GlassBallLight::ResetScroll();
        world.AddSolidImage(PictureLink(), 48, 48, kPicture);
        ball.image.Set(PictureLink().Key());
        ball.colour1.Set(kTop);
        ball.colour2.Set(kBottom);
        // With both highlights off, the drawn pixels come only from the slide and the gradient.
        ball.highlight1_on.Set(0);
        ball.highlight2_on.Set(0);
    }
    void Start() {
        ball.CreateDeviceObjects();
        ball.Resize(96, 72);
        ball.RestoreDeviceObjects();
    }
    gfx::Image Draw() {
        EXPECT_TRUE(ball.BeginFrame());
        ball.BeginOffscreen();
        ball.RenderBackground(false);
        ball.RenderOverlay(false);
        // Pixels are read before EndFrame runs, so the image is what the target holds after the
        // overlay.
        gfx::Image image = world.device->ReadPixels(nullptr);
        ball.EndFrame();
        return image;
    }
};

TEST(GlassBallRender, SlideInsideTheBallOverTheGradient) {
    BallRender render;
    render.ball.motion.Set(VL_GlassBallLight::kStill);
    render.Start();
    render.ball.FrameMove(0);
    const gfx::Image image = render.Draw();
    // The middle of the ball shows the slide; the corners the gradient, blue at the top and
    // red at the bottom.
    EXPECT_TRUE(Near(PixelAt(image, 48, 36), FromArgb(kPicture), 8));
    const auto top = PixelAt(image, 2, 1), bottom = PixelAt(image, 2, 70);
    EXPECT_GT(top.b, 220);
    EXPECT_LT(top.r, 35);
    EXPECT_GT(bottom.r, 220);
    EXPECT_LT(bottom.b, 35);
    // The ball is round: beyond its rim on the middle row, the gradient half way, opaque.
    EXPECT_TRUE(Near(PixelAt(image, 6, 36), {128, 0, 128, 255}, 30));
    EXPECT_TRUE(Near(PixelAt(image, 30, 36), FromArgb(kPicture), 8));
}

TEST(GlassBallRender, HighlightsAndStandDrawOverTheBall) {
    BallRender render;
    render.ball.motion.Set(VL_GlassBallLight::kStill);
    const std::shared_ptr<gfx::Texture> white =
        render.world.AddSolidImage(render.ball.highlight1, 4, 4, 0x80FFFFFF);
    render.ball.highlight1_on.Set(1);
    render.Start();
    render.ball.FrameMove(0);
    const gfx::Image image = render.Draw();
    // Half-transparent white over the slide: half way to white.
    const auto middle = PixelAt(image, 48, 36);
    // Expected red is (0x30 + 255) / 2 = 143 and green (0xC0 + 255) / 2 = 223, each within 8.
    EXPECT_NEAR(middle.r, (0x30 + 255) / 2, 8);
    EXPECT_NEAR(middle.g, (0xC0 + 255) / 2, 8);
}

TEST(GlassBallRender, SwayMovesTheSlideAndStaysSound) {
    BallRender render;
    // A slide of two halves, so that sideways motion shows.
    std::vector<std::uint32_t> halves(48 * 48);
    for (std::uint32_t i = 0; i < halves.size(); ++i)
        halves[i] = i % 48 < 24 ? 0xFFE02020u : 0xFF2020E0u;
    render.world.AddImage(PictureLink(), 48, 48, halves);
    render.ball.motion.Set(VL_GlassBallLight::kSway);
    render.ball.speed.Set(500);  // 11 × faster
    render.Start();
    render.ball.FrameMove(0);
    const gfx::Image first = render.Draw();
    int changed_frames = 0;
    for (int frame = 1; frame <= 300; ++frame) {
        // Time advances at 30 frames a second, so the 300 frames cover 10 seconds.
        render.ball.FrameMove(static_cast<float>(frame) / 30.0f);
        ASSERT_TRUE(std::isfinite(render.ball.Sway()));
        ASSERT_GE(render.ball.Sway(), -1.0f);
        ASSERT_LE(render.ball.Sway(), 1.0f);
        // Only frames 75, 150, 225 and 300 are drawn, and at least two of those four must differ
        // from the first.
        if (frame % 75 != 0)
            continue;
        const gfx::Image image = render.Draw();
        int differ = 0, black = 0;
        for (std::uint32_t y = 20; y < 52; ++y) {
            for (std::uint32_t x = 20; x < 76; ++x) {
                const auto a = PixelAt(first, x, y), b = PixelAt(image, x, y);
                // A pixel counts as changed when its red and blue shifts sum to more than 60, and
                // as black when its channels sum to under 30; no pixel in the 56 x 32 centre may
                // be black.
                differ += std::abs(a.r - b.r) + std::abs(a.b - b.b) > 60;
                black += b.r + b.g + b.b < 30;
            }
        }
        changed_frames += differ > 20;
        EXPECT_EQ(black, 0) << frame;
    }
    EXPECT_GE(changed_frames, 2);
}

TEST(GlassBallRender, PortraitAndMissingPicturesDrawWithoutDividingByZero) {
    for (const bool missing : {false, true}) {
        BallRender render;
        if (missing) {
            // This link names an image the world never adds, so the ball draws with no picture.
            render.ball.image.Set(VL_LinkKey{u"missing.png", 9});
        } else {
            render.world.AddSolidImage(PictureLink(), 24, 48, kPicture);
        }
        render.ball.motion.Set(VL_GlassBallLight::kScroll);
        render.Start();
        render.ball.FrameMove(0);
        // The second call moves time on by half a unit, so the scroll advances before drawing.
        render.ball.FrameMove(0.5f);
        const gfx::Image image = render.Draw();
        if (!missing) {
            EXPECT_TRUE(Near(PixelAt(image, 48, 36), FromArgb(kPicture), 8));
        }
        // The top-left corner must show the gradient's blue whether or not the picture exists.
        EXPECT_GT(PixelAt(image, 2, 1).b, 220) << missing;
    }
}

}  // namespace
}  // namespace vellumo
