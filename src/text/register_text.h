#pragma once

namespace vellumo {

// Registers the static text item in the VL_ABObj_Constructor class registry.
void RegisterTextClasses();

}  // namespace vellumo
