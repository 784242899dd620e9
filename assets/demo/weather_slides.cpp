#include "assets/demo/weather_slides.h"

#include <string>
#include <utility>

#include "assets/demo/demo_embed.h"
#include "assets/demo/weather_pictures.h"
#include "lights/image_layer.h"
#include "particles/flow_constructor.h"
#include "particles/fog_constructor.h"
#include "particles/god_ray_constructor.h"
#include "particles/grass_constructor.h"
#include "particles/lighting_constructor.h"
#include "particles/sparkle_constructor.h"
#include "particles/stat_obj_constructor.h"

namespace vellumo {

namespace {

// Both scenes are painted at this size; the items' pixels are pixels of it.
constexpr float kWidth = 768, kHeight = 576;

std::shared_ptr<VL_SlideContainer> WeatherSlide(std::u16string name, VL_ImageFileLink picture) {
    auto slide = std::make_shared<VL_SlideContainer>();
    slide->fade_in.Set(1);
    slide->fade_out.Set(1);
    slide->display_time.Set(9);
    slide->name.Set(std::move(name));
    slide->image_layer->image = std::move(picture);
    slide->image_layer->camera.mode.Set(0);
    slide->image_layer->camera.zoom.Set(100);
    return slide;
}

// Where the sprites live, as fractions of the picture.
struct Region {
    float left, top, right, bottom;
};

// The look every family shares: how many, how big, the picture, how see-through.
struct Look {
    std::u16string name;
    std::uint32_t count;
    std::uint32_t size;
    float scale_min, scale_max;
    std::uint32_t transparency;
    Region region;
};

template <typename Family>
std::unique_ptr<Family> Sprites(const Look& look, VL_ImageFileLink picture) {
    auto item = std::make_unique<Family>();
    item->name = look.name;
    item->particle_count.Set(look.count);
    item->sprite_size.Set(look.size);
    item->scale_min = look.scale_min;
    item->scale_max = look.scale_max;
    item->transparency.Set(look.transparency);
    item->sprite_image = std::move(picture);
    // The pixels first: setting them makes the item follow them with its fractions at the
    // image size of the moment, which must not leak into the demo's bytes.
    const Region& r = look.region;
    item->area.left.Set(static_cast<std::int32_t>(r.left * kWidth));
    item->area.right.Set(static_cast<std::int32_t>(r.right * kWidth));
    item->area.top.Set(static_cast<std::int32_t>(r.top * kHeight));
    item->area.bottom.Set(static_cast<std::int32_t>(r.bottom * kHeight));
    item->fraction_left = r.left;
    item->fraction_top = r.top;
    item->fraction_right = r.right;
    item->fraction_bottom = r.bottom;
    return item;
}

// A slow breathing between two strengths, `rate` pulse units a second.
template <typename Family>
void Breathe(Family& item, float rate, float low, float high) {
    item.pulse_rate = rate;
    item.pulse_min = low;
    item.pulse_max = high;
}

std::unique_ptr<VL_FlowerConstructor> Daisy(std::u16string name, VL_ImageFileLink picture,
                                            std::int32_t x, std::int32_t foot_y, std::uint32_t size,
                                            std::uint32_t rotation) {
    auto daisy = Sprites<VL_FlowerConstructor>({std::move(name), 1, size, 1, 1, 0, {0, 0, 1, 1}},
                                               std::move(picture));
    // The centre stands half the flower's height above its foot (the picture is 3 : 8).
    daisy->placement.x.Set(x);
    daisy->placement.y.Set(foot_y - static_cast<std::int32_t>(size / 2));
    daisy->rotation.Set(rotation);
    daisy->sway_amplitude = 5;
    return daisy;
}

}  // namespace

std::shared_ptr<VL_SlideContainer> ForestLightSlide(VL_DocResManager& manager) {
    auto slide = WeatherSlide(
        u"Forest light",
        EmbedPicture(manager, u"demo\\forest.dds",
                     assets::PaintForestClearing(static_cast<std::uint32_t>(kWidth),
                                                 static_cast<std::uint32_t>(kHeight))));
    const VL_ImageFileLink shaft =
        EmbedPicture(manager, u"demo\\sunshaft.dds", assets::PaintLightShaft(64, 256));
    const VL_ImageFileLink glint =
        EmbedPicture(manager, u"demo\\glint.dds", assets::PaintGlint(32));
    const VL_ImageFileLink mist =
        EmbedPicture(manager, u"demo\\mist.dds", assets::PaintMistPatch(256, 128));
    const VL_ImageFileLink leaf =
        EmbedPicture(manager, u"demo\\leaf.dds", assets::PaintLeafStrip(32, 32, 8));
    const VL_ImageFileLink tuft =
        EmbedPicture(manager, u"demo\\grass.dds", assets::PaintGrassTuft(64, 96));
    const VL_ImageFileLink daisy =
        EmbedPicture(manager, u"demo\\daisy.dds", assets::PaintDaisy(48, 128));

    // Sun through the gap in the canopy, leaning down to the right, breathing.
    auto rays = Sprites<VL_GodRayConstructor>(
        {u"Sun shafts", 5, 110, 1, 1, 35, {0.12f, 0, 0.62f, 1}}, shaft);
    rays->ray_angle.Set(112);
    rays->blend_mode.Set(1);
    Breathe(*rays, 0.12f, 0.25f, 1.0f);

    // Dust catching the light.
    auto dust = Sprites<VL_SparkleConstructor>(
        {u"Dust in the light", 26, 10, 0.6f, 1.2f, 20, {0.15f, 0.05f, 0.7f, 0.8f}}, glint);
    dust->blend_mode.Set(1);
    Breathe(*dust, 0.5f, 0.0f, 1.0f);

    // Mist drifting along the floor.
    auto low_mist = Sprites<VL_FogConstructor>(
        {u"Mist", 6, 340, 0.8f, 1.2f, 45, {0.0f, 0.66f, 1.0f, 0.92f}}, mist);
    low_mist->horizontal_speed = 12;
    low_mist->vertical_speed = 3;
    Breathe(*low_mist, 0.08f, 0.3f, 1.0f);

    // Leaves tumbling down, wobbling, coming back in at the top after fading at the floor.
    auto leaves = Sprites<VL_FlowConstructor>(
        {u"Falling leaves", 14, 26, 0.6f, 1.1f, 0, {0.0f, 0.0f, 1.0f, 0.95f}}, leaf);
    leaves->flow_angle.Set(270);
    leaves->flow_speed = 45;
    leaves->wobble.Set(12);
    leaves->wobble_rate.Set(3);
    leaves->orientation_mode.Set(VL_FlowConstructor::kMirrorByX);
    leaves->strip_animated = true;
    leaves->frame_count = 8;
    leaves->frame_rate = 9;
    VL_BoundControl& floor = leaves->edges[VL_BoundControl::kBottom];
    floor.fade_out_time.Set(700);
    floor.fade_in_time.Set(400);
    floor.minimum_wait.Set(200);
    floor.maximum_wait.Set(1500);

    // Grass along the bottom, swaying in a breeze that runs across the clearing.
    auto grass = Sprites<VL_GrassConstructor>(
        {u"Grass", 44, 110, 0.7f, 1.15f, 0, {-0.02f, 0.0f, 1.02f, 1.0f}}, tuft);
    grass->sway_amplitude = 7;

    // Drawn from the last to the first: grass and daisies in front, then the leaves, the
    // mist, the dust and the light behind them.
    slide->visual_items.push_back(std::move(grass));
    slide->visual_items.push_back(Daisy(u"Daisy", daisy, 170, 560, 120, 0));
    slide->visual_items.push_back(Daisy(u"Leaning daisy", daisy, 540, 566, 105, 8));
    slide->visual_items.push_back(Daisy(u"Small daisy", daisy, 612, 562, 86, 356));
    slide->visual_items.push_back(std::move(leaves));
    slide->visual_items.push_back(std::move(low_mist));
    slide->visual_items.push_back(std::move(dust));
    slide->visual_items.push_back(std::move(rays));
    return slide;
}

std::shared_ptr<VL_SlideContainer> StormSlide(VL_DocResManager& manager) {
    auto slide = WeatherSlide(
        u"Storm", EmbedPicture(manager, u"demo\\moor.dds",
                               assets::PaintStormMoor(static_cast<std::uint32_t>(kWidth),
                                                      static_cast<std::uint32_t>(kHeight))));
    const VL_ImageFileLink streak =
        EmbedPicture(manager, u"demo\\raindrop.dds", assets::PaintRainStreak(8, 64));
    const VL_ImageFileLink bolt =
        EmbedPicture(manager, u"demo\\bolt.dds", assets::PaintLightningBolt(128, 256));
    const VL_ImageFileLink mist =
        EmbedPicture(manager, u"demo\\mist.dds", assets::PaintMistPatch(256, 128));
    const VL_ImageFileLink tuft =
        EmbedPicture(manager, u"demo\\grass.dds", assets::PaintGrassTuft(64, 96));

    // Rain slanting in the wind, each drop flickering and falling again somewhere new.
    auto rain =
        Sprites<VL_RainConstructor>({u"Rain", 260, 44, 0.5f, 1.0f, 35, {0, 0, 1, 1}}, streak);
    rain->flow_angle.Set(282);
    rain->flow_speed = 900;
    Breathe(*rain, 1.4f, 0.25f, 1.0f);

    // Lightning somewhere over the moor every two to five seconds.
    auto lightning = Sprites<VL_LightingConstructor>(
        {u"Lightning", 1, 380, 1, 1, 0, {0.05f, 0.0f, 0.95f, 0.72f}}, bolt);
    lightning->timeline.mode.Set(VL_TimeLineControl::kAlways);
    lightning->timeline.invisible_min.Set(200);
    lightning->timeline.invisible_max.Set(500);

    // Low cloud scudding over the horizon.
    auto cloud = Sprites<VL_FogConstructor>(
        {u"Low cloud", 5, 420, 0.9f, 1.3f, 55, {0.0f, 0.48f, 1.0f, 0.7f}}, mist);
    cloud->tint.Set(0x706866);
    cloud->horizontal_speed = 28;
    cloud->vertical_speed = 2;
    Breathe(*cloud, 0.1f, 0.35f, 1.0f);

    // Heather bent by the gusts.
    auto heather = Sprites<VL_GrassConstructor>(
        {u"Windswept grass", 40, 100, 0.7f, 1.2f, 0, {-0.02f, 0.0f, 1.02f, 1.0f}}, tuft);
    heather->tint.Set(0x708078);
    heather->sway_amplitude = 14;
    heather->speed.Set(90);

    slide->visual_items.push_back(std::move(rain));
    slide->visual_items.push_back(std::move(heather));
    slide->visual_items.push_back(std::move(cloud));
    slide->visual_items.push_back(std::move(lightning));
    return slide;
}

}  // namespace vellumo
