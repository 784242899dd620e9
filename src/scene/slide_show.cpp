#include "scene/slide_show.h"

#include "archive/class_registry.h"

namespace vellumo {

// Both lists are read one element at a time: a damaged count fails at the end of the bytes.
void VL_SlideShow_Light::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    std::uint32_t count = 0;
    {
        ScopedGroup group(ar, "slides");
        ar.Read(count, "count");
        slides.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            slides.push_back(ReadObject<VL_SlideContainer>(ar));
        }
    }
    {
        ScopedGroup group(ar, "audio files");
        ar.Read(count, "count");
        audio_files.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            auto audio_file = std::make_shared<VL_AudioFile>();
            ReadKnownRecord(ar, *audio_file);
            audio_files.push_back(std::move(audio_file));
        }
    }
}

void VL_SlideShow_Light::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    {
        ScopedGroup group(ar, "slides");
        ar.Write(static_cast<std::uint32_t>(slides.size()), "count");
        for (const auto& slide : slides)
            slide->WriteRecord(ar);
    }
    {
        ScopedGroup group(ar, "audio files");
        ar.Write(static_cast<std::uint32_t>(audio_files.size()), "count");
        for (const auto& audio_file : audio_files)
            audio_file->WriteRecord(ar);
    }
}

}  // namespace vellumo
