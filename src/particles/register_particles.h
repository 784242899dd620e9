#pragma once

namespace vellumo {

// Registers the particle systems (creatures, weather and light, static objects, effect
// particle systems, flows) in the VL_ABObj_Constructor class registry.
void RegisterParticleClasses();

}  // namespace vellumo
