/*
 * Formats soak-test samples as report lines, folds samples into a running peak, and judges whether
 * a run stayed flat. JudgeSoak divides the samples into quarters. It skips the first quarter (at
 * least one sample) as warm-up and raises a base to the per-field highest of the second quarter
 * through KeepHighest. It then measures each later sample's growth over that base with Growth. The
 * largest memory growth and the largest GL-object growth must each stay within the tolerance.
 */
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
    // The picture count is only mentioned when nonzero, so a run without pictures keeps the
    // shorter line.
    if (sample.pictures > 0)
        out += " (" + std::to_string(sample.pictures) + " of them pictures)";
    return out;
}

void KeepHighest(SoakSample& peak, const SoakSample& now) {
    peak.resident_bytes = std::max(peak.resident_bytes, now.resident_bytes);
    peak.gl_objects = std::max(peak.gl_objects, now.gl_objects);
    peak.pictures = std::max(peak.pictures, now.pictures);
}

namespace {

// Growth of `value` over `base` as a fraction; any growth from nothing counts as whole.
double Growth(std::uint64_t base, std::uint64_t value) {
    if (value <= base)
        return 0.0;
    // Growth is relative to the base. For example, base 100 and value 103 give 0.03, and base 0
    // with any value gives 1.0.
    return base == 0 ? 1.0 : double(value - base) / double(base);
}

}  // namespace

SoakVerdict JudgeSoak(std::span<const SoakSample> samples, double tolerance) {
    if (samples.size() < 3)
        return {true, "soak: too short to judge (at least three simulated minutes are needed)"};
    // For example, 10 samples give quarter 2: samples 2 and 3 form the base and samples 4 to 9 are
    // judged. 3 samples give quarter 1: sample 1 is the base and only sample 2 is judged.
    const std::size_t quarter = std::max<std::size_t>(1, samples.size() / 4);
    const auto base_window = samples.subspan(quarter, quarter);
    SoakSample base = base_window.front();
    for (const SoakSample& sample : base_window)
        KeepHighest(base, sample);
    double memory = 0.0, objects = 0.0;
    for (const SoakSample& sample : samples.subspan(2 * quarter)) {
        memory = std::max(memory, Growth(base.resident_bytes, sample.resident_bytes));
        objects = std::max(objects, Growth(base.gl_objects, sample.gl_objects));
    }
    char line[200];
    const bool flat = memory <= tolerance && objects <= tolerance;
    std::snprintf(line, sizeof line,
                  "soak: %s after minute %u: resident memory %+.1f%%, GL objects %+.1f%% "
                  "at most (limit %.0f%%)",
                  flat ? "flat" : "GREW", samples[quarter - 1].minute, memory * 100, objects * 100,
                  tolerance * 100);
    return {flat, line};
}

}  // namespace vellumo
