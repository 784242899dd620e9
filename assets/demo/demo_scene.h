#pragma once

// The built-in demo scene: what Vellumo plays when it is given no scene, and a small example
// document for users to study. It is made here, by our own code, with our own pictures, and
// written by our own document writer, so nothing in it comes from the authoring tool.

#include <cstdint>
#include <vector>

#include "document/document.h"

namespace vellumo {

// The demo as a document in memory: nine slides, each fading through black into the next.
//   0 "Valley": the built-in landscape ("common_res.dll" 5), the camera still, so the
//     picture position alone places it;
//   1 "Harbour at night": a tall picture carried by the document, under the slow camera;
//     in Fit it shows bars left and right on a wide screen, in Fill it is cropped;
//   2 "Aurora": a panorama carried by the document, the camera zooming further; in Fit it
//     shows bars above and below;
//   3 "Brushes": the landscape again under a stream, a swell about the sun and ripples;
//   4 "Bay lights": a wide bay of our own at dusk, the sky mirrored into the sea by a
//     background copy, a water surface rippling and glinting over it, the lamp glowing;
//   5 "Aurora night": the aurora's curtains swaying under waves and breathing under a
//     light brush, twinkling stars (a pattern playing an image sequence) and a campfire.
//   6 "Aquarium", 7 "Flock", 8 "Ghosts": fish, gulls and ghosts (creature_slides.h).
// Under the slides plays a piece of background music of our own (demo_sounds.h), and the
// harbour slide has a WAV sound item, a chime every few seconds.
// Item families add their items here as they come to play.
SceneDocument BuildDemoScene();

// The demo's document bytes, as our writer writes them.
std::vector<std::uint8_t> DemoSceneBytes();

// The demo's pictures, as the BMP files the document carries (exposed for tests).
std::vector<std::uint8_t> DemoHarbourPicture();
std::vector<std::uint8_t> DemoAuroraPicture();

}  // namespace vellumo
