#include "assets/demo/effect_slides.h"

#include <string>
#include <utility>

#include "assets/demo/demo_embed.h"
#include "assets/demo/effect_pictures.h"
#include "lights/image_layer.h"
#include "particles/explosion_constructor.h"
#include "particles/glow_effect.h"

namespace vellumo {

namespace {

constexpr float kNightW = 1024, kNightH = 576;

// The item lives on the whole picture. The pixels first: setting them makes the item follow
// them with its fractions at the image size of the moment, which must not leak into the
// demo's bytes.
void CoverPicture(VL_ViewObjCtrl& item) {
    item.area.left.Set(0);
    item.area.top.Set(0);
    item.area.right.Set(static_cast<std::int32_t>(kNightW));
    item.area.bottom.Set(static_cast<std::int32_t>(kNightH));
    item.fraction_left = 0;
    item.fraction_top = 0;
    item.fraction_right = 1;
    item.fraction_bottom = 1;
}

std::unique_ptr<VL_DischargeFXConstructor> Arc(VL_ImageFileLink glow) {
    auto arc = std::make_unique<VL_DischargeFXConstructor>();
    arc->name = u"Arc";
    CoverPicture(*arc);
    arc->start_point.Set({assets::kLeftTipU * kNightW, assets::kLeftTipV * kNightH, 0});
    arc->end_point.Set({assets::kRightTipU * kNightW, assets::kRightTipV * kNightH, 0});
    arc->particle_count.Set(10);
    arc->sprite_size.Set(56);
    arc->jitter.Set(45);
    arc->overlay_image = std::move(glow);
    arc->glow_strength.Set(90);
    return arc;
}

std::unique_ptr<VL_ExplosionConstructor> Fireball(std::u16string name, float u, float v,
                                                  std::uint32_t seed, VL_ImageFileLink heat) {
    auto blast = std::make_unique<VL_ExplosionConstructor>();
    blast->name = std::move(name);
    CoverPicture(*blast);
    blast->position.Set({u * kNightW, v * kNightH, 0});
    blast->sprite_size.Set(220);
    blast->sprite_image = std::move(heat);
    blast->overlay_image = VL_ImageFileLink(8, u"common_res.dll");  // the built-in noise
    blast->tint.Set(0x60D8FF);                                      // red 255, green 216, blue 96
    blast->second_colour.Set(0x0818B0);                             // red 176, green 24, blue 8
    blast->noise_scale.Set(40);
    blast->drift_direction.Set(90);
    blast->drift_speed.Set(60);
    blast->seed.Set(seed);
    // Bursts of one to one and a half seconds, fading in fast and out slowly, one to three
    // seconds apart.
    blast->timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
    blast->timeline.visible_min.Set(100);
    blast->timeline.visible_max.Set(150);
    blast->timeline.invisible_min.Set(100);
    blast->timeline.invisible_max.Set(300);
    blast->timeline.fade_in.Set(40);
    blast->timeline.fade_out.Set(100);
    return blast;
}

}  // namespace

std::shared_ptr<VL_SlideContainer> SparkTowersSlide(VL_DocResManager& manager) {
    auto slide = std::make_shared<VL_SlideContainer>();
    slide->fade_in.Set(1);
    slide->fade_out.Set(1);
    slide->display_time.Set(8);
    slide->name.Set(u"Spark towers");
    slide->image_layer->image =
        EmbedPicture(manager, u"demo\\spark_night.dds",
                     assets::PaintSparkNight(static_cast<std::uint32_t>(kNightW),
                                             static_cast<std::uint32_t>(kNightH)));
    slide->image_layer->camera.mode.Set(0);
    slide->image_layer->camera.zoom.Set(100);
    const VL_ImageFileLink glow =
        EmbedPicture(manager, u"demo\\arc_glow.dds", assets::PaintArcGlow(128, 64));
    const VL_ImageFileLink heat =
        EmbedPicture(manager, u"demo\\heat_profile.dds", assets::PaintHeatProfile(64));
    // Drawn in list order, the last on top: the fireballs behind the arc.
    slide->visual_items.push_back(Arc(glow));
    slide->visual_items.push_back(Fireball(u"Fireball", 0.8f, 0.5f, 7, heat));
    slide->visual_items.push_back(Fireball(u"Far fireball", 0.4f, 0.62f, 19, heat));
    return slide;
}

}  // namespace vellumo
