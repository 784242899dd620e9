// Text items drawn for real on llvmpipe: the sprite shows the rasterised text in its colour,
// pixel by pixel against the same text rasterised on the CPU; the texture is rasterised
// again only when something changed, and nothing shows without a texture or a font.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "particles/fx_obj.h"
#include "particles/sprite_world.h"
#include "platform/font/font.h"
#include "platform/gfx/resources.h"
#include "text/register_text.h"
#include "text/static_text_constructor.h"
#include "text/text_font.h"

namespace vellumo {
namespace {

using gfx::testing::Near;
using gfx::testing::PixelAt;
using gfx::testing::Rgba;
using testing::SpriteWorld;

constexpr std::uint32_t kW = 160, kH = 64;
constexpr std::uint32_t kPicture = 0xFF000000u;  // opaque black
constexpr int kTolerance = 4;

// Frames whose colour differs from `want` by more than `tolerance` anywhere, said with the
// first pixel. Blending leaves the target's alpha below 1 under the text: only colour counts.
// Texels lie on pixels, but the sampler's subtexel weights leak about 1 % of a neighbour.
::testing::AssertionResult FrameMatches(const gfx::Image& got, const std::vector<Rgba>& want,
                                        int tolerance) {
    for (std::uint32_t y = 0; y < kH; ++y)
        for (std::uint32_t x = 0; x < kW; ++x) {
            Rgba pixel = PixelAt(got, x, y);
            pixel.a = want[y * kW + x].a;
            auto near = Near(pixel, want[y * kW + x], tolerance);
            if (!near)
                return near << " at (" << x << ", " << y << ")";
        }
    return ::testing::AssertionSuccess();
}

std::vector<Rgba> BlackPicture() {
    return std::vector<Rgba>(kW * kH, Rgba{0, 0, 0, 255});
}

class TextRender : public ::testing::Test {
protected:
    TextRender() : world(kW, kH, true, kPicture) {
        RegisterTextClasses();
        world.world.manager.SetFontFactory(TextFontFactory());
        // The texture covers the picture exactly: 160 wide, 64 high, centred.
        item.position.Set({kW / 2.0f, kH / 2.0f, 0});
        item.second_value.Set(kW);
        item.first_value.Set(kH);
        item.timeline.mode.Set(VL_TimeLineControl::kAlways);
        item.tint.Set(0x40C0FF);  // red 255, green 192, blue 64
        item.text.Set(u"Hello\nWorld");
        item.font.height = 28;
        item.font.weight = 400;
        item.font.face_name = u"Arial";
    }

    VL_StaticTextConstructor& Add() {
        return static_cast<VL_StaticTextConstructor&>(world.AddAs<VL_FXObj>(item).Effects());
    }

    // The picture with the text over it: the coverage of the same font at each texel, as
    // alpha of the sprite colour over black.
    std::vector<Rgba> Reference(const std::u16string& text, std::uint32_t flags) const {
        const auto font = font::Font::Match(
            font::FontSpec{item.font.height, item.font.weight, false, item.font.face_name});
        EXPECT_NE(font, nullptr);
        std::vector<std::uint8_t> coverage;
        font->Rasterise(text, kW, kH, flags, coverage, kW, kH);
        std::vector<Rgba> want = BlackPicture();
        for (std::size_t i = 0; i < want.size(); ++i) {
            const int c = coverage[i];
            want[i] = {(255 * c + 127) / 255, (192 * c + 127) / 255, (64 * c + 127) / 255, 255};
        }
        return want;
    }

