#pragma once

#include <cstdint>
#include <string_view>

#include "archive/item.h"
#include "params/media_param.h"

namespace vellumo {

// What a flow does with a sprite at one edge of its area: bring it back in at the opposite
// edge after fading out and waiting (wrap), bounce, or stop, wait and turn back (pause).
class VL_BoundControl : public VL_IOF_Item {
public:
    static constexpr std::u16string_view kClassName = u"VL_BoundControl";
    static constexpr std::uint32_t kVersion = 1;

    enum Edge : int { kNone = -1, kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };
    enum Behaviour : int { kWrap = 0, kBounce = 1, kPause = 2 };

    VL_BoundControl() = default;
    VL_BoundControl(const VL_BoundControl&) = default;
    VL_BoundControl& operator=(const VL_BoundControl&) = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    int edge = kNone;  // not stored: the owning flow says which edge this is
    MediaParamT<std::int32_t> behaviour{kWrap};
    MediaParamT<std::uint32_t> fade_out_time{0};  // milliseconds
    MediaParamT<std::uint32_t> fade_in_time{0};   // milliseconds
    MediaParamT<std::uint32_t> minimum_wait{0};   // milliseconds
    MediaParamT<std::uint32_t> maximum_wait{0};   // milliseconds
};

}  // namespace vellumo
