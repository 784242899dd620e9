#pragma once

// The screensaver host: turns the command line into a mode, opens the mode's windows (one
// per monitor in full screen), owns the render units (a window, a GL context and a device
// per monitor that takes part), runs the frame loop, ends on the input that ends the mode,
// and shows errors. The player fills in the scene by overriding the hooks, which keep the
// slot order of the Windows host.

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/display_settings.h"
#include "host/input.h"
#include "host/message_box.h"
#include "host/render_scale.h"
#include "platform/log/run_stats.h"

namespace vellumo {

namespace gfx {
class Device;
class GlContext;
}  // namespace gfx
namespace platform {
class VideoSystem;
class Window;
struct WindowEvent;
}  // namespace platform
class MessagePainter;
class SettingsStore;

inline constexpr int kMaxMonitors = 9;

class CD3DScreensaver {
public:
    explicit CD3DScreensaver(CommandLine options);
    virtual ~CD3DScreensaver();
    CD3DScreensaver(const CD3DScreensaver&) = delete;
    CD3DScreensaver& operator=(const CD3DScreensaver&) = delete;

    // The hooks, in slot order.
    virtual std::uint32_t Startup();
    virtual int Run();
    virtual void ShowSettingsDialog();
    virtual void HandleSwitchN(std::uint64_t /*parent*/) {}
    virtual void ReadSettings();
    virtual void PaintMessage(int monitor);
    virtual void WindowProc(const platform::WindowEvent& event);
    virtual int SoundDialogProc() { return 0; }
    virtual std::string DescribeDevices();
    virtual void UpdateFrameStats();
    virtual bool GetErrorText(std::uint32_t error, std::string* text, std::size_t capacity);
    virtual void SelectRenderUnit(int /*unit*/) {}
    virtual std::uint32_t PrepareAdapters() { return 0; }
    // The renderer's name ("llvmpipe (...)" and the like); refuse with an error value.
    virtual std::uint32_t CheckDeviceCaps(const std::string& /*renderer*/) { return 0; }
    virtual std::uint32_t AcceptDevice(gfx::Device& /*device*/) { return 0; }
    virtual std::uint32_t InitScene() { return 0; }
    virtual std::uint32_t CreateDeviceResources() { return 0; }
    virtual std::uint32_t OnDeviceReset() { return 0; }
    virtual std::uint32_t AdvanceScene() { return 0; }
    virtual std::uint32_t RenderScene() { return 0; }
    virtual std::uint32_t OnDeviceLost() { return 0; }
    virtual std::uint32_t DestroyDeviceResources() { return 0; }
    virtual std::uint32_t ReleaseScene() { return 0; }
    virtual void OnMediaEvent(int /*code*/) {}

    SaverMode Mode() const { return options_.saver.mode; }
    WindowRole Role() const;
    bool InErrorMode() const { return error_mode_; }
    std::uint32_t ErrorValue() const { return error_value_; }
    int RenderUnitCount() const { return int(units_.size()); }

protected:
    // Records the failure; error mode replaces the scene from the next loop pass on. The
    // message, when given, goes to stderr once.
    void SetError(std::uint32_t error, const std::string& message = {});
    // One pass of the frame loop once events are handled: the error box in error mode,
    // otherwise the scene's frame. An exception a hook throws during it puts the host into
    // error mode ("Not enough memory." for a failed allocation, the unspecified problem
    // otherwise); the loop goes on until the mode's usual end.
    void LoopStep();
    const CommandLine& Options() const { return options_; }
    float AbsoluteTime() const { return absolute_time_; }
    gfx::Device* CurrentDevice() const { return current_device_; }
    std::string title_ = "Screen Saver";

private:
    struct Monitor;
    struct RenderUnit;

    int MainLoop();
    // Runs `step`, turning an exception it throws into error mode (or, in error mode
    // already, one line on stderr), so that nothing thrown in a frame ends the process.
    template <class Step>
    void Contain(Step&& step);
    void OnFrameException(std::exception_ptr thrown);
    bool CreateWindows();
    void InitRenderUnits();
    bool CreateUnit(int monitor);
    void SelectUnit(int unit);
    void RenderFrame();
    void ErrorModeStep();
    void ReleaseRenderUnits();
    void ShutDown();
    void OnDisplaysChanged();
    void ApplyRenderScale();
    bool AnyUnitSeen();
    void ReportStats(bool total);
    double TargetFps() const;
    void ReadScreenSettings(SettingsStore& store);
    bool Handle(const platform::WindowEvent& event);

    CommandLine options_;
    std::unique_ptr<platform::VideoSystem> video_;
    std::vector<std::unique_ptr<Monitor>> monitors_;
    std::vector<AdapterInfo> adapters_;  // one per monitor
    std::vector<std::unique_ptr<RenderUnit>> units_;
    bool reverse_order_ = false;
    std::string renderer_;

    bool error_mode_ = false;
    std::uint32_t error_value_ = 0;
    std::string error_text_;
    bool quit_ = false;

    InputTracker input_;
    bool had_focus_ = false;
    bool focus_pending_loss_ = false;

    std::chrono::steady_clock::time_point loop_start_, previous_frame_, previous_error_step_;
    std::chrono::steady_clock::time_point last_layout_check_;
    bool error_step_started_ = false;
    float absolute_time_ = 0, elapsed_time_ = 0;
    gfx::Device* current_device_ = nullptr;
    RenderScale render_scale_ = RenderScale::Fixed(1.0);
    std::unique_ptr<RunStats> stats_;
    std::chrono::steady_clock::time_point last_stats_report_;
    int frames_this_second_ = 0;
    long frames_total_ = 0;
    float frame_rate_ = 0;
    std::chrono::steady_clock::time_point frame_stats_start_;
};

}  // namespace vellumo
