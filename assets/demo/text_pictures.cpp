/*
 * Paints the title background one texel at a time. Each texel's centre maps to u and v in 0..1.
 * Rows above the horizon get a three-stop sky plus a sun glow; rows below get a sea that darkens
 * with depth and carries a rippled glitter path. Each colour is packed into opaque BGRA by hand.
 */
#include "assets/demo/text_pictures.h"

#include <algorithm>
#include <cmath>

#include "assets/demo/paint.h"

namespace vellumo::assets {

using namespace paint;

Picture PaintTitleDusk(std::uint32_t width, std::uint32_t height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.alpha = false;
    picture.bgra.resize(std::size_t(width) * height * 4);
    // Scaling u by the aspect makes the sun's glow round in pixels rather than stretched across
    // the wide picture.
    const float aspect = float(width) / float(height);
    constexpr float kHorizon = 0.68f;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const float u = (float(x) + 0.5f) / float(width);
            const float v = (float(y) + 0.5f) / float(height);
            // Distance from the sun, which sits on the horizon at u = 0.5. The vertical offset
            // counts 1.6 times, so the glow is flatter than it is wide.
            const float sun = std::hypot((u - 0.5f) * aspect, (v - kHorizon) * 1.6f);
            Rgb c;
            if (v < kHorizon) {
                // Sky: night blue at the top through violet to amber at the horizon.
                c = Mix({0.02f, 0.03f, 0.12f}, {0.28f, 0.14f, 0.32f}, Smooth(0.0f, 0.5f, v));
                c = Mix(c, {0.95f, 0.55f, 0.25f}, Smooth(0.45f, kHorizon, v));
                // The glow reaches 0.35 out from the sun and adds up to 80 % of a pale gold at its
                // centre.
                c = Mix(c, {1.0f, 0.85f, 0.6f}, 0.8f * Smooth(0.35f, 0.0f, sun));
            } else {
                // Sea: the sky's colours darkened, a glitter path below the sun.
                const float depth = (v - kHorizon) / (1 - kHorizon);
                c = Mix({0.45f, 0.25f, 0.2f}, {0.02f, 0.03f, 0.08f}, Smooth(0.0f, 0.8f, depth));
                const float ripple = 0.5f + 0.5f * std::sin(v * 240.0f + std::sin(u * 40.0f) * 2);
                // The glitter path is 0.12 wide at the horizon and widens to 0.22 at the bottom.
                // It is fully lit only straight below the sun, at u = 0.5.
                const float path = Smooth(0.12f + 0.1f * depth, 0.0f, std::fabs(u - 0.5f));
                c = Mix(c, {1.0f, 0.75f, 0.45f}, 0.6f * path * ripple * (1 - depth));
            }
            // The same clamp-and-round conversion as paint::Put, but alpha is always written as
            // 255.
            const auto byte = [](float value) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
            };
            std::uint8_t* texel = &picture.bgra[(std::size_t(y) * width + x) * 4];
            texel[0] = byte(c.b);
            texel[1] = byte(c.g);
            texel[2] = byte(c.r);
            texel[3] = 255;
        }
    }
    return picture;
}

}  // namespace vellumo::assets
