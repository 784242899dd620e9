#include "platform/window/video.h"

#include "platform/gfx/gl_context.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/dpms.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/log/warn.h"

namespace vellumo::platform {

namespace {

WindowEvent Translate(const SDL_Event& e) {
    WindowEvent out;
    switch (e.type) {
        case SDL_QUIT:
            out.kind = WindowEvent::Kind::Quit;
            break;
        case SDL_KEYDOWN:
            out.kind = WindowEvent::Kind::KeyDown;
            out.window = e.key.windowID;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT ||
                e.button.button == SDL_BUTTON_MIDDLE) {
                out.kind = WindowEvent::Kind::ButtonDown;
                out.window = e.button.windowID;
            }
            break;
        case SDL_MOUSEMOTION:
            out.kind = WindowEvent::Kind::MouseMove;
            out.window = e.motion.windowID;
            out.x = e.motion.x;
            out.y = e.motion.y;
            break;
        case SDL_DISPLAYEVENT:
            if (e.display.event == SDL_DISPLAYEVENT_CONNECTED ||
                e.display.event == SDL_DISPLAYEVENT_DISCONNECTED) {
                out.kind = WindowEvent::Kind::DisplaysChanged;
            }
            break;
        case SDL_WINDOWEVENT:
            out.window = e.window.windowID;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    out.kind = WindowEvent::Kind::Close;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    out.kind = WindowEvent::Kind::FocusGained;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out.kind = WindowEvent::Kind::FocusLost;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out.kind = WindowEvent::Kind::Resized;
                    out.x = e.window.data1;
                    out.y = e.window.data2;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    out.kind = WindowEvent::Kind::Exposed;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return out;
}

// Set while a window id from outside is checked; X reports the failure asynchronously.
bool g_x_error = false;
int RecordXError(Display*, XErrorEvent*) {
    g_x_error = true;
    return 0;
}

// The windows of other programs we draw into (a daemon's window, a preview's parent). Their
// owner may destroy them under us at any moment: xscreensaver does when it deactivates. X
// reports every request on such a window afterwards to one handler per process, whose
// default ends the process with exit code 1. Ours ends the run as SIGTERM does instead; X
// errors about anything else still go to the handler that was there before, until the window
// is gone.
class ForeignWindowErrors {
public:
    // Errors about `id` are ours from now on.
    static void Watch(std::uint64_t id) {
        std::call_once(installed_,
                       [] { previous_ = XSetErrorHandler(&ForeignWindowErrors::OnError); });
        for (auto& slot : windows_) {
            XID expected = 0;
            if (slot.load() == id || slot.compare_exchange_strong(expected, XID(id)))
                return;
        }
    }

    static bool Lost() { return lost_.load(); }

private:
    static bool Watched(XID id) {
        return id != 0 &&
               std::any_of(windows_.begin(), windows_.end(),
                           [id](const std::atomic<XID>& slot) { return slot.load() == id; });
    }

    // Whether the error says the window is gone: the core codes, or an extension's (GLX and
    // MIT-SHM have their own for a drawable that is no more).
    static bool SaysGone(const XErrorEvent& error) {
        return error.error_code == BadWindow || error.error_code == BadDrawable ||
               error.error_code >= FirstExtensionError;
    }

    static int OnError(Display* display, XErrorEvent* error) {
        // Once the window is gone the run is ending, and what was made for the window fails
        // too: a graphics context whose creation failed is freed at the end, for one.
        if (lost_.load())
            return 0;
        if (!Watched(error->resourceid))
            return previous_ != nullptr ? previous_(display, error) : 0;
        if (!SaysGone(*error)) {
            WarnOnce("x error on foreign window",
                     "X refused a request on window " + Hex(error->resourceid) + " (error " +
                         std::to_string(error->error_code) + "); going on");
            return 0;
        }
        if (!lost_.exchange(true)) {
            Warn("the window " + Hex(error->resourceid) + " we draw into was destroyed; ending");
            VideoSystem::PostQuit();
        }
        return 0;
    }

    static std::string Hex(XID id) {
        char text[24];
        std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(id));
        return text;
    }

    static inline std::once_flag installed_;
    static inline XErrorHandler previous_ = nullptr;
    static inline std::array<std::atomic<XID>, 8> windows_{};
    static inline std::atomic<bool> lost_{false};
};

// One window system API at a time may have a context current in a thread (X answers GLX's
// make-current with BadAccess while an EGL context is current); software contexts are EGL's.
void ReleaseEglContext() {
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
        eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
}

void SetContextAttributes(bool robust) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    if (robust) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_ROBUST_ACCESS_FLAG);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, 1);  // lose context on reset
    }
}

