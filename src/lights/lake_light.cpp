#include "lights/lake_light.h"

#include <random>

namespace vellumo {

namespace {

// A random (version 4) GUID, as the authoring tool gives every new lake.
Guid NewRandomGuid() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> byte(0, 255);
    Guid guid;
    for (auto& b : guid.bytes)
        b = static_cast<std::uint8_t>(byte(generator));
    guid.bytes[7] = static_cast<std::uint8_t>((guid.bytes[7] & 0x0F) | 0x40);  // Data3: version 4
    guid.bytes[8] = static_cast<std::uint8_t>((guid.bytes[8] & 0x3F) | 0x80);  // variant 1
    return guid;
}

}  // namespace

FakeLake2D::FakeLake2D() : bump_key(NewRandomGuid()) {}

void FakeLake2D::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    if (version >= 2) {
        // The stored order differs from the declaration order: bump tiling comes first.
        bump_tiling.ReadValue(ar, "bump tiling");
        speed.ReadValue(ar, "speed");
        lake_size.ReadValue(ar, "lake size");
        spare_scale.ReadValue(ar, "spare scale");
        tint_strength.ReadValue(ar, "tint strength");
        tint_fade.ReadValue(ar, "tint fade");
        bump_height.ReadValue(ar, "bump height");
        haze_height.ReadValue(ar, "haze height");
        copy_size.ReadValue(ar, "copy size");
        tint_colour.ReadValue(ar, "tint colour");
    }
    ReadGuid(ar, bump_key, "bump key");
    ar.Read(bump_name, "bump name");
    ar.Read(bump_flag, "bump flag");
    ReadKnownRecord(ar, static_cast<VL_2D_Light&>(*this));
}

void FakeLake2D::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    bump_tiling.WriteValue(ar, "bump tiling");
    speed.WriteValue(ar, "speed");
    lake_size.WriteValue(ar, "lake size");
    spare_scale.WriteValue(ar, "spare scale");
    tint_strength.WriteValue(ar, "tint strength");
    tint_fade.WriteValue(ar, "tint fade");
    bump_height.WriteValue(ar, "bump height");
    haze_height.WriteValue(ar, "haze height");
    copy_size.WriteValue(ar, "copy size");
    tint_colour.WriteValue(ar, "tint colour");
    WriteGuid(ar, bump_key, "bump key");
    ar.Write(bump_name, "bump name");
    ar.Write(bump_flag, "bump flag");
    VL_2D_Light::WriteRecord(ar);
}

}  // namespace vellumo
