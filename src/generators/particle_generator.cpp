#include "generators/particle_generator.h"

namespace vellumo {

void VL_ParticleGenerator::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ReadKnownRecord(ar, static_cast<VL_ABObj_Constructor&>(*this));
}

void VL_ParticleGenerator::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_ABObj_Constructor::WriteRecord(ar);
}

void VL_TexParticleGenerator::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    // One link at a time: a damaged count fails at the end of the bytes.
    std::uint32_t count = 0;
    ar.Read(count, "picture count");
    pictures.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        VL_ImageFileLink picture;
        picture.ReadValue(ar, "picture");
        pictures.push_back(std::move(picture));
    }
    effect.ReadValue(ar, "effect");
    primary_colour.ReadValue(ar, "primary colour");
    primary_opacity.ReadValue(ar, "primary opacity");
    secondary_colour.ReadValue(ar, "secondary colour");
    secondary_opacity.ReadValue(ar, "secondary opacity");
    blend_mode.ReadValue(ar, "blend mode");
    if (version > 1) {
        flip_vertical.ReadValue(ar, "flip vertical");
        flip_horizontal.ReadValue(ar, "flip horizontal");
    } else {
        flip_vertical.Set(0);
        flip_horizontal.Set(0);
    }
    ReadKnownRecord(ar, static_cast<VL_ParticleGenerator&>(*this));
}

void VL_TexParticleGenerator::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    ar.Write(static_cast<std::uint32_t>(pictures.size()), "picture count");
    for (const auto& picture : pictures)
        picture.WriteValue(ar, "picture");
    effect.WriteValue(ar, "effect");
    primary_colour.WriteValue(ar, "primary colour");
    primary_opacity.WriteValue(ar, "primary opacity");
    secondary_colour.WriteValue(ar, "secondary colour");
    secondary_opacity.WriteValue(ar, "secondary opacity");
    blend_mode.WriteValue(ar, "blend mode");
    flip_vertical.WriteValue(ar, "flip vertical");
    flip_horizontal.WriteValue(ar, "flip horizontal");
    VL_ParticleGenerator::WriteRecord(ar);
}

void VL_StaticGenerator::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    origin.ReadValue(ar, "origin");
    ReadKnownRecord(ar, static_cast<VL_TexParticleGenerator&>(*this));
}

void VL_StaticGenerator::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    origin.WriteValue(ar, "origin");
    VL_TexParticleGenerator::WriteRecord(ar);
}

}  // namespace vellumo
