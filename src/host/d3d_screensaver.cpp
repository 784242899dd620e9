/*
 * Hosts the scene as a screensaver, a plain window or a daemon's window. Startup opens the
 * display, makes one Monitor per screen, creates windows for the role and mode, and checks the
 * renderer; Run either handles a one-shot mode or enters MainLoop, which paces frames, dispatches
 * events through WindowProc, and calls RenderFrame or, once SetError has switched to error mode,
 * ErrorModeStep. Each RenderUnit pairs a monitor with a device; SelectUnit makes that device
 * current before any scene hook runs, and the created and restored flags record which hooks must
 * be undone. Display changes and context resets go through OnDisplaysChanged, and Contain turns
 * anything thrown into an error.
 */
#include "host/d3d_screensaver.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "host/errors.h"
#include "host/frame_pacer.h"
#include "host/message_painter.h"
#include "host/screen_settings.h"
#include "platform/gfx/device.h"
#include "platform/log/warn.h"
#include "platform/settings/settings_store.h"
#include "platform/window/video.h"

namespace vellumo {

using Clock = std::chrono::steady_clock;
using platform::WindowEvent;

// Per-screen state: the monitor's description, the window drawn into, the motion of the error box,
// and the device and painter that draw the error message; painter_device also clears a leave-black
// screen once.
struct CD3DScreensaver::Monitor {
    platform::MonitorDesc desc;
    std::unique_ptr<platform::Window> window;
    MessageBoxMotion box;
    std::unique_ptr<gfx::Device> painter_device;  // error mode only
    std::unique_ptr<MessagePainter> painter;
};

// One monitor's rendering target. created means CreateDeviceResources succeeded on it and restored
// means OnDeviceReset did, so the release paths call DestroyDeviceResources and OnDeviceLost only
// for what was set up.
struct CD3DScreensaver::RenderUnit {
    int monitor = -1;
    bool software = false;  // Mesa's software rasteriser ("Disable Hardware")
    // The size the scene is drawn at before the render scale; a size the user chose (a
    // display mode, --size) is drawn as it is.
    std::uint32_t width = 0, height = 0;
    // Whether render_scale_ may resize the back buffer from width and height; false for a chosen
    // display mode or --size.
    bool scalable = false;
    std::unique_ptr<gfx::Device> device;
    bool created = false, restored = false;
    // Once told, a reset is kept: the driver may say so only once.
    bool context_lost = false;
};

namespace {

// Runs the whole process below every other program: SCHED_IDLE where the kernel has it,
// otherwise the lowest nice value.
void SetIdlePriority() {
    sched_param param{};
    // Where SCHED_IDLE cannot be set the call fails and nice 19 is the fallback; a failure of
    // setpriority is ignored.
    if (sched_setscheduler(0, SCHED_IDLE, &param) != 0) {
        setpriority(PRIO_PROCESS, 0, 19);
    }
}

float Seconds(Clock::duration d) {
    return std::chrono::duration<float>(d).count();
}

// Test hook: with VELLUMO_TEST_CONTEXT_RESET=FILE, every unit's context counts as reset at
// the first frame that finds FILE, as after a GPU reset, which no software renderer can be
// made to do. The file is removed, so that the test knows the frame has come.
bool TestContextResetDue() {
    // The variable is read once per process; unlink succeeds only while the file exists, so each
    // creation of the file causes one reset.
    static const char* const path = std::getenv("VELLUMO_TEST_CONTEXT_RESET");
    return path != nullptr && ::unlink(path) == 0;
}

// Mesa's software rasteriser where the monitor's "Disable Hardware" is set.
platform::Window::Renderer ContextRenderer(const std::vector<AdapterInfo>& adapters, int monitor) {
    // A monitor with no adapter entry, such as index 3 with two adapters, uses the driver.
    const bool disabled = monitor >= 0 && monitor < int(adapters.size()) &&
                          adapters[std::size_t(monitor)].disable_hardware;
    return disabled ? platform::Window::Renderer::Software : platform::Window::Renderer::Driver;
}

}  // namespace

CD3DScreensaver::CD3DScreensaver(CommandLine options)
    : options_(std::move(options)), input_(WindowRole::Saver, SaverMode::Configure) {
    input_ = InputTracker(Role(), Mode());
}

CD3DScreensaver::~CD3DScreensaver() {
    // Units are released first, while their monitors' windows still exist, then the windows, then
    // the video system.
    ReleaseRenderUnits();
    monitors_.clear();
    video_.reset();
}

WindowRole CD3DScreensaver::Role() const {
    switch (options_.run) {
        case RunKind::Window:
            return WindowRole::Plain;
        case RunKind::ForeignWindow:
            return WindowRole::Foreign;
        default:
            return WindowRole::Saver;
    }
}

void CD3DScreensaver::SetError(std::uint32_t error, const std::string& message) {
    // The first error code is kept: a later call in error mode replaces it only when none was
    // stored, while its message is still logged.
    if (!error_mode_ || error_value_ == 0) {
        error_value_ = error;
    }
    error_mode_ = true;
    // Once the daemon's window is gone the run is ending; what fails with it is no news.
    if (platform::VideoSystem::ForeignWindowLost()) {
        return;
    }
    std::string text = message;
    if (text.empty()) {
        // With no message given, the text comes from the error code, at most 400 characters.
        GetErrorText(error, &text, 400);
    }
    Warn(text);
}

bool CD3DScreensaver::GetErrorText(std::uint32_t error, std::string* text, std::size_t capacity) {
    return vellumo::GetErrorText(error, text, capacity);
}

std::uint32_t CD3DScreensaver::Startup() {
    SetIdlePriority();
    // Configure, ChangePassword and the two other switches need no display; they return here and
    // Run handles them.
    const bool loop_mode = Role() != WindowRole::Saver || Mode() == SaverMode::Preview ||
                           Mode() == SaverMode::Full || Mode() == SaverMode::Test;
    if (!loop_mode) {
        return 0;
    }
    std::string error;
    video_ = platform::VideoSystem::Open(&error);
    if (!video_) {
        // Startup returns 0 on every path; failures are recorded by SetError, and MainLoop then
        // shows them in error mode.
        SetError(kErrorNoDirect3D, "no display (" + error + ")");
        return 0;
    }
    for (auto& desc : video_->Monitors(kMaxMonitors)) {
        auto m = std::make_unique<Monitor>();
        m->desc = std::move(desc);
        monitors_.push_back(std::move(m));
    }
    if (!CreateWindows()) {
        return 0;
    }
    if (const std::uint32_t hr = PrepareAdapters(); hr != 0) {
        SetError(hr);
        return 0;
    }
    renderer_ = video_->ProbeRenderer();
    if (renderer_.empty()) {
        SetError(kErrorNoCompatibleDevice);
        return 0;
    }
    // The adapter list is built even when the check fails, so the error painter can still choose
    // each monitor's renderer.
    const bool accepted = CheckDeviceCaps(renderer_) == 0;
    std::vector<platform::MonitorDesc> descs;
    for (const auto& m : monitors_) {
        descs.push_back(m->desc);
    }
    adapters_ = DescribeAdapters(descs, renderer_, accepted);
    if (!accepted) {
        SetError(kErrorNoCompatibleDevice);
        return 0;
    }
    ReadSettings();
    return 0;
}

void CD3DScreensaver::ReadSettings() {
    SettingsStore store(SettingsStore::DefaultPath());
    ReadScreenSettings(store);
}

void CD3DScreensaver::ReadScreenSettings(SettingsStore& store) {
    vellumo::ReadScreenSettings(store, adapters_, reverse_order_);
}

void CD3DScreensaver::ShowSettingsDialog() {
    // The dialogs are a program of their own, so that no screensaver mode links a toolkit:
    // vellumo-config beside this program, else the one on the PATH.
    std::error_code error;
    // /proc/self/exe gives this program's own path; when it cannot be read, error is set and only
    // the PATH is searched.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string beside = self.parent_path() / "vellumo-config";
    // An exec that succeeds replaces this process, so each later line runs only when the exec
    // before it failed.
    if (!error && ::access(beside.c_str(), X_OK) == 0) {
        ::execl(beside.c_str(), "vellumo-config", static_cast<char*>(nullptr));
    }
    ::execlp("vellumo-config", "vellumo-config", static_cast<char*>(nullptr));
    Warn("the configuration program vellumo-config is not installed; the settings are in " +
         SettingsStore::DefaultPath().string());
}

bool CD3DScreensaver::CreateWindows() {
    std::string error;
    if (Role() == WindowRole::Foreign) {
        std::uint64_t id = options_.window_id;
        // Window id 0 with root set means the display's root window; id 0 without root reaches the
        // existence check unchanged.
        if (id == 0 && options_.root) {
            id = video_->RootWindowId();
        }
        if (!video_->ForeignWindowExists(id)) {
            char text[96];
            std::snprintf(text, sizeof text, "there is no window 0x%llx on this display",
                          static_cast<unsigned long long>(id));
            SetError(kErrorUnspecified, text);
            return false;
        }
        auto w = platform::Window::CreateForeign(id, &error);
        if (!w) {
            SetError(kErrorUnspecified, "cannot draw into the window: " + error);
            return false;
        }
        // A daemon's window is one window: monitors_ is cut to one entry, which is created when
        // there was none, and the other monitors from Startup are dropped.
        monitors_.resize(1);
        if (!monitors_[0]) {
            monitors_[0] = std::make_unique<Monitor>();
        }
        monitors_[0]->window = std::move(w);
        return true;
    }
    if (Role() == WindowRole::Plain || Mode() == SaverMode::Test) {
        const bool plain = Role() == WindowRole::Plain;
        // A test window is always 600x400 at 50,50; a plain window takes --size when a width was
        // given.
        int w = 600, h = 400;
        if (plain && options_.width > 0) {
            w = int(options_.width);
            h = int(options_.height);
        }
        auto window = platform::Window::CreateCaptioned(50, 50, w, h, plain, title_, &error);
        if (!window) {
            SetError(kErrorUnspecified, "cannot open a window: " + error);
            return false;
        }
        if (monitors_.empty()) {
            monitors_.push_back(std::make_unique<Monitor>());
        }
        monitors_[0]->window = std::move(window);
        return true;
    }
    if (Mode() == SaverMode::Preview) {
        // The preview draws into the settings program's window, given by its id.
        if (!video_->ForeignWindowExists(options_.saver.parent)) {
            SetError(kErrorUnspecified, "no preview window given");
            return false;
        }
        auto w = platform::Window::CreateForeign(options_.saver.parent, &error);
        if (!w) {
            SetError(kErrorUnspecified, "cannot draw into the preview window: " + error);
            return false;
        }
        // As for a daemon's window, the preview keeps just one monitor entry.
        monitors_.resize(1);
        if (!monitors_[0]) {
            monitors_[0] = std::make_unique<Monitor>();
        }
        monitors_[0]->window = std::move(w);
        return true;
    }
    // Full screen: one window per monitor.
    for (auto& m : monitors_) {
        m->window = platform::Window::CreateFullScreen(m->desc.bounds, title_, &error);
        if (!m->window) {
            SetError(kErrorUnspecified, "cannot open a full-screen window: " + error);
            return false;
        }
    }
    // The check comes after the loop, so an empty monitor list creates no window and fails here.
    if (monitors_.empty()) {
        SetError(kErrorUnspecified, "no monitor");
        return false;
    }
    // Only the first window is raised and focused; the pointer's place at start goes to the input
    // tracker before any mouse event arrives.
    monitors_[0]->window->RaiseAndFocus();
    int px = 0, py = 0;
    platform::VideoSystem::PointerPosition(&px, &py);
    input_.SetRestingPosition(px, py);
    return true;
}

bool CD3DScreensaver::CreateUnit(int monitor) {
    Monitor& m = *monitors_[std::size_t(monitor)];
    // A monitor beyond the adapter list has no chosen mode and draws at its window's size.
    const AdapterInfo* a =
        monitor < int(adapters_.size()) ? &adapters_[std::size_t(monitor)] : nullptr;
    // Sizes are at least 1, so a window that reports 0x0 still gets a 1x1 device.
    std::uint32_t width = std::uint32_t(std::max(1, m.window->Width()));
    std::uint32_t height = std::uint32_t(std::max(1, m.window->Height()));
    bool scalable = true;
    // --size wins over a chosen display mode, except in a plain window, where --size already sized
    // the window itself and the scene follows it.
    if (options_.width > 0 && Role() != WindowRole::Plain) {
        width = options_.width;
        height = options_.height;
        scalable = false;
    } else if (a && a->chosen.width > 0 && Mode() == SaverMode::Full &&
               Role() == WindowRole::Saver) {
        // A chosen display mode is the render resolution, scaled to the monitor on present.
        width = a->chosen.width;
        height = a->chosen.height;
        scalable = false;
    }
    std::string error;
    // A window that does not suit driver GL gets the software renderer, whatever its adapter says.
    const auto renderer = m.window->SuitsDriverGl() ? ContextRenderer(adapters_, monitor)
                                                    : platform::Window::Renderer::Software;
    auto unit = std::make_unique<RenderUnit>();
    unit->monitor = monitor;
    unit->software = renderer == platform::Window::Renderer::Software;
    unit->width = width;
    unit->height = height;
    unit->scalable = scalable;
    // The unit keeps the unscaled size, from which ApplyRenderScale and OnDisplaysChanged rescale
    // later; only the device is created at the scaled size.
    if (scalable) {
        width = render_scale_.Apply(width);
        height = render_scale_.Apply(height);
    }
    unit->device = m.window->CreateDevice(width, height, &error, renderer);
    if (!unit->device || AcceptDevice(*unit->device) != 0) {
        // A preview that cannot get a device reports its own error code.
        SetError(Mode() == SaverMode::Preview ? kErrorNoPreview : kErrorCreateDeviceFailed,
                 "Could not create the Direct3D device. (" + error + ")");
        return false;
    }
    units_.push_back(std::move(unit));
    return true;
}

void CD3DScreensaver::InitRenderUnits() {
    for (std::size_t i = 0; i < monitors_.size(); ++i) {
        if (!monitors_[i]->window) {
            continue;
        }
        const bool leave_black = Role() == WindowRole::Saver && Mode() == SaverMode::Full &&
                                 i < adapters_.size() && adapters_[i].leave_black;
        if (leave_black) {
            // The window stays black: cleared once, with no render unit behind it.
            Monitor& m = *monitors_[i];
            std::string error;
            m.painter_device =
                m.window->CreateDevice(16, 16, &error, ContextRenderer(adapters_, int(i)));
            if (m.painter_device) {
                m.painter_device->Clear(gfx::ClearFlags::Target, 0xFF000000, 1, 0);
                m.painter_device->Present();
            }
            continue;
        }
        // A failed unit ends the setup; CreateUnit has already recorded the error.
        if (!CreateUnit(int(i))) {
            return;
        }
        if (Mode() != SaverMode::Full || Role() != WindowRole::Saver) {
            break;  // windowed: one unit
        }
    }
    // Each unit's hooks run with its own device current; the flags are set only on success, so
    // ReleaseRenderUnits later undoes only the hooks that worked.
    for (int i = 0; i < int(units_.size()); ++i) {
        SelectUnit(i);
        RenderUnit& u = *units_[std::size_t(i)];
        if (CreateDeviceResources() == 0) {
            u.created = true;
        }
        if (u.created && OnDeviceReset() == 0) {
            u.restored = true;
        }
        if (!u.created || !u.restored) {
            SetError(kErrorNoDeviceObjects);
            return;
        }
    }
    // The returned text is not used here; the call writes the device report file when one is asked
    // for.
    DescribeDevices();
}

void CD3DScreensaver::SelectUnit(int unit) {
    RenderUnit& u = *units_[std::size_t(unit)];
    current_device_ = u.device.get();
    // The GL context and the gfx layer's current device switch together, and SelectRenderUnit is
    // then told the unit's index.
    current_device_->MakeCurrent();
    gfx::SetCurrentDevice(current_device_);
    SelectRenderUnit(unit);
}

std::string CD3DScreensaver::DescribeDevices() {
    std::string text, report;
    for (const auto& u : units_) {
        const AdapterInfo* a =
            u->monitor < int(adapters_.size()) ? &adapters_[std::size_t(u->monitor)] : nullptr;
        // A unit counts as hardware only when its adapter has hardware and the unit did not get
        // the software context.
        const bool hardware = a && a->has_hardware && !u->software;
        std::string renderer = u->device ? u->device->RendererName() : std::string();
        // A device that names no renderer falls back to the name probed at startup.
        if (renderer.empty())
            renderer = renderer_;
        text += (hardware ? "HAL (hw vp): " : "SW (sw vp): ") + renderer + "\n";
        // Screens are numbered from 1 in the report.
        report += "screen " + std::to_string(u->monitor + 1) + ": " +
                  (u->software ? "software context, " : "driver context, ") + renderer + "\n";
    }
    // Which context each unit got, for tests and bug reports.
    if (const char* path = std::getenv("VELLUMO_DEVICE_REPORT")) {
        if (std::FILE* f = std::fopen(path, "w")) {
            std::fputs(report.c_str(), f);
            std::fclose(f);
        }
    }
    return text;
}

void CD3DScreensaver::UpdateFrameStats() {
    // Frames are counted since frame_stats_start_; once a second or more has passed, the rate is
    // frames over the actual span, so 31 frames in 1.03 s gives about 30.1.
    ++frames_this_second_;
    const auto now = Clock::now();
    const float span = Seconds(now - frame_stats_start_);
    if (span >= 1.0f) {
        frame_rate_ = float(frames_this_second_) / span;
        frames_this_second_ = 0;
        frame_stats_start_ = now;
    }
}

int CD3DScreensaver::Run() {
    if (Role() == WindowRole::Saver) {
        switch (Mode()) {
            case SaverMode::Configure:
                // When an error was recorded, its text is printed instead of the configuration
                // program being started.
                if (error_mode_) {
                    std::string text;
                    GetErrorText(error_value_, &text, 512);
                    Warn(text);
                } else {
                    ShowSettingsDialog();
                }
                return 0;
            case SaverMode::ChangePassword:
                // No screensaver password provider on Linux: the screen locker owns that.
                return 0;
            case SaverMode::SwitchN:
                HandleSwitchN(options_.saver.parent);
                return 0;
            case SaverMode::SwitchR:
                return 0;
            default:
                break;
        }
    }
    // A nonzero result is the code from InitScene; its text is printed and the process still exits
    // with 0.
    const int result = MainLoop();
    if (result != 0) {
        std::string text;
        GetErrorText(std::uint32_t(result), &text, 512);
        Warn(text);
    }
    return 0;
}

double CD3DScreensaver::TargetFps() const {
    // 30 frames a second unless --fps was given.
    return options_.fps.value_or(30.0);
}

int CD3DScreensaver::MainLoop() {
    // The four clocks start together, so the first frame's elapsed time and the first stats and
    // layout intervals count from the start of the loop.
    loop_start_ = previous_frame_ = frame_stats_start_ = last_layout_check_ = Clock::now();
    // The scene follows the machine unless the user fixed the scale; a preview is too small
    // for it to matter.
    render_scale_ = options_.render_scale ? RenderScale::Fixed(*options_.render_scale)
                    : Mode() == SaverMode::Preview && Role() == WindowRole::Saver
                        ? RenderScale::Fixed(1.0)
                        : RenderScale::Adaptive(TargetFps());
    if (options_.stats_every) {
        stats_ = std::make_unique<RunStats>(loop_start_, ProcessUsage::Now());
        last_stats_report_ = loop_start_;
    }
    // In error mode the scene is never initialised and the loop only paints the message.
    if (!error_mode_) {
        std::uint32_t hr = 0;
        // InitRenderUnits runs only when InitScene returns 0; if either throws, OnFrameException
        // switches to error mode and hr stays as it was.
        Contain([&] {
            hr = InitScene();
            if (hr == 0) {
                InitRenderUnits();
            }
        });
        // A nonzero code from InitScene ends the run before any event is handled.
        if (hr != 0) {
            return int(hr);
        }
    }
    FramePacer pacer(FramePacer::PeriodOf(TargetFps()), Clock::now());
    WindowEvent event;
    while (!quit_) {
        // Every queued event is handled before a frame is due; with no video system only the
        // pacer's timer drives the loop.
        while (!quit_ && video_ && video_->PollEvent(&event)) {
            Handle(event);
        }
        if (quit_) {
            break;
        }
        const auto now = Clock::now();
        // Before the deadline the loop waits for an event for the rest of the time rounded up to
        // whole milliseconds, so 12.3 ms waits 13; an event that arrives sooner is handled and the
        // deadline is checked again.
        if (now < pacer.Deadline()) {
            const auto wait =
                std::chrono::ceil<std::chrono::milliseconds>(pacer.Deadline() - now).count();
            if (video_ ? video_->WaitEvent(int(wait), &event)
                       : (std::this_thread::sleep_for(pacer.Deadline() - now), false)) {
                Handle(event);
            }
            continue;
        }
        pacer.Started(now);
        // A frame nobody would see is not drawn; the next deadline looks again.
        if (error_mode_ || AnyUnitSeen()) {
            LoopStep();
        }
        // Periodic reports need --stats=N with N above 0; with --stats=5 a report comes once five
        // seconds have passed since the last one. Plain --stats reports only at exit.
        if (stats_ && options_.stats_every.value_or(0) > 0 &&
            now - last_stats_report_ >= std::chrono::seconds(*options_.stats_every)) {
            ReportStats(false);
        }
    }
    if (stats_) {
        ReportStats(true);
    }
    ShutDown();
    return 0;
}

bool CD3DScreensaver::AnyUnitSeen() {
    // With no video system or no units, every frame is drawn.
    if (!video_ || units_.empty()) {
        return true;
    }
    for (const auto& u : units_) {
        const Monitor& m = *monitors_[std::size_t(u->monitor)];
        if (m.window && video_->CanBeSeen(*m.window)) {
            return true;
        }
    }
    return false;
}

void CD3DScreensaver::LoopStep() {
    if (error_mode_) {
        Contain([this] { ErrorModeStep(); });
    } else {
        Contain([this] { RenderFrame(); });
    }
}

template <class Step>
void CD3DScreensaver::Contain(Step&& step) {
    // catch (...) takes whatever is thrown, of any type; OnFrameException turns it into an error
    // code and a detail text.
    try {
        step();
    } catch (...) {
        OnFrameException(std::current_exception());
    }
}

void CD3DScreensaver::OnFrameException(std::exception_ptr thrown) {
    std::string detail;
    const std::uint32_t error = ErrorOfException(thrown, &detail);
    if (error_mode_) {
        // The error box is up already; releasing the scene or painting it failed as well.
        WarnOnce("host: exception in error mode", "while showing an error: " + detail);
        return;
    }
    std::string text;
    GetErrorText(error, &text, 400);
    // Outside error mode, the first exception switches to error mode with the code's text and the
    // detail in parentheses.
    SetError(error, text + " (" + detail + ")");
}

bool CD3DScreensaver::Handle(const WindowEvent& e) {
    Contain([&] { WindowProc(e); });
    // Returns whether the event ended the run; MainLoop ignores the result and checks quit_
    // itself.
    return quit_;
}

void CD3DScreensaver::WindowProc(const WindowEvent& e) {
    using Kind = WindowEvent::Kind;
    auto end_if = [&](bool ends) {
        if (ends) {
            quit_ = true;
        }
    };
    switch (e.kind) {
        case Kind::Quit:
            quit_ = true;
            break;
        case Kind::Close:
            // Closing ends a test or plain window; the daemon's and preview's are not ours.
            if (Role() == WindowRole::Plain || Mode() == SaverMode::Test ||
                Mode() == SaverMode::Full) {
                quit_ = true;
            }
            break;
        case Kind::KeyDown:
            end_if(input_.OnInput(InputKind::KeyDown));
            break;
        case Kind::ButtonDown:
            end_if(input_.OnInput(InputKind::ButtonDown));
            break;
        case Kind::MouseMove: {
            // Positions on the desktop, so that moving between monitors is one move.
            int x = e.x, y = e.y;
            for (const auto& m : monitors_) {
                if (m->window && m->window->Id() == e.window && !m->window->IsForeign()) {
                    const auto b = m->window->Bounds();
                    x += b.x;
                    y += b.y;
                }
            }
            end_if(input_.OnInput(InputKind::MouseMove, x, y));
            break;
        }
        case Kind::FocusGained:
            had_focus_ = true;
            focus_pending_loss_ = false;
            break;
        case Kind::FocusLost:
            // Focus moving between our own windows is no deactivation; decide once the
            // queue shows whether another of ours got it. A window closed as the monitors
            // changed says it lost the focus after it is gone: that is none either.
            if (had_focus_ && std::any_of(monitors_.begin(), monitors_.end(), [&](const auto& m) {
                    return m->window && m->window->Id() == e.window;
                })) {
                focus_pending_loss_ = true;
            }
            break;
        case Kind::DisplaysChanged:
            OnDisplaysChanged();
            break;
        default:
            break;
    }
    // Any later event other than another FocusLost settles a pending loss: a FocusGained has
    // already cleared the flag in its case above, so focus moving between our windows never
    // deactivates; any other event reports Deactivated to the tracker.
    if (focus_pending_loss_ && e.kind != Kind::FocusLost) {
        focus_pending_loss_ = false;
        end_if(input_.OnInput(InputKind::Deactivated));
    }
}

void CD3DScreensaver::RenderFrame() {
    const auto now = Clock::now();
    // Both in seconds: absolute_time_ since the loop began, elapsed_time_ since the previous
    // frame.
    absolute_time_ = Seconds(now - loop_start_);
    elapsed_time_ = Seconds(now - previous_frame_);
    previous_frame_ = now;

    // A monitor resized or moved shows up only in its bounds; look about once a second.
    if (video_ && Role() == WindowRole::Saver && Mode() == SaverMode::Full &&
        now - last_layout_check_ > std::chrono::seconds(1)) {
        last_layout_check_ = now;
        const auto current = video_->Monitors(kMaxMonitors);
        bool changed = current.size() != monitors_.size();
        for (std::size_t i = 0; !changed && i < current.size(); ++i) {
            // A different monitor count, or any monitor whose bounds differ at the same index,
            // counts as a change.
            changed = !(current[i].bounds == monitors_[i]->desc.bounds);
        }
        if (changed) {
            OnDisplaysChanged();
        }
    }

    AdvanceScene();
    UpdateFrameStats();
    ++frames_total_;
    if (TestContextResetDue()) {
        for (auto& u : units_) {
            u->context_lost = true;
        }
    }
    for (int i = 0; i < int(units_.size()) && !error_mode_; ++i) {
        SelectUnit(i);
        RenderUnit& u = *units_[std::size_t(i)];
        u.context_lost = u.context_lost || u.device->WasReset();
        if (u.context_lost) {
            // The context is gone: the lost path, then a new device on the same window.
            Warn("the GL context was reset; restoring");
            OnDisplaysChanged();
            return;  // nothing is presented in this pass
        }
        // A failed RenderScene sets a general error unless the scene had already set one; the loop
        // stops at the first unit that puts the run into error mode.
        if (RenderScene() != 0 && !error_mode_) {
            SetError(kErrorUnspecified);
        }
    }
    if (error_mode_) {
        return;
    }
    // Every unit is drawn before any is shown.
    for (int i = 0; i < int(units_.size()); ++i) {
        SelectUnit(i);
        units_[std::size_t(i)]->device->Present();
    }
    if (stats_) {
        stats_->OnFrame(now);
    }
    // The render scale is given how long this frame's work took, from now until after presenting;
    // when it returns true the back buffers are resized.
    if (render_scale_.OnFrame(now, Clock::now() - now)) {
        ApplyRenderScale();
    }
}

void CD3DScreensaver::ApplyRenderScale() {
    for (int i = 0; i < int(units_.size()) && !error_mode_; ++i) {
        RenderUnit& u = *units_[std::size_t(i)];
        if (!u.scalable) {
            continue;
        }
        const std::uint32_t w = render_scale_.Apply(u.width), h = render_scale_.Apply(u.height);
        // A unit whose scaled size matches its back buffer is left alone, so an unchanged scale
        // costs nothing.
        if (w == u.device->BackBufferWidth() && h == u.device->BackBufferHeight()) {
            continue;
        }
        SelectUnit(i);
        // OnDeviceLost runs before the resize and OnDeviceReset after it, so the scene releases
        // and remakes what depends on the buffer size.
        if (u.restored) {
            OnDeviceLost();
            u.restored = false;
        }
        // Refused (out of memory): the unit keeps drawing at the size it had.
        u.device->ResizeBackBuffer(w, h);
        if (OnDeviceReset() != 0) {
            // The stored error code is kept when there is one.
            SetError(error_value_ ? error_value_ : kErrorUnspecified);
            return;
        }
        u.restored = true;
    }
}

void CD3DScreensaver::ReportStats(bool total) {
    const auto now = Clock::now();
    std::vector<ScreenStats> screens;
    for (const auto& u : units_) {
        // Unscaled units report a scale of 1.
        screens.push_back({u->monitor + 1, u->device->BackBufferWidth(),
                           u->device->BackBufferHeight(),
                           u->scalable ? render_scale_.Scale() : 1.0});
    }
    for (const std::string& line : stats_->Report(now, ProcessUsage::Now(), screens, total)) {
        Warn(line);
    }
    last_stats_report_ = now;
}

void CD3DScreensaver::OnDisplaysChanged() {
    // Nothing is rebuilt without a video system or once an error is shown.
    if (!video_ || error_mode_) {
        return;
    }
    // The lost path for every unit...
    for (int i = 0; i < int(units_.size()); ++i) {
        SelectUnit(i);
        RenderUnit& u = *units_[std::size_t(i)];
        if (u.restored) {
            OnDeviceLost();
            u.restored = false;
        }
    }
    // ...the windows follow the new layout...
    if (Role() == WindowRole::Saver && Mode() == SaverMode::Full) {
        const auto current = video_->Monitors(kMaxMonitors);
        if (current.size() != monitors_.size()) {
            // Monitors came or went: new windows and units for the new layout.
            ReleaseRenderUnits();
            monitors_.clear();
            // Each new adapter copies the first old adapter's fields but gets an identifier from
            // its connector and the renderer name, with leave_black, disable_hardware and the
            // chosen mode cleared; ReadSettings then reads the stored values for the new list.
            const auto old_adapters = adapters_;
            adapters_.clear();
            for (const auto& desc : current) {
                auto m = std::make_unique<Monitor>();
                m->desc = desc;
                monitors_.push_back(std::move(m));
                AdapterInfo a = old_adapters.empty() ? AdapterInfo{} : old_adapters.front();
                a.identifier = desc.connector + "|" + renderer_;
                a.leave_black = a.disable_hardware = false;
                a.chosen = {};
                adapters_.push_back(std::move(a));
            }
            ReadSettings();
            // A failure here has already been recorded by SetError, and no units are made.
            if (CreateWindows()) {
                InitRenderUnits();
            }
            // The reset loop below is skipped: InitRenderUnits has run the create and reset hooks
            // for every new unit.
            return;
        }
        // With the same count, monitor i takes the i-th new description and its window moves to
        // the new bounds.
        for (std::size_t i = 0; i < current.size(); ++i) {
            monitors_[i]->desc = current[i];
            if (monitors_[i]->window) {
                monitors_[i]->window->MoveTo(current[i].bounds);
            }
        }
        // A monitor with another mode: the scene is drawn at its new size, not stretched
        // from the old one.
        for (const auto& u : units_) {
            const platform::Rect& b = monitors_[std::size_t(u->monitor)]->desc.bounds;
            // Only a scalable unit whose monitor changed size gets a new unscaled size, at least 1
            // each way, and a back buffer at the scaled size.
            if (!u->scalable ||
                (u->width == std::uint32_t(b.width) && u->height == std::uint32_t(b.height))) {
                continue;
            }
            u->width = std::uint32_t(std::max(1, b.width));
            u->height = std::uint32_t(std::max(1, b.height));
            u->device->ResizeBackBuffer(render_scale_.Apply(u->width),
                                        render_scale_.Apply(u->height));
        }
    }
    // ...and the reset path; a unit whose context was reset gets a new device.
    for (int i = 0; i < int(units_.size()); ++i) {
        RenderUnit& u = *units_[std::size_t(i)];
        // A reset context is not reused: the unit's resources are destroyed, it is erased, and
        // CreateUnit appends a new one for the same monitor, which std::rotate moves back to index
        // i. With [A,B,C] and B reset: [A,C], then [A,C,B'], then [A,B',C].
        if (u.context_lost || u.device->WasReset()) {
            SelectUnit(i);
            if (u.created) {
                DestroyDeviceResources();
                u.created = false;
            }
            const int monitor = u.monitor;
            units_.erase(units_.begin() + i);
            // CreateUnit has recorded the error; the units after this one stay unrestored.
            if (!CreateUnit(monitor)) {
                return;
            }
            std::rotate(units_.begin() + i, units_.end() - 1, units_.end());
            SelectUnit(i);
            units_[std::size_t(i)]->created = CreateDeviceResources() == 0;
        }
        SelectUnit(i);
        // Every unit, kept or new, goes through OnDeviceReset; the first failure ends the loop
        // with an error.
        if (OnDeviceReset() == 0) {
            units_[std::size_t(i)]->restored = true;
        } else {
            SetError(error_value_ ? error_value_ : kErrorUnspecified);
            return;
        }
    }
}

void CD3DScreensaver::ReleaseRenderUnits() {
    for (int i = 0; i < int(units_.size()); ++i) {
        RenderUnit& u = *units_[std::size_t(i)];
        // Every unit goes, whatever its hooks throw: this also runs from the destructor.
        Contain([&] {
            SelectUnit(i);
            if (u.restored) {
                OnDeviceLost();
            }
            if (u.created) {
                DestroyDeviceResources();
            }
        });
        // The flags are cleared even when a hook threw, so nothing is released twice.
        u.restored = u.created = false;
    }
    // No device stays current once the units are gone.
    gfx::SetCurrentDevice(nullptr);
    current_device_ = nullptr;
    units_.clear();
}

void CD3DScreensaver::ErrorModeStep() {
    // Units still alive when the error mode begins are released on its first step, so only the
    // message painters draw from then on.
    if (!units_.empty()) {
        ReleaseRenderUnits();
    }
    const auto now = Clock::now();
    // The first step has an elapsed time of 0 and starts every box; later steps move it by the
    // time since the previous step.
    const float elapsed = error_step_started_ ? Seconds(now - previous_error_step_) : 0.0f;
    previous_error_step_ = now;
    const bool first = !error_step_started_;
    error_step_started_ = true;
    // The message text is made once and reused on every step.
    if (error_text_.empty()) {
        GetErrorText(error_value_, &error_text_, 400);
    }
    for (int i = 0; i < int(monitors_.size()); ++i) {
        Monitor& m = *monitors_[std::size_t(i)];
        if (!m.window) {
            continue;
        }
        const float w = float(m.window->Width()), h = float(m.window->Height());
        bool changed = first;
        if (first) {
            // In a screensaver preview the box is placed once and never moves, so it is painted
            // only on the first step.
            m.box.Start(w, h, Mode() == SaverMode::Preview && Role() == WindowRole::Saver);
        } else if (!(Mode() == SaverMode::Preview && Role() == WindowRole::Saver)) {
            changed = m.box.Step(w, h, elapsed);
        }
        // A window is repainted only on the first step or when its box moved.
        if (changed) {
            PaintMessage(i);
        }
    }
}

void CD3DScreensaver::PaintMessage(int monitor) {
    Monitor& m = *monitors_[std::size_t(monitor)];
    if (!m.window) {
        return;
    }
    // The painter and its device are made on first use at the window's size, with the monitor's
    // renderer, and kept for later steps.
    if (!m.painter) {
        std::string error;
        const auto w = std::uint32_t(std::max(1, m.window->Width()));
        const auto h = std::uint32_t(std::max(1, m.window->Height()));
        m.painter_device =
            m.window->CreateDevice(w, h, &error, ContextRenderer(adapters_, monitor));
        if (!m.painter_device) {
            return;  // stderr has the message already; nothing can be drawn here
        }
        m.painter = std::make_unique<MessagePainter>(*m.painter_device);
    }
    m.painter->Paint(m.box, error_text_);
    m.painter_device->Present();
}

void CD3DScreensaver::ShutDown() {
    // The benchmark's frame count, when it asks for one.
    if (const char* path = std::getenv("VELLUMO_FRAME_STATS")) {
        if (std::FILE* f = std::fopen(path, "w")) {
            // The total frame count is written as one decimal line, replacing the file's contents.
            std::fprintf(f, "%ld\n", frames_total_);
            std::fclose(f);
        }
    }
    // Units are released before the scene, and the painters last; each painter is reset before the
    // device it was built on.
    ReleaseRenderUnits();
    Contain([this] { ReleaseScene(); });
    for (auto& m : monitors_) {
        m->painter.reset();
        m->painter_device.reset();
    }
}

}  // namespace vellumo
