// Weather, light, static and flowing sprites drawn for real on llvmpipe: each family's sprite
// lights the pixels its simulation says, turned and slanted as its axes say.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "particles/flow_constructor.h"
#include "particles/fog_constructor.h"
#include "particles/god_ray_constructor.h"
#include "particles/grass_constructor.h"
#include "particles/lighting_constructor.h"
#include "particles/sparkle_constructor.h"
#include "particles/sprite_world.h"
#include "particles/stat_obj_constructor.h"

namespace vellumo {
namespace {

using gfx::testing::PixelAt;
using gfx::testing::Rgba;
using testing::CoverImage;
using testing::SpriteLink;
using testing::SpriteWorld;

// A small target keeps the full-frame pixel scans of LitBox short.
constexpr std::uint32_t kW = 96, kH = 64;

struct Box {
    // The box starts inside out, so the first Add sets all four edges, and a box that gets no
    // points keeps left above right.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    void Add(float x, float y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// The box of pixels lighter than the black picture.
Box LitBox(const gfx::Image& frame) {
    Box box;
    for (std::uint32_t y = 0; y < frame.height; ++y)
        for (std::uint32_t x = 0; x < frame.width; ++x) {
            const Rgba p = PixelAt(frame, x, y);
            // A channel sum above 60 counts as lit against the black picture.
            if (p.r + p.g + p.b > 60) {
                box.Add(static_cast<float>(x), static_cast<float>(y));
                // Adding the pixel's far corner as well puts the box in pixel-edge coordinates, so
                // a quad from x 10 to 30 that lights pixels 10..29 still measures 10..30.
                box.Add(static_cast<float>(x + 1), static_cast<float>(y + 1));
            }
        }
    return box;
}

// The box of the quad the particle stands for.
Box QuadBox(const Particle& p) {
    Box box;
    for (const float a : {-1.0f, 1.0f})
        for (const float b : {-1.0f, 1.0f}) {
            // Each corner is the centre moved by ± half width along the right axis and ± half
            // height along the down axis, so a turned or slanted quad gives the upright box around
            // its outline.
            const Vec3 corner =
                p.position + p.right_axis * (a * p.half_width) + p.down_axis * (b * p.half_height);
            box.Add(corner.x, corner.y);
        }
    return box;
}

// Every family shown at full light: white picture, no transparency, a pulse held at 1.
template <typename Family>
std::unique_ptr<Family> Lit(std::uint32_t size) {
    auto item = std::make_unique<Family>();
    CoverImage(*item);
    item->sprite_image = SpriteLink();
    item->sprite_size.Set(size);
    item->transparency.Set(0);
    // Holding the pulse at 1 keeps the sprite at full light whenever it is shown.
    item->pulse_min = item->pulse_max = 1;
    item->timeline.mode.Set(VL_TimeLineControl::kAlways);
    item->timeline.time_mode.Set(0);
    return item;
}

struct FamilyCase {
    const char* name;
    std::function<std::unique_ptr<VL_ParticleSystemCtrl>()> make;
};

template <typename Family>
std::unique_ptr<VL_StatObjConstructor> Standing(std::uint32_t rotation) {
    auto item = Lit<Family>(20);
    item->placement.x.Set(40);
    item->placement.y.Set(30);
    item->rotation.Set(rotation);
    return item;
}

// clang-format off
const FamilyCase kFamilies[] = {
    {"sparkle", [] { return Lit<VL_SparkleConstructor>(16); }},
    {"upright_ray", [] { return Lit<VL_GodRayConstructor>(8); }},
    {"slanted_ray", [] {
         auto ray = Lit<VL_GodRayConstructor>(8);
         // 100° slants the shaft 10° off upright, and the area of 0.3..0.7 keeps it within the
         // picture.
         ray->ray_angle.Set(100);
         ray->fraction_left = 0.3f;
         ray->fraction_right = 0.7f;
         return ray;
     }},
    {"fog", [] {
         auto fog = Lit<VL_FogConstructor>(20);
         fog->horizontal_speed = fog->vertical_speed = 30;
         return fog;
     }},
    {"lightning", [] {
         auto lightning = Lit<VL_LightingConstructor>(20);
         // A zero pulse minimum and short invisible bounds give dark frames between flashes, and
         // the test skips those by their pulse.
         lightning->pulse_min = 0;
         lightning->timeline.invisible_min.Set(10);
         lightning->timeline.invisible_max.Set(20);
         return lightning;
     }},
    {"grass", [] {
         auto grass = Lit<VL_GrassConstructor>(24);
         grass->sway_amplitude = 20;
         grass->fraction_left = 0.3f;
         grass->fraction_right = 0.7f;
         return grass;
     }},
    {"static_object", [] { return Standing<VL_StatObjConstructor>(30); }},
    {"flower", [] {
         auto flower = Standing<VL_FlowerConstructor>(0);
         // Standing returns the base constructor type, so the flower's own sway field needs the
         // cast.
         static_cast<VL_FlowerConstructor&>(*flower).sway_amplitude = 15;
         return flower;
     }},
    {"discharge", [] { return Standing<VL_DischargeConstructor>(90); }},
    {"flow", [] {
         auto flow = Lit<VL_FlowConstructor>(12);
         flow->flow_speed = 30;
         flow->flow_angle.Set(30);
         flow->orientation_mode.Set(VL_FlowConstructor::kAlongStream);
         return flow;
     }},
    {"rain", [] {
         auto rain = Lit<VL_RainConstructor>(12);
         rain->flow_speed = 40;
         return rain;
     }},
};
// clang-format on

class FamilyDraw : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(FamilyDraw, SpriteLightsThePixelsItsSimulationGivesIt) {
    SpriteWorld world(kW, kH, true);
    world.world.AddSolidImage(SpriteLink(), 8, 8, 0xFFFFFFFFu);
    // Frames come 1/20 s apart, 60 in all, and only the first particle is checked.
    const std::unique_ptr<VL_ParticleSystemCtrl> item = GetParam().make();
    VL_SpriteArrayObj& object = world.Add(*item);
    int checked = 0;
    for (int k = 1; k <= 60; ++k) {
        const gfx::Image frame = world.Frame(static_cast<float>(k) / 20);
        const Particle& p = object.Particles()[0];
        if (p.pulse < 0.9f)
            continue;  // a dark flash
        const Box quad = QuadBox(p);
        // Top and bottom allow 0.01 of rounding past the picture's edge; a quad reaching further
        // is clipped, and its lit box would be smaller than the quad.
        if (quad.left < 0 || quad.top < -0.01f || quad.right > kW || quad.bottom > kH + 0.01f)
            continue;  // partly outside the picture: the lit box is clipped
        const Box lit = LitBox(frame);
        SCOPED_TRACE(::testing::Message()
                     << "frame " << k << " at " << p.position.x << ", " << p.position.y);
        // The lit box must meet the quad's box within 1.5 pixels on every side.
        EXPECT_NEAR(lit.left, quad.left, 1.5);
        EXPECT_NEAR(lit.right, quad.right, 1.5);
        EXPECT_NEAR(lit.top, quad.top, 1.5);
        EXPECT_NEAR(lit.bottom, quad.bottom, 1.5);
        // The centre pixel is found by truncating the particle's position.
        const Rgba centre = PixelAt(frame, static_cast<std::uint32_t>(p.position.x),
                                    static_cast<std::uint32_t>(p.position.y));
        // A sum above 600 means the channels average above 200, close to the sprite's white.
        EXPECT_GT(centre.r + centre.g + centre.b, 600) << "lit at its centre";
        ++checked;
    }
    // If every frame were skipped nothing would be checked, so at least one frame must pass both
    // filters.
    EXPECT_GT(checked, 0) << "the sprite was never wholly inside the picture";
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyDraw, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) {
                             // Each case's name becomes the suffix of the test's name.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vellumo
