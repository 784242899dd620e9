#pragma once

#include "document/document.h"

namespace vellumo {

// Converts the embedded frames of every version-1 sprite record of the document into
// links of its resource manager (see ConvertLegacySpriteFrames), so that writing the
// document at the newest versions keeps them. Returns how many items were converted.
int ConvertLegacyFrames(SceneDocument& document);

}  // namespace vellumo
