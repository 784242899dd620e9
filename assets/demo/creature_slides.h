#pragma once

// The demo's slides of living things: fish in an aquarium, a flock of gulls over the
// valley, ghosts drifting over the harbour at night. Each is a function of its own, so the
// demo's other slides and these change apart.

#include <memory>

#include "resources/doc_res_manager.h"
#include "scene/slide_container.h"

namespace vellumo {

// "Aquarium": a painted tank; clownfish and blue tangs swim to and fro, tails beating.
std::shared_ptr<VL_SlideContainer> AquariumSlide(VL_DocResManager& manager);
// "Flock": gulls crossing the sky over the built-in landscape, wings beating.
std::shared_ptr<VL_SlideContainer> FlockSlide(VL_DocResManager& manager);
// "Ghosts": sheet ghosts that fade in and out at random over `picture`, of the size given.
std::shared_ptr<VL_SlideContainer> GhostSlide(VL_DocResManager& manager, VL_ImageFileLink picture,
                                              float picture_width, float picture_height);

}  // namespace vellumo
