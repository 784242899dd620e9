#include "brushes/fx_constructor.h"

#include <random>

namespace vellumo {

Guid NewMaskKey() {
    // Not the scene's generator: a new brush must not shift the random sequence items play.
    std::random_device device;
    Guid key;
    for (std::size_t i = 0; i < key.bytes.size(); i += 4) {
        const std::uint32_t word = device();
        for (std::size_t k = 0; k < 4; ++k)
            key.bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    key.bytes[7] = static_cast<std::uint8_t>((key.bytes[7] & 0x0F) | 0x40);  // version 4
    key.bytes[8] = static_cast<std::uint8_t>((key.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return key;
}

VL_FX_Constructor::VL_FX_Constructor() : mask_key(NewMaskKey()) {}

void VL_FX_Constructor::ResetMask() {
    mask_key = NewMaskKey();
    mask_name.clear();
    mask_flag = true;
}

void VL_FX_Constructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    speed.ReadValue(ar, "speed");
    fx_mode.ReadValue(ar, "FX mode");
    ReadGuid(ar, mask_key, "mask key");
    ar.Read(mask_name, "mask name");
    ar.Read(mask_flag, "mask flag");
    effect_link.ReadValue(ar, "effect");
    if (version > 1)
        scale.ReadValue(ar, "scale");
    if (version > 2) {
        quad.ReadValue(ar, "quad");
        spare_integer.ReadValue(ar, "spare integer");
    }
    ReadKnownRecord(ar, static_cast<VL_ABObj_Constructor&>(*this));
}

void VL_FX_Constructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    speed.WriteValue(ar, "speed");
    fx_mode.WriteValue(ar, "FX mode");
    WriteGuid(ar, mask_key, "mask key");
    ar.Write(mask_name, "mask name");
    ar.Write(mask_flag, "mask flag");
    effect_link.WriteValue(ar, "effect");
    scale.WriteValue(ar, "scale");
    quad.WriteValue(ar, "quad");
    spare_integer.WriteValue(ar, "spare integer");
    VL_ABObj_Constructor::WriteRecord(ar);
}

}  // namespace vellumo
