/*
 * Walks every slide of the document's slide show and passes each sprite item, with the document's
 * resource manager, to ConvertLegacySpriteFrames. It counts the items that call reports as
 * converted.
 */
#include "document/legacy_frames.h"

#include "particles/sprite_legacy.h"
#include "resources/doc_res_manager.h"
#include "scene/slide_container.h"
#include "scene/slide_show.h"

namespace vellumo {

int ConvertLegacyFrames(SceneDocument& document) {
    // Without either part there is nothing to convert.
    if (!document.slide_show || !document.resources)
        return 0;
    int converted = 0;
    for (const auto& slide : document.slide_show->slides) {
        if (!slide)
            continue;
        for (auto& item : slide->visual_items) {
            if (auto* sprite = dynamic_cast<VL_BaseSpriteProp*>(item.get()))
                converted += ConvertLegacySpriteFrames(*sprite, *document.resources) ? 1 : 0;
        }
    }
    return converted;
}

}  // namespace vellumo
