#include "doc/thumbnail.h"

#include <algorithm>
#include <charconv>

#include "player/headless_render.h"

namespace vellumo {

namespace {

// Scene time of the thumbnail's frame. The show opens on its first slide fully faded in.
constexpr float kThumbnailAt = 1.0f;
// The frame rate of the run up to it: the simulations take ten steps.
constexpr double kThumbnailFps = 10.0;

}  // namespace

ThumbnailSize ThumbnailSizeFor(std::uint32_t size) {
    return {size, std::max<std::uint32_t>(1, (size * 9 + 8) / 16)};
}

std::optional<std::uint32_t> ParseThumbnailSize(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value == 0 ||
        value > kMaxThumbnailSize) {
        return std::nullopt;
    }
    return value;
}

int WriteThumbnail(const std::filesystem::path& in, const std::filesystem::path& out,
                   std::uint32_t size) {
    const ThumbnailSize pixels = ThumbnailSizeFor(size);
    HeadlessOptions options;
    options.scene = in;
    options.width = pixels.width;
    options.height = pixels.height;
    options.fps = kThumbnailFps;
    options.render_out = out;
    options.at = kThumbnailAt;
    return RunHeadlessRender(options);
}

}  // namespace vellumo