    SpriteWorld world;
    VL_StaticTextConstructor item;
};

struct AlignmentCase {
    std::string name;
    std::int32_t horizontal, vertical;
    std::uint32_t flags;
};

class TextAlignmentRender : public TextRender,
                            public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(TextAlignmentRender, SpriteShowsTheTextInItsColour) {
    const AlignmentCase& c = GetParam();
    item.horizontal_alignment.Set(c.horizontal);
    item.vertical_alignment.Set(c.vertical);
    const auto& text = Add();
    EXPECT_EQ(text.DrawFlags(), c.flags);
    EXPECT_TRUE(FrameMatches(world.Frame(0.1f), Reference(u"Hello\nWorld", c.flags), kTolerance));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignmentRender, ::testing::Values(
    AlignmentCase{"LeftTop",           0, 0, font::kLeft},
    AlignmentCase{"CentreMiddle",      1, 1, font::kCentre | font::kVerticalCentre},
    AlignmentCase{"RightBottom",       2, 2, font::kRight | font::kBottom},
    AlignmentCase{"UnknownIsLeftTop",  3, 0, font::kLeft}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST_F(TextRender, EmptyTextShowsNothing) {
    item.text.Set(u"");
    Add();
    EXPECT_TRUE(FrameMatches(world.Frame(0.1f), BlackPicture(), 0));
}

TEST_F(TextRender, ZeroSizeKeepsTheFirstTexturesAndShowsNothing) {
    for (const auto& [width, height] : {std::pair{0u, kH}, std::pair{kW, 0u}}) {
        world.objects.clear();
        item.second_value.Set(width);
        item.first_value.Set(height);
        const auto& text = Add();
        ASSERT_NE(text.TargetPair(), nullptr);
        ASSERT_NE(text.TargetPair()->Current(), nullptr);
        EXPECT_EQ(text.TargetPair()->Current()->width(), 512u);
        EXPECT_EQ(text.TargetPair()->Current()->height(), 512u);
        EXPECT_TRUE(FrameMatches(world.Frame(0.1f), BlackPicture(), 0)) << width << "x" << height;
    }
}

TEST_F(TextRender, WithoutAFontNothingIsDrawn) {
    world.world.manager.SetFontFactory(nullptr);
    const auto& text = Add();
    EXPECT_EQ(text.LoadedFont(), nullptr);
    EXPECT_TRUE(FrameMatches(world.Frame(0.1f), BlackPicture(), 0));
    EXPECT_EQ(text.Rasterisations(), 0u);
}

TEST_F(TextRender, RasterisedAgainOnlyWhenTextOrTextureChange) {
    auto& text = Add();
    const auto reference = Reference(u"Hello\nWorld", font::kLeft);
    for (float t : {0.1f, 0.2f, 0.3f})
        EXPECT_TRUE(FrameMatches(world.Frame(t), reference, kTolerance));
    EXPECT_EQ(text.Rasterisations(), 1u);

    text.text.Set(u"Good night");
    EXPECT_TRUE(FrameMatches(world.Frame(0.4f), Reference(u"Good night", font::kLeft), kTolerance));
    EXPECT_EQ(text.Rasterisations(), 2u);

    // A device reset makes the pair's textures anew, empty: the text goes in again.
    world.world.manager.ReleaseDeviceObjects();
    world.world.manager.OnDeviceRestored();
    EXPECT_TRUE(FrameMatches(world.Frame(0.5f), Reference(u"Good night", font::kLeft), kTolerance));
    EXPECT_EQ(text.Rasterisations(), 3u);
    world.Frame(0.6f);
    EXPECT_EQ(text.Rasterisations(), 3u);
}

TEST_F(TextRender, CopiesShareTheKeyAndThePair) {
    const auto& first = Add();
    world.Frame(0.1f);
    const auto& second = Add();
    EXPECT_EQ(first.Key(), item.Key());
    EXPECT_EQ(second.Key(), item.Key());
    EXPECT_EQ(first.TargetPair(), second.TargetPair());
    EXPECT_EQ(first.TargetPair(), &world.world.manager.GetTargetPair(item.Key()));
    // The second copy's load keeps the shared textures at their size, and the text in them:
    // it is not drawn again.
    world.objects.erase(world.objects.begin());
    EXPECT_TRUE(
        FrameMatches(world.Frame(0.2f), Reference(u"Hello\nWorld", font::kLeft), kTolerance));
    EXPECT_EQ(first.Rasterisations(), 1u);
}

TEST(TextProgram, ReachedThroughTheTextClassOnly) {
    SpriteWorld world(32, 32, false);
    const VL_LinkKey key{u"label.fx", 0};
    VL_ResourceFile file;
    const std::string names = "Common Texture1";
    file.data = std::vector<std::uint8_t>(names.begin(), names.end());
    world.world.manager.AddStoredFiles(key, {file});
    world.world.manager.LoadDeviceObjects();
    // Bytes that name what many effects name are not taken for the text program.
    const auto by_bytes = world.world.manager.GetEffect(VL_HLSLEffectFile(key));
    EXPECT_TRUE(by_bytes == nullptr || by_bytes->name() != "Text");
    for (const VL_HLSLEffectFile& link : {VL_HLSLEffectFile(key), VL_HLSLEffectFile()}) {
        const auto effect = world.world.manager.GetEffect(link, "VL_StaticTextConstructor");
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->name(), "Text");
    }
}

}  // namespace
}  // namespace vellumo
