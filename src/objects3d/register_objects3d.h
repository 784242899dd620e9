#pragma once

namespace vellumo {

// Registers the 3D object items a slide may name in the VL_ABObj_Constructor class registry.
void RegisterObject3DClasses();

}  // namespace vellumo
