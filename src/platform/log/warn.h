#pragma once

#include <cstdint>
#include <string_view>

// The one voice of the player on stderr. Every line starts with "vellumo: "; nothing else in
// the program writes that prefix.
namespace vellumo {

// One line: "vellumo: " + text + newline, written in a single call so that lines from the
// audio thread and the frame loop do not interleave.
void Warn(std::string_view text);

// A mistake on the command line: its line, then "Try 'vellumo --help'." on a line of its own
// (the one line in the program without the prefix), in a single write.
void WarnUsage(std::string_view text);

// The same line, but only the first time `key` is given in this run. Used for content that
// cannot be played yet and for limits a document runs into: a frame loop must not repeat
// itself thirty times a second. Returns whether the line was written.
bool WarnOnce(std::string_view key, std::string_view text);

// A line that rewrites itself in place ("vellumo: video: frame 40 of 90"), for long headless
// work; written only when stderr is a terminal, never into a sink. The next Warn, or
// EndProgress, ends it with a newline.
void ShowProgress(std::string_view text);
void EndProgress();

// Forgets which keys were said (tests, and a new document in the same process).
void ResetWarnOnce();

// Redirects every line into `sink` instead of stderr until called with nullptr; for tests.
using WarnSink = void (*)(std::string_view line, void* context);
void SetWarnSink(WarnSink sink, void* context);

// A per-frame count that comes from a document, clamped to `ceiling`. Past the ceiling the
// count is clamped and `what` is said once per run ("stream brush wave count 100000000 is
// above 4096; drawing 4096").
std::uint32_t BoundedCount(std::uint64_t count, std::uint32_t ceiling, std::string_view what);

}  // namespace vellumo
