#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "archive/guid.h"
#include "archive/item.h"
#include "archive/values.h"
#include "resources/file_link.h"

namespace vellumo {

// The files of one link: one file, or the frames of an image sequence in order.
using ResourceFileList = std::vector<VL_ResourceFile>;
// The frame times of an image sequence, one per frame.
using FrameTimeList = std::vector<float>;

// An image kept under a GUID; stored documents leave the name empty and the flag true.
struct VL_GuidImage {
    Guid guid;
    vl_string name;
    bool flag = true;
    VL_DataBlock image;

    friend bool operator==(const VL_GuidImage&, const VL_GuidImage&) = default;
};

// The document's resource manager: every piece of binary media the document carries, in the
// four tables of its record, each in key order (link keys by name in code units then value,
// GUIDs bytewise over their 16-byte layout). This is the document model only; the device
// objects made from the media (textures, effects, meshes, fonts, target pairs) are built on
// top of these tables by the run-time side.
class VL_DocResManager : public VL_IOF_Item {
public:
    static constexpr std::u16string_view kClassName = u"VL_DocResManager";
    static constexpr std::uint32_t kVersion = 3;

    using FileTable = std::map<VL_LinkKey, ResourceFileList>;
    using FrameTimeTable = std::map<VL_LinkKey, FrameTimeList>;
    using GuidImageTable = std::map<Guid, VL_GuidImage>;

    // Version 1 holds the image files and frame times; 2 adds the stored files; 3 the GUID
    // images. The tests are for equality, so 0 and versions above 3 read all four tables.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    // Always version 3: image files, frame times, stored files, GUID images.
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // The images the document embeds, by link: their textures are made while loading.
    const FileTable& ImageFiles() const { return image_files_; }
    // The frame times of the image sequences among the image files.
    const FrameTimeTable& FrameTimes() const { return frame_times_; }
    // Other media the document carries for its links: effects, meshes, sounds.
    const FileTable& StoredFiles() const { return stored_files_; }
    // Images kept under a GUID (the lake's bump map, for one).
    const GuidImageTable& GuidImages() const { return guid_images_; }

    // Each adds an entry unless its key is present, as reading does: the first entry of a
    // key stays. Returns whether the entry was added.
    bool AddImageFiles(VL_LinkKey key, ResourceFileList files);
    bool AddFrameTimes(VL_LinkKey key, FrameTimeList times);
    bool AddStoredFiles(VL_LinkKey key, ResourceFileList files);
    bool AddGuidImage(VL_GuidImage image);

private:
    FileTable image_files_;
    FrameTimeTable frame_times_;
    FileTable stored_files_;
    GuidImageTable guid_images_;
};

}  // namespace vellumo
