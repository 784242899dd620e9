#pragma once

// A video clip written with FFmpeg's libraries: frames of RGBA pixels and, when asked for,
// stereo 16-bit sound, encoded and muxed into the container that the file name's extension
// names (.mp4, .mkv, .webm, .avi, ...). H.264 (libx264) where the container takes it and the
// encoder is installed, else the container's own video codec; AAC or the container's audio
// codec for the sound. Encoding runs on one thread with bit-exact flags, so the same frames
// give the same bytes.
//
// The clip is written to a temporary file beside the named one and renamed over it by
// Finish: a failure (a full disk, a folder that cannot be written) or an encoder destroyed
// before Finish leaves no part of a clip behind.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace vellumo {

class VideoFileWriter;

// Anything that stops a clip from being written; what() is one line naming the file.
class VideoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct VideoSpec {
    std::uint32_t width = 0;  // of the frames given; an odd side is encoded one pixel less
    std::uint32_t height = 0;
    std::uint32_t fps = 30;
    bool sound = false;  // a stereo sound stream
};

class VideoEncoder {
public:
    // Throws VideoError when the container cannot be told from the name, no encoder fits it,
    // or the file beside `path` cannot be created.
    VideoEncoder(const std::filesystem::path& path, const VideoSpec& spec);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // The sample rate that AddSound expects (the audio encoder's choice; 48000 when it can).
    std::uint32_t SoundRate() const;
    // The codecs chosen, for a message: "h264", "mpeg4", "aac"...
    std::string VideoCodecName() const;
    std::string SoundCodecName() const;

    // The next frame: width x height RGBA pixels, rows top to bottom. Throws VideoError.
    void AddFrame(std::span<const std::uint8_t> rgba);
    // The next stereo frames, interleaved left/right, at SoundRate(). Throws VideoError.
    void AddSound(std::span<const std::int16_t> interleaved);

    // Drains the encoders, writes the container's index and renames the clip into place.
    // Throws VideoError; the temporary file is then gone.
    void Finish();

private:
    std::unique_ptr<VideoFileWriter> writer_;
};

}  // namespace vellumo
