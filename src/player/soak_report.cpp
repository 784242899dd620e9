#include "player/soak_report.h"

#include <algorithm>
#include <cstdio>

namespace vellumo {

std::string SoakLine(const SoakSample& sample) {
    char line[160];
    std::snprintf(line, sizeof line, "soak: minute %u: resident %llu KiB, %llu GL objects",
                  sample.minute, static_cast<unsigned long long>(sample.resident_bytes / 1024),
                  static_cast<unsigned long long>(sample.gl_objects));
    std::string out = line;
    if (sample.pictures > 0)
        out += " (" + std::to_string(sample.pictures) + " of them pictures)";
    return out;
}

namespace {

// Growth of `value` over `base` as a fraction; any growth from nothing counts as whole.
double Growth(std::uint64_t base, std::uint64_t value) {
    if (value <= base)
        return 0.0;
    return base == 0 ? 1.0 : double(value - base) / double(base);
}

std::uint64_t OtherObjects(const SoakSample& sample) {
    return sample.gl_objects - std::min(sample.pictures, sample.gl_objects);
}

}  // namespace

SoakVerdict JudgeSoak(std::span<const SoakSample> samples, double tolerance) {
    if (samples.size() < 2)
        return {true, "soak: too short to judge (at least two simulated minutes are needed)"};
    const std::size_t warm = std::max<std::size_t>(1, samples.size() / 4) - 1;
    const SoakSample& base = samples[warm];
    double memory = 0.0, objects = 0.0;
    for (const SoakSample& sample : samples.subspan(warm + 1)) {
        memory = std::max(memory, Growth(base.resident_bytes, sample.resident_bytes));
        objects = std::max(objects, Growth(OtherObjects(base), OtherObjects(sample)));
    }
    char line[200];
    const bool flat = memory <= tolerance && objects <= tolerance;
    std::snprintf(line, sizeof line,
                  "soak: %s after minute %u: resident memory %+.1f%%, GL objects %+.1f%% "
                  "at most (limit %.0f%%)",
                  flat ? "flat" : "GREW", base.minute, memory * 100, objects * 100,
                  tolerance * 100);
    return {flat, line};
}

}  // namespace vellumo
