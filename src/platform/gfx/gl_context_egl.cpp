/*
 * Gives GL devices their OpenGL 3.3 core contexts through EGL, with one process-wide display per
 * kind, each opened on first use and kept. EglContext binds its context with no surface at all, so
 * all drawing goes into framebuffer objects. SoftwareContext binds a pbuffer sized from its
 * PixelSink, rebuilding it when that size changes, and SwapBuffers reads the pbuffer back, flips
 * it to top-down rows and hands it to the sink. Both factories create the context and make it
 * current before returning it, so a context they hand out has already been bound once.
 */
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gl_context.h"

namespace vellumo::gfx {

namespace {

// One EGL display for the process: terminating it would end every device's context at once.
EGLDisplay SurfacelessDisplay(std::string* error) {
    // The lambda runs once per process. A failure is cached like a success, so later calls do not
    // retry; they only report the error again.
    static EGLDisplay display = [] {
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
            return EGL_NO_DISPLAY;
        }
        EGLDisplay d =
            eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
            return EGL_NO_DISPLAY;
        }
        return d;
    }();
    // The error is written on every failing call, not just the first, because the cached result
    // carries no message.
    if (display == EGL_NO_DISPLAY && error) {
        *error = "EGL: no surfaceless display (EGL_MESA_platform_surfaceless)";
    }
    return display;
}

// The EGL display of Mesa's software device, for the process like the surfaceless one.
EGLDisplay SoftwareDisplay(std::string* error) {
    // Same caching as the surfaceless display: the device search runs once, and its outcome, found
    // or not, holds for the whole process.
    static EGLDisplay display = [] {
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_device_enumeration") ||
            !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_device")) {
            return EGL_NO_DISPLAY;
        }
        EGLint count = 0;
        // Two-call pattern: the first call asks only for the number of devices, and the second
        // fills a list of that size.
        if (!eglQueryDevicesEXT(0, nullptr, &count) || count <= 0) {
            return EGL_NO_DISPLAY;
        }
        std::vector<EGLDeviceEXT> devices(std::size_t(count), nullptr);
        // The second call may report fewer devices than the first, so count is updated and the
        // loop uses the new value.
        if (!eglQueryDevicesEXT(count, devices.data(), &count)) {
            return EGL_NO_DISPLAY;
        }
        for (EGLint i = 0; i < count; ++i) {
            const char* extensions =
                eglQueryDeviceStringEXT(devices[std::size_t(i)], EGL_EXTENSIONS);
            // A plain substring search of the device's extension list.
            if (!extensions || !std::strstr(extensions, "EGL_MESA_device_software")) {
                continue;
            }
            EGLDisplay d =
                eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, devices[std::size_t(i)], nullptr);
            EGLint major = 0, minor = 0;
            // The first software device whose display initialises is used; one that fails to
            // initialise just moves the search on to the next device.
            if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) {
                return d;
            }
        }
        return EGL_NO_DISPLAY;
    }();
    if (display == EGL_NO_DISPLAY && error) {
        *error = "EGL: no software device (EGL_MESA_device_software)";
    }
    return display;
}

// Shared by both factories: requests a 3.3 core-profile context, terminated by EGL_NONE.
constexpr EGLint kCoreContextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                          3,
                                          EGL_CONTEXT_MINOR_VERSION,
                                          3,
                                          EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                          EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                          EGL_NONE};

// Draws into a pbuffer of the sink's size (made again only when that size changes) and hands
// its pixels to the sink on SwapBuffers.
class SoftwareContext final : public GlContext {
public:
    // Takes ownership of the EGL context and the sink. The config is kept because MakeCurrent
    // makes a new pbuffer from it whenever the sink's size changes.
    SoftwareContext(EGLDisplay display, EGLConfig config, EGLContext context,
                    std::unique_ptr<PixelSink> sink)
        : display_(display), config_(config), context_(context), sink_(std::move(sink)) {}
    // Unbinds first if this context is current on the calling thread, so the thread is not left
    // bound to a destroyed context.
    ~SoftwareContext() override {
        if (eglGetCurrentContext() == context_) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        if (surface_ != EGL_NO_SURFACE) {
            eglDestroySurface(display_, surface_);
        }
        eglDestroyContext(display_, context_);
    }

