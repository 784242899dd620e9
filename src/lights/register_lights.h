#pragma once

namespace vellumo {

// Registers the image layer and its six light variants in the VL_2D_Light class registry.
void RegisterLightClasses();

}  // namespace vellumo
