#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/resources.h"
#include "resources/doc_res_manager.h"

namespace vellumo {

// The frames of an animated sprite picture and where its animation stands: the textures
// and frame durations of the picture's set, the current frame and the animation-clock value
// of its last switch.
class AnimatedTexture {
public:
    // Takes the textures and frame times of `set`, starting at the first frame.
    void Load(const VL_TextureSet& set);

    // Moves to the next frame once the current one has lasted its duration of the animation
    // clock; answers whether it moved. A picture without frame times never moves; one with a
    // single frame "moves" every time its duration has passed.
    bool Advance(float animation_clock);

    // The texture of the current frame; none for a picture without textures. A set with more
    // frame times than textures wraps round its textures.
    const std::shared_ptr<gfx::Texture>& CurrentTexture() const;
    std::uint32_t CurrentFrame() const { return current_frame_; }
    bool HasFrameTimes() const { return !frame_times_.empty(); }

private:
    std::vector<std::shared_ptr<gfx::Texture>> textures_;
    std::vector<float> frame_times_;
    std::uint32_t current_frame_ = 0;
    float last_switch_ = 0;
};

}  // namespace vellumo
