#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "archive/item.h"
#include "scene/slide_container.h"
#include "sound/audio_file.h"

namespace vellumo {

// The document root: the slides, shown one after another, and the background audio files,
// played one after another.
class VL_SlideShow_Light : public VL_IOF_Item {
public:
    static constexpr std::u16string_view kClassName = u"VL_SlideShow_Light";
    static constexpr std::uint32_t kVersion = 1;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    std::vector<std::shared_ptr<VL_SlideContainer>> slides;
    std::vector<std::shared_ptr<VL_AudioFile>> audio_files;
};

}  // namespace vellumo
