#pragma once

#include <cstdint>
#include <string_view>

#include "params/media_param.h"
#include "resources/file_link.h"
#include "scene/item_base.h"

namespace vellumo {

// The base of sound items: the volume and pan a sound plays with.
class VL_Sound_Ctrl : public VL_ABObj_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_Sound_Ctrl";
    static constexpr std::uint32_t kVersion = 3;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaParamT<std::uint32_t> volume{100};  // 0..100: −5000 to 0 hundredths of a decibel
    MediaParamT<std::uint32_t> pan{50};      // 0 full left, 50 centre, 100 full right
};

// A WAV sound from the document's resources, played while its slide shows it.
class VL_WAV_Constructor : public VL_Sound_Ctrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_WAV_Constructor";
    static constexpr std::uint32_t kVersion = 1;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    VL_FileLink3 sound;
};

}  // namespace vellumo
