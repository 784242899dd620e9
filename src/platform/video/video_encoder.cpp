/*
 * Wraps a video file writer that is built by the FFmpeg module. Every method after the constructor
 * passes its call straight to that writer. The constructor throws VideoError when the FFmpeg
 * libraries cannot be loaded.
 */
#include "platform/video/video_encoder.h"

#include "platform/files/path_for_line.h"
#include "platform/media/ffmpeg_module.h"
#include "platform/modules/atomic_write.h"

namespace vellumo {

namespace {

// Turns the runtime_error from CreateTemporaryBeside into a VideoError, so callers of the writer
// catch one exception type.
std::filesystem::path TemporaryBeside(const std::filesystem::path& clip) {
    try {
        return CreateTemporaryBeside(clip);
    } catch (const std::runtime_error& e) {
        throw VideoError(e.what());
    }
}

std::unique_ptr<VideoFileWriter> CreateWriter(const std::filesystem::path& path,
                                              const VideoSpec& spec) {
    std::string error;
    // Null, with error filled in, when the FFmpeg libraries are unavailable.
    const FfmpegFunctions* ffmpeg = Ffmpeg(&error);
    if (ffmpeg == nullptr)
        throw VideoError(PathForLine(path) + ": video clips cannot be written: " + error);
    // The writer calls TemporaryBeside to make its temporary file.
    return ffmpeg->create_video_file(path, spec, &TemporaryBeside);
}

}  // namespace

VideoEncoder::VideoEncoder(const std::filesystem::path& path, const VideoSpec& spec)
    : writer_(CreateWriter(path, spec)) {}

VideoEncoder::~VideoEncoder() = default;

std::uint32_t VideoEncoder::SoundRate() const {
    return writer_->SoundRate();
}

std::string VideoEncoder::VideoCodecName() const {
    return writer_->VideoCodecName();
}

std::string VideoEncoder::SoundCodecName() const {
    return writer_->SoundCodecName();
}

void VideoEncoder::AddFrame(std::span<const std::uint8_t> rgba) {
    writer_->AddFrame(rgba);
}

void VideoEncoder::AddSound(std::span<const std::int16_t> interleaved) {
    writer_->AddSound(interleaved);
}

void VideoEncoder::Finish() {
    writer_->Finish();
}

}  // namespace vellumo
