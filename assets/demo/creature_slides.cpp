#include "assets/demo/creature_slides.h"

#include <string>
#include <utility>

#include "assets/demo/creature_pictures.h"
#include "assets/demo/demo_embed.h"
#include "lights/image_layer.h"
#include "particles/fish_constructor.h"

namespace vellumo {

namespace {

std::shared_ptr<VL_SlideContainer> CreatureSlide(std::u16string name, VL_ImageFileLink picture) {
    auto slide = std::make_shared<VL_SlideContainer>();
    slide->fade_in.Set(1);
    slide->fade_out.Set(1);
    slide->display_time.Set(8);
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

// The size of the picture the creatures live on, for the pixels their area also stores.
struct PictureSize {
    float width, height;
};

// How many, how big, how fast, and the strip that animates them.
struct Swarm {
    std::u16string name;
    std::uint32_t count;
    std::uint32_t size;  // pixels of the picture, the longer side
    float scale_min, scale_max;
    float horizontal_speed, vertical_speed;
    std::uint32_t frames;
    float frame_rate;
    Region region;
};

template <typename Family>
std::unique_ptr<Family> Creatures(const Swarm& swarm, PictureSize picture, VL_ImageFileLink strip) {
    auto item = std::make_unique<Family>();
    item->name = swarm.name;
    item->particle_count.Set(swarm.count);
    item->sprite_size.Set(swarm.size);
    item->scale_min = swarm.scale_min;
    item->scale_max = swarm.scale_max;
    item->horizontal_speed = swarm.horizontal_speed;
    item->vertical_speed = swarm.vertical_speed;
    item->sprite_image = std::move(strip);
    item->strip_animated = swarm.frames > 1;
    item->frame_count = swarm.frames;
    item->frame_rate = swarm.frame_rate;
    // The pixels first: setting them makes the item follow them with its fractions at the
    // image size of the moment, which must not leak into the demo's bytes.
    const Region& r = swarm.region;
    item->area.left.Set(static_cast<std::int32_t>(r.left * picture.width));
    item->area.right.Set(static_cast<std::int32_t>(r.right * picture.width));
    item->area.top.Set(static_cast<std::int32_t>(r.top * picture.height));
    item->area.bottom.Set(static_cast<std::int32_t>(r.bottom * picture.height));
    item->fraction_left = swarm.region.left;
    item->fraction_top = swarm.region.top;
    item->fraction_right = swarm.region.right;
    item->fraction_bottom = swarm.region.bottom;
    return item;
}

constexpr PictureSize kAquariumSize{768, 576};
constexpr PictureSize kLandscapeSize{1024, 768};  // the built-in landscape

}  // namespace

std::shared_ptr<VL_SlideContainer> AquariumSlide(VL_DocResManager& manager) {
    auto slide = CreatureSlide(
        u"Aquarium",
        EmbedPicture(manager, u"demo\\aquarium.dds",
                     assets::PaintAquarium(static_cast<std::uint32_t>(kAquariumSize.width),
                                           static_cast<std::uint32_t>(kAquariumSize.height))));
    const VL_ImageFileLink clown =
        EmbedPicture(manager, u"demo\\clownfish.dds",
                     assets::PaintFishStrip(assets::FishKind::Clownfish, 96, 64, 4));
    const VL_ImageFileLink tang = EmbedPicture(
        manager, u"demo\\tang.dds", assets::PaintFishStrip(assets::FishKind::BlueTang, 96, 64, 4));
    // The smaller clownfish keep lower, near the weed; the tangs roam the open water.
    slide->visual_items.push_back(Creatures<VL_FishConstructor>(
        {u"Clownfish", 6, 72, 0.75f, 1.1f, 55, 14, 4, 7.0f, {0.0f, 0.35f, 1.0f, 0.85f}},
        kAquariumSize, clown));
    slide->visual_items.push_back(Creatures<VL_FishConstructor>(
        {u"Blue tangs", 4, 96, 0.8f, 1.15f, 70, 18, 4, 5.0f, {0.0f, 0.1f, 1.0f, 0.7f}},
        kAquariumSize, tang));
    return slide;
}

std::shared_ptr<VL_SlideContainer> FlockSlide(VL_DocResManager& manager) {
    auto slide = CreatureSlide(u"Flock", VL_ImageFileLink(5, u"common_res.dll"));
    const VL_ImageFileLink gull =
        EmbedPicture(manager, u"demo\\gull.dds", assets::PaintBirdStrip(80, 60, 6));
    // Two groups beating their wings at different rates, so the flock does not beat as one.
    slide->visual_items.push_back(Creatures<VL_BirdConstructor>(
        {u"Gulls", 6, 70, 0.6f, 1.1f, 120, 22, 6, 9.0f, {0.0f, 0.04f, 1.0f, 0.48f}}, kLandscapeSize,
        gull));
    slide->visual_items.push_back(Creatures<VL_BirdConstructor>(
        {u"Far gulls", 5, 50, 0.7f, 1.0f, 90, 16, 6, 7.0f, {0.0f, 0.1f, 1.0f, 0.4f}},
        kLandscapeSize, gull));
    return slide;
}

std::shared_ptr<VL_SlideContainer> GhostSlide(VL_DocResManager& manager, VL_ImageFileLink picture,
                                              float picture_width, float picture_height) {
    const PictureSize picture_size{picture_width, picture_height};
    auto slide = CreatureSlide(u"Ghosts", std::move(picture));
    const VL_ImageFileLink sheet =
        EmbedPicture(manager, u"demo\\ghost.dds", assets::PaintGhostStrip(128, 160, 4));
    auto ghosts = Creatures<VL_GhostConstructor>(
        {u"Ghosts", 4, 50, 0.7f, 1.0f, 25, 12, 4, 3.0f, {0.05f, 0.33f, 0.95f, 0.68f}}, picture_size,
        sheet);
    ghosts->transparency.Set(15);
    // Each comes for two to four seconds and is gone for one to two, fading over a second.
    ghosts->timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
    ghosts->timeline.visible_min.Set(200);
    ghosts->timeline.visible_max.Set(400);
    ghosts->timeline.invisible_min.Set(100);
    ghosts->timeline.invisible_max.Set(200);
    ghosts->timeline.fade_in.Set(100);
    ghosts->timeline.fade_out.Set(100);
    slide->visual_items.push_back(std::move(ghosts));
    return slide;
}

}  // namespace vellumo
