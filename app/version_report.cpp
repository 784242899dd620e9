/*
 * Assembles the text of the version report in a fixed order: the program's version, the linked SDL
 * version, the FFmpeg versions or why the module did not load, and the renderer of a headless
 * OpenGL context or why none could be used.
 */
#include "version_report.h"

#include <SDL.h>

#include "app/version.h"
#include "platform/gfx/gl_context.h"
#include "platform/media/ffmpeg_module.h"

namespace vellumo {

namespace {

std::string SdlLine() {
    SDL_version linked;
    SDL_GetVersion(&linked);
    return "SDL " + std::to_string(linked.major) + "." + std::to_string(linked.minor) + "." +
           std::to_string(linked.patch) + "\n";
}

std::string FfmpegLine() {
    std::string error;
    const FfmpegFunctions* ffmpeg = Ffmpeg(&error);
    return ffmpeg ? ffmpeg->versions() + "\n" : "FFmpeg: not loaded (" + error + ")\n";
}

std::string OpenGlLine() {
    std::string error;
    const auto context = gfx::CreateHeadlessEglContext(&error);
    if (!context)
        return "OpenGL: no context (" + error + ")\n";
    const gfx::GlDriverNames names = gfx::GlDriverNamesOf(*context);
    // An empty renderer name is taken to mean the context could not be made current.
    if (names.renderer.empty())
        return "OpenGL: the context cannot be made current\n";
    return "OpenGL: " + names.renderer + ", " + names.version + "\n";
}

}  // namespace

std::string VersionReport() {
    return std::string("vellumo ") + kVersion + "\n" + SdlLine() + FfmpegLine() + OpenGlLine();
}

}  // namespace vellumo
