#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "archive/item.h"
#include "lights/image_layer.h"
#include "params/media_param.h"
#include "scene/item_base.h"

namespace vellumo {

// One slide: its timing, its background image layer and its two item lists, visual items
// drawn over the picture and sound items. The lists hold the items as read; turning them
// into render objects belongs to playing, not to the document.
class VL_SlideContainer : public VL_IOF_Item {
public:
    static constexpr std::u16string_view kClassName = u"VL_SlideContainer";
    static constexpr std::uint32_t kVersion = 3;

    using ItemList = std::vector<std::unique_ptr<VL_ABObj_Constructor>>;

    // A new slide has a plain image layer, so that it always writes a complete record.
    VL_SlideContainer();

    // Version 2 adds the sound items, version 3 the sixth value.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaParamT<std::uint32_t> fade_in{1};        // seconds
    MediaParamT<std::uint32_t> fade_out{1};       // seconds
    MediaParamT<std::uint32_t> display_time{10};  // seconds between the fades
    MediaParamT<std::int32_t> fourth_value{0};    // stored, no effect on playback
    MediaParamT<vl_string> name;
    MediaParamT<std::uint32_t> sixth_value{10};  // stored, no effect on playback
    std::shared_ptr<VL_2D_Light> image_layer;    // never null
    ItemList visual_items;
    ItemList sound_items;
};

}  // namespace vellumo
