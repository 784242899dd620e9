/*
 * Registers the slide class under its stored name so that records naming it can be read back.
 */
#include "scene/register_scene.h"

#include "archive/class_registry.h"
#include "scene/slide_container.h"

namespace vellumo {

void RegisterSceneClasses() {
    Registry<VL_SlideContainer>().Register<VL_SlideContainer>(VL_SlideContainer::kClassName);
}

}  // namespace vellumo
