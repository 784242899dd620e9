#pragma once

// The demo's slide of effect particle systems: an electric arc glowing between two towers
// and fireballs bursting over the hills. A function of its own, so the demo's other slides
// and this one change apart.

#include <memory>

#include "resources/doc_res_manager.h"
#include "scene/slide_container.h"

namespace vellumo {

// "Spark towers": a stormy night; a blue-white discharge wanders and glows between the tips
// of two towers while fireballs burst now and then over the hills behind them.
std::shared_ptr<VL_SlideContainer> SparkTowersSlide(VL_DocResManager& manager);

}  // namespace vellumo
