#pragma once

// The pictures of the demo's weather and light, painted by code: sprites with alpha (a glint,
// a light shaft, a fog patch, a lightning bolt, a grass tuft, a flower, a tumbling leaf strip,
// a rain streak) and the two scenes they play over. Pure functions: the same bytes on every
// machine.

#include <cstdint>

#include "assets/pictures.h"

namespace vellumo::assets {

// A four-pointed glint with a soft halo, warm white.
Picture PaintGlint(std::uint32_t size);
// A shaft of light, brightest at the top and fading downwards, soft at the sides.
Picture PaintLightShaft(std::uint32_t width, std::uint32_t height);
// A patch of mist: a few soft puffs, densest in the middle, clear at the edges.
Picture PaintMistPatch(std::uint32_t width, std::uint32_t height);
// A forked lightning bolt from the top edge downwards, in a blue-white glow.
Picture PaintLightningBolt(std::uint32_t width, std::uint32_t height);
// A tuft of grass blades rising from the middle of the bottom edge.
Picture PaintGrassTuft(std::uint32_t width, std::uint32_t height);
// A daisy on its stem, the stem's foot at the middle of the bottom edge.
Picture PaintDaisy(std::uint32_t width, std::uint32_t height);
// An autumn leaf tumbling through the frames (frames side by side, left to right).
Picture PaintLeafStrip(std::uint32_t frame_width, std::uint32_t frame_height, std::uint32_t frames);
// A falling drop drawn as a thin streak, brightest at its lower end.
Picture PaintRainStreak(std::uint32_t width, std::uint32_t height);

// A clearing in an old forest in the late afternoon: trunks against a bright gap; opaque.
Picture PaintForestClearing(std::uint32_t width, std::uint32_t height);
// Dark storm clouds over a moor with a lone tree; opaque.
Picture PaintStormMoor(std::uint32_t width, std::uint32_t height);

}  // namespace vellumo::assets
