// Writes a picture-only slide show for comparing Vellumo with a peer slide-show screensaver:
// DIR/harbour.bmp and DIR/aurora.bmp (the demo's own pictures) and DIR/picture-show.vlx,
// whose slides show them in turn under the moving camera, fading through black, as a
// slide-show hack shows a folder of pictures with pan, zoom and fades.
// Usage: make_picture_show DIR

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/demo/demo_embed.h"
#include "assets/demo/demo_scene.h"
#include "document/document.h"
#include "resources/doc_res_manager.h"
#include "scene/slide_container.h"
#include "scene/slide_show.h"

namespace {

using namespace vellumo;

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_picture_show DIR\n", stderr);
        return 1;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);

    struct Picture {
        std::u16string name;
        std::vector<std::uint8_t> bytes;
    };
    const Picture pictures[] = {{u"harbour.bmp", DemoHarbourPicture()},
                                {u"aurora.bmp", DemoAuroraPicture()}};

    SceneDocument document;
    constexpr std::int64_t kTime = kDemoFileTime;  // fixed, so the file never changes
    for (int round = 0; round < 2; ++round) {
        for (const Picture& picture : pictures) {
            if (round == 0) {
                VL_ResourceFile file;
                file.name = picture.name;
                file.data = picture.bytes;
                document.resources->AddImageFiles({picture.name, kTime}, {std::move(file)});
                const std::filesystem::path path =
                    dir / std::string(picture.name.begin(), picture.name.end());
                if (!WriteFile(path, picture.bytes)) {
                    std::fprintf(stderr, "cannot write %s\n", path.c_str());
                    return 2;
                }
            }
            auto slide = std::make_shared<VL_SlideContainer>();
            slide->name.Set(picture.name);
            slide->fade_in.Set(1);
            slide->fade_out.Set(1);
            slide->display_time.Set(6);
            slide->image_layer->image = VL_ImageFileLink(VL_LinkKey{picture.name, kTime});
            slide->image_layer->camera.mode.Set(1);  // pan and zoom
            slide->image_layer->camera.zoom.Set(130);
            slide->image_layer->camera.speed.Set(50);
            document.slide_show->slides.push_back(std::move(slide));
        }
    }
    const auto path = dir / "picture-show.vlx";
    if (!WriteFile(path, WriteDocument(document))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 2;
    }
    return 0;
}
