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
};

// Null and *error set when EGL, its surfaceless platform or a 3.3 core context is missing.
std::unique_ptr<GlContext> CreateHeadlessEglContext(std::string* error);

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
