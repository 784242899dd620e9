#pragma once

// The demo's slides of weather and light: sun through a forest with drifting mist, dust,
// falling leaves, grass and daisies; a storm over a moor with rain, lightning and low cloud.
// Each is a function of its own, so the demo's other slides and these change apart.

#include <memory>

#include "resources/doc_res_manager.h"
#include "scene/slide_container.h"

namespace vellumo {

// "Forest light": shafts of sun and dust motes in them, mist along the floor, leaves
// tumbling down, grass and daisies swaying.
std::shared_ptr<VL_SlideContainer> ForestLightSlide(VL_DocResManager& manager);
// "Storm": slanting rain, lightning flashing at random, low cloud and wind-blown grass.
std::shared_ptr<VL_SlideContainer> StormSlide(VL_DocResManager& manager);

}  // namespace vellumo
