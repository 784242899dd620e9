// Kept apart from the window tests: the scene's headers and X11's macros do not mix.

#include "host/band_document.h"

#include <fstream>
#include <vector>

#include "assets/pictures.h"
#include "document/document.h"
#include "resources/doc_res_manager.h"
#include "scene/slide_show.h"

namespace vellumo::testing {

namespace {

// A DDS picture of one colour; `argb` as the B, G, R, A bytes of each texel.
std::vector<std::uint8_t> SolidPicture(std::uint32_t width, std::uint32_t height,
                                       std::uint32_t argb) {
    assets::Picture picture{width, height, false, {}};
    for (std::uint32_t i = 0; i < width * height; ++i)
        for (int c = 0; c < 4; ++c)
            picture.bgra.push_back(std::uint8_t(argb >> (8 * c)));
    return assets::EncodeDds(picture);
}

VL_ImageFileLink Embed(SceneDocument& document, std::u16string path,
                       std::vector<std::uint8_t> bytes) {
    VL_ResourceFile file;
    file.name = path;
    file.data = std::move(bytes);
    document.resources->AddImageFiles({path, 1}, {std::move(file)});
    return VL_ImageFileLink(VL_LinkKey{std::move(path), 1});
}

std::filesystem::path Save(const SceneDocument& document, const std::filesystem::path& path) {
    const auto bytes = WriteDocument(document);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

}  // namespace

// A document whose one slide is a red band four times as wide as high, on blue borders,
// under a still camera: Fit shows the band across the monitor's width, a quarter as high.
std::filesystem::path WriteBandDocument(const std::filesystem::path& dir) {
    SceneDocument document;
    auto slide = std::make_shared<VL_SlideContainer>();
    slide->image_layer->image = Embed(document, u"band.dds", SolidPicture(64, 16, 0xFFFF0000u));
    slide->image_layer->camera.frame_image =
        Embed(document, u"border.dds", SolidPicture(4, 4, 0xFF0000FFu));
    slide->image_layer->camera.mode.Set(0);
    slide->image_layer->camera.zoom.Set(100);
    document.slide_show->slides.push_back(slide);
    return Save(document, dir / "band.vlx");
}

std::filesystem::path WriteColourSlidesDocument(const std::filesystem::path& dir,
                                                const std::vector<ColourSlide>& slides) {
    SceneDocument document;
    for (std::size_t i = 0; i < slides.size(); ++i) {
        auto slide = std::make_shared<VL_SlideContainer>();
        slide->image_layer->image =
            Embed(document, u"colour" + std::u16string(1, char16_t(u'0' + i)) + u".dds",
                  SolidPicture(16, 16, slides[i].argb));
        slide->image_layer->camera.mode.Set(0);
        slide->image_layer->camera.zoom.Set(100);
        slide->fade_in.Set(0);
        slide->fade_out.Set(0);
        slide->display_time.Set(slides[i].seconds);
        document.slide_show->slides.push_back(slide);
    }
    return Save(document, dir / "colours.vlx");
}

}  // namespace vellumo::testing
