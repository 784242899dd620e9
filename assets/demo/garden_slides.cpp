/*
 * Assembles the garden slide over the numbered built-in picture: a clock, a flock of butterflies
 * and a stream of falling leaves. The butterflies' wing and body pictures are registered through
 * EmbedPicture with the manager, while the leaf mesh and texture are encoded here and carried
 * inside their item. Every size and position is fixed, with the butterflies' pixel area derived
 * from fractions of the 1024 by 768 landscape.
 */
#include "assets/demo/garden_slides.h"

#include <string>
#include <utility>

#include "assets/demo/demo_embed.h"
#include "assets/demo/garden_pictures.h"
#include "lights/image_layer.h"
#include "objects3d/array_3d_in_2d.h"
#include "objects3d/butterfly_clock.h"

namespace vellumo {

namespace {

// The built-in landscape the garden lies in.
constexpr float kLandscapeWidth = 1024, kLandscapeHeight = 768;

// Moves path and bytes in; the path is the name the item carries the file under.
VL_ResourceFile CarriedFile(std::u16string path, std::vector<std::uint8_t> bytes) {
    VL_ResourceFile file;
    file.name = std::move(path);
    file.data = std::move(bytes);
    return file;
}

// Over the meadow in the lower half of the picture.
std::unique_ptr<VL_ButterflyConstructor> Butterflies(VL_DocResManager& manager) {
    auto item = std::make_unique<VL_ButterflyConstructor>();
    item->name = u"Butterflies";
    item->count.Set(7);
    item->size.Set(150);
    item->texture = EmbedPicture(manager, u"demo\\wing.dds", assets::PaintButterflyWing(256));
    item->body_texture =
        EmbedPicture(manager, u"demo\\butterfly_body.dds", assets::PaintButterflyBody(64));
    // The pixels first, then the fractions, so the bytes do not depend on an image size.
    const float left = 0.08f, right = 0.92f, top = 0.4f, bottom = 0.88f;
    // Casting truncates: 0.08 × 1024 = 81.92 gives 81, 0.4 × 768 = 307.2 gives 307, 0.92 × 1024
    // gives 942, 0.88 × 768 gives 675.
    item->area.left.Set(static_cast<std::int32_t>(left * kLandscapeWidth));
    item->area.right.Set(static_cast<std::int32_t>(right * kLandscapeWidth));
    item->area.top.Set(static_cast<std::int32_t>(top * kLandscapeHeight));
    item->area.bottom.Set(static_cast<std::int32_t>(bottom * kLandscapeHeight));
    item->fraction_left = left;
    item->fraction_right = right;
    item->fraction_top = top;
    item->fraction_bottom = bottom;
    return item;
}

// Drifting down and a little sideways, turning as they fall.
std::unique_ptr<VL_3D_in_2D_array_Constructor> FallingLeaves() {
    auto item = std::make_unique<VL_3D_in_2D_array_Constructor>();
    item->name = u"Falling leaves";
    item->count.Set(16);
    // Unlike the butterflies' pictures, mesh and texture are encoded here and travel in the item
    // itself, not through the manager.
    item->mesh = CarriedFile(u"demo\\leaf.x", assets::EncodeXFile(assets::BuildLeafCard()));
    item->texture =
        CarriedFile(u"demo\\leaf.dds", assets::EncodeDds(assets::PaintLeaf(128, 0.45f)));
    item->stream.size.Set(48);
    item->stream.direction.Set(260);
    item->stream.speed.Set(32);
    item->stream.sway.Set(35);
    item->stream.sway_changes.Set(15);
    item->stream.spin.Set(60);
    return item;
}

// In the sky at the upper right, with the built-in face and hands.
std::unique_ptr<VL_ClockConstructor> GardenClock() {
    auto item = std::make_unique<VL_ClockConstructor>();
    item->name = u"Clock";
    // A 240-wide square centred on (860, 160): left 740, right 980, top 40, bottom 280.
    const std::int32_t x = 860, y = 160, size = 240;
    item->size.Set(size);
    item->clock_area.x.Set(x);
    item->clock_area.y.Set(y);
    item->clock_area.left.Set(x - size / 2);
    item->clock_area.right.Set(x + size / 2);
    item->clock_area.top.Set(y - size / 2);
    item->clock_area.bottom.Set(y + size / 2);
    return item;
}

}  // namespace

std::shared_ptr<VL_SlideContainer> GardenSlide(VL_DocResManager& manager) {
    auto slide = std::make_shared<VL_SlideContainer>();
    slide->fade_in.Set(1);
    slide->fade_out.Set(1);
    slide->display_time.Set(10);
    slide->name.Set(u"Garden");
    // The same numbered picture link that StillSlide uses.
    slide->image_layer->image = VL_ImageFileLink(5, u"common_res.dll");
    slide->image_layer->camera.mode.Set(0);
    slide->image_layer->camera.zoom.Set(100);
    // Clock first and leaves last; where list order is drawing order, the leaves fall in front of
    // the rest.
    slide->visual_items.push_back(GardenClock());
    slide->visual_items.push_back(Butterflies(manager));
    slide->visual_items.push_back(FallingLeaves());
    return slide;
}

}  // namespace vellumo
