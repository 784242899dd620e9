#pragma once

// The pictures and the leaf mesh of the demo's garden slide, painted and built by code: the
// same bytes on every machine.

#include <cstdint>

#include "assets/meshes.h"
#include "assets/pictures.h"

namespace vellumo::assets {

// A butterfly wing for the built-in wing mesh: u from the hinge (0) to the tip (1), v from
// the head (0) to the tail (1); a long forewing over a round hindwing, orange with black
// veins and a black, white-spotted border; transparent around.
Picture PaintButterflyWing(std::uint32_t size);
// The body: dark and furry, with faint rings.
Picture PaintButterflyBody(std::uint32_t size);
// An autumn leaf, stalk at the bottom, transparent around; `hue` 0 is red, 1 golden.
Picture PaintLeaf(std::uint32_t size, float hue);
// A leaf-sized card of 40 x 40 units in the x-y plane, bowed a little along its length.
BuiltMesh BuildLeafCard();

}  // namespace vellumo::assets
