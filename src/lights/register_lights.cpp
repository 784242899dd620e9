#include "lights/register_lights.h"

namespace vellumo {

void RegisterLightClasses() {}

}  // namespace vellumo
