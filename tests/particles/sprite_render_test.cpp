// Sprites drawn for real on llvmpipe: where the simulation puts them, facing the way they
// swim, flipped as the item says, blended as its blend mode says.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "particles/fish_constructor.h"
#include "particles/sprite_world.h"

namespace vellumo {
namespace {

using gfx::testing::Near;
using gfx::testing::PixelAt;
using gfx::testing::Rgba;
using testing::CoverImage;
using testing::SpriteLink;
using testing::SpriteWorld;

constexpr std::uint32_t kW = 96, kH = 64;
constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

// A 16 × 8 picture in four quadrants: red, blue above; green, white below.
std::vector<std::uint32_t> Quadrants() {
    std::vector<std::uint32_t> out(16 * 8);
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 16; ++x)
            out[y * 16 + x] =
                y < 4 ? (x < 8 ? 0xFFFF0000u : 0xFF0000FFu) : (x < 8 ? 0xFF00FF00u : 0xFFFFFFFFu);
    return out;
}

class SpriteRender : public ::testing::Test {
protected:
    SpriteRender() : world(kW, kH, true) {
        world.world.AddImage(SpriteLink(), 16, 8, Quadrants());
        CoverImage(fish);
        fish.sprite_image = SpriteLink();
        fish.sprite_size.Set(32);  // 32 × 16 pixels: each quadrant 16 × 8
        fish.speed.Set(0);         // the sprite stays where the test puts it
    }

    // One fish centred at (x, y), facing left when `left`.
    VL_SpriteArrayObj& PlaceFish(float x, float y, bool left) {
        world.objects.clear();
        VL_SpriteArrayObj& object = world.Add(fish);
        Particle& p = object.Particles()[0];
        p.position = {x, y, 0};
        p.velocity = {left ? -10.0f : 10.0f, 0, 0};
        p.half_width = left ? -16.0f : 16.0f;
        return object;
    }

    SpriteWorld world;
    VL_FishConstructor fish;
};

TEST_F(SpriteRender, QuadrantsLandWhereTheFishIsFacingAndFlippedAsAsked) {
    struct Case {
        const char* what;
        bool left;
        std::int32_t flip_vertical, flip_horizontal;
        Rgba top_left, top_right, bottom_left, bottom_right;
    };
    // clang-format off
    const Case cases[] = {
        {"facing right",          false, 0, 0, kRed,   kBlue,  kGreen, kWhite},
        {"facing left: mirrored", true,  0, 0, kBlue,  kRed,   kWhite, kGreen},
        {"flipped vertically",    false, 1, 0, kGreen, kWhite, kRed,   kBlue},
        {"flipped horizontally",  false, 0, 1, kBlue,  kRed,   kWhite, kGreen},
        {"left and flipped back", true,  0, 1, kRed,   kBlue,  kGreen, kWhite},
    };
    // clang-format on
    for (const Case& c : cases) {
        fish.flip_vertical.Set(c.flip_vertical);
        fish.flip_horizontal.Set(c.flip_horizontal);
        PlaceFish(40, 30, c.left);
        const gfx::Image frame = world.Frame(0.1f);
        // The sprite spans x 24..56, y 22..38: quadrant centres 8 px in from each side.
        EXPECT_TRUE(Near(PixelAt(frame, 32, 26), c.top_left, 2)) << c.what;
        EXPECT_TRUE(Near(PixelAt(frame, 48, 26), c.top_right, 2)) << c.what;
        EXPECT_TRUE(Near(PixelAt(frame, 32, 34), c.bottom_left, 2)) << c.what;
        EXPECT_TRUE(Near(PixelAt(frame, 48, 34), c.bottom_right, 2)) << c.what;
        for (auto [x, y] :
             {std::pair{20u, 30u}, std::pair{60u, 30u}, std::pair{40u, 18u}, std::pair{40u, 42u}})
            EXPECT_TRUE(Near(PixelAt(frame, x, y), kBlack, 0)) << c.what << " outside " << x;
    }
}

// The box of pixels that are not the black picture.
struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
Box LitBox(const gfx::Image& frame) {
    Box box;
    for (std::uint32_t y = 0; y < frame.height; ++y)
        for (std::uint32_t x = 0; x < frame.width; ++x) {
            const Rgba p = PixelAt(frame, x, y);
            if (p.r + p.g + p.b > 30) {
                box.left = std::min(box.left, int(x));
                box.right = std::max(box.right, int(x) + 1);
                box.top = std::min(box.top, int(y));
                box.bottom = std::max(box.bottom, int(y) + 1);
            }
        }
    return box;
}

TEST_F(SpriteRender, ASwimmingFishIsDrawnWhereTheSimulationHasIt) {
    fish.speed.Set(50);
    fish.horizontal_speed = 60;
    fish.vertical_speed = 25;
    fish.sprite_size.Set(16);  // 16 × 8
    world.objects.clear();
    VL_SpriteArrayObj& object = world.Add(fish);
    for (int k = 1; k <= 40; ++k) {
        const gfx::Image frame = world.Frame(static_cast<float>(k) / 20);
        if (k % 8 != 0)
            continue;
        const Particle& p = object.Particles()[0];
        const Box box = LitBox(frame);
        const float left = p.position.x - std::fabs(p.half_width);
        const float top = p.position.y - p.half_height;
        SCOPED_TRACE(::testing::Message()
                     << "frame " << k << " at " << p.position.x << ", " << p.position.y);
        if (left < 0 || top < 0 || left + 16 > kW || top + 8 > kH)
            continue;  // partly outside the picture: the box is clipped
        EXPECT_NEAR(box.left, left, 1.0);
        EXPECT_NEAR(box.right, left + 16, 1.0);
        EXPECT_NEAR(box.top, top, 1.0);
        EXPECT_NEAR(box.bottom, top + 8, 1.0);
        // The red quadrant is at the front of a fish facing right, at the back of one
        // facing left.
        const int red_x = static_cast<int>(p.half_width > 0 ? left + 4 : left + 12);
        EXPECT_TRUE(Near(PixelAt(frame, red_x, static_cast<std::uint32_t>(top + 2)), kRed, 40));
    }
}

TEST(SpriteBlend, HalfTransparentSpritesBlendOrAddAsTheirBlendModeSays) {
    SpriteWorld world(kW, kH, true, 0xFF404040u);
    world.world.AddSolidImage(SpriteLink(), 16, 8, 0xFFFF0000u);
    VL_FishConstructor fish;
    CoverImage(fish);
    fish.sprite_image = SpriteLink();
    fish.sprite_size.Set(32);
    fish.speed.Set(0);
    struct Case {
        std::int32_t blend_mode;
        Rgba inside;
    };
    // Alpha 127 (transparency 50 %): 255 × 127/255 over 64, blended or added.
    // clang-format off
    const Case cases[] = {
        {0, {127 + 32, 32, 32, 255}},
        {1, {127 + 64, 64, 64, 255}},
    };
    // clang-format on
    for (const Case& c : cases) {
        fish.transparency.Set(50);
        fish.blend_mode.Set(c.blend_mode);
        world.objects.clear();
        world.Add(fish).Particles()[0].position = {40, 30, 0};
        const gfx::Image frame = world.Frame(0.1f);
        // Colour only: the target's alpha is blended as well.
        Rgba inside = PixelAt(frame, 40, 30);
        inside.a = 255;
        EXPECT_TRUE(Near(inside, c.inside, 2)) << "blend mode " << c.blend_mode;
        EXPECT_TRUE(Near(PixelAt(frame, 70, 30), Rgba{64, 64, 64, 255}, 1));
    }
}

}  // namespace
}  // namespace vellumo
