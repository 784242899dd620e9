#pragma once

// The demo's garden slide: butterflies fluttering over the valley, autumn leaves falling
// and a clock showing the time of day.

#include <memory>

#include "resources/doc_res_manager.h"
#include "scene/slide_container.h"

namespace vellumo {

// "Garden": the built-in landscape with butterflies, falling leaves and a clock.
std::shared_ptr<VL_SlideContainer> GardenSlide(VL_DocResManager& manager);

}  // namespace vellumo