class SdlGlContext final : public gfx::GlContext {
public:
    SdlGlContext(SDL_Window* window, SDL_GLContext context, bool robust)
        : window_(window), context_(context), robust_(robust) {
        SDL_GL_MakeCurrent(window_, context_);
        SDL_GL_SetSwapInterval(0);  // the host paces frames itself
    }
    ~SdlGlContext() override {
        if (SDL_GL_GetCurrentContext() == context_) {
            SDL_GL_MakeCurrent(window_, nullptr);
        }
        SDL_GL_DeleteContext(context_);
    }
    bool MakeCurrent() override {
        if (SDL_GL_GetCurrentContext() == context_ && SDL_GL_GetCurrentWindow() == window_) {
            return true;
        }
        ReleaseEglContext();
        return SDL_GL_MakeCurrent(window_, context_) == 0;
    }
    bool HasWindow() const override { return true; }
    uint32_t WindowWidth() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return uint32_t(w > 0 ? w : 0);
    }
    uint32_t WindowHeight() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return uint32_t(h > 0 ? h : 0);
    }
    void SwapBuffers() override { SDL_GL_SwapWindow(window_); }

    bool WasReset() override {
        if (!robust_ || !MakeCurrent() || !epoxy_has_gl_extension("GL_ARB_robustness")) {
            return false;
        }
        return glGetGraphicsResetStatusARB() != GL_NO_ERROR;
    }

private:
    SDL_Window* window_;
    SDL_GLContext context_;
    bool robust_;
};

// Frames of a software context, shown through the window's surface; the window gets no GL
// context of its own.
class WindowSurfaceSink final : public gfx::PixelSink {
public:
    explicit WindowSurfaceSink(SDL_Window* window) : window_(window) {}
    uint32_t Width() const override {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return uint32_t(w > 0 ? w : 0);
    }
    uint32_t Height() const override {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return uint32_t(h > 0 ? h : 0);
    }
    void Show(const uint8_t* bgrx, uint32_t width, uint32_t height) override {
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (!target) {
            return;
        }
        // The wrapper is made again only when the frame's buffer or size changes.
        if (!frame_ || frame_->pixels != bgrx || uint32_t(frame_->w) != width ||
            uint32_t(frame_->h) != height) {
            frame_.reset(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(bgrx), int(width),
                                                            int(height), 32, int(width * 4),
                                                            SDL_PIXELFORMAT_RGB888));
            if (!frame_) {
                return;
            }
            SDL_SetSurfaceBlendMode(frame_.get(), SDL_BLENDMODE_NONE);
        }
        if (frame_->w == target->w && frame_->h == target->h) {
            SDL_BlitSurface(frame_.get(), nullptr, target, nullptr);
        } else {
            SDL_BlitScaled(frame_.get(), nullptr, target, nullptr);
        }
        SDL_UpdateWindowSurface(window_);
    }

private:
    struct FreeSurface {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    SDL_Window* window_;
    std::unique_ptr<SDL_Surface, FreeSurface> frame_;
};

// A software context behind a window: before it becomes current, a context of the display's
// GL driver (GLX on X11) is released, as one window system API at a time may have one current.
class SoftwareWindowContext final : public gfx::GlContext {
public:
    explicit SoftwareWindowContext(std::unique_ptr<gfx::GlContext> context)
        : context_(std::move(context)) {}
    bool MakeCurrent() override {
        if (SDL_GL_GetCurrentContext() != nullptr) {
            SDL_GL_MakeCurrent(nullptr, nullptr);
        }
        return context_->MakeCurrent();
    }
    bool HasWindow() const override { return context_->HasWindow(); }
    uint32_t WindowWidth() const override { return context_->WindowWidth(); }
    uint32_t WindowHeight() const override { return context_->WindowHeight(); }
    void SwapBuffers() override { context_->SwapBuffers(); }

private:
    std::unique_ptr<gfx::GlContext> context_;
};

}  // namespace

struct VideoSystem::XState {
    Display* display = nullptr;
    // Whether each window drawn into is fully covered, from the events this connection
    // asked for.
    std::unordered_map<::Window, bool> covered;
    bool has_dpms = false, dpms_checked = false;
    ~XState() {
        if (display) {
            XCloseDisplay(display);
        }
    }
};

struct Window::Impl {
    SDL_Window* window = nullptr;
    ~Impl() {
        if (window) {
            SDL_DestroyWindow(window);
        }
    }
};

std::unique_ptr<VideoSystem> VideoSystem::Open(std::string* error) {
    // Signals are the host's: it ends cleanly on SIGTERM and SIGINT by itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // One display per RandR output, so that each monitor gets its own window.
    SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "1");
    // Window surfaces (the frames of software contexts) go to the X server as images, never
    // through a renderer on the GPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) {
            *error = std::string("no display: ") + SDL_GetError();
        }
        return nullptr;
    }
    std::unique_ptr<VideoSystem> video(new VideoSystem());
    video->x_ = std::make_unique<XState>();
    if (std::string(SDL_GetCurrentVideoDriver()) == "x11") {
        video->x_->display = XOpenDisplay(nullptr);
    }
    return video;
}

