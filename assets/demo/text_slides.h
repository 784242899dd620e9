#pragma once

// The demo's title slide: text items over a painted dusk. A function of its own, so the
// demo's other slides and this one change apart.

#include <memory>

#include "resources/doc_res_manager.h"
#include "scene/slide_container.h"

namespace vellumo {

// "Title": the program's name in a large serif over the sunset, a line beneath it fading in
// after it, and a small credit at the bottom right.
std::shared_ptr<VL_SlideContainer> TitleSlide(VL_DocResManager& manager);

}  // namespace vellumo
