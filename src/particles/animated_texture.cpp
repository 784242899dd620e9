/*
 * Steps a sprite picture through its frames on the animation clock: Load restarts at frame 0,
 * Advance switches frames as durations pass, and CurrentTexture maps the frame to a texture.
 */
#include "particles/animated_texture.h"

namespace vellumo {

void AnimatedTexture::Load(const VL_TextureSet& set) {
    textures_ = set.textures;
    frame_times_ = set.frame_times;
    current_frame_ = 0;
    last_switch_ = 0;
}

bool AnimatedTexture::Advance(float animation_clock) {
    if (frame_times_.empty())
        return false;
    // At most one frame per call, however much time has passed; the switch time becomes now.
    if (animation_clock - last_switch_ >= frame_times_[current_frame_]) {
        last_switch_ = animation_clock;
        current_frame_ = (current_frame_ + 1) % static_cast<std::uint32_t>(frame_times_.size());
        return true;
    }
    return false;
}

const std::shared_ptr<gfx::Texture>& AnimatedTexture::CurrentTexture() const {
    static const std::shared_ptr<gfx::Texture> kNone;
    if (textures_.empty())
        return kNone;
    return textures_[current_frame_ % textures_.size()];
}

}  // namespace vellumo
