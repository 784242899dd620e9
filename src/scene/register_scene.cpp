#include "scene/register_scene.h"

namespace vellumo {

void RegisterSceneClasses() {}

}  // namespace vellumo
