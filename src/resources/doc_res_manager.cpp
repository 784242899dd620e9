/*
 * Reads and writes the four tables of the resource manager's record, and adds entries to them one
 * at a time. Each table has a matched read and write helper that put a count, then that many
 * entries, inside a named group. The read order must mirror the write order field for field.
 * ReadFields stops after the tables the given version holds, while WriteRecord always writes a
 * version 3 header and all four tables. Both the readers and the Add methods insert with
 * try_emplace, so the first entry for a key is the one kept.
 */
#include "resources/doc_res_manager.h"

#include <utility>

namespace vellumo {

namespace {

// Every table is a count followed by its entries. Elements are read one at a time and never
// reserved from a stored count, so a damaged count fails at the end of the bytes. An entry
// whose key is already present is read in full and dropped: the first entry of a key stays.

void ReadKey(VL_IOF_Virtual& ar, VL_LinkKey& key) {
    ar.Read(key.name, "key name");
    ar.Read(key.value, "key value");
}

void WriteKey(VL_IOF_Virtual& ar, const VL_LinkKey& key) {
    ar.Write(key.name, "key name");
    ar.Write(key.value, "key value");
}

// `field` names the group, so one helper serves both the image-files table and the stored-files
// table.
void ReadFileTable(VL_IOF_Virtual& ar, VL_DocResManager::FileTable& table, std::string_view field) {
    ScopedGroup group(ar, field);
    std::uint32_t count = 0;
    ar.Read(count, "count");
    for (std::uint32_t i = 0; i < count; ++i) {
        ScopedGroup entry(ar, "entry");
        VL_LinkKey key;
        ReadKey(ar, key);
        std::uint32_t file_count = 0;
        ar.Read(file_count, "file count");
        ResourceFileList files;
        for (std::uint32_t f = 0; f < file_count; ++f) {
            VL_ResourceFile file;
            ar.Read(file, "file");
            files.push_back(std::move(file));
        }
        // A duplicate key leaves both its key and its files unmoved; they are then destroyed with
        // the loop's locals.
        table.try_emplace(std::move(key), std::move(files));
    }
}

void WriteFileTable(VL_IOF_Virtual& ar, const VL_DocResManager::FileTable& table,
                    std::string_view field) {
    ScopedGroup group(ar, field);
    ar.Write(static_cast<std::uint32_t>(table.size()), "count");
    // The map iterates in key order, so the written entries come out sorted whatever order they
    // were added in.
    for (const auto& [key, files] : table) {
        ScopedGroup entry(ar, "entry");
        WriteKey(ar, key);
        ar.Write(static_cast<std::uint32_t>(files.size()), "file count");
        for (const auto& file : files)
            ar.Write(file, "file");
    }
}

void ReadFrameTimeTable(VL_IOF_Virtual& ar, VL_DocResManager::FrameTimeTable& table) {
    ScopedGroup group(ar, "frame times");
    std::uint32_t count = 0;
    ar.Read(count, "count");
    for (std::uint32_t i = 0; i < count; ++i) {
        ScopedGroup entry(ar, "entry");
        VL_LinkKey key;
        ReadKey(ar, key);
        std::uint32_t time_count = 0;
        ar.Read(time_count, "time count");
        FrameTimeList times;
        for (std::uint32_t t = 0; t < time_count; ++t) {
            float time = 0;
            ar.Read(time, "time");
            times.push_back(time);
        }
        // Frame times follow the same rule as files: the first list read for a key is kept.
        table.try_emplace(std::move(key), std::move(times));
    }
}

void WriteFrameTimeTable(VL_IOF_Virtual& ar, const VL_DocResManager::FrameTimeTable& table) {
    ScopedGroup group(ar, "frame times");
    ar.Write(static_cast<std::uint32_t>(table.size()), "count");
    for (const auto& [key, times] : table) {
        ScopedGroup entry(ar, "entry");
        WriteKey(ar, key);
        ar.Write(static_cast<std::uint32_t>(times.size()), "time count");
        for (const float time : times)
            ar.Write(time, "time");
    }
}

void ReadGuidImageTable(VL_IOF_Virtual& ar, VL_DocResManager::GuidImageTable& table) {
    ScopedGroup group(ar, "GUID images");
    std::uint32_t count = 0;
    ar.Read(count, "count");
    for (std::uint32_t i = 0; i < count; ++i) {
        ScopedGroup entry(ar, "entry");
        VL_GuidImage image;
        ReadGuid(ar, image.guid, "GUID");
        ar.Read(image.name, "name");
        ar.Read(image.flag, "flag");
        ar.Read(image.image, "image");
        // The key is copied out first so it does not refer into `image` while `image` is being
        // moved into the map.
        const Guid key = image.guid;
        table.try_emplace(key, std::move(image));
    }
}

void WriteGuidImageTable(VL_IOF_Virtual& ar, const VL_DocResManager::GuidImageTable& table) {
    ScopedGroup group(ar, "GUID images");
    ar.Write(static_cast<std::uint32_t>(table.size()), "count");
    for (const auto& [key, image] : table) {
        ScopedGroup entry(ar, "entry");
        // The GUID is written from the map key, which equals `image.guid` for every entry the
        // readers and AddGuidImage insert.
        WriteGuid(ar, key, "GUID");
        ar.Write(image.name, "name");
        ar.Write(image.flag, "flag");
        ar.Write(image.image, "image");
    }
}

}  // namespace

void VL_DocResManager::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    ReadFileTable(ar, image_files_, "image files");
    ReadFrameTimeTable(ar, frame_times_);
    // Each early return leaves the reader just past the last table that version holds, and leaves
    // the remaining tables as they were.
    if (version == 1)
        return;
    ReadFileTable(ar, stored_files_, "stored files");
    if (version == 2)
        return;
    ReadGuidImageTable(ar, guid_images_);
}

void VL_DocResManager::WriteRecord(VL_IOF_Virtual& ar) const {
    // The header carries kClassName and kVersion, then the tables follow in the same order that
    // ReadFields expects for version 3.
    WriteRecordHeader(ar, kClassName, kVersion);
    WriteFileTable(ar, image_files_, "image files");
    WriteFrameTimeTable(ar, frame_times_);
    WriteFileTable(ar, stored_files_, "stored files");
    WriteGuidImageTable(ar, guid_images_);
}

bool VL_DocResManager::AddImageFiles(VL_LinkKey key, ResourceFileList files) {
    // `.second` is true only when the key was new. An existing entry is left untouched, and
    // try_emplace does not move from `files` in that case.
    return image_files_.try_emplace(std::move(key), std::move(files)).second;
}

bool VL_DocResManager::AddFrameTimes(VL_LinkKey key, FrameTimeList times) {
    return frame_times_.try_emplace(std::move(key), std::move(times)).second;
}

bool VL_DocResManager::AddStoredFiles(VL_LinkKey key, ResourceFileList files) {
    return stored_files_.try_emplace(std::move(key), std::move(files)).second;
}

bool VL_DocResManager::AddGuidImage(VL_GuidImage image) {
    // Copied before the move for the same reason as in the reader: `image` is moved into the map.
    const Guid key = image.guid;
    return guid_images_.try_emplace(key, std::move(image)).second;
}

}  // namespace vellumo
