#pragma once

#include <array>
#include <cstdint>

#include "params/media_color.h"
#include "particles/sprite_mesh.h"
#include "platform/math/vector.h"

namespace vellumo {

// Four sprite vertices in the order bottom-left, top-left, bottom-right, top-right of an
// upright sprite, the order the sprite index buffer draws.
using GeneratorQuad = std::array<SpriteVertex, 4>;

// An opaque white quad centred on `centre`, `width` across and `height` tall, with the whole
// picture on it.
GeneratorQuad UprightQuad(Vec3 centre, float width, float height);
// A square quad of side `size` whose edges follow `right` and `down` (unit vectors).
GeneratorQuad OrientedQuad(Vec3 centre, Vec3 right, Vec3 down, float size);
// Mirrors the picture on the quad: horizontally swaps the left and right texture columns,
// vertically the top and bottom rows.
void FlipQuad(GeneratorQuad& quad, bool horizontal, bool vertical);
void SetQuadColour(GeneratorQuad& quad, std::uint32_t argb);

// A colour of four fractions as a vertex colour: each fraction at or above 1 gives 255, at
// or below 0 (or not a number) gives 0, otherwise it is rounded to the nearest of 255 steps.
std::uint32_t FractionsToArgb(float red, float green, float blue, float alpha);
// The vertex colour of a colour parameter with the given alpha fraction.
std::uint32_t ColourToArgb(const MediaColor& colour, float alpha);

}  // namespace vellumo