    // The sink's size is clamped to at least 1, because a pbuffer needs a positive size; a 0 x 0
    // sink, such as a minimised window, gets a 1 x 1 surface.
    bool MakeCurrent() override {
        const auto w = std::max<uint32_t>(1, sink_->Width());
        const auto h = std::max<uint32_t>(1, sink_->Height());
        if (surface_ == EGL_NO_SURFACE || w != width_ || h != height_) {
            const EGLint attribs[] = {EGL_WIDTH, EGLint(w), EGL_HEIGHT, EGLint(h), EGL_NONE};
            EGLSurface surface = eglCreatePbufferSurface(display_, config_, attribs);
            if (surface == EGL_NO_SURFACE) {
                return false;
            }
            // The new surface is made current before the old one is destroyed. If that fails,
            // surface_, width_ and height_ still describe the old, valid surface.
            if (!eglMakeCurrent(display_, surface, surface, context_)) {
                eglDestroySurface(display_, surface);
                return false;
            }
            if (surface_ != EGL_NO_SURFACE) {
                eglDestroySurface(display_, surface_);
            }
            surface_ = surface;
            width_ = w;
            height_ = h;
            // Readback buffers follow the surface: at 640 x 480 that is 1,228,800 bytes for the
            // frame and 2,560 for the one-row swap buffer.
            pixels_.resize(std::size_t(w) * h * 4);
            row_.resize(std::size_t(w) * 4);
            return true;
        }
        // Skips eglMakeCurrent when this context is already bound to its own surface, which is the
        // usual case once a frame is under way.
        if (eglGetCurrentContext() == context_ && eglGetCurrentSurface(EGL_DRAW) == surface_) {
            return true;
        }
        return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
    }
    bool HasWindow() const override { return true; }
    uint32_t WindowWidth() const override { return width_; }
    uint32_t WindowHeight() const override { return height_; }

    void SwapBuffers() override {
        // Nothing is shown unless this context's pbuffer is the current draw surface, since
        // glReadPixels reads from whatever is current.
        if (surface_ == EGL_NO_SURFACE || eglGetCurrentSurface(EGL_DRAW) != surface_) {
            return;
        }
        // Binding 0 reads the pbuffer's own framebuffer, where Present has drawn the frame.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // With 4-byte pixels, each row is already a multiple of 4 bytes, so rows are tightly
        // packed at this alignment.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, GLsizei(width_), GLsizei(height_), GL_BGRA, GL_UNSIGNED_BYTE,
                     pixels_.data());
        // GL's rows run from the bottom.
        const std::size_t stride = std::size_t(width_) * 4;
        // Swaps rows from both ends toward the middle. With a height of 3, rows 0 and 2 swap and
        // row 1 stays. The height is at least 1 here, so height_ - 1 does not wrap.
        for (std::size_t top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
            std::memcpy(row_.data(), &pixels_[top * stride], stride);
            std::memcpy(&pixels_[top * stride], &pixels_[bottom * stride], stride);
            std::memcpy(&pixels_[bottom * stride], row_.data(), stride);
        }
        // The frame's BGRA bytes are handed over as the BGRX the sink expects; the alpha byte
        // plays the unused slot.
        sink_->Show(pixels_.data(), width_, height_);
    }

private:
    EGLDisplay display_;
    EGLConfig config_;
    EGLContext context_;
    std::unique_ptr<PixelSink> sink_;
    // Owned by this object and destroyed with it; it stays EGL_NO_SURFACE only until the first
    // successful MakeCurrent.
    EGLSurface surface_ = EGL_NO_SURFACE;
    // The size of surface_ and of the frame that SwapBuffers hands to the sink.
    uint32_t width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_, row_;
};

// A headless context. It never has a surface, so it renders only into framebuffer objects.
class EglContext final : public GlContext {
public:
    EglContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
    ~EglContext() override {
        if (eglGetCurrentContext() == context_) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(display_, context_);
    }

    // Binds with no draw or read surface, which CreateHeadlessEglContext checks the display allows
    // before creating this.
    bool MakeCurrent() override {
        if (eglGetCurrentContext() == context_) {
            return true;
        }
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }
    bool HasWindow() const override { return false; }

private:
    EGLDisplay display_;
    EGLContext context_;
};

}  // namespace

