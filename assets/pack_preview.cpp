// Writes every picture of the built-in pack as a PNG file into the folder given, so that
// they can be looked at: vellumo-pack-preview DIR

#include <cstdio>
#include <filesystem>
#include <string>

#include "assets/builtin_pack.h"
#include "platform/gfx/image.h"

// Exits with 1 on a wrong argument count and with 2 at the first picture that fails to decode or
// write. PNGs written before the failure are left in the folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vellumo-pack-preview DIR\n");
        return 1;
    }
    const std::filesystem::path dir = argv[1];
    // This overload throws std::filesystem::filesystem_error if the folder cannot be made.
    std::filesystem::create_directories(dir);
    for (const auto& r : vellumo::assets::BuiltInResources()) {
        std::string error;
        auto decoded =
            vellumo::gfx::DecodeImage(vellumo::assets::FindBuiltInResource(r.module, r.id), &error);
        if (!decoded) {
            std::fprintf(stderr, "%u: %s\n", r.id, error.c_str());
            return 2;
        }
        vellumo::gfx::Image image;
        // Bump maps have no colour, so each texel's two signed bytes become red and green offsets
        // from 128, with blue and alpha full. du = -127 gives red 1, and du = 0 gives red 128.
        if (decoded->format == vellumo::gfx::Format::V8U8) {
            // Slopes shown as colours around mid grey.
            image.width = decoded->width;
            image.height = decoded->height;
            // Steps two bytes at a time; a trailing odd byte is ignored.
            for (std::size_t i = 0; i + 1 < decoded->texels.size(); i += 2) {
                const auto du = static_cast<std::int8_t>(decoded->texels[i]);
                const auto dv = static_cast<std::int8_t>(decoded->texels[i + 1]);
                image.rgba.insert(image.rgba.end(),
                                  {std::uint8_t(128 + du), std::uint8_t(128 + dv), 255, 255});
            }
        } else {
            image = vellumo::gfx::ToImage(*decoded);
        }
        // Resources with an empty module name are written as own_<id>.png, all others as
        // common_<id>.png.
        const std::string name = (r.module.empty() ? std::string("own") : std::string("common")) +
                                 "_" + std::to_string(r.id) + ".png";
        if (!vellumo::gfx::WritePng(dir / name, image, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    return 0;
}
