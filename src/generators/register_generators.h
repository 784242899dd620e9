#pragma once

namespace vellumo {

// Registers the generator items (lightning, plant, smoke, static animation) in the
// VL_ABObj_Constructor class registry.
void RegisterGeneratorClasses();

}  // namespace vellumo
