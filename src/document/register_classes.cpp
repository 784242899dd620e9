/*
 * Registers every class family a document may name by calling each area's registration function
 * inside the initialiser of a function-local static. The calls therefore run at most once per
 * process, and later calls only touch the flag.
 */
#include "document/register_classes.h"

#include "brushes/register_brushes.h"
#include "generators/register_generators.h"
#include "lights/register_lights.h"
#include "objects3d/register_objects3d.h"
#include "particles/register_particles.h"
#include "scene/register_scene.h"
#include "sound/register_sound.h"
#include "text/register_text.h"

namespace vellumo {

void RegisterDocumentClasses() {
    // A function-local static runs its initialiser once, even with several threads.
    static const bool registered = [] {
        RegisterLightClasses();
        RegisterSceneClasses();
        RegisterBrushClasses();
        RegisterSoundClasses();
        RegisterObject3DClasses();
        RegisterParticleClasses();
        RegisterGeneratorClasses();
        RegisterTextClasses();
        return true;
    }();
    (void)registered;
}

}  // namespace vellumo
