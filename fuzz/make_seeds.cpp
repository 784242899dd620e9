// Writes the fuzzers' seed corpus: documents made by our own writer, raw and inside a module,
// so the fuzzers start from well-formed records and mutate from there. Every registered
// class of every family has a document of its own, so a family's run-time code is reached
// by the playing fuzzer as soon as it is registered.
//
// usage: make_seeds DIR

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "archive/class_registry.h"
#include "archive/text.h"
#include "brushes/fire_fx.h"
#include "brushes/waterfall_fx.h"
#include "document/document.h"
#include "document/register_classes.h"
#include "every_family.h"
#include "generators/lightning_gn.h"
#include "generators/smoke.h"
#include "lights/flame_light.h"
#include "lights/image_layer.h"
#include "lights/matrix_code_light.h"
#include "objects3d/butterfly_clock.h"
#include "particles/fish_constructor.h"
#include "particles/god_ray_constructor.h"
#include "platform/modules/pe_builder.h"
#include "resources/doc_res_manager.h"
#include "scene/slide_container.h"
#include "scene/slide_show.h"
#include "sound/audio_file.h"
#include "sound/sound_items.h"
#include "text/static_text_constructor.h"

namespace vellumo {
namespace {

void Save(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

VL_ResourceFile File(std::int32_t id, const char16_t* module, std::vector<std::uint8_t> bytes) {
    VL_ResourceFile file;
    file.resource_id = id;
    file.module = module;
    file.data = std::move(bytes);
    file.name = u"file.bin";
    return file;
}

// A document whose one slide has the image layer L and one visual item I (if any).
template <class Layer, class Item = void>
std::vector<std::uint8_t> OneSlide() {
    SceneDocument document;
    auto slide = std::make_shared<VL_SlideContainer>();
    slide->image_layer = std::make_shared<Layer>();
    if constexpr (!std::is_void_v<Item>)
        slide->visual_items.push_back(std::make_unique<Item>());
    document.slide_show->slides.push_back(std::move(slide));
    return WriteDocument(document);
}

SceneDocument FullDocument() {
    SceneDocument document;
    auto slide = std::make_shared<VL_SlideContainer>();
    slide->image_layer = std::make_shared<VL_FlameLight>();
    slide->visual_items.push_back(std::make_unique<VL_WaterfallFX>());
    slide->visual_items.push_back(std::make_unique<VL_FishConstructor>());
    slide->visual_items.push_back(std::make_unique<VL_Smoke>());
    slide->visual_items.push_back(std::make_unique<VL_StaticTextConstructor>());
    slide->sound_items.push_back(std::make_unique<VL_WAV_Constructor>());
    document.slide_show->slides.push_back(std::move(slide));
    document.slide_show->slides.push_back(std::make_shared<VL_SlideContainer>());
    document.slide_show->audio_files.push_back(std::make_shared<VL_AudioFile>());

    auto& manager = *document.resources;
    manager.AddImageFiles({u"C:\\photos\\lake.jpg", 132000000000000000LL},
                          {File(0, u"", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10})});
    manager.AddImageFiles({u"common_res.dll", 6}, {File(6, u"common_res.dll", {'B', 'M'}),
                                                   File(7, u"common_res.dll", {'B', 'M'})});
    manager.AddFrameTimes({u"common_res.dll", 6}, {0.5f, 0.25f});
    manager.AddStoredFiles({u"common_res.dll", 105},
                           {File(105, u"common_res.dll", {0x01, 0x09, 0xFF, 0xFE})});
    VL_GuidImage image;
    image.guid.bytes = {0x65, 0xCD, 0x16, 0xF6, 0x69, 0xB6, 0xC4, 0x4E,
                        0x86, 0x36, 0x26, 0x7E, 0x9D, 0x1A, 0xF3, 0xF0};
    image.image.data = {0x89, 'P', 'N', 'G'};
    manager.AddGuidImage(image);
    return document;
}

// A file name part for a class name: letters, digits and '_' kept, anything else '-'.
std::string FileNamePart(const vl_string& class_name) {
    std::string part = ToUtf8(class_name);
    for (char& c : part) {
        const bool keep =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        c = keep ? c : '-';
    }
    return part;
}

// Two slides, so that a player of the document switches between them: the first with
// `layer` (or a plain one) and `item` (when given, in the sound list for a sound item),
// the second plain.
std::vector<std::uint8_t> TwoSlides(std::shared_ptr<VL_2D_Light> layer,
                                    std::unique_ptr<VL_ABObj_Constructor> item) {
    SceneDocument document;
    auto slide = std::make_shared<VL_SlideContainer>();
    if (layer)
        slide->image_layer = std::move(layer);
    if (item && dynamic_cast<VL_Sound_Ctrl*>(item.get()))
        slide->sound_items.push_back(std::move(item));
    else if (item)
        slide->visual_items.push_back(std::move(item));
    document.slide_show->slides.push_back(std::move(slide));
    document.slide_show->slides.push_back(std::make_shared<VL_SlideContainer>());
    return WriteDocument(document);
}

// One document per class of the item and image-layer families, with the class's defaults.
void SaveEveryClass(const std::filesystem::path& dir) {
    RegisterDocumentClasses();
    const auto& items = Registry<VL_ABObj_Constructor>();
    for (const vl_string& name : items.Names())
        Save(dir / ("item-" + FileNamePart(name) + ".vlx"), TwoSlides({}, items.MakeDefault(name)));
    const auto& layers = Registry<VL_2D_Light>();
    for (const vl_string& name : layers.Names()) {
        Save(dir / ("layer-" + FileNamePart(name) + ".vlx"),
             TwoSlides(std::shared_ptr<VL_2D_Light>(layers.MakeDefault(name)), {}));
    }
}

}  // namespace
}  // namespace vellumo

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds DIR\n");
        return 1;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const auto empty = vellumo::WriteDocument(vellumo::SceneDocument{});
    const auto full = vellumo::WriteDocument(vellumo::FullDocument());
    vellumo::Save(dir / "empty.vlx", empty);
    vellumo::Save(dir / "full.vlx", full);
    using namespace vellumo;
    Save(dir / "fire.vlx", OneSlide<VL_MatrixCodeLight, VL_FireFX>());
    Save(dir / "god_ray.vlx", OneSlide<VL_2D_Light, VL_GodRayConstructor>());
    Save(dir / "lightning.vlx", OneSlide<VL_2D_Light, VL_LightningGN>());
    Save(dir / "butterfly.vlx", OneSlide<VL_2D_Light, VL_ButterflyConstructor>());
    SaveEveryClass(dir);
    Save(dir / "every-family.vlx", EveryFamilyDocument());
    vellumo::Save(dir / "module.scr",
                  vellumo::testing::BuildPe({{u"VLX", 5, {1, 2, 3}}, {u"VLX", 107, full}}).bytes);
    return 0;
}
