#pragma once

// What a long run measures each simulated minute, and whether it stayed flat. A sample holds
// the highest levels seen during its minute, so that it does not depend on which slide
// happens to play at the minute's last frame: pictures and a slide's offscreen targets come
// and go with the slides. After a warm-up (the first quarter of the run, at least its first
// minute: the show's first pass through its slides, programs compiled, pictures decoded, the
// driver's caches filled) the levels of the next quarter are the base, and no later minute
// may rise above the base's highest by more than a small tolerance. A swing between slides
// stays within the base; a leak climbs past it.

#include <cstdint>
#include <span>
#include <string>

namespace vellumo {

struct SoakSample {
    std::uint32_t minute = 0;  // simulated minutes since the start
    std::uint64_t resident_bytes = 0;
    std::uint64_t gl_objects = 0;
    std::uint64_t pictures = 0;  // the document's pictures on the device, for the report
};

// Raises each level of `peak` to that of `now`.
void KeepHighest(SoakSample& peak, const SoakSample& now);

inline constexpr double kSoakTolerance = 0.02;

// "soak: minute 3: resident 41236 KiB, 212 GL objects", then "(9 of them pictures)" when
// there are pictures.
std::string SoakLine(const SoakSample& sample);

struct SoakVerdict {
    bool flat = true;
    std::string line;  // one line for the report
};

// Runs of fewer than three samples are flat by default and say so.
SoakVerdict JudgeSoak(std::span<const SoakSample> samples, double tolerance = kSoakTolerance);

}  // namespace vellumo
