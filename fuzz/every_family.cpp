/*
 * Builds one document from default instances of every registered layer and item class. Slides are
 * made first, then a layer is set on each of the first slides in registry order, then items are
 * dealt round-robin with sound items kept apart, and the whole is serialised.
 */
#include "every_family.h"

#include <algorithm>
#include <memory>

#include "archive/class_registry.h"
#include "document/document.h"
#include "document/register_classes.h"
#include "lights/image_layer.h"
#include "scene/slide_container.h"
#include "scene/slide_show.h"
#include "sound/audio_file.h"
#include "sound/sound_items.h"

namespace vellumo {

std::vector<std::uint8_t> EveryFamilyDocument() {
    RegisterDocumentClasses();
    SceneDocument document;
    const auto& layers = Registry<VL_2D_Light>();
    // A slide per layer class, and at least six to share the items out.
    const std::size_t slides = std::max<std::size_t>(6, layers.Names().size());
    for (std::size_t k = 0; k < slides; ++k)
        document.slide_show->slides.push_back(std::make_shared<VL_SlideContainer>());
    std::size_t k = 0;
    for (const vl_string& name : layers.Names())
        document.slide_show->slides[k++]->image_layer =
            std::shared_ptr<VL_2D_Light>(layers.MakeDefault(name));
    const auto& items = Registry<VL_ABObj_Constructor>();
    k = 0;
    for (const vl_string& name : items.Names()) {
        auto item = items.MakeDefault(name);
        // Item n goes to slide n mod slides: with six slides the seventh item lands on slide 0
        // again.
        auto& slide = document.slide_show->slides[k++ % slides];
        // Sound controls go to the slide's sound list, every other constructor to its visual list.
        if (dynamic_cast<VL_Sound_Ctrl*>(item.get()))
            slide->sound_items.push_back(std::move(item));
        else
            slide->visual_items.push_back(std::move(item));
    }
    document.slide_show->audio_files.push_back(std::make_shared<VL_AudioFile>());
    return WriteDocument(document);
}

}  // namespace vellumo
