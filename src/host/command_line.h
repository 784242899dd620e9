#pragma once

// Vellumo's command line: the Windows screensaver switches (as a settings program or the
// system would pass them), the conventions of the Linux screensaver daemons, and Vellumo's
// own options, parsed into one set of options.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vellumo {

// The values are stored and compared as these numbers.
enum class SaverMode : int {
    Configure = 0,
    Preview = 1,
    Full = 2,
    Test = 3,
    ChangePassword = 4,
    SwitchR = 5,
    SwitchN = 6,
};

// A Windows screensaver switch with the parent window handle that follows it (0: none).
struct SaverSwitch {
    SaverMode mode = SaverMode::Configure;
    std::uint64_t parent = 0;
    bool operator==(const SaverSwitch&) const = default;
};

// The screensaver protocol over a whole command line, program name first: the first "/" or
// "-" starts the switch, its next character is the letter (any case); for a, c and p the
// first decimal number after the letter is the parent. No switch: Configure.
SaverSwitch ParseSaverSwitch(std::string_view command_line);

// What this run does.
enum class RunKind {
    Saver,          // a SaverMode: configure (/c, --config, nothing at all), preview (/p),
                    // full screen (/s), test window (/t)...
    Window,         // --window, or a SCENE alone: a plain resizable window
    ForeignWindow,  // --root, --window-id, XSCREENSAVER_WINDOW: a daemon's window
    Render,         // --render OUT.png --at T
    Frames,         // --frames DIR --from A --to B
    Video,          // --video OUT --from A --to B
    Soak,           // --soak SECONDS
    Help,
    Version,
};

struct CommandLine {
    RunKind run = RunKind::Saver;
    SaverSwitch saver;  // for RunKind::Saver

    // RunKind::ForeignWindow: the window to draw into; 0 with `root` set means the root
    // window of the display (xscreensaver's -root without XSCREENSAVER_WINDOW).
    std::uint64_t window_id = 0;
    bool root = false;

    std::string render_path;  // --render
    float at = 0.0f;          // --at
    std::string dump_state;   // --dump-state, with --render
    std::string frames_dir;   // --frames
    std::string video_path;   // --video
    float from = 0.0f;        // --from
    float to = 0.0f;          // --to
    float soak_seconds = 0;   // --soak

    std::uint32_t width = 0, height = 0;  // --size WxH; 0: the window's or the default size
    std::optional<double> fps;            // --fps N
    std::optional<double> render_scale;   // --render-scale F; unset: adaptive in windows
    // --stats: a report at exit; --stats=N also one every N seconds (0: at exit only).
    std::optional<std::uint32_t> stats_every;
    std::string modules_dir;              // --modules
    std::optional<bool> sound;            // --sound (true), --mute (false); unset: by mode
    std::optional<std::uint32_t> volume;  // --volume N, 0..100
    std::optional<std::uint32_t> clock;   // --clock HH:MM:SS, as seconds after midnight
    std::string scene;                    // [SCENE]; empty: the built-in demo
};

struct ParseResult {
    CommandLine options;
    std::string error;  // empty on success; otherwise what was wrong, for one line on stderr
    bool ok() const { return error.empty(); }
};

// `args` excludes the program name. `xscreensaver_window` is the value of the variable
// XSCREENSAVER_WINDOW, or null when it is not set.
ParseResult ParseCommandLine(std::span<const std::string> args, const char* xscreensaver_window);

// An X window id as daemons write it: "0x..." hexadecimal or decimal; nothing else, not 0,
// and within the 32 bits that X ids have.
std::optional<std::uint64_t> ParseWindowId(std::string_view text);

// A time of day "HH:MM:SS" (00:00:00 to 23:59:59) as seconds after midnight.
std::optional<std::uint32_t> ParseTimeOfDay(std::string_view text);

// The usage text of --help.
std::string_view UsageText();

}  // namespace vellumo
