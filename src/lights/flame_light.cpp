#include "lights/flame_light.h"

namespace vellumo {

VL_FlameLight::VL_FlameLight() : fire(std::make_unique<VL_FireFX>()) {
    fire->pattern_link.Set({u"common_res.dll", 7});
    fire->noise_link.Set({u"common_res.dll", 8});
}

void VL_FlameLight::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    flames_on.ReadValue(ar, "flames on");
    heat_on.ReadValue(ar, "heat on");
    flame_offset.ReadValue(ar, "flame offset");
    if (version < 2)
        fire->speed.ReadValue(ar, "fire speed");
    heat.bump_map.ReadValue(ar, "heat bump map");
    heat.effect.ReadValue(ar, "heat effect");
    heat.speed.ReadValue(ar, "heat speed");
    heat.strength.ReadValue(ar, "heat strength");
    heat.bump_scale.ReadValue(ar, "heat bump scale");
    if (version < 2) {
        // Two image links of the first flame effect, which the fire brush record replaced.
        VL_ImageFileLink dropped;
        dropped.ReadValue(ar, "dropped link 1");
        dropped.ReadValue(ar, "dropped link 2");
    } else {
        auto stored = std::make_unique<VL_FireFX>();
        ReadKnownRecord(ar, *stored);
        fire = std::move(stored);
    }
    ReadKnownRecord(ar, static_cast<VL_2D_Light&>(*this));
}

void VL_FlameLight::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    flames_on.WriteValue(ar, "flames on");
    heat_on.WriteValue(ar, "heat on");
    flame_offset.WriteValue(ar, "flame offset");
    heat.bump_map.WriteValue(ar, "heat bump map");
    heat.effect.WriteValue(ar, "heat effect");
    heat.speed.WriteValue(ar, "heat speed");
    heat.strength.WriteValue(ar, "heat strength");
    heat.bump_scale.WriteValue(ar, "heat bump scale");
    fire->WriteRecord(ar);
    VL_2D_Light::WriteRecord(ar);
}

}  // namespace vellumo
