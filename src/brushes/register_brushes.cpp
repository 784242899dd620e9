#include "brushes/register_brushes.h"

#include "archive/class_registry.h"
#include "brushes/fire_fx.h"

namespace vellumo {

void RegisterBrushClasses() {
    auto& registry = Registry<VL_ABObj_Constructor>();
    registry.Register<VL_FireFX>(VL_FireFX::kClassName);
}

}  // namespace vellumo
