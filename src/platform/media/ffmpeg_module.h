#pragma once

// FFmpeg's libraries bring close to a hundred codec libraries with them, which would be
// mapped into every run. Its code therefore lives in a module of its own, opened the first
// time a run has FFmpeg's kind of work: music other than a WAV file held in memory, a video
// clip, the version line. A scene whose music is an embedded WAV file never loads it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/music.h"
#include "platform/audio/music_decoder.h"
#include "platform/video/video_encoder.h"

namespace vellumo {

// A clip being written; VideoEncoder's calls, with its errors.
class VideoFileWriter {
public:
    virtual ~VideoFileWriter() = default;
    virtual std::uint32_t SoundRate() const = 0;
    virtual std::string VideoCodecName() const = 0;
    virtual std::string SoundCodecName() const = 0;
    virtual void AddFrame(std::span<const std::uint8_t> rgba) = 0;
    virtual void AddSound(std::span<const std::int16_t> interleaved) = 0;
    virtual void Finish() = 0;
};

// A new empty file beside the clip's name, where it is written until finished; throws
// VideoError.
using MakeTemporary = std::filesystem::path (*)(const std::filesystem::path& clip);

// What the module gives. Its functions may be called from any thread.
struct FfmpegFunctions {
    std::uint32_t interface_version = 0;
    // Null when the file cannot be opened or holds no sound FFmpeg can decode.
    std::unique_ptr<AudioFileDecoder> (*open_audio_file)(const MusicSource& source,
                                                         std::uint32_t rate) = nullptr;
    // Throws VideoError (see VideoEncoder).
    std::unique_ptr<VideoFileWriter> (*create_video_file)(const std::filesystem::path& path,
                                                          const VideoSpec& spec,
                                                          MakeTemporary make_temporary) = nullptr;
    // "FFmpeg 5.1.6 (libavformat 59.27.100, ...)"
    std::string (*versions)() = nullptr;
};

// Changes whenever FfmpegFunctions or the classes above change, so that a module left from
// another build is refused rather than called wrongly.
inline constexpr std::uint32_t kFfmpegInterfaceVersion = 1;
inline constexpr char kFfmpegModuleFile[] = "vellumo-ffmpeg.so";
// The module's one exported function: `const FfmpegFunctions* vellumo_ffmpeg_functions()`.
inline constexpr char kFfmpegEntryPoint[] = "vellumo_ffmpeg_functions";

// The module's functions, opened on the first call and kept for the process's life. Null
// when the module cannot be loaded; `error` (when given) then says why.
const FfmpegFunctions* Ffmpeg(std::string* error = nullptr);

}  // namespace vellumo
