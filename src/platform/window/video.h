#pragma once

// Windows, monitors and input for the screensaver host, over SDL2 on X11 (or Wayland). The
// host sees monitors, windows, their GL contexts and a few kinds of events; SDL and X11
// names stay in this folder.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vellumo::gfx {
class Device;
class GlContext;
}  // namespace vellumo::gfx

namespace vellumo::platform {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

struct MonitorDesc {
    Rect bounds;              // desktop coordinates
    std::string connector;    // the output's name as the display server gives it
    std::string description;  // for people: the connector and the size
};

// What the host reacts to.
struct WindowEvent {
    enum class Kind {
        Quit,   // the process was asked to end (signal, session end)
        Close,  // the user closed a window
        KeyDown,
        ButtonDown,  // left, right or middle
        MouseMove,   // x, y in the window
        FocusGained,
        FocusLost,
        Resized,  // x, y: the new size in pixels
        Exposed,
        DisplaysChanged,  // a monitor was plugged in or out
        Other,
    };
    Kind kind = Kind::Other;
    std::uint32_t window = 0;  // Window::Id(), 0 when not about one window
    int x = 0, y = 0;
};

class Window;

// The connection to the display; one per process.
class VideoSystem {
public:
    // Null and *error set when there is no display.
    static std::unique_ptr<VideoSystem> Open(std::string* error);
    ~VideoSystem();
    VideoSystem(const VideoSystem&) = delete;
    VideoSystem& operator=(const VideoSystem&) = delete;

    // The monitors in the display server's order, at most `max`, as they are at the moment
    // of the call (a round trip to the X server).
    std::vector<MonitorDesc> Monitors(int max) const;

    // The GL renderer of the display, from a hidden probe window ("llvmpipe (...)" for
    // Mesa's software rasteriser); empty when no GL context can be made.
    std::string ProbeRenderer();

    // Waits at most timeout_ms for an event (no busy waiting); false when none came.
    bool WaitEvent(int timeout_ms, WindowEvent* event);
    bool PollEvent(WindowEvent* event);
    // Thread-safe: wakes WaitEvent with a Quit event.
    static void PostQuit();

    // Where the pointer is, in desktop coordinates.
    static void PointerPosition(int* x, int* y);

    // The X root window of the default screen; 0 when not on X11.
    std::uint64_t RootWindowId() const;
    // True once a window of another program that we draw into was destroyed under us; the
    // run is then ending (a quit event is on its way).
    static bool ForeignWindowLost();

    // Whether anything drawn into `window` can be seen: false while it is hidden, minimised,
    // unmapped (a preview whose dialog is closed), fully covered by other windows, or while
    // the monitors sleep (DPMS). True where the display cannot tell.
    bool CanBeSeen(const Window& window);

    // True when `id` names an existing window of this display. Checked before a window id
    // that came from outside is handed to SDL, which would end the process on an X error.
    bool ForeignWindowExists(std::uint64_t id) const;

private:
    VideoSystem() = default;
    bool MonitorsAsleep();
    struct XState;
    std::unique_ptr<XState> x_;
};

class Window {
public:
    // A borderless top-most window covering a monitor, cursor hidden.
    static std::unique_ptr<Window> CreateFullScreen(const Rect& bounds, const std::string& title,
                                                    std::string* error);
    // A captioned window with a client area of width x height at (x, y) of the desktop;
    // resizable or not.
    static std::unique_ptr<Window> CreateCaptioned(int x, int y, int width, int height,
                                                   bool resizable, const std::string& title,
                                                   std::string* error);
    // Drawing into a window of another program; its input is not ours.
    static std::unique_ptr<Window> CreateForeign(std::uint64_t id, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    std::uint32_t Id() const;
    bool IsForeign() const { return foreign_; }
    // The drawable's size in pixels.
    int Width() const;
    int Height() const;
    Rect Bounds() const;
    void MoveTo(const Rect& bounds);
    void RaiseAndFocus();

    // Whether the display's GL driver can present into this window. Not into a window of
    // another program whose depth is not the screen's: xscreensaver makes a 32-bit one for
    // "GL:" programs when it has no GL visual finder, and the driver's presentation then
    // fails. The software rasteriser's frames are put into any window in its own format.
    bool SuitsDriverGl() const;

    // A graphics device drawing into this window through a GL 3.3 core context: the
    // display's GL driver (with the robustness extension when it has it, so the device can
    // tell a reset), or Mesa's software rasteriser whatever the GPU, its frames copied into
    // the window. Its back buffer is width x height, scaled to the window when presented.
    // Null and *error set on failure.
    enum class Renderer { Driver, Software };
    std::unique_ptr<gfx::Device> CreateDevice(std::uint32_t width, std::uint32_t height,
                                              std::string* error,
                                              Renderer renderer = Renderer::Driver);

    struct Impl;
    // The X window drawn into; 0 when not on X11.
    std::uint64_t XWindowId() const;

private:
    friend class VideoSystem;
    explicit Window(std::unique_ptr<Impl> impl, bool foreign);
    std::unique_ptr<gfx::GlContext> CreateGlContext(std::string* error, Renderer renderer);
    std::unique_ptr<Impl> impl_;
    bool foreign_ = false;
};

}  // namespace vellumo::platform
