/*
 * Encodes a picture as DDS, stores it in the manager's image table, and returns a link under the
 * same key.
 */
#include "assets/demo/demo_embed.h"

#include <utility>

namespace vellumo {

VL_ImageFileLink EmbedPicture(VL_DocResManager& manager, std::u16string path,
                              const assets::Picture& picture) {
    VL_ResourceFile file;
    file.name = path;
    file.data = assets::EncodeDds(picture);
    manager.AddImageFiles({path, kDemoFileTime}, {std::move(file)});
    // Path is moved only here, after both copies of it are made.
    return VL_ImageFileLink(VL_LinkKey{std::move(path), kDemoFileTime});
}

}  // namespace vellumo
