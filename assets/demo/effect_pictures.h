#pragma once

// The pictures of the demo's effect particle slide, painted by code: the stormy night with
// two spark towers, the soft glow of the discharge and the radial heat profile of the
// explosion. Pure functions: the same bytes on every machine.

#include <cstdint>

#include "assets/pictures.h"

namespace vellumo::assets {

// Where the tips of the two towers stand, as fractions of the night picture.
inline constexpr float kLeftTipU = 0.22f, kLeftTipV = 0.38f;
inline constexpr float kRightTipU = 0.58f, kRightTipV = 0.30f;

// A stormy night over dark hills, two lattice towers with brass spheres on top; opaque.
Picture PaintSparkNight(std::uint32_t width, std::uint32_t height);
// The glow each arc segment casts, laid out as the arc pictures are: two white bands, one a
// half, brightest along their middle line, fading out in the end caps.
Picture PaintArcGlow(std::uint32_t width, std::uint32_t height);
// Red falling smoothly from full at the left to nothing at the right: the explosion's heat
// from its centre to its rim.
Picture PaintHeatProfile(std::uint32_t width);

}  // namespace vellumo::assets
