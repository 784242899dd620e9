/*
 * Lets the item constructor registry make a VL_WAV_Constructor when a record names its class.
 */
#include "sound/register_sound.h"

#include "archive/class_registry.h"
#include "sound/sound_items.h"

namespace vellumo {

void RegisterSoundClasses() {
    Registry<VL_ABObj_Constructor>().Register<VL_WAV_Constructor>(VL_WAV_Constructor::kClassName);
}

}  // namespace vellumo
