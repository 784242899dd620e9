#include <epoxy/egl.h>

#include "platform/gfx/device.h"
#include "platform/gfx/gl_context.h"

namespace vellumo::gfx {

namespace {

// One EGL display for the process: terminating it would end every device's context at once.
EGLDisplay SurfacelessDisplay(std::string* error) {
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
    if (display == EGL_NO_DISPLAY && error) {
        *error = "EGL: no surfaceless display (EGL_MESA_platform_surfaceless)";
    }
    return display;
}

class EglContext final : public GlContext {
public:
    EglContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
    ~EglContext() override {
        if (eglGetCurrentContext() == context_) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(display_, context_);
    }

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
    const EGLint context_attribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      3,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attribs);
    if (context == EGL_NO_CONTEXT) {
        if (error) {
            *error = "EGL: cannot create an OpenGL 3.3 core context";
        }
        return nullptr;
    }
    auto result = std::make_unique<EglContext>(display, context);
    if (!result->MakeCurrent()) {
        if (error) {
            *error = "EGL: cannot make the context current";
        }
        return nullptr;
    }
    return result;
}

std::unique_ptr<Device> CreateHeadlessDevice(uint32_t width, uint32_t height, std::string* error) {
    auto context = CreateHeadlessEglContext(error);
    if (!context) {
        return nullptr;
    }
    return CreateGlDevice(std::move(context), width, height, error);
}

}  // namespace vellumo::gfx
