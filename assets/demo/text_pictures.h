#pragma once

// The picture of the demo's title slide, painted by code: the same bytes on every machine.

#include <cstdint>

#include "assets/pictures.h"

namespace vellumo::assets {

// Dusk over a calm sea: deep blue overhead, a warm band at the horizon with the sun just set,
// its glow on the water; opaque.
Picture PaintTitleDusk(std::uint32_t width, std::uint32_t height);

}  // namespace vellumo::assets
