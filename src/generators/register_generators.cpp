/*
 * Adds four generator classes to the item constructor registry under their stored class names, so
 * records naming those classes can be constructed.
 */
#include "generators/register_generators.h"

#include "archive/class_registry.h"
#include "generators/lightning_gn.h"
#include "generators/single_rect_gn.h"
#include "generators/smoke.h"

namespace vellumo {

void RegisterGeneratorClasses() {
    auto& registry = Registry<VL_ABObj_Constructor>();
    registry.Register<VL_LightningGN>(VL_LightningGN::kClassName);
    registry.Register<VL_Plant>(VL_Plant::kClassName);
    registry.Register<VL_Smoke>(VL_Smoke::kClassName);
    registry.Register<VL_StaticAnimation>(VL_StaticAnimation::kClassName);
}

}  // namespace vellumo
