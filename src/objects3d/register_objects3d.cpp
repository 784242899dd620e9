/*
 * Makes the butterfly, clock and 3D-in-2D array items creatable by their stored class names
 * through the VL_ABObj_Constructor registry.
 */
#include "objects3d/register_objects3d.h"

#include "archive/class_registry.h"
#include "objects3d/array_3d_in_2d.h"
#include "objects3d/butterfly_clock.h"

namespace vellumo {

void RegisterObject3DClasses() {
    auto& registry = Registry<VL_ABObj_Constructor>();
    registry.Register<VL_ButterflyConstructor>(VL_ButterflyConstructor::kClassName);
    registry.Register<VL_ClockConstructor>(VL_ClockConstructor::kClassName);
    registry.Register<VL_3D_in_2D_array_Constructor>(VL_3D_in_2D_array_Constructor::kClassName);
}

}  // namespace vellumo
