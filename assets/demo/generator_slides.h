#pragma once

// The demo's slides of particle generators: a campfire whose smoke drifts up beside a
// swaying fern, and a thunderstorm over a moor. Functions of their own, so the demo's other
// slides and these change apart.

#include <memory>

#include "resources/doc_res_manager.h"
#include "scene/slide_container.h"

namespace vellumo {

// "Campfire": a clearing at dusk; a campfire flickers (an animation of four frames), its
// smoke rises and drifts to the right, a fern sways in the foreground.
std::shared_ptr<VL_SlideContainer> CampfireSlide(VL_DocResManager& manager);

// "Thunder moor": three lightning bolts strike the moor now and then, each a new shape,
// flickering while they last.
std::shared_ptr<VL_SlideContainer> ThunderMoorSlide(VL_DocResManager& manager);

}  // namespace vellumo
