#pragma once

#include <cstdint>

// Ceilings for the counts a document gives that drive work every frame. An authoring tool
// never comes near them; a damaged or hostile document does, and must not hang the player.
// Past a ceiling the count is clamped with one line on stderr (BoundedCount in
// platform/log/warn.h). Every family names its counts here, so the list stays in one place
// and the README can quote it.
namespace vellumo::limits {

// Draws per brush per frame (the stream brush's waves, a pattern's tiles).
inline constexpr std::uint32_t kBrushDraws = 1024;
// Live particles or sprites of one item.
inline constexpr std::uint32_t kParticles = 100000;
// Segments, nodes or branches of one generated shape (discharges, bolts, plants).
inline constexpr std::uint32_t kSegments = 4096;
// Frames of one image sequence or animation strip.
inline constexpr std::uint32_t kFrames = 4096;
// Instances of one 3D item (arrays, butterflies, leaves). Each instance is drawn on its own,
// a draw per frame of its tree, so the ceiling is lower than for batched sprites.
inline constexpr std::uint32_t kInstances = 256;
// Cells of a simulation grid (water heights, glyph columns).
inline constexpr std::uint32_t kGridCells = 1u << 20;
// Glyph cells of the matrix code, one drawn quad each; past it the cells grow.
inline constexpr std::uint32_t kGlyphCells = 1u << 18;
// Spinner cells of the matrix code, placed anew every few hundred frames.
inline constexpr std::uint32_t kSpinners = 1u << 16;
// Live particles of one generator, drawn as one sprite mesh of 16-bit indices.
inline constexpr std::uint32_t kGeneratorParticles = 16383;
// Subdivision passes of a lightning bolt (each doubles its segments) and branches of each
// level: together they keep a storm's bolts within one sprite mesh each.
inline constexpr std::uint32_t kBoltDetail = 8;
inline constexpr std::uint32_t kBoltBranches = 64;

// Side in pixels of a text item's texture (two of them per text, made when it loads).
inline constexpr std::uint32_t kTextTextureSide = 4096;

}  // namespace vellumo::limits
