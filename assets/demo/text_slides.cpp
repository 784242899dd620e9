/*
 * Builds the title slide. The painted dusk picture is embedded in the manager as the image layer.
 * Three text items, each made by Text from a shared TextLook, are added. Text centres its box on
 * the given point and sets a timeline window that hides the item for its delay and then fades it
 * in. The credit's alignment is changed after Text returns, which overrides the centring Text set.
 */
#include "assets/demo/text_slides.h"

#include <string>
#include <utility>

#include "assets/demo/demo_embed.h"
#include "assets/demo/text_pictures.h"
#include "lights/image_layer.h"
#include "text/static_text_constructor.h"

namespace vellumo {

namespace {

// The size of the painted title background and the frame the text positions use. kDuskW / 2 = 512
// centres the title and subtitle.
constexpr float kDuskW = 1024, kDuskH = 576;

// Font face, height, weight and tint shared by the items that use one look.
struct TextLook {
    std::u16string face;
    std::int32_t height;
    std::uint32_t weight;
    std::uint32_t tint;  // 0xBBGGRR
};

// A text item of width x height pixels centred on (x, y) of the picture, shown after
// `delay` hundredths of a second and fading in over `fade`.
std::unique_ptr<VL_StaticTextConstructor> Text(std::u16string name, std::u16string text,
                                               const TextLook& look, float x, float y,
                                               std::uint32_t width, std::uint32_t height,
                                               std::uint32_t delay, std::uint32_t fade) {
    auto item = std::make_unique<VL_StaticTextConstructor>();
    item->name = std::move(name);
    item->text.Set(std::move(text));
    item->font.face_name = look.face;
    item->font.height = look.height;
    item->font.weight = look.weight;
    item->tint.Set(look.tint);
    item->position.Set({x, y, 0});
    // The width goes into second_value and the height into first_value.
    item->second_value.Set(width);
    item->first_value.Set(height);
    item->horizontal_alignment.Set(VL_StaticTextConstructor::kCentre);
    item->vertical_alignment.Set(VL_StaticTextConstructor::kMiddle);
    // Hidden for the delay, then fading in and staying for the rest of the slide.
    const float start = static_cast<float>(delay) / 100, shown = start + fade / 100.0f;
    item->timeline.mode.Set(VL_TimeLineControl::kWindows);
    // The two 1000.0f values lie far past the slide's display_time of 8, so once shown the item
    // stays until the slide ends.
    item->timeline.AddWindow(TimeWindow{start, 1000.0f, shown, 1000.0f});
    return item;
}

}  // namespace

std::shared_ptr<VL_SlideContainer> TitleSlide(VL_DocResManager& manager) {
    auto slide = std::make_shared<VL_SlideContainer>();
    slide->fade_in.Set(1);
    slide->fade_out.Set(1);
    slide->display_time.Set(8);
    slide->name.Set(u"Title");
    slide->image_layer->image =
        EmbedPicture(manager, u"demo\\title_dusk.dds",
                     assets::PaintTitleDusk(static_cast<std::uint32_t>(kDuskW),
                                            static_cast<std::uint32_t>(kDuskH)));
    slide->image_layer->camera.mode.Set(0);
    slide->image_layer->camera.zoom.Set(100);
    const TextLook title{u"Cambria", 120, 700, 0xC8EEFF};  // red 255, green 238, blue 200
    const TextLook line{u"Calibri", 36, 400, 0xF0E0D8};    // red 216, green 224, blue 240
    const TextLook credit{u"Arial", 18, 400, 0xC0B0A0};    // red 160, green 176, blue 192
    // Title box 900 × 160 centred on (512, 190). It starts at 0.2 and is fully in by 1.4, before
    // the subtitle begins.
    slide->visual_items.push_back(
        Text(u"Title", u"Vellumo", title, kDuskW / 2, 190, 900, 160, 20, 120));
    // Starts at 1.5 and is fully in by 3.0. The embedded newline splits it into two lines within
    // the 100-high box.
    slide->visual_items.push_back(Text(u"Subtitle", u"Scenes that breathe,\nwhile you are away",
                                       line, kDuskW / 2, 320, 900, 100, 150, 150));
    // A 480 × 28 box centred on (774, 552), so it spans x 534 to 1014 and ends 10 short of the
    // right edge. It appears from 2.5 and is fully in at 3.5.
    auto made_by = Text(u"Credit", u"Rasterised with FreeType, shaped with HarfBuzz", credit,
                        kDuskW - 250, kDuskH - 24, 480, 28, 250, 100);
    made_by->horizontal_alignment.Set(VL_StaticTextConstructor::kRight);
    slide->visual_items.push_back(std::move(made_by));
    return slide;
}

}  // namespace vellumo
