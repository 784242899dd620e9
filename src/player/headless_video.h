#pragma once

// A clip of the scene for previews and sharing: the headless frames from A to B encoded by
// the platform's video encoder, with the scene's sound mixed offline beside them. Frames
// and sound are computed from the frame number, never from a clock, so the same command
// gives the same clip.

#include <memory>

#include "player/headless_render.h"

namespace vellumo {

namespace gfx {
class Device;
}
class SceneDriver;
class VideoEncoder;

class ClipWriter {
public:
    // Opens the clip (a temporary file beside options.video_out) and, with options.sound,
    // gives `driver` a mix of its own that this writer renders. Call before the driver loads
    // its document, so that the music starts in that mix. Throws VideoError.
    ClipWriter(const HeadlessOptions& options, SceneDriver& driver);
    ~ClipWriter();
    ClipWriter(const ClipWriter&) = delete;
    ClipWriter& operator=(const ClipWriter&) = delete;

    // Plays the loaded scene from 0, encodes every frame at k / fps with from <= t < to and
    // the sound under it, and puts the clip in place. Throws VideoError; an unfinished clip
    // leaves no file behind.
    void Write(SceneDriver& driver, gfx::Device& device);

private:
    const HeadlessOptions& options_;
    std::unique_ptr<VideoEncoder> encoder_;
};

}  // namespace vellumo
