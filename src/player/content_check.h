#pragma once

// What of a scene document this player does not play yet: the lines said once per run while
// playing, and the list `vellumo-doc check` prints without playing.

#include <vector>

#include "platform/log/not_played.h"
#include "player/scene_driver.h"

namespace vellumo {

class VL_SlideShow_Light;

// Says, once per run, which of the show's slides have a layer whose own effect is not
// played yet (their picture is).
void ReportLayersNotPlayed(const VL_SlideShow_Light& show);

// What of the document will not play, in the order met: it is loaded as a render unit
// loads it, on a device that only records, and its first frame is drawn; nothing is shown
// or heard, and nothing goes to stderr. Throws DocumentLoadError when it cannot be loaded.
std::vector<NotPlayed> CheckDocument(const DocumentSource& source);

}  // namespace vellumo
