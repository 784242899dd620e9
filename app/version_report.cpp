#include "version_report.h"

#include <SDL.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include "app/version.h"
#include "platform/gfx/gl_context.h"

namespace vellumo {

namespace {

// FFmpeg packs a library version as major << 16 | minor << 8 | micro.
std::string LibraryVersion(unsigned packed) {
    return std::to_string(packed >> 16) + "." + std::to_string((packed >> 8) & 0xFF) + "." +
           std::to_string(packed & 0xFF);
}

std::string SdlLine() {
    SDL_version linked;
    SDL_GetVersion(&linked);
    return "SDL " + std::to_string(linked.major) + "." + std::to_string(linked.minor) + "." +
           std::to_string(linked.patch) + "\n";
}

std::string FfmpegLine() {
    return std::string("FFmpeg ") + av_version_info() + " (libavformat " +
           LibraryVersion(avformat_version()) + ", libavcodec " +
           LibraryVersion(avcodec_version()) + ", libavutil " + LibraryVersion(avutil_version()) +
           ")\n";
}

std::string OpenGlLine() {
    std::string error;
    const auto context = gfx::CreateHeadlessEglContext(&error);
    if (!context)
        return "OpenGL: no context (" + error + ")\n";
    const gfx::GlDriverNames names = gfx::GlDriverNamesOf(*context);
    if (names.renderer.empty())
        return "OpenGL: the context cannot be made current\n";
    return "OpenGL: " + names.renderer + ", " + names.version + "\n";
}

}  // namespace

std::string VersionReport() {
    return std::string("vellumo ") + kVersion + "\n" + SdlLine() + FfmpegLine() + OpenGlLine();
}

}  // namespace vellumo
