#pragma once

namespace vellumo {

// Registers the slide family (VL_SlideContainer) in its class registry.
void RegisterSceneClasses();

}  // namespace vellumo
