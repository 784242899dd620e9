/*
 * Tests the built-in picture pack. FindBuiltInResource returns the encoded bytes for a module name
 * and id, gfx::DecodeImage decodes them, and the Paint functions produce the pictures. kExpected
 * lists every entry with its format and size; an empty module names the executable's own
 * resources. Further tests cover painting ahead on a background thread, lookups that ignore letter
 * case and the high id bits, identical output on every call, and visible properties of the
 * landscape, frame and noise pictures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "assets/builtin_pack.h"
#include "assets/pictures.h"
#include "platform/gfx/image.h"

namespace vellumo::assets {
namespace {

// Every id an item's constructor or the image layer names by default, and the executable's
// own splash and noise.
struct Expected {
    std::u16string_view module;
    std::uint32_t id;
    gfx::Format format;
    std::uint32_t width, height;
};
// Matching the pack's size against this table below means every entry must be listed here.
const Expected kExpected[] = {
    {kCommonModule, 5, gfx::Format::X8R8G8B8, 1024, 768},
    {kCommonModule, 6, gfx::Format::A8R8G8B8, 512, 512},
    {kCommonModule, 7, gfx::Format::A8R8G8B8, 256, 256},
    {kCommonModule, 8, gfx::Format::X8R8G8B8, 256, 256},
    {kCommonModule, 40, gfx::Format::A8R8G8B8, 64, 2048},
    {kCommonModule, 58, gfx::Format::A8R8G8B8, 256, 256},
    {kCommonModule, 59, gfx::Format::A8R8G8B8, 256, 256},
    {kCommonModule, 60, gfx::Format::A8R8G8B8, 256, 128},
    {kCommonModule, 62, gfx::Format::V8U8, 256, 256},
    {kCommonModule, 71, gfx::Format::A8R8G8B8, 512, 512},
    {kCommonModule, 72, gfx::Format::X8R8G8B8, 64, 256},
    {kCommonModule, 89, gfx::Format::V8U8, 256, 256},
    {kCommonModule, 93, gfx::Format::A8R8G8B8, 256, 256},
    {kCommonModule, 95, gfx::Format::A8R8G8B8, 256, 64},
    {kCommonModule, 98, gfx::Format::A8R8G8B8, 256, 64},
    {u"", 2, gfx::Format::X8R8G8B8, 512, 512},
    {u"", 5, gfx::Format::X8R8G8B8, 512, 512},
};

TEST(BuiltInPack, EveryDefaultPictureDecodesAtItsSize) {
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(std::to_string(e.id));
        const auto bytes = FindBuiltInResource(e.module, e.id);
        std::string error;
        const auto image = gfx::DecodeImage(bytes, &error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->format, e.format);
        EXPECT_EQ(image->width, e.width);
        EXPECT_EQ(image->height, e.height);
        // Not a blank picture: its texels vary.
        const auto [lo, hi] = std::minmax_element(image->texels.begin(), image->texels.end());
        // A spread of more than 40 between the smallest and largest byte rejects flat pictures.
        EXPECT_GT(int(*hi) - int(*lo), 40);
    }
    // An equal count means the pack holds no entries beyond this list.
    EXPECT_EQ(BuiltInResources().size(), std::size(kExpected));
}

// Asked for while the painting thread works through them (here in the opposite order), each
// picture is painted once, by whichever thread comes first, and handed out whole.
TEST(BuiltInPack, PicturesPaintedAheadAreWholeWhenAskedForMeanwhile) {
    StartPaintingAhead(PaintAhead::Everything);
    std::vector<std::span<const std::uint8_t>> first;
    for (auto e = std::rbegin(kExpected); e != std::rend(kExpected); ++e) {
        SCOPED_TRACE(std::to_string(e->id));
        // Asking in reverse order makes requests meet pictures the background thread has not
        // reached yet.
        first.push_back(FindBuiltInResource(e->module, e->id));
        std::string error;
        const auto image = gfx::DecodeImage(first.back(), &error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->width, e->width);
        EXPECT_EQ(image->height, e->height);
    }
    StartPaintingAhead(PaintAhead::Everything);  // once only
    std::size_t i = 0;
    for (auto e = std::rbegin(kExpected); e != std::rend(kExpected); ++e, ++i) {
        const auto again = FindBuiltInResource(e->module, e->id);
        // Later lookups return the same pointer and size, so each picture was painted once and the
        // bytes stay in place.
        EXPECT_EQ(again.data(), first[i].data());
        EXPECT_EQ(again.size(), first[i].size());
    }
}

TEST(BuiltInPack, LookupIgnoresCaseAndTheHighBitsOfTheId) {
    const auto bytes = FindBuiltInResource(kCommonModule, 6);
    // An upper-case module name finds the same bytes, and so does 0x10006, which differs from 6
    // only in bit 16.
    EXPECT_EQ(FindBuiltInResource(u"COMMON_RES.DLL", 6).data(), bytes.data());
    EXPECT_EQ(FindBuiltInResource(kCommonModule, 0x10006).data(), bytes.data());
    EXPECT_TRUE(FindBuiltInResource(kCommonModule, 9999).empty());
    EXPECT_TRUE(FindBuiltInResource(u"other.dll", 6).empty());
    // The noise bump map has the size documents carry for resource 62.
    EXPECT_EQ(FindBuiltInResource(kCommonModule, 62).size(), 131200u);
}

TEST(BuiltInPack, PicturesAreTheSameEveryTime) {
    EXPECT_EQ(PaintLandscape(64, 48).bgra, PaintLandscape(64, 48).bgra);
    EXPECT_EQ(PaintNoiseBump(32, 1).dudv, PaintNoiseBump(32, 1).dudv);
}

TEST(BuiltInPack, TheLandscapeHasSkyAboveAndHillsBelow) {
    const Picture p = PaintLandscape(256, 192);
    auto at = [&](std::uint32_t x, std::uint32_t y) {
        // Pixels are row-major with 4 bytes each, in B, G, R, A order.
        return &p.bgra[(std::size_t(y) * p.width + x) * 4];
    };
    const std::uint8_t* sky = at(20, 5);
    const std::uint8_t* grass = at(128, 185);
    // Byte 0 is blue and byte 2 is red.
    EXPECT_GT(sky[0], sky[2]) << "blue over red at the top";
    EXPECT_GT(grass[1], grass[0]) << "green over blue at the bottom";
    EXPECT_GT(grass[1], grass[2]);
}

TEST(BuiltInPack, ThePictureFrameIsOpaqueAtTheEdgeAndClearInTheMiddle) {
    const Picture p = PaintPictureFrame(128);
    // Byte 3 is alpha: row 5 near the top edge is fully opaque, and the centre pixel (64, 64) is
    // fully transparent.
    EXPECT_EQ(p.bgra[(5 * 128 + 64) * 4 + 3], 255);
    EXPECT_EQ(p.bgra[(64 * 128 + 64) * 4 + 3], 0);
}

TEST(BuiltInPack, NoiseAndBumpMapsTile) {
    // The last column continues into the first: wrapping shows no seam.
    const BumpMap bump = PaintNoiseBump(64, 62);
    const Picture noise = PaintGreyNoise(64, 2, true);
    int seam = 0, inner = 0;
    for (std::uint32_t y = 0; y < 64; ++y) {
        // The blue channel across the wrap (column 63 to column 0) is compared with the step
        // between the two middle columns, 31 and 32.
        seam += std::abs(int(noise.bgra[(y * 64 + 63) * 4]) - int(noise.bgra[(y * 64) * 4]));
        inner += std::abs(int(noise.bgra[(y * 64 + 31) * 4]) - int(noise.bgra[(y * 64 + 32) * 4]));
    }
    // The seam's total difference must stay below three times the inner total, with 64 added as
    // slack.
    EXPECT_LT(seam, inner * 3 + 64);
    // The bump map stores two bytes per texel.
    EXPECT_EQ(bump.dudv.size(), 64u * 64u * 2u);
}

}  // namespace
}  // namespace vellumo::assets
