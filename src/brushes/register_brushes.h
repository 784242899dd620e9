#pragma once

namespace vellumo {

// Registers every brush a slide may name in the VL_ABObj_Constructor class registry.
void RegisterBrushClasses();

}  // namespace vellumo
