#include "document/register_classes.h"

#include "lights/register_lights.h"
#include "scene/register_scene.h"

namespace vellumo {

void RegisterDocumentClasses() {
    // A function-local static runs its initialiser once, even with several threads.
    static const bool registered = [] {
        RegisterLightClasses();
        RegisterSceneClasses();
        return true;
    }();
    (void)registered;
}

}  // namespace vellumo
