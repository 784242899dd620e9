#pragma once

// Plays a scene without a window, on a headless device, at a fixed time step, and writes
// frames as PNG files: the same command gives the same pixels on every machine.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace vellumo {

struct HeadlessOptions {
    std::filesystem::path scene;  // empty: the built-in demo
    std::vector<std::filesystem::path> module_dirs;
    std::uint32_t width = 1280;
    std::uint32_t height = 720;
    double fps = 30;  // the step is 1/fps seconds
    // --render-scale F: the scene is drawn at F of each side and scaled up to the size
    // above, as a window does; 1 draws at the size itself.
    double render_scale = 1;
    // --stats: one line at the end with the frames drawn and what they cost.
    bool stats = false;

    // --render OUT.png --at T: the frame drawn at T.
    std::filesystem::path render_out;
    float at = 0;
    // --dump-state FILE with --render: the simulations' state of that frame as JSON.
    std::filesystem::path dump_state;
    // --frames DIR --from A --to B: every frame with A <= t <= B, numbered from 0.
    std::filesystem::path frames_dir;
    float from = 0;
    float to = 0;
    // --video OUT --from A --to B: the frames with A <= t < B encoded as a clip.
    std::filesystem::path video_out;
    // --sound with --video: the scene's music and sound items mixed into the clip, at
    // --volume (else the user's "SoundVolume").
    bool sound = false;
    std::optional<std::uint32_t> volume;
    // --soak SECONDS: play that long at the fixed step, saying resident memory and the GL
    // objects alive every simulated minute, then whether they stayed flat after the first.
    float soak = 0;
    // --clock: the time of day (seconds after midnight) that clocks show at the start.
    std::optional<std::uint32_t> clock;
};

// Exit codes: 0 written, 1 bad options, 2 a document or file that cannot be read or
// written (one line on stderr says what and where), 3 the player itself failed: out of
// memory or an internal error, whatever the document (one line on stderr says which),
// 4 a soak that did not stay flat.
int RunHeadlessRender(const HeadlessOptions& options);

}  // namespace vellumo
