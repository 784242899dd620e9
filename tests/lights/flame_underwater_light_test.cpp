// The flame and underwater lights at run time: the flame band and the heat haze over the
// finished slide, the whole slide under water, and their share in the offscreen chain.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "brushes/brush_object.h"
#include "brushes/underwater_fx.h"
#include "lights/flame_light.h"
#include "lights/layer_fixture.h"
#include "lights/underwater_light.h"
#include "platform/gfx/gfx_test_util.h"
#include "scene/screen_quad.h"
#include "scene/slide_container.h"

namespace vellumo {
namespace {

using namespace vellumo::testing;
using gfx::testing::FromArgb;
using gfx::testing::Near;
using gfx::testing::PixelAt;

constexpr std::uint32_t kNavy = 0xFF000040u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Vertical stripes of black and white, `width` texels each.
std::vector<std::uint32_t> Stripes(std::uint32_t size, std::uint32_t width) {
    std::vector<std::uint32_t> argb;
    for (std::uint32_t y = 0; y < size; ++y)
        for (std::uint32_t x = 0; x < size; ++x)
            argb.push_back((x / width) % 2 == 0 ? 0xFF000000u : kWhite);
    return argb;
}

// An item that paints an opaque white square over the top-left quarter of the target.
class SquareItem final : public VL_ABObj {
public:
    SquareItem() : VL_ABObj(std::make_unique<VL_ABObj_Constructor>()) {}
    void Render(VL_ABRender& renderer) override {
        if (quad_.vertices == nullptr)
            MakeColouredScreenQuad(*gfx::CurrentDevice(), 32, 32, kWhite, quad_);
        renderer.DrawColouredQuad(&quad_);
    }
    void OnAreaChanged() override {}
    void Update(float) override {}

private:
    ScreenQuad quad_;
};

// A slide of one light over a 64 x 64 target and picture, drawn in the slide's order.
template <typename Light>
class LightSlide {
public:
    static constexpr std::uint32_t kSize = 64;

    LightSlide(const std::vector<std::uint32_t>& picture, bool headless = true)
        : world(kSize, kSize, headless) {
        world.AddImage(PictureLink(), kSize, kSize, picture);
        slide.image_layer = light;
        light->image.Set(PictureLink().Key());
    }

    void Prepare() {
        light->CreateDeviceObjects();
        light->Resize(kSize, kSize);
        light->RestoreDeviceObjects();
        light->SetPicturePosition(kPictureStretch);
    }

    gfx::Image Frames(int count, float start = 0) {
        for (int frame = 0; frame < count; ++frame) {
            light->FrameMove(start + 0.05f * static_cast<float>(frame));
            world.device->BeginScene();
            EXPECT_TRUE(light->BeginFrame());
            const int readers = slide.OffscreenReaderCount();
            if (readers > 0)
                light->BeginOffscreen();
            light->RenderBackground(false);
            light->RenderItems(slide.visual_objects, readers);
            light->RenderOverlay(false);
            light->EndFrame();
            world.device->EndScene();
            EXPECT_FALSE(light->OffscreenActive());
        }
        return world.device->ReadPixels(nullptr);
    }

