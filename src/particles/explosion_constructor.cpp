#include "particles/explosion_constructor.h"

namespace vellumo {

namespace {

// Milliseconds to the timeline's hundredths of a second.
std::uint32_t ToHundredths(std::uint64_t milliseconds) {
    return static_cast<std::uint32_t>(milliseconds / 10);
}

}  // namespace

VL_ExplosionConstructor::VL_ExplosionConstructor() {
    sprite_size.Set(250);
    speed.Set(100);
}

void VL_ExplosionConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    noise_threshold.ReadValue(ar, "noise threshold");
    noise_scale.ReadValue(ar, "noise scale");
    noise_contrast.ReadValue(ar, "noise contrast");
    drift_direction.ReadValue(ar, "drift direction");
    drift_speed.ReadValue(ar, "drift speed");
    // Version 1 kept its own visibility timing, in milliseconds; it becomes the timeline's.
    std::uint32_t fade_in_ms = 0, visible_ms = 0, fade_out_ms = 0;
    std::uint32_t invisible_ms_a = 0, invisible_ms_b = 0;
    if (version < 2) {
        ar.Read(fade_in_ms, "legacy fade-in time");
        ar.Read(visible_ms, "legacy visible time");
        ar.Read(fade_out_ms, "legacy fade-out time");
        ar.Read(invisible_ms_a, "legacy invisible time");
        ar.Read(invisible_ms_b, "legacy further invisible time");
    }
    seed.ReadValue(ar, "seed");
    free_random.ReadValue(ar, "free random");
    second_colour.ReadValue(ar, "second colour");
    ReadKnownRecord(ar, static_cast<VL_StatBaseFXCtrl&>(*this));

    if (version < 2) {
        // The sum is taken in 64 bits so that two large timings cannot wrap to a short pause.
        const auto invisible = ToHundredths(std::uint64_t{invisible_ms_a} + invisible_ms_b);
        timeline.invisible_min.Set(invisible);
        timeline.invisible_max.Set(invisible);
        timeline.visible_min.Set(ToHundredths(visible_ms));
        timeline.visible_max.Set(ToHundredths(visible_ms));
        timeline.fade_in.Set(ToHundredths(fade_in_ms));
        timeline.fade_out.Set(ToHundredths(fade_out_ms));
        timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
    }
}

void VL_ExplosionConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    noise_threshold.WriteValue(ar, "noise threshold");
    noise_scale.WriteValue(ar, "noise scale");
    noise_contrast.WriteValue(ar, "noise contrast");
    drift_direction.WriteValue(ar, "drift direction");
    drift_speed.WriteValue(ar, "drift speed");
    seed.WriteValue(ar, "seed");
    free_random.WriteValue(ar, "free random");
    second_colour.WriteValue(ar, "second colour");
    VL_StatBaseFXCtrl::WriteRecord(ar);
}

}  // namespace vellumo
