/*
 * Converts a sprite's pending version-1 frames into resource-manager links and empties the legacy
 * fields. It returns false, changing nothing, when none are pending.
 */
#include "particles/sprite_legacy.h"

namespace vellumo {

bool ConvertLegacySpriteFrames(VL_BaseSpriteProp& sprite, VL_DocResManager& manager) {
    if (!sprite.HasLegacyFrames())
        return false;
    // An already named sprite link is kept. Its frame files are still dropped below, along with
    // the durations and the overlay file.
    if (sprite.sprite_image.IsEmpty() && !sprite.legacy_frame_files.empty()) {
        const VL_FileLink3 link = manager.CreateTextureSetFromFiles(sprite.legacy_frame_files,
                                                                    sprite.legacy_frame_durations);
        sprite.sprite_image.Set(link.Key());
        manager.RegisterLinkForWriting(link);
    }
    if (sprite.legacy_overlay_file.resource_id != 0) {
        const VL_FileLink3 link = manager.CreateTextureSetFromFile(sprite.legacy_overlay_file);
        sprite.overlay_image.Set(link.Key());
        manager.RegisterLinkForWriting(link);
    }
    sprite.legacy_frame_files.clear();
    sprite.legacy_frame_durations.clear();
    sprite.legacy_overlay_file = VL_ResourceFile{};
    return true;
}

}  // namespace vellumo
