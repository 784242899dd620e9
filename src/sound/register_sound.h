#pragma once

namespace vellumo {

// Registers the sound items a slide may name in the VL_ABObj_Constructor class registry.
void RegisterSoundClasses();

}  // namespace vellumo
