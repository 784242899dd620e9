#pragma once

// The pictures of the demo's generator slides, painted by code: a campfire clearing at dusk
// with its smoke puffs, a fern and the flames' frames, and a storm over the moor with the
// pictures of a lightning bolt's core, halo and halo ends. Pure functions: the same bytes
// on every machine.

#include <cstdint>

#include "assets/pictures.h"

namespace vellumo::assets {

// Where the campfire burns, as fractions of the clearing picture.
inline constexpr float kFireU = 0.42f, kFireV = 0.78f;

// A clearing at dusk: a warm sky over dark pines and a grassy ground; opaque.
Picture PaintDuskClearing(std::uint32_t width, std::uint32_t height);
// A soft round puff of white smoke, densest in the middle, fading out to its edge.
Picture PaintSmokePuff(std::uint32_t size);
// A fern of arching fronds rising from the middle of the bottom edge; transparent around.
Picture PaintFern(std::uint32_t width, std::uint32_t height);
// Frame `frame` of `frames` of a campfire: flame tongues licking up over glowing logs.
Picture PaintCampfire(std::uint32_t size, std::uint32_t frame, std::uint32_t frames);
// A storm over a dark moor: heavy clouds, a faint horizon, a lone tree; opaque.
Picture PaintThunderMoor(std::uint32_t width, std::uint32_t height);
// The core of a bolt: a white-hot line along the middle (v = 0.5), bluish at its edges,
// slightly uneven along u so the repeats show as texture.
Picture PaintBoltCore(std::uint32_t width, std::uint32_t height);
// The halo of a bolt: a wide soft band across v.
Picture PaintBoltHalo(std::uint32_t width, std::uint32_t height);
// The round end of a halo: a soft disc.
Picture PaintHaloEnd(std::uint32_t size);

}  // namespace vellumo::assets
