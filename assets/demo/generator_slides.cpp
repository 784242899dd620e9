/*
 * Builds the demo's two particle-generator slides. Each begins with NewSlide around a background
 * that EmbedPicture paints and stores in the manager; generator items are then added to the
 * slide's visual_items. The campfire slide registers its flame frames with the manager as one
 * keyed list of files with their own frame times, and places the fire, smoke and fern from the
 * same fire point. The thunder slide embeds three bolt pictures once and hands the same array to
 * all three bolts. Every picture is added to the manager while its slide is built, before the
 * slide is returned.
 */
#include "assets/demo/generator_slides.h"

#include <string>
#include <utility>

#include "assets/demo/demo_embed.h"
#include "assets/demo/generator_pictures.h"
#include "generators/lightning_gn.h"
#include "generators/single_rect_gn.h"
#include "generators/smoke.h"
#include "lights/image_layer.h"

namespace vellumo {

namespace {

// The size of both painted backgrounds and the frame that item positions are given in. The values
// are cast to std::uint32_t for the painters and stay float for the placement arithmetic.
constexpr float kW = 1024, kH = 576;

// Settings both generator slides share: fades of 1 and a display time of 9. Only the name and the
// background differ between the two slides.
std::shared_ptr<VL_SlideContainer> NewSlide(std::u16string name, VL_ImageFileLink picture) {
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

// The four corners of an upright rectangle: top-left, bottom-left, top-right, bottom-right.
void PlaceShape(VL_SingleRectGN& item, float left, float top, float right, float bottom) {
    item.shape.corners[0].Set({left, top, 0});
    item.shape.corners[1].Set({left, bottom, 0});
    item.shape.corners[2].Set({right, top, 0});
    item.shape.corners[3].Set({right, bottom, 0});
}

// Four frames of the campfire, each shown 0.12 s, carried by the document as one sequence.
VL_ImageFileLink CampfireFrames(VL_DocResManager& manager) {
    // The key carries a single file name, but the frames are stored under their own numbered
    // names. The key is what ties the file list to its frame times and to the link returned below.
    const VL_LinkKey key{u"demo\\campfire.dds", kDemoFileTime};
    constexpr std::uint32_t kFrames = 4;
    ResourceFileList frames;
    for (std::uint32_t f = 0; f < kFrames; ++f) {
        VL_ResourceFile file;
        // For f = 0 this gives "demo\campfire1.dds" and for f = 3 "demo\campfire4.dds". The digit
        // is built as one character, so the names stay single digits only while kFrames is at most
        // 9.
        file.name = u"demo\\campfire" + std::u16string(1, char16_t(u'1' + f)) + u".dds";
        // Each frame is painted on its own as a 96-texel square, told which frame it is out of
        // kFrames.
        file.data = assets::EncodeDds(assets::PaintCampfire(96, f, kFrames));
        frames.push_back(std::move(file));
    }
    manager.AddImageFiles(key, std::move(frames));
    // One time per frame. The list must grow or shrink with kFrames.
    manager.AddFrameTimes(key, {0.12f, 0.12f, 0.12f, 0.12f});
    return VL_ImageFileLink(key);
}

// One lightning generator with the settings all three bolts share. Only the name, end points, seed
// and blend mode differ between them. The order of `pictures` is set by the caller: core, halo,
// halo end.
std::unique_ptr<VL_LightningGN> Bolt(std::u16string name, Vec3 start, Vec3 end, std::uint32_t seed,
                                     std::int32_t blend_mode,
                                     const VL_ImageFileLink (&pictures)[3]) {
    auto bolt = std::make_unique<VL_LightningGN>();
    bolt->name = std::move(name);
    bolt->pictures = {pictures[0], pictures[1], pictures[2]};
    bolt->start_point.Set(start);
    bolt->end_point.Set(end);
    bolt->core_width.Set(7);
    bolt->halo_width.Set(46);
    bolt->detail.Set(6);
    bolt->roughness.Set(45);
    bolt->seed.Set(seed);
    bolt->free_random.Set(1);  // a new shape at every strike
    bolt->branch_length.Set(35);
    bolt->branch_angle.Set(38);
    bolt->taper.Set(40);
    bolt->branches.Set(4);
    bolt->sub_branches.Set(3);
    bolt->twigs.Set(4);
    bolt->flicker.Set(45);
    bolt->primary_colour.Set(0x00FFFFFF);
    bolt->primary_opacity.Set(100);
    bolt->secondary_colour.Set(0x00FFC8A8);  // red 168, green 200, blue 255
    bolt->secondary_opacity.Set(75);
    bolt->blend_mode.Set(blend_mode);
    // Strikes of a fifth to half a second, two to five seconds apart.
    bolt->timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
    bolt->timeline.visible_min.Set(20);
    bolt->timeline.visible_max.Set(50);
    bolt->timeline.invisible_min.Set(200);
    bolt->timeline.invisible_max.Set(500);
    // The fades use the same hundredths as the times above: 0.15 s in and 0.35 s out.
    bolt->timeline.fade_in.Set(15);
    bolt->timeline.fade_out.Set(35);
    return bolt;
}

}  // namespace

std::shared_ptr<VL_SlideContainer> CampfireSlide(VL_DocResManager& manager) {
    auto slide = NewSlide(u"Campfire",
                          EmbedPicture(manager, u"demo\\dusk_clearing.dds",
                                       assets::PaintDuskClearing(static_cast<std::uint32_t>(kW),
                                                                 static_cast<std::uint32_t>(kH))));
    // With kFireU 0.42 and kFireV 0.78 this gives fire_x = 430.08 and fire_y = 449.28 on the 1024
    // × 576 background.
    const float fire_x = assets::kFireU * kW, fire_y = assets::kFireV * kH;

    auto fire = std::make_unique<VL_StaticAnimation>();
    fire->name = u"Campfire";
    fire->pictures = {CampfireFrames(manager)};
    // A 160 × 160 square from (350.08, 309.28) to (510.08, 469.28). The fire point sits 20 above
    // its bottom edge and centred across it.
    PlaceShape(*fire, fire_x - 80, fire_y - 140, fire_x + 80, fire_y + 20);
    fire->speed.Set(100);
    fire->primary_colour.Set(0x00FFFFFF);
    fire->primary_opacity.Set(100);

    auto smoke = std::make_unique<VL_Smoke>();
    smoke->name = u"Smoke";
    smoke->pictures = {EmbedPicture(manager, u"demo\\smoke_puff.dds", assets::PaintSmokePuff(64))};
    // The smoke starts 90 above the fire point, at y = 359.28, inside the upper half of the flame
    // square.
    smoke->origin.Set({fire_x, fire_y - 90, 0});
    smoke->direction.Set(90);
    smoke->wind.Set(57);  // a light breeze to the right
    smoke->life.Set(85);
    smoke->rate.Set(6);
    smoke->size.Set(150);
    smoke->speed.Set(40);
    smoke->primary_colour.Set(0x00A8A8B0);
    smoke->primary_opacity.Set(35);

    auto fern = std::make_unique<VL_Plant>();
    fern->name = u"Fern";
    fern->pictures = {EmbedPicture(manager, u"demo\\fern.dds", assets::PaintFern(128, 192))};
    // The fern's box is 200 wide and runs from y = 300 down to 584. That is 8 past the
    // background's bottom edge at 576, so the bottom of the fern picture lies outside the slide.
    PlaceShape(*fern, 90, 300, 290, kH + 8);
    fern->speed.Set(50);
    fern->frequency.Set(8);
    fern->wave_magnitude.Set(12);
    fern->bend_magnitude.Set(30);

    slide->visual_items.push_back(std::move(smoke));
    slide->visual_items.push_back(std::move(fire));
    slide->visual_items.push_back(std::move(fern));
    return slide;
}

std::shared_ptr<VL_SlideContainer> ThunderMoorSlide(VL_DocResManager& manager) {
    auto slide = NewSlide(u"Thunder moor",
                          EmbedPicture(manager, u"demo\\storm_moor.dds",
                                       assets::PaintThunderMoor(static_cast<std::uint32_t>(kW),
                                                              static_cast<std::uint32_t>(kH))));
    // Embedded once and shared by all three bolts. The order core, halo, end is the order Bolt
    // copies into each generator's pictures.
    const VL_ImageFileLink pictures[3] = {
        EmbedPicture(manager, u"demo\\bolt_core.dds", assets::PaintBoltCore(64, 32)),
        EmbedPicture(manager, u"demo\\bolt_halo.dds", assets::PaintBoltHalo(64, 32)),
        EmbedPicture(manager, u"demo\\bolt_end.dds", assets::PaintHaloEnd(64)),
    };
    // The far bolt alone uses blend mode 3; the other two use 0. Seeds 3, 11 and 29 give each bolt
    // its own seed.
    slide->visual_items.push_back(Bolt(u"Far bolt", {700, 40, 0}, {610, 430, 0}, 3, 3, pictures));
    slide->visual_items.push_back(Bolt(u"Bolt", {300, 20, 0}, {420, 450, 0}, 11, 0, pictures));
    slide->visual_items.push_back(Bolt(u"Tree bolt", {880, 30, 0}, {820, 350, 0}, 29, 0, pictures));
    return slide;
}

}  // namespace vellumo
