/*
 * Stores a background audio file as its name followed by its file; reading takes them in the same
 * order that writing puts them.
 */
#include "sound/audio_file.h"

namespace vellumo {

void VL_AudioFile::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ar.Read(name, "name");
    ar.Read(file, "file");
}

void VL_AudioFile::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    ar.Write(name, "name");
    ar.Write(file, "file");
}

}  // namespace vellumo