std::unique_ptr<GlContext> CreateHeadlessEglContext(std::string* error) {
    EGLDisplay display = SurfacelessDisplay(error);
    if (display == EGL_NO_DISPLAY) {
        return nullptr;
    }
    // EGL_KHR_surfaceless_context allows the surface-less eglMakeCurrent. The bound API must be
    // desktop OpenGL before the context is created, because eglCreateContext creates a context for
    // whichever API is bound.
    if (!epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context") ||
        !eglBindAPI(EGL_OPENGL_API)) {
        if (error) {
            *error = "EGL: no surfaceless desktop OpenGL";
        }
        return nullptr;
    }
    // Drawing goes into framebuffer objects only, so no config is needed where EGL allows
    // that; otherwise any config that renders desktop OpenGL does.
    EGLConfig config = EGL_NO_CONFIG_KHR;
    // Only displays without EGL_KHR_no_config_context need a config; taking the first one that
    // renders desktop OpenGL is enough.
    if (!epoxy_has_egl_extension(display, "EGL_KHR_no_config_context")) {
        const EGLint config_attribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLint configs = 0;
        if (!eglChooseConfig(display, config_attribs, &config, 1, &configs) || configs < 1) {
            if (error) {
                *error = "EGL: no OpenGL config";
            }
            return nullptr;
        }
    }
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, kCoreContextAttribs);
    if (context == EGL_NO_CONTEXT) {
        if (error) {
            *error = "EGL: cannot create an OpenGL 3.3 core context";
        }
        return nullptr;
    }
    // On the failure path, result is destroyed when nullptr is returned, which also destroys the
    // EGL context.
    auto result = std::make_unique<EglContext>(display, context);
    if (!result->MakeCurrent()) {
        if (error) {
            *error = "EGL: cannot make the context current";
        }
        return nullptr;
    }
    return result;
}

std::unique_ptr<GlContext> CreateSoftwareGlContext(std::unique_ptr<PixelSink> sink,
                                                   std::string* error) {
    EGLDisplay display = SoftwareDisplay(error);
    if (display == EGL_NO_DISPLAY) {
        return nullptr;
    }
    // A pbuffer config with 8-bit red, green and blue; no alpha size is asked for.
    const EGLint config_attribs[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglBindAPI(EGL_OPENGL_API) ||
        !eglChooseConfig(display, config_attribs, &config, 1, &configs) || configs < 1) {
        if (error) {
            *error = "EGL: no OpenGL pbuffer config on the software device";
        }
        return nullptr;
    }
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, kCoreContextAttribs);
    if (context == EGL_NO_CONTEXT) {
        if (error) {
            *error = "EGL: cannot create an OpenGL 3.3 core context on the software device";
        }
        return nullptr;
    }
    // MakeCurrent creates the first pbuffer at the sink's current size. If it fails, the
    // destructor frees the context.
    auto result = std::make_unique<SoftwareContext>(display, config, context, std::move(sink));
    if (!result->MakeCurrent()) {
        if (error) {
            *error = "EGL: cannot make the software context current";
        }
        return nullptr;
    }
    return result;
}

// Leaves the context current as a side effect, which GlDriverNamesOf relies on for its next
// glGetString.
std::string GlRendererName(GlContext& context) {
    if (!context.MakeCurrent()) {
        return {};
    }
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return text ? text : "";
}

GlDriverNames GlDriverNamesOf(GlContext& context) {
    GlDriverNames names;
    names.renderer = GlRendererName(context);
    // An empty renderer, from a failed MakeCurrent or a null GL string, also leaves the version
    // empty, without a second query.
    if (names.renderer.empty()) {
        return names;
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    names.version = version ? version : "";
    return names;
}

// A surfaceless context wrapped in a device with the default GlOptions; any error from either step
// goes into *error.
std::unique_ptr<Device> CreateHeadlessDevice(uint32_t width, uint32_t height, std::string* error) {
    auto context = CreateHeadlessEglContext(error);
    if (!context) {
        return nullptr;
    }
    return CreateGlDevice(std::move(context), width, height, error);
}

}  // namespace vellumo::gfx
