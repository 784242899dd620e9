#pragma once

// Where a GL device gets its OpenGL 3.3 core context: an EGL surfaceless context for
// headless rendering, or (from the host) the context of a window. Not for scene code.

#include <cstdint>
#include <memory>
#include <string>

namespace vellumo::gfx {

class Device;

class GlContext {
public:
    virtual ~GlContext() = default;
    virtual bool MakeCurrent() = 0;
    // True when Present should show the back buffer in a window's default framebuffer.
    virtual bool HasWindow() const = 0;
    // Window contexts: the drawable's size in pixels and the buffer swap.
    virtual uint32_t WindowWidth() const { return 0; }
    virtual uint32_t WindowHeight() const { return 0; }
    virtual void SwapBuffers() {}
    // True when the context reported a reset (a GPU reset, or its device went away). False
    // for contexts that cannot tell.
    virtual bool WasReset() { return false; }
};

// Null and *error set when EGL, its surfaceless platform or a 3.3 core context is missing.
std::unique_ptr<GlContext> CreateHeadlessEglContext(std::string* error);

// Where a software context's frames are shown: a window that has no GL context of its own.
class PixelSink {
public:
    virtual ~PixelSink() = default;
    // The size frames are shown at, in pixels.
    virtual uint32_t Width() const = 0;
    virtual uint32_t Height() const = 0;
    // One frame of width x height pixels, 4 bytes each (blue, green, red, unused), rows from
    // the top.
    virtual void Show(const uint8_t* bgrx, uint32_t width, uint32_t height) = 0;
};

// A context on Mesa's software rasteriser (llvmpipe), whatever GPU drives the displays: the
// EGL device that has EGL_MESA_device_software. It counts as a window context; Present draws
// into an offscreen surface of the sink's size, and SwapBuffers copies that to the sink.
// Null and *error set when EGL offers no software device or no 3.3 core context on it.
std::unique_ptr<GlContext> CreateSoftwareGlContext(std::unique_ptr<PixelSink> sink,
                                                   std::string* error);

// The context's GL_RENDERER ("llvmpipe (...)" for Mesa's software rasteriser); makes the
// context current. Empty when it cannot be made current.
std::string GlRendererName(GlContext& context);

// The driver's GL_RENDERER and GL_VERSION ("4.5 (Core Profile) Mesa 22.3.6": Mesa names its
// own version there); both empty when the context cannot be made current.
struct GlDriverNames {
    std::string renderer;
    std::string version;
};
GlDriverNames GlDriverNamesOf(GlContext& context);

// A device drawing with the context; the device's back buffer is an offscreen target of
// width x height that Present shows in the window, if the context has one.
struct GlOptions {
    // Clip control (GL 4.5) gives the top-left origin and depth 0..1 directly; without it
    // (plain 3.3 drivers, or tests of that path) vl_clip flips y and depth itself.
    bool clip_control = true;
};

std::unique_ptr<Device> CreateGlDevice(std::unique_ptr<GlContext> context, uint32_t width,
                                       uint32_t height, std::string* error, GlOptions options = {});

}  // namespace vellumo::gfx
