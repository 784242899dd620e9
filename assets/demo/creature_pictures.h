#pragma once

// The pictures of the demo's creatures, painted by code: animation strips (frames side by
// side, left to right) with alpha, and the aquarium the fish swim in. Pure functions: the
// same bytes on every machine.

#include <cstdint>

#include "assets/pictures.h"

namespace vellumo::assets {

enum class FishKind { Clownfish, BlueTang };

// A fish seen from the side, facing right, its tail swinging through the frames.
Picture PaintFishStrip(FishKind kind, std::uint32_t frame_width, std::uint32_t frame_height,
                       std::uint32_t frames);
// A gull seen from the side, flying right, its wings beating once through the frames.
Picture PaintBirdStrip(std::uint32_t frame_width, std::uint32_t frame_height, std::uint32_t frames);
// A sheet ghost with dark eyes, its hem rippling through the frames; soft-edged.
Picture PaintGhostStrip(std::uint32_t frame_width, std::uint32_t frame_height,
                        std::uint32_t frames);
// Under water: light from above in shafts, sand, weed and rocks; opaque.
Picture PaintAquarium(std::uint32_t width, std::uint32_t height);

}  // namespace vellumo::assets
