/*
 * Makes the image layer and its light variants known by class name to the VL_2D_Light registry. It
 * also answers which layer classes play their own effect. The same seven class names appear in
 * both functions, so a new variant needs adding to both.
 */
#include "lights/register_lights.h"

#include "archive/class_registry.h"
#include "lights/flame_light.h"
#include "lights/glass_ball_light.h"
#include "lights/image_layer.h"
#include "lights/lake_light.h"
#include "lights/matrix_code_light.h"
#include "lights/underwater_light.h"
#include "lights/water_ring_light.h"

namespace vellumo {

void RegisterLightClasses() {
    auto& registry = Registry<VL_2D_Light>();
    registry.Register<VL_2D_Light>(VL_2D_Light::kClassName);
    registry.Register<VL_FlameLight>(VL_FlameLight::kClassName);
    registry.Register<VL_GlassBallLight>(VL_GlassBallLight::kClassName);
    registry.Register<VL_MatrixCodeLight>(VL_MatrixCodeLight::kClassName);
    registry.Register<FakeUndervater>(FakeUndervater::kClassName);
    registry.Register<FakeLake2D>(FakeLake2D::kClassName);
    registry.Register<VL_WaterRingLight>(VL_WaterRingLight::kClassName);
}

// An exact, case-sensitive comparison against the seven names. Any other name, including an empty
// one, gives false.
bool LayerClassPlays(std::u16string_view class_name) {
    constexpr std::u16string_view kPlayed[] = {
        VL_2D_Light::kClassName,
        VL_GlassBallLight::kClassName,
        FakeLake2D::kClassName,
        VL_WaterRingLight::kClassName,
        VL_FlameLight::kClassName,
        VL_MatrixCodeLight::kClassName,
        FakeUndervater::kClassName,
    };
    for (const std::u16string_view played : kPlayed) {
        if (class_name == played)
            return true;
    }
    return false;
}

}  // namespace vellumo
