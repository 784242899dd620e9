/*
 * Adds each particle system constructor class to the VL_ABObj_Constructor class registry, keyed by
 * the class's own kClassName.
 */
#include "particles/register_particles.h"

#include "archive/class_registry.h"
#include "particles/explosion_constructor.h"
#include "particles/fish_constructor.h"
#include "particles/flow_constructor.h"
#include "particles/fog_constructor.h"
#include "particles/glow_effect.h"
#include "particles/god_ray_constructor.h"
#include "particles/grass_constructor.h"
#include "particles/lighting_constructor.h"
#include "particles/sparkle_constructor.h"
#include "particles/stat_obj_constructor.h"

namespace vellumo {

void RegisterParticleClasses() {
    // One registry serves every VL_ABObj_Constructor class. Fifteen classes are added here,
    // covering the sparkle, flow, fish, fog, lighting, grass, static-object and explosion families
    // and the others. A new family is only registered if a line is added here, under its
    // kClassName, which is the same string it writes into its record header.
    auto& registry = Registry<VL_ABObj_Constructor>();
    registry.Register<VL_GodRayConstructor>(VL_GodRayConstructor::kClassName);
    registry.Register<VL_SparkleConstructor>(VL_SparkleConstructor::kClassName);
    registry.Register<VL_FlowConstructor>(VL_FlowConstructor::kClassName);
    registry.Register<VL_FishConstructor>(VL_FishConstructor::kClassName);
    registry.Register<VL_GhostConstructor>(VL_GhostConstructor::kClassName);
    registry.Register<VL_FogConstructor>(VL_FogConstructor::kClassName);
    registry.Register<VL_LightingConstructor>(VL_LightingConstructor::kClassName);
    registry.Register<VL_GrassConstructor>(VL_GrassConstructor::kClassName);
    registry.Register<VL_RainConstructor>(VL_RainConstructor::kClassName);
    registry.Register<VL_StatObjConstructor>(VL_StatObjConstructor::kClassName);
    registry.Register<VL_FlowerConstructor>(VL_FlowerConstructor::kClassName);
    registry.Register<VL_BirdConstructor>(VL_BirdConstructor::kClassName);
    registry.Register<VL_DischargeConstructor>(VL_DischargeConstructor::kClassName);
    registry.Register<VL_DischargeFXConstructor>(VL_DischargeFXConstructor::kClassName);
    registry.Register<VL_ExplosionConstructor>(VL_ExplosionConstructor::kClassName);
}

}  // namespace vellumo
