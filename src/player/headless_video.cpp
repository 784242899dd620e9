#include "player/headless_video.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "objects3d/wall_clock.h"
#include "platform/audio/mixer.h"
#include "platform/gfx/device.h"
#include "platform/log/warn.h"
#include "platform/video/video_encoder.h"
#include "player/player_audio.h"
#include "player/scene_driver.h"

namespace vellumo {

namespace {

// The first sample of frame k: exact in integers, so no rounding builds up over a clip.
std::int64_t FirstSample(std::int64_t k, std::uint32_t rate, std::uint32_t fps) {
    return k * std::int64_t(rate) / std::int64_t(fps);
}

}  // namespace

ClipWriter::ClipWriter(const HeadlessOptions& options, SceneDriver& driver) : options_(options) {
    VideoSpec spec;
    spec.width = options.width;
    spec.height = options.height;
    spec.fps = static_cast<std::uint32_t>(std::lround(options.fps));
    spec.sound = options.sound;
    encoder_ = std::make_unique<VideoEncoder>(options.video_out, spec);
    if (options.sound)
        driver.SetAudio(std::make_unique<PlayerAudio>(Mixer(encoder_->SoundRate())));
}

ClipWriter::~ClipWriter() = default;

void ClipWriter::Write(SceneDriver& driver, gfx::Device& device) {
    const auto fps = static_cast<std::uint32_t>(std::lround(options_.fps));
    const std::uint32_t rate = encoder_->SoundRate();
    PlayerAudio* audio = driver.Audio();

    // Frames at k / fps: the first kept is the first at or after `from`, the last the last
    // before `to`.
    const auto first = static_cast<std::int64_t>(std::ceil(double(options_.from) * fps));
    const auto end = static_cast<std::int64_t>(std::ceil(double(options_.to) * fps));
    const std::int64_t count = end - first;
    std::vector<std::int16_t> sound;
    for (std::int64_t k = 0; k < end; ++k) {
        const float t = static_cast<float>(double(k) / fps);
        driver.SelectRenderUnit(0, device);
        SetWallClockSceneTime(t);
        driver.RenderScene(t);
        if (audio != nullptr) {
            // The sound under this frame, from its time up to the next frame's.
            const auto frames = FirstSample(k + 1, rate, fps) - FirstSample(k, rate, fps);
            sound.assign(static_cast<std::size_t>(frames) * 2, 0);
            audio->Music().WaitUntilBuffered();
            audio->GetMixer().Render(sound);
            if (k >= first)
                encoder_->AddSound(sound);
        }
        if (k >= first) {
            const gfx::Image frame =
                gfx::ScaleImage(device.ReadPixels(nullptr), options_.width, options_.height);
            encoder_->AddFrame(frame.rgba);
            ShowProgress("video: frame " + std::to_string(k - first + 1) + " of " +
                         std::to_string(count));
        }
        device.Present();
    }
    encoder_->Finish();
    EndProgress();
}

}  // namespace vellumo
