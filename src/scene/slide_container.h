#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "archive/item.h"
#include "lights/image_layer.h"
#include "params/media_param.h"
#include "scene/item_base.h"
#include "scene/render_object.h"

namespace vellumo {

// One slide: its timing, its background image layer and its two item lists, visual items
// drawn over the picture and sound items. The lists hold the items as read; Prepare turns
// them into render objects, which own copies of the items, and empties them.
class VL_SlideContainer : public VL_IOF_Item {
public:
    static constexpr std::u16string_view kClassName = u"VL_SlideContainer";
    static constexpr std::uint32_t kVersion = 3;

    using ItemList = std::vector<std::unique_ptr<VL_ABObj_Constructor>>;
    using ObjectList = std::vector<std::shared_ptr<VL_ABObj>>;

    // A new slide has a plain image layer, so that it always writes a complete record.
    VL_SlideContainer();

    // Version 2 adds the sound items, version 3 the sixth value.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    // A prepared slide writes its render objects' items in place of the emptied lists.
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // --- Playing ---

    // Once after loading: the layer's device objects, then one render object per item, in
    // list order; the item lists are emptied.
    void Prepare();
    // When the slide comes on screen: placed at the back buffer's size, camera and item
    // timelines restarted, default device states, sounds on.
    void SetUp();
    // The layer's camera at the frame time, then every visual and every sound object at the
    // local time its item's timeline derives from the slide time (seconds since the slide's
    // timing began).
    void Advance(float time, float slide_time);
    void SetSoundsEnabled(bool enabled);
    void SetPicturePosition(std::int32_t position);
    void ReleaseDeviceResources();
    // The visual objects that read the picture so far, and the layer when it needs to.
    int OffscreenReaderCount() const;

    ObjectList visual_objects;
    ObjectList sound_objects;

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
