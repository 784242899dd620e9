#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "archive/archive.h"
#include "archive/values.h"

namespace vellumo {

class VL_SlideShow_Light;
class VL_DocResManager;

// A whole scene document: the header string, the slide show (the root record) and the
// resource manager that follows it.
struct SceneDocument {
    SceneDocument();
    SceneDocument(SceneDocument&&) noexcept;
    SceneDocument& operator=(SceneDocument&&) noexcept;
    ~SceneDocument();

    vl_string header;  // e.g. "VMK v 4.0.0"
    std::unique_ptr<VL_SlideShow_Light> slide_show;
    std::unique_ptr<VL_DocResManager> resources;
};

// Header string, slide-show record, resource-manager record; throws DamagedDocument.
SceneDocument ReadDocument(VL_IOF_Virtual& ar);
// The same over a bounded buffer; bytes after the manager's record are damage. With a
// store holding `bytes`, the embedded files refer to them instead of being copied.
SceneDocument ReadDocument(std::span<const std::uint8_t> bytes,
                           std::shared_ptr<const ByteStore> store = nullptr);

// Every record at its newest version, items and tables as read.
void WriteDocument(VL_IOF_Virtual& ar, const SceneDocument& document);
std::vector<std::uint8_t> WriteDocument(const SceneDocument& document);

}  // namespace vellumo
