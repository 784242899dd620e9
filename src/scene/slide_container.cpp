#include "scene/slide_container.h"

#include "archive/class_registry.h"
#include "platform/gfx/device.h"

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

// The items as read, then those of the render objects: one of the two lists is empty.
void WriteItems(VL_IOF_Virtual& ar, const VL_SlideContainer::ItemList& items,
                const VL_SlideContainer::ObjectList& objects, std::string_view field) {
    ScopedGroup group(ar, field);
    ar.Write(static_cast<std::uint32_t>(items.size() + objects.size()), "count");
    for (const auto& item : items)
        item->WriteRecord(ar);
    for (const auto& object : objects)
        object->Item().WriteRecord(ar);
}

void MakeObjects(VL_SlideContainer::ItemList& items, VL_SlideContainer::ObjectList& objects) {
    for (const auto& item : items)
        objects.push_back(std::shared_ptr<VL_ABObj>(item->CreateRenderObject()));
    items.clear();
}

void Update(const VL_SlideContainer::ObjectList& objects, float time) {
    for (const auto& object : objects)
        object->Update(object->Item().timeline.AdvanceLocalTime(time));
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
    WriteItems(ar, visual_items, visual_objects, "visual items");
    WriteItems(ar, sound_items, sound_objects, "sound items");
}

void VL_SlideContainer::Prepare() {
    image_layer->CreateDeviceObjects();
    image_layer->Resize(1, 1);
    MakeObjects(visual_items, visual_objects);
    MakeObjects(sound_items, sound_objects);
}

void VL_SlideContainer::SetUp() {
    if (const gfx::Device* device = gfx::CurrentDevice();
        device && device->BackBufferWidth() != 0) {
        image_layer->Resize(static_cast<std::int32_t>(device->BackBufferWidth()),
                            static_cast<std::int32_t>(device->BackBufferHeight()));
    }
    image_layer->camera.Reset();
    // Every timeline starts again with the slide, the sounds' with the pictures', so that no
    // local time runs backwards when the slide time begins anew.
    for (const auto& object : visual_objects)
        object->Item().ResetAnimation();
    for (const auto& object : sound_objects)
        object->Item().ResetAnimation();
    image_layer->RestoreDeviceObjects();
    SetSoundsEnabled(true);
}

void VL_SlideContainer::Advance(float time, float slide_time) {
    image_layer->FrameMove(time);
    Update(visual_objects, slide_time);
    Update(sound_objects, slide_time);
}

void VL_SlideContainer::SetSoundsEnabled(bool enabled) {
    for (const auto& object : sound_objects)
        object->SetEnabled(enabled);
}

void VL_SlideContainer::SetPicturePosition(std::int32_t position) {
    image_layer->SetPicturePosition(position);
}

void VL_SlideContainer::ReleaseDeviceResources() {
    image_layer->InvalidateDeviceObjects();
}

int VL_SlideContainer::OffscreenReaderCount() const {
    int count = image_layer->NeedsOffscreen() ? 1 : 0;
    for (const auto& object : visual_objects)
        count += object->NeedsBackground() ? 1 : 0;
    return count;
}

}  // namespace vellumo
