#include "assets/demo/flame_underwater_code_slides.h"

#include <utility>

#include "archive/guid.h"
#include "assets/demo/creature_slides.h"
#include "lights/flame_light.h"
#include "lights/matrix_code_light.h"
#include "lights/underwater_light.h"

namespace vellumo {

namespace {

// `slide` with its plain layer replaced by `light`, showing the same picture, camera still.
template <typename Light>
Light& PutLight(VL_SlideContainer& slide, std::shared_ptr<Light> light) {
    light->image = slide.image_layer->image;
    light->camera.mode.Set(0);
    light->camera.zoom.Set(100);
    slide.image_layer = light;
    return *light;
}

std::shared_ptr<VL_SlideContainer> StillSlide(std::u16string name) {
    auto slide = std::make_shared<VL_SlideContainer>();
    slide->fade_in.Set(1);
    slide->fade_out.Set(1);
    slide->display_time.Set(8);
    slide->name.Set(std::move(name));
    slide->image_layer->image = VL_ImageFileLink(5, u"common_res.dll");
    return slide;
}

// The embedded brushes keep a fixed mask key (none is stored), so the demo's bytes stay the
// same from build to build.
void FixMaskKey(VL_FX_Constructor& brush, std::u16string_view key) {
    brush.mask_key = *ParseGuid(key);
}

}  // namespace

std::shared_ptr<VL_SlideContainer> WildfireSlide() {
    auto slide = StillSlide(u"Wildfire");
    VL_FlameLight& flame = PutLight(*slide, std::make_shared<VL_FlameLight>());
    // Deep orange fringes, a pale yellow core; a slow, strong shimmer.
    FixMaskKey(*flame.fire, u"{6A1C3E52-0B7D-4F19-9E21-4C5D8A7B3F10}");
    flame.fire->colour1.Set(0x0090F0FF);
    flame.fire->colour2.Set(0x000028F0);
    flame.fire->brightness.Set(18);
    flame.flame_offset.Set(10);
    flame.heat.strength.Set(60);
    return slide;
}

std::shared_ptr<VL_SlideContainer> UnderWaterSlide(VL_DocResManager& manager) {
    auto slide = AquariumSlide(manager);
    slide->name.Set(u"Under water");
    FakeUndervater& water = PutLight(*slide, std::make_shared<FakeUndervater>());
    FixMaskKey(*water.brush, u"{2F8B6D14-93A5-4C07-B1E8-7D6A0C5E9B21}");
    water.brush->amplitude.Set(80);
    water.brush->wavelength.Set(60);
    return slide;
}

std::shared_ptr<VL_SlideContainer> CodeRainSlide() {
    auto slide = StillSlide(u"Code rain");
    VL_MatrixCodeLight& code = PutLight(*slide, std::make_shared<VL_MatrixCodeLight>());
    code.background_mode.Set(VL_MatrixCodeLight::kPictureAsBrightness);
    code.cell_size.Set(14);
    code.density.Set(35);
    code.sparkle.Set(1);
    code.colour1.Set(0x0040FF30);  // green
    code.colour2.Set(0x00E0FFD0);  // pale, nearly white
    return slide;
}

}  // namespace vellumo