VideoSystem::~VideoSystem() {
    x_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
}

namespace {

// The active monitors as the X server has them now. SDL 2 learns only of outputs plugged in
// or out; a monitor switched off or given another mode keeps its old place in SDL's list.
// Empty where the server has no RandR 1.5.
std::vector<MonitorDesc> RandrMonitors(Display* d, int max) {
    std::vector<MonitorDesc> monitors;
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(d, &event_base, &error_base) || !XRRQueryVersion(d, &major, &minor) ||
        major * 100 + minor < 105) {
        return monitors;
    }
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(d, DefaultRootWindow(d), True, &count);
    if (!info) {
        return monitors;
    }
    for (int i = 0; i < count && int(monitors.size()) < max; ++i) {
        const XRRMonitorInfo& m = info[i];
        if (m.width <= 0 || m.height <= 0) {
            continue;
        }
        MonitorDesc desc;
        desc.bounds = {m.x, m.y, m.width, m.height};
        char* name = m.name != 0 ? XGetAtomName(d, m.name) : nullptr;
        desc.connector = name ? name : ("display " + std::to_string(i));
        if (name) {
            XFree(name);
        }
        desc.description =
            desc.connector + " " + std::to_string(m.width) + "x" + std::to_string(m.height);
        monitors.push_back(std::move(desc));
    }
    XRRFreeMonitors(info);
    return monitors;
}

}  // namespace

std::vector<MonitorDesc> VideoSystem::Monitors(int max) const {
    if (x_->display) {
        if (auto monitors = RandrMonitors(x_->display, max); !monitors.empty()) {
            return monitors;
        }
    }
    std::vector<MonitorDesc> monitors;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count && int(monitors.size()) < max; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) != 0) {
            continue;
        }
        MonitorDesc m;
        m.bounds = {r.x, r.y, r.w, r.h};
        const char* name = SDL_GetDisplayName(i);
        m.connector = name ? name : ("display " + std::to_string(i));
        m.description = m.connector + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
        monitors.push_back(std::move(m));
    }
    return monitors;
}

std::string VideoSystem::ProbeRenderer() {
    SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        return {};
    }
    SetContextAttributes(false);
    ReleaseEglContext();
    std::string renderer;
    if (SDL_GLContext c = SDL_GL_CreateContext(w)) {
        SDL_GL_MakeCurrent(w, c);
        if (const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
            renderer = text;
        }
        SDL_GL_MakeCurrent(w, nullptr);
        SDL_GL_DeleteContext(c);
    }
    SDL_DestroyWindow(w);
    return renderer;
}

bool VideoSystem::WaitEvent(int timeout_ms, WindowEvent* event) {
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, timeout_ms > 0 ? timeout_ms : 0)) {
        return false;
    }
    *event = Translate(e);
    return true;
}

bool VideoSystem::PollEvent(WindowEvent* event) {
    SDL_Event e;
    if (!SDL_PollEvent(&e)) {
        return false;
    }
    *event = Translate(e);
    return true;
}

void VideoSystem::PostQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

void VideoSystem::PointerPosition(int* x, int* y) {
    SDL_GetGlobalMouseState(x, y);
}

bool VideoSystem::MonitorsAsleep() {
    Display* d = x_->display;
    if (!x_->dpms_checked) {
        int event_base = 0, error_base = 0;
        x_->has_dpms = DPMSQueryExtension(d, &event_base, &error_base) && DPMSCapable(d);
        x_->dpms_checked = true;
    }
    if (!x_->has_dpms)
        return false;
    CARD16 level = DPMSModeOn;
    BOOL enabled = False;
    return DPMSInfo(d, &level, &enabled) && enabled && level != DPMSModeOn;
}

bool VideoSystem::CanBeSeen(const Window& window) {
    const Uint32 flags = SDL_GetWindowFlags(window.impl_->window);
    if (!window.IsForeign() && (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)))
        return false;
    Display* d = x_->display;
    const auto id = ::Window(window.XWindowId());
    if (!d || id == 0)
        return true;
    // Covering is told by events only: this connection asks for them the first time.
    if (x_->covered.try_emplace(id, false).second)
        XSelectInput(d, id, VisibilityChangeMask);
    XEvent e;
    while (XPending(d) > 0) {
        XNextEvent(d, &e);
        const auto it = x_->covered.find(e.xany.window);
        if (e.type == VisibilityNotify && it != x_->covered.end())
            it->second = e.xvisibility.state == VisibilityFullyObscured;
    }
    // Unmapped, or inside a window that is (a preview whose dialog was closed).
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(d, id, &attributes) && attributes.map_state != IsViewable)
        return false;
    return !x_->covered[id] && !MonitorsAsleep();
}

