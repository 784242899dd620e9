// The FFmpeg module's entry point: the one symbol it exports.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <string>

#include "platform/media/ffmpeg_parts.h"

namespace vellumo {
namespace {

// FFmpeg packs a library version as major << 16 | minor << 8 | micro.
std::string LibraryVersion(unsigned packed) {
    return std::to_string(packed >> 16) + "." + std::to_string((packed >> 8) & 0xFF) + "." +
           std::to_string(packed & 0xFF);
}

std::string Versions() {
    return std::string("FFmpeg ") + av_version_info() + " (libavformat " +
           LibraryVersion(avformat_version()) + ", libavcodec " +
           LibraryVersion(avcodec_version()) + ", libavutil " + LibraryVersion(avutil_version()) +
           ")";
}

const FfmpegFunctions* Functions() {
    static const FfmpegFunctions functions = [] {
        // FFmpeg reports every damaged packet and x264 its statistics on stderr; a
        // screensaver playing a damaged file would fill the log. Only fatal conditions are
        // said (the level is process-wide); what goes wrong comes back as an error value.
        av_log_set_level(AV_LOG_FATAL);
        FfmpegFunctions table;
        table.interface_version = kFfmpegInterfaceVersion;
        table.open_audio_file = &OpenFfmpegAudioFile;
        table.create_video_file = &CreateFfmpegVideoFile;
        table.versions = &Versions;
        return table;
    }();
    return &functions;
}

}  // namespace
}  // namespace vellumo

extern "C" __attribute__((visibility("default"))) const vellumo::FfmpegFunctions*
vellumo_ffmpeg_functions() {
    return vellumo::Functions();
}
