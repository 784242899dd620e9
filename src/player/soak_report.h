#pragma once

// What a long run measures once a simulated minute, and whether it stayed flat: after a
// warm-up (the first quarter of the run, at least its first minute: the show's first pass
// through its slides, programs compiled, pictures decoded, the driver's caches filled),
// neither resident memory nor the GL objects alive may grow by more than a small tolerance.

#include <cstdint>
#include <span>
#include <string>

namespace vellumo {

struct SoakSample {
    std::uint32_t minute = 0;  // simulated minutes since the start
    std::uint64_t resident_bytes = 0;
    std::uint64_t gl_objects = 0;
    // Of those, the document's pictures on the device: they come and go with the slides, so
    // growth is judged on the others.
    std::uint64_t pictures = 0;
};

inline constexpr double kSoakTolerance = 0.02;

// "soak: minute 3: resident 41236 KiB, 212 GL objects", then "(9 of them pictures)" when
// there are pictures.
std::string SoakLine(const SoakSample& sample);

struct SoakVerdict {
    bool flat = true;
    std::string line;  // one line for the report
};

// Compares every sample after the warm-up with the one that ends it; runs of fewer than two
// samples are flat by default and say so.
SoakVerdict JudgeSoak(std::span<const SoakSample> samples, double tolerance = kSoakTolerance);

}  // namespace vellumo
