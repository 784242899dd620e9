#pragma once

// The demo's slides of image-layer lights: the harbour inside a glass ball, a lake under
// the valley's hills, and the aurora at the bottom of a pool with falling drops. Each is a
// function of its own, so the demo's other slides and these change apart.

#include <memory>

#include "resources/doc_res_manager.h"
#include "scene/slide_container.h"

namespace vellumo {

// "Glass ball": `picture` swaying inside a glass ball on its stand, over a dusk gradient.
std::shared_ptr<VL_SlideContainer> GlassBallSlide(VL_ImageFileLink picture);
// "Mountain lake": the built-in landscape with a rippling lake mirroring its hills; the
// lake's bump map is stored in the document under a GUID.
std::shared_ptr<VL_SlideContainer> LakeSlide(VL_DocResManager& manager);
// "Pool": `picture` at the bottom of a pool, rings spreading from falling drops.
std::shared_ptr<VL_SlideContainer> PoolSlide(VL_ImageFileLink picture);

}  // namespace vellumo