    SceneWorld world;
    std::shared_ptr<Light> light = std::make_shared<Light>();
    VL_SlideContainer slide;
};

// Pixels that differ, away from the edges of the 8-texel stripes and of the square item
// (sampling through the offscreen pair may move an edge by a texel).
int PixelsApart(const gfx::Image& a, const gfx::Image& b, int tolerance) {
    int count = 0;
    for (std::uint32_t y = 0; y < a.height; ++y) {
        for (std::uint32_t x = 0; x < a.width; ++x) {
            const bool edge = x % 8 < 2 || x % 8 > 5 || (y > 29 && y < 35);
            count += edge || Near(PixelAt(a, x, y), PixelAt(b, x, y), tolerance) ? 0 : 1;
        }
    }
    return count;
}

// Flame-coloured pixels (red well above blue) in rows [top, bottom).
int WarmPixels(const gfx::Image& image, std::uint32_t top, std::uint32_t bottom) {
    int count = 0;
    for (std::uint32_t y = top; y < bottom; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x)
            count += PixelAt(image, x, y).r > PixelAt(image, x, y).b + 40 ? 1 : 0;
    return count;
}

// ---- Flame light ----

TEST(FlameLight, TheBandIsSixtyFiveHundredthsTallAndTheOffsetMovesItDown) {
    struct Case {
        std::uint32_t offset;
        float top, bottom;
    };
    for (const Case c : {Case{0, 35, 100}, Case{100, 85, 150}, Case{20, 45, 110}}) {
        const auto [top, bottom] = VL_FlameLight::BandEdges(100, c.offset);
        EXPECT_FLOAT_EQ(top, c.top) << c.offset;
        EXPECT_FLOAT_EQ(bottom, c.bottom) << c.offset;
    }
}

TEST(FlameLight, HeatAddsTheLightToTheSlidesReadersOnlyWhenItIsOne) {
    SceneWorld world(16, 16, false);
    struct Case {
        std::int32_t heat;
        int brushes, readers;
    };
    for (const Case c :
         {Case{1, 0, 1}, Case{1, 2, 3}, Case{0, 2, 2}, Case{0, 0, 0}, Case{2, 1, 1}}) {
        VL_SlideContainer slide;
        auto flame = std::make_shared<VL_FlameLight>();
        flame->heat_on.Set(c.heat);
        slide.image_layer = flame;
        for (int i = 0; i < c.brushes; ++i) {
            auto brush = std::make_unique<VL_UnderwaterFX>();
            brush->fx_mode.Set(1);
            slide.visual_objects.push_back(std::make_shared<VL_BrushObj>(std::move(brush)));
        }
        EXPECT_EQ(slide.OffscreenReaderCount(), c.readers) << c.heat << " " << c.brushes;
    }
}

TEST(FlameLight, AMissingHazeEffectSwitchesTheHeatOff) {
    SceneWorld world(16, 16, false);
    VL_FlameLight flame;
    flame.heat.effect.Set(VL_LinkKey{u"missing.fx", 3});
    flame.CreateDeviceObjects();
    EXPECT_EQ(flame.heat_on.Value(), 0);
    EXPECT_FALSE(flame.NeedsOffscreen());
}

// The fire effect is shared per link: another fire may have left its colours on it. The
// band sets the light's own fire's values before it draws.
TEST(FlameLight, TheBandDrawsWithItsOwnFiresColoursAndDensity) {
    SceneWorld world(32, 32, false);
    world.AddSolidImage(PictureLink(), 32, 32, kNavy);
    VL_FlameLight flame;
    flame.image.Set(PictureLink().Key());
    flame.heat_on.Set(0);
    flame.fire->colour1.Set(0x00204080);
    flame.fire->colour2.Set(0x00000080);
    flame.fire->density.Set(150);  // 0.5
    flame.CreateDeviceObjects();
    flame.Resize(32, 32);
    ASSERT_NE(flame.fire->BrushEffect(), nullptr);
    const std::array<float, 3> stale = {9, 9, 9};
    flame.fire->BrushEffect()->SetFloatArray("ColorK1", stale);
    flame.fire->BrushEffect()->SetFloat("Density", 7);
    world.recording->Clear();
    ASSERT_TRUE(flame.BeginFrame());
    flame.RenderBackground(true);
    flame.EndFrame();
    int bands = 0;
    for (const auto& call : world.recording->calls) {
        if (call.effect != "Fire/AsEffect/0")
            continue;
        ++bands;
        const float k1 = 128.0f / 255.0f;
        EXPECT_EQ(call.Param("ColorK1")->floats, (std::vector<float>{k1, 0, 0}));
        const std::vector<float>& k2 = call.Param("ColorK2")->floats;
        ASSERT_EQ(k2.size(), 3u);
        EXPECT_NEAR(k2[0], 0, 1e-6f);
        EXPECT_NEAR(k2[1], 64.0f / 255.0f, 1e-6f);
        EXPECT_NEAR(k2[2], 32.0f / 255.0f, 1e-6f);
        EXPECT_NEAR(call.Param("Density")->floats.at(0), 0.5f, 1e-6f);
    }
    EXPECT_EQ(bands, 1);
}

TEST(FlameLight, FlamesRiseFromTheBottomOfThePictureAndFollowTheOffset) {
    struct Case {
        std::uint32_t offset;
        std::uint32_t top, bottom;  // rows of the 64-row picture
        bool warm;
    };
    // The band's tips are thin: flames show in its lower part, well below its top edge.
    for (const Case c : {Case{0, 0, 20, false}, Case{0, 36, 60, true}, Case{100, 0, 54, false},
                         Case{0, 0, 64, true}}) {
        LightSlide<VL_FlameLight> slide(std::vector<std::uint32_t>(64 * 64, kNavy));
        slide.light->heat_on.Set(0);
        slide.light->flame_offset.Set(c.offset);
        slide.Prepare();
        const gfx::Image image = slide.Frames(10);
        EXPECT_EQ(WarmPixels(image, c.top, c.bottom) > 0, c.warm)
            << c.offset << ": rows " << c.top << ".." << c.bottom;
    }
}

// With no strength the haze hands the slide on unchanged; with strength it bends the
// stripes' edges and nothing else.
TEST(FlameLight, TheHazeDistortsTheSlideByItsStrength) {
    const std::vector<std::uint32_t> stripes = Stripes(64, 8);
    LightSlide<VL_2D_Light> plain(stripes);
    plain.Prepare();
    const gfx::Image reference = plain.Frames(1);

    struct Case {
        std::uint32_t strength;
        bool bends;
    };
    for (const Case c : {Case{0, false}, Case{500, true}}) {
        LightSlide<VL_FlameLight> slide(stripes);
        slide.light->flames_on.Set(0);
        slide.light->heat.strength.Set(c.strength);
        slide.Prepare();
        ASSERT_EQ(slide.light->heat_on.Value(), 1);
        const gfx::Image image = slide.Frames(5);
        const int apart = PixelsApart(image, reference, 3);
        if (c.bends)
            EXPECT_GT(apart, 100) << c.strength;
        else
            EXPECT_EQ(apart, 0) << c.strength;
    }
}

TEST(FlameLight, ThreeHundredFramesWithBrushesStaySound) {
    LightSlide<VL_FlameLight> slide(Stripes(64, 8));
    for (int i = 0; i < 2; ++i) {
        auto brush = std::make_unique<VL_UnderwaterFX>();
        brush->fx_mode.Set(1);
        slide.slide.visual_objects.push_back(std::make_shared<VL_BrushObj>(std::move(brush)));
    }
    slide.Prepare();
    const gfx::Image image = slide.Frames(300);
    EXPECT_GT(WarmPixels(image, 30, 64), 0);
    // The stripes still show above the flames.
    int white = 0;
    for (std::uint32_t x = 0; x < 64; ++x)
        white += PixelAt(image, x, 8).g > 200 ? 1 : 0;
    EXPECT_GT(white, 16);
    EXPECT_LT(white, 48);
}

// ---- Underwater light ----

TEST(UnderwaterLight, TheWholeSlideGoesThroughTheBrush) {
    SceneWorld world(16, 16, false);
    FakeUndervater light;
    EXPECT_TRUE(light.NeedsOffscreen());
    VL_SlideContainer slide;
    slide.image_layer = std::make_shared<FakeUndervater>();
    EXPECT_EQ(slide.OffscreenReaderCount(), 1);
}

// Without amplitude the water hands on the slide, item included, unchanged; with it the
// picture's stripes and the item's edges move together.
TEST(UnderwaterLight, ThePictureAndTheItemsWobbleTogether) {
    const std::vector<std::uint32_t> stripes = Stripes(64, 8);
    LightSlide<VL_2D_Light> plain(stripes);
    plain.slide.visual_objects.push_back(std::make_shared<SquareItem>());
    plain.Prepare();
    const gfx::Image reference = plain.Frames(1);
    ASSERT_TRUE(Near(PixelAt(reference, 12, 12), FromArgb(kWhite), 2));

    for (const std::uint32_t amplitude : {0u, 400u}) {
        SCOPED_TRACE(amplitude);
        LightSlide<FakeUndervater> slide(stripes);
        slide.slide.visual_objects.push_back(std::make_shared<SquareItem>());
        slide.light->brush->amplitude.Set(amplitude);
        slide.Prepare();
        const gfx::Image image = slide.Frames(amplitude == 0 ? 1 : 300);
        if (amplitude == 0) {
            EXPECT_EQ(PixelsApart(image, reference, 3), 0);
            continue;
        }
        EXPECT_GT(PixelsApart(image, reference, 3), 100);
        // The square's edge on a black stripe: moved with the water, white spills over or
        // black shows in; its centre stays white.
        int edge_apart = 0;
        for (std::uint32_t y = 4; y < 28; ++y)
            edge_apart += Near(PixelAt(image, 32, y), PixelAt(reference, 32, y), 3) ? 0 : 1;
        for (std::uint32_t x = 4; x < 28; ++x)
            edge_apart += Near(PixelAt(image, x, 32), PixelAt(reference, x, 32), 3) ? 0 : 1;
        EXPECT_GT(edge_apart, 0);
        EXPECT_TRUE(Near(PixelAt(image, 16, 16), FromArgb(kWhite), 3));
    }
}

}  // namespace
}  // namespace vellumo
