#pragma once

// The demo's slides whose image layer is a light: the valley on fire under a heat haze, the
// aquarium seen from under water, and the valley drawn in falling code.

#include <memory>

#include "resources/doc_res_manager.h"
#include "scene/slide_container.h"

namespace vellumo {

// "Wildfire": flames along the foot of the built-in landscape; the air above them shimmers.
std::shared_ptr<VL_SlideContainer> WildfireSlide();
// "Under water": the aquarium and its fish, all wobbling as seen through moving water.
std::shared_ptr<VL_SlideContainer> UnderWaterSlide(VL_DocResManager& manager);
// "Code rain": green glyph columns falling over black; the landscape shows through their
// brightness.
std::shared_ptr<VL_SlideContainer> CodeRainSlide();

}  // namespace vellumo
