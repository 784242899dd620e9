#pragma once

// A small built-in 5 x 7 pixel font for printable ASCII, enough for the host's own messages
// without any font file on the machine.

#include <cstdint>

namespace vellumo {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// Columns of the glyph, left to right; bit 0 is the top row. Characters outside 32..126
// give the glyph of '?'.
const std::uint8_t* GlyphColumns(char c);

}  // namespace vellumo
