#pragma once

#include "particles/sprite_prop.h"
#include "resources/doc_res_manager.h"

namespace vellumo {

// Turns the frames a version-1 sprite record embedded into links of the resource manager,
// as the render hand-off and the authoring tool's next save did: the sprite link (when it
// has no name) from the frame files, with their durations as frame times; the overlay link
// from the overlay file when that names a resource. The files go to the manager's stored
// files, so that writing the document keeps them, and the legacy lists are emptied.
// Textures are made only when there is a device; without one (converting a file) the
// tables are filled all the same. Returns whether anything was converted.
bool ConvertLegacySpriteFrames(VL_BaseSpriteProp& sprite, VL_DocResManager& manager);

}  // namespace vellumo
