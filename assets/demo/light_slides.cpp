#include "assets/demo/light_slides.h"

#include <string>
#include <utility>

#include "assets/pictures.h"
#include "lights/glass_ball_light.h"
#include "lights/lake_light.h"
#include "lights/water_ring_light.h"

namespace vellumo {

namespace {

// A fixed key, so that the demo's bytes never change.
constexpr Guid kLakeBumpKey{{0x6C, 0x61, 0x6B, 0x65, 0x62, 0x75, 0x6D, 0x70, 0x8A, 0x11, 0x4D, 0x3C,
                             0x9E, 0x5B, 0x20, 0x26}};

template <typename Layer>
std::shared_ptr<VL_SlideContainer> LightSlide(std::u16string name, std::shared_ptr<Layer> layer,
                                              VL_ImageFileLink picture) {
    auto slide = std::make_shared<VL_SlideContainer>();
    slide->fade_in.Set(1);
    slide->fade_out.Set(1);
    slide->display_time.Set(8);
    slide->name.Set(std::move(name));
    layer->image = std::move(picture);
    layer->camera.mode.Set(0);
    layer->camera.zoom.Set(100);
    slide->image_layer = std::move(layer);
    return slide;
}

// The document keeps a lake's bump map as a picture: du and dv in red and green, biased by
// 128.
std::vector<std::uint8_t> LakeBumpPicture() {
    const assets::BumpMap bump = assets::PaintRippleBump(256);
    assets::Picture picture{bump.width, bump.height, false,
                            std::vector<std::uint8_t>(std::size_t(bump.width) * bump.height * 4)};
    for (std::size_t i = 0; i < std::size_t(bump.width) * bump.height; ++i) {
        picture.bgra[4 * i + 2] = static_cast<std::uint8_t>(bump.dudv[2 * i] + 128);
        picture.bgra[4 * i + 1] = static_cast<std::uint8_t>(bump.dudv[2 * i + 1] + 128);
        picture.bgra[4 * i + 0] = 128;
        picture.bgra[4 * i + 3] = 255;
    }
    return assets::EncodeDds(picture);
}

}  // namespace

std::shared_ptr<VL_SlideContainer> GlassBallSlide(VL_ImageFileLink picture) {
    auto ball = std::make_shared<VL_GlassBallLight>();
    ball->size.Set(30);  // small enough for the stand to show on a wide screen
    ball->stand_on.Set(1);
    ball->motion.Set(VL_GlassBallLight::kSway);
    ball->speed.Set(50);
    ball->zoom.Set(40);
    ball->colour1.Set(0x00461E14);  // deep blue at the top (red in the low byte)
    ball->colour2.Set(0x003C64B4);  // warm dusk at the bottom
    return LightSlide(u"Glass ball", std::move(ball), std::move(picture));
}

std::shared_ptr<VL_SlideContainer> LakeSlide(VL_DocResManager& manager) {
    auto lake = std::make_shared<FakeLake2D>();
    lake->bump_key = kLakeBumpKey;
    lake->bump_tiling.Set(300);
    lake->lake_size.Set(40);  // 30 % of the picture
    lake->tint_colour.Set(0x00604010);
    manager.AddGuidImage({kLakeBumpKey, u"", true, VL_DataBlock{u"", LakeBumpPicture()}});
    return LightSlide(u"Mountain lake", std::move(lake), VL_ImageFileLink(5, u"common_res.dll"));
}

std::shared_ptr<VL_SlideContainer> PoolSlide(VL_ImageFileLink picture) {
    auto pool = std::make_shared<VL_WaterRingLight>();
    pool->drop_rate.Set(90);  // three drops a second
    pool->drop_strength.Set(80);
    pool->damping.Set(70);
    pool->bottom_depth.Set(40);
    return LightSlide(u"Pool", std::move(pool), std::move(picture));
}

}  // namespace vellumo
