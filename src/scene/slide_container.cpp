#include "scene/slide_container.h"

#include "archive/class_registry.h"

namespace vellumo {

namespace {

// A count, then that many items read by class name. The items are read one at a time, so a
// damaged count fails at the end of the bytes instead of reserving what it claims; a name
// that is not an item (a light, a slide, an unknown class) is damage.
void ReadItems(VL_IOF_Virtual& ar, VL_SlideContainer::ItemList& items, std::string_view field) {
    ScopedGroup group(ar, field);
    std::uint32_t count = 0;
    ar.Read(count, "count");
    items.clear();
    for (std::uint32_t i = 0; i < count; ++i)
        items.push_back(ReadObject<VL_ABObj_Constructor>(ar));
}

void WriteItems(VL_IOF_Virtual& ar, const VL_SlideContainer::ItemList& items,
                std::string_view field) {
    ScopedGroup group(ar, field);
    ar.Write(static_cast<std::uint32_t>(items.size()), "count");
    for (const auto& item : items)
        item->WriteRecord(ar);
}

}  // namespace

VL_SlideContainer::VL_SlideContainer() : image_layer(std::make_shared<VL_2D_Light>()) {}

void VL_SlideContainer::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    fade_in.ReadValue(ar, "fade-in");
    fade_out.ReadValue(ar, "fade-out");
    display_time.ReadValue(ar, "display time");
    fourth_value.ReadValue(ar, "fourth value");
    name.ReadValue(ar, "name");
    if (version > 2)
        sixth_value.ReadValue(ar, "sixth value");
    image_layer = ReadObject<VL_2D_Light>(ar);
    ReadItems(ar, visual_items, "visual items");
    if (version > 1)
        ReadItems(ar, sound_items, "sound items");
}

void VL_SlideContainer::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    fade_in.WriteValue(ar, "fade-in");
    fade_out.WriteValue(ar, "fade-out");
    display_time.WriteValue(ar, "display time");
    fourth_value.WriteValue(ar, "fourth value");
    name.WriteValue(ar, "name");
    sixth_value.WriteValue(ar, "sixth value");
    image_layer->WriteRecord(ar);
    WriteItems(ar, visual_items, "visual items");
    WriteItems(ar, sound_items, "sound items");
}

}  // namespace vellumo
