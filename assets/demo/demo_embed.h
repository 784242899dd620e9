#pragma once

// Pictures the demo document carries: painted by our code, stored as DDS files under a
// fixed modification time, so the demo's bytes never change from one build to the next.

#include <cstdint>
#include <string>

#include "assets/pictures.h"
#include "resources/doc_res_manager.h"
#include "resources/file_link.h"

namespace vellumo {

// 1 January 2024 as a Windows file time.
inline constexpr std::int64_t kDemoFileTime = 133485408000000000;

// Adds `picture` to the manager's image files under (path, kDemoFileTime) and links to it.
VL_ImageFileLink EmbedPicture(VL_DocResManager& manager, std::u16string path,
                              const assets::Picture& picture);

}  // namespace vellumo
