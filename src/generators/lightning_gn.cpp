#include "generators/lightning_gn.h"

namespace vellumo {

void VL_StringGenerator::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    start_point.ReadValue(ar, "start point");
    end_point.ReadValue(ar, "end point");
    ReadKnownRecord(ar, static_cast<VL_TexParticleGenerator&>(*this));
}

void VL_StringGenerator::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    start_point.WriteValue(ar, "start point");
    end_point.WriteValue(ar, "end point");
    VL_TexParticleGenerator::WriteRecord(ar);
}

void VL_LightningGN::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    core_width.ReadValue(ar, "core width");
    detail.ReadValue(ar, "detail");
    roughness.ReadValue(ar, "roughness");
    seed.ReadValue(ar, "seed");
    branch_length.ReadValue(ar, "branch length");
    branch_angle.ReadValue(ar, "branch angle");
    taper.ReadValue(ar, "taper");
    branches.ReadValue(ar, "branches");
    sub_branches.ReadValue(ar, "sub-branches");
    twigs.ReadValue(ar, "twigs");
    // Version 1 kept its own visibility timing, in milliseconds; it becomes the timeline's.
    std::uint32_t fade_in_ms = 0, fade_out_ms = 0, visible_ms = 0;
    std::uint32_t invisible_min_ms = 0, invisible_max_ms = 0, unused_a = 0, unused_b = 0;
    if (version < 2) {
        ar.Read(fade_in_ms, "legacy fade-in time");
        ar.Read(fade_out_ms, "legacy fade-out time");
        ar.Read(visible_ms, "legacy visible time");
        ar.Read(invisible_min_ms, "legacy invisible minimum");
        ar.Read(invisible_max_ms, "legacy invisible maximum");
        ar.Read(unused_a, "legacy sixth timing");
        ar.Read(unused_b, "legacy seventh timing");
    }
    flicker.ReadValue(ar, "flicker");
    halo_width.ReadValue(ar, "halo width");
    free_random.ReadValue(ar, "free random");
    ReadKnownRecord(ar, static_cast<VL_StringGenerator&>(*this));

    if (version < 2) {
        timeline.fade_in.Set(fade_in_ms / 10);
        timeline.fade_out.Set(fade_out_ms / 10);
        timeline.visible_min.Set(visible_ms / 10);
        timeline.visible_max.Set(visible_ms / 10);
        timeline.invisible_min.Set(invisible_min_ms / 10);
        timeline.invisible_max.Set(invisible_max_ms / 10);
        timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
    }
}

void VL_LightningGN::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    core_width.WriteValue(ar, "core width");
    detail.WriteValue(ar, "detail");
    roughness.WriteValue(ar, "roughness");
    seed.WriteValue(ar, "seed");
    branch_length.WriteValue(ar, "branch length");
    branch_angle.WriteValue(ar, "branch angle");
    taper.WriteValue(ar, "taper");
    branches.WriteValue(ar, "branches");
    sub_branches.WriteValue(ar, "sub-branches");
    twigs.WriteValue(ar, "twigs");
    flicker.WriteValue(ar, "flicker");
    halo_width.WriteValue(ar, "halo width");
    free_random.WriteValue(ar, "free random");
    VL_StringGenerator::WriteRecord(ar);
}

}  // namespace vellumo
