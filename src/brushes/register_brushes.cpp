/*
 * Adds fourteen brush classes to the VL_ABObj_Constructor class registry, each keyed by its own
 * kClassName constant.
 */
#include "brushes/register_brushes.h"

#include "archive/class_registry.h"
#include "brushes/background_copy.h"
#include "brushes/central_brushes.h"
#include "brushes/fire_fx.h"
#include "brushes/light_fx.h"
#include "brushes/move_fx.h"
#include "brushes/pattern_brush.h"
#include "brushes/water_fx.h"
#include "brushes/waterfall_fx.h"
#include "brushes/waves_fx.h"

namespace vellumo {

// VL_UnderwaterFX is not here: it only appears nested in an underwater light.
void RegisterBrushClasses() {
    // Fetched once by reference, so every Register call below adds to the same registry object.
    auto& registry = Registry<VL_ABObj_Constructor>();
    registry.Register<VL_BackgroundCopy>(VL_BackgroundCopy::kClassName);
    registry.Register<VL_WavesFX>(VL_WavesFX::kClassName);
    registry.Register<VL_LightFX>(VL_LightFX::kClassName);
    registry.Register<VL_PatternBrush>(VL_PatternBrush::kClassName);
    // Its name differs from its base's, so it needs an entry of its own to be found by that name.
    registry.Register<VL_PatternBrushC>(VL_PatternBrushC::kClassName);
    registry.Register<VL_WaterFX>(VL_WaterFX::kClassName);
    registry.Register<VL_MoveFX>(VL_MoveFX::kClassName);
    registry.Register<VL_FireFX>(VL_FireFX::kClassName);
    registry.Register<VL_ExpandFX>(VL_ExpandFX::kClassName);
    registry.Register<VL_RadialWaveFX>(VL_RadialWaveFX::kClassName);
    registry.Register<VL_RotationFX>(VL_RotationFX::kClassName);
    registry.Register<VL_WaterfallFX>(VL_WaterfallFX::kClassName);
    registry.Register<VL_BendFX>(VL_BendFX::kClassName);
    registry.Register<VL_LightFX_II>(VL_LightFX_II::kClassName);
}

}  // namespace vellumo