std::uint64_t VideoSystem::RootWindowId() const {
    return x_->display ? std::uint64_t(DefaultRootWindow(x_->display)) : 0;
}

bool VideoSystem::ForeignWindowLost() {
    return ForeignWindowErrors::Lost();
}

bool VideoSystem::ForeignWindowExists(std::uint64_t id) const {
    if (!x_->display || id == 0) {
        return false;
    }
    XSync(x_->display, False);
    g_x_error = false;
    auto previous = XSetErrorHandler(RecordXError);
    XWindowAttributes attributes{};
    const Status ok = XGetWindowAttributes(x_->display, ::Window(id), &attributes);
    XSync(x_->display, False);
    XSetErrorHandler(previous);
    return ok != 0 && !g_x_error;
}

Window::Window(std::unique_ptr<Impl> impl, bool foreign)
    : impl_(std::move(impl)), foreign_(foreign) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::CreateFullScreen(const Rect& b, const std::string& title,
                                                 std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->window = SDL_CreateWindow(title.c_str(), b.x, b.y, b.width, b.height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS |
                                        SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
    if (!impl->window) {
        if (error) {
            *error = SDL_GetError();
        }
        return nullptr;
    }
    SDL_SetWindowPosition(impl->window, b.x, b.y);
    SDL_ShowCursor(SDL_DISABLE);
    return std::unique_ptr<Window>(new Window(std::move(impl), false));
}

std::unique_ptr<Window> Window::CreateCaptioned(int x, int y, int width, int height, bool resizable,
                                                const std::string& title, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->window = SDL_CreateWindow(
        title.c_str(), x, y, width, height,
        Uint32(SDL_WINDOW_OPENGL) | (resizable ? Uint32(SDL_WINDOW_RESIZABLE) : Uint32(0)));
    if (!impl->window) {
        if (error) {
            *error = SDL_GetError();
        }
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(std::move(impl), false));
}

std::unique_ptr<Window> Window::CreateForeign(std::uint64_t id, std::string* error) {
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::string(driver) == "x11")
        ForeignWindowErrors::Watch(id);
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    auto impl = std::make_unique<Impl>();
    impl->window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(uintptr_t(id)));
    if (!impl->window) {
        if (error) {
            *error = SDL_GetError();
        }
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(std::move(impl), true));
}

std::uint32_t Window::Id() const {
    return SDL_GetWindowID(impl_->window);
}

int Window::Width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    if (w <= 0) {
        SDL_GetWindowSize(impl_->window, &w, &h);
    }
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    if (h <= 0) {
        SDL_GetWindowSize(impl_->window, &w, &h);
    }
    return h;
}

Rect Window::Bounds() const {
    Rect r;
    SDL_GetWindowPosition(impl_->window, &r.x, &r.y);
    SDL_GetWindowSize(impl_->window, &r.width, &r.height);
    return r;
}

std::uint64_t Window::XWindowId() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(impl_->window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return std::uint64_t(info.info.x11.window);
}

void Window::MoveTo(const Rect& b) {
    SDL_SetWindowPosition(impl_->window, b.x, b.y);
    SDL_SetWindowSize(impl_->window, b.width, b.height);
}

void Window::RaiseAndFocus() {
    SDL_RaiseWindow(impl_->window);
    SDL_SetWindowInputFocus(impl_->window);
}

bool Window::SuitsDriverGl() const {
    if (!foreign_)
        return true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(impl_->window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    XWindowAttributes attributes{};
    // A window destroyed meanwhile fails here; the run is ending then anyway.
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0 ||
        attributes.screen == nullptr)
        return true;
    return attributes.depth == DefaultDepthOfScreen(attributes.screen);
}

std::unique_ptr<gfx::GlContext> Window::CreateGlContext(std::string* error, Renderer renderer) {
    if (renderer == Renderer::Software) {
        if (SDL_GL_GetCurrentContext() != nullptr) {
            SDL_GL_MakeCurrent(nullptr, nullptr);  // see SoftwareWindowContext
        }
        auto context =
            gfx::CreateSoftwareGlContext(std::make_unique<WindowSurfaceSink>(impl_->window), error);
        if (!context) {
            return nullptr;
        }
        return std::make_unique<SoftwareWindowContext>(std::move(context));
    }
    ReleaseEglContext();
    for (bool robust : {true, false}) {
        SetContextAttributes(robust);
        if (SDL_GLContext c = SDL_GL_CreateContext(impl_->window)) {
            return std::make_unique<SdlGlContext>(impl_->window, c, robust);
        }
    }
    if (error) {
        *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    }
    return nullptr;
}

}  // namespace vellumo::platform
