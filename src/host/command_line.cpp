/*
 * Turns the program's arguments into run options, and a Windows screensaver command line into a
 * mode and parent window. ParseCommandLine walks the arguments once; at most one option may choose
 * the run kind, and the first error message is kept and ends the walk. After the walk, the
 * XSCREENSAVER_WINDOW value, the bare-scene default and the checks between options run in that
 * order. Screensaver switches given as arguments are joined back into a line and passed to
 * ParseSaverSwitch, so both entry points share one switch reader.
 */
#include "host/command_line.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace vellumo {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The decimal number starting at the first digit of `text`; 0 when there is none, or when it
// does not fit a window handle's 32 bits (no window has such a handle).
std::uint64_t FirstNumber(std::string_view text) {
    // Example: "p:1234" gives 1234 and "abc" gives 0. The check after every digit keeps the value
    // below 2^32 before each multiply, so the 64-bit value cannot overflow.
    std::size_t i = 0;
    while (i < text.size() && !IsDigit(text[i])) {
        ++i;
    }
    std::uint64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + std::uint64_t(text[i] - '0');
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            return 0;
        }
    }
    return value;
}

SaverMode ModeOfLetter(char letter) {
    // The cast to unsigned char keeps tolower defined for chars with negative values.
    switch (std::tolower(static_cast<unsigned char>(letter))) {
        case 'c':
            return SaverMode::Configure;
        case 'p':
            return SaverMode::Preview;
        case 't':
            return SaverMode::Test;
        case 'a':
            return SaverMode::ChangePassword;
        case 'r':
            return SaverMode::SwitchR;
        case 'n':
            return SaverMode::SwitchN;
        default:
            return SaverMode::Full;  // "s", and any other letter
    }
}

// Only these modes read a window number after the letter; the others ignore any digits.
bool TakesParent(SaverMode mode) {
    return mode == SaverMode::Configure || mode == SaverMode::Preview ||
           mode == SaverMode::ChangePassword;
}

bool AllDigits(std::string_view text) {
    // Empty text is not a number, so an empty next argument is never taken as a window handle.
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

// On Linux an absolute path starts with "/" too, so an argument is a switch only when one
// letter follows the slash or dash, then nothing, a number, or a colon and a number.
bool IsSwitchArgument(std::string_view arg) {
    // Examples: "/s", "-p1234", "/p:1234" and "/p:" are switches; "/home/x.vlx" is not, since
    // "ome/x.vlx" is not all digits.
    if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-') || !IsLetter(arg[1])) {
        return false;
    }
    std::string_view rest = arg.substr(2);
    if (!rest.empty() && rest.front() == ':') {
        rest.remove_prefix(1);
    }
    return rest.empty() || AllDigits(rest);
}

std::optional<float> ParseSeconds(std::string_view text) {
    float value = 0;
    // from_chars takes no leading blanks or '+'. The whole text must be read, so "1.5s" fails, and
    // "inf" or "nan" parse but fail the finiteness test.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0.0f) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint32_t> ParseCount(std::string_view text, std::uint32_t max) {
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars rejects a '-' for an unsigned type and reports values past 32 bits as out of
    // range, so "-1" and "99999999999" fail; max then bounds the rest.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > max) {
        return std::nullopt;
    }
    return value;
}

constexpr std::uint32_t kMaxSize = 16384;  // the largest render target we ask a GL driver for

}  // namespace

SaverSwitch ParseSaverSwitch(std::string_view line) {
    // Skip the program name: a quoted one up to its closing quote, else up to the first blank.
    std::size_t i = 0;
    // Example: '"C:\Saver.scr" /p 1234' skips to just after the closing quote. An unclosed quote
    // skips the whole line, which then gives the default switch.
    if (!line.empty() && line.front() == '"') {
        const auto close = line.find('"', 1);
        i = close == std::string_view::npos ? line.size() : close + 1;
    } else {
        const auto blank = line.find(' ');
        i = blank == std::string_view::npos ? line.size() : blank + 1;
    }
    // The first '/' or '-' after the program name is the switch, wherever it stands; a dash at the
    // very end has no letter and gives the default switch.
    const auto slash = line.find_first_of("/-", i);
    if (slash == std::string_view::npos || slash + 1 >= line.size()) {
        return {};
    }
    SaverSwitch result;
    result.mode = ModeOfLetter(line[slash + 1]);
    if (TakesParent(result.mode)) {
        // Reading from after the letter, both "/p:1234" and "/p 1234" give 1234; no digits give 0.
        result.parent = FirstNumber(line.substr(slash + 2));
    }
    return result;
}

std::optional<std::uint64_t> ParseWindowId(std::string_view text) {
    int base = 10;
    // The size test needs a digit after "0x"; a bare "0x" stays decimal and fails at the 'x'. Zero
    // is rejected like a non-number.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value == 0 ||
        value > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return value;
}

ParseResult ParseCommandLine(std::span<const std::string> args, const char* xscreensaver_window) {
    ParseResult result;
    CommandLine& o = result.options;
    // Besides quoting the first choice in a conflict message, selected shows after the walk
    // whether anything chose the run yet.
    std::string selected;  // the option that chose what this run does, for conflicts
    bool at_given = false, from_given = false, to_given = false;

    // Later failures keep the first message.
    auto fail = [&](std::string message) {
        if (result.error.empty()) {
            result.error = std::move(message);
        }
    };
    // A second choice fails naming both, e.g. "--window cannot be combined with --root", and
    // leaves run as the first choice set it.
    auto select = [&](RunKind kind, const std::string& name) {
        if (!selected.empty()) {
            fail(name + " cannot be combined with " + selected);
            return;
        }
        selected = name;
        o.run = kind;
    };

    // The walk stops once result.ok() is false, and a break inside an option leaves it at once.
    for (std::size_t i = 0; i < args.size() && result.ok(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inline_value;
        // Only "--" options split at '='; "-window-id=5" stays whole and ends as an unknown
        // option.
        if (name.starts_with("--")) {
            const auto eq = name.find('=');
            if (eq != std::string::npos) {
                inline_value = name.substr(eq + 1);
                name.resize(eq);
            }
        }
        // The option's value: after "=", or the next argument.
        auto value = [&]() -> std::optional<std::string> {
            if (inline_value) {
                return inline_value;
            }
            if (i + 1 >= args.size()) {
                fail(name + " needs a value");
                return std::nullopt;
            }
            return args[++i];
        };
        auto no_value = [&] {
            if (inline_value) {
                fail(name + " takes no value");
            }
        };

        if (name == "--help" || name == "-h") {
            no_value();
            o.run = RunKind::Help;
            // Help and version return at once, ignoring every later argument; if no_value has just
            // recorded an error, the result carries both that error and the run kind.
            return result;
        }
        if (name == "--version") {
            no_value();
            o.run = RunKind::Version;
            return result;
        }
        if (name == "--root" || name == "-root") {
            no_value();
            select(RunKind::ForeignWindow, name);
            // window_id stays 0 here, so an XSCREENSAVER_WINDOW value may still supply it after
            // the walk.
            o.root = true;
        } else if (name == "--window-id" || name == "-window-id") {
            const auto text = value();
            if (!text) {
                // value() has already recorded the error; break ends the whole walk, not only this
                // option.
                break;
            }
            const auto id = ParseWindowId(*text);
            if (!id) {
                fail(name + ": '" + *text + "' is not a window id (decimal or 0x hexadecimal)");
                break;
            }
            select(RunKind::ForeignWindow, name);
            o.window_id = *id;
        } else if (name == "--window") {
            no_value();
            select(RunKind::Window, name);
        } else if (name == "--config") {
            no_value();
            select(RunKind::Saver, name);
            o.saver = {};
        } else if (name == "--render") {
            const auto text = value();
            if (!text) {
                break;
            }
            // An empty name records the error, but the option is still selected; the first message
            // is the one reported.
            if (text->empty()) {
                fail("--render needs a file name");
            }
            select(RunKind::Render, name);
            o.render_path = *text;
        } else if (name == "--dump-state") {
            const auto text = value();
            if (!text) {
                break;
            }
            if (text->empty()) {
                fail("--dump-state needs a file name");
            }
            // --dump-state chooses no run kind; that it came with --render is checked after the
            // walk.
            o.dump_state = *text;
        } else if (name == "--frames") {
            const auto text = value();
            if (!text) {
                break;
            }
            if (text->empty()) {
                fail("--frames needs a folder");
            }
            select(RunKind::Frames, name);
            o.frames_dir = *text;
        } else if (name == "--video") {
            const auto text = value();
            if (!text) {
                break;
            }
            if (text->empty()) {
                fail("--video needs a file name");
            }
            select(RunKind::Video, name);
            o.video_path = *text;
        } else if (name == "--soak") {
            const auto text = value();
            if (!text) {
                break;
            }
            const auto seconds = ParseSeconds(*text);
            // ParseSeconds already refuses negatives; this also refuses 0.
            if (!seconds || *seconds <= 0.0f) {
                fail("--soak: '" + (*text) + "' is not a time in seconds above 0");
                break;
            }
            select(RunKind::Soak, name);
            o.soak_seconds = *seconds;
        } else if (name == "--at" || name == "--from" || name == "--to") {
            const auto text = value();
            if (!text) {
                break;
            }
            const auto seconds = ParseSeconds(*text);
            if (!seconds) {
                fail(name + ": '" + *text + "' is not a time in seconds");
                break;
            }
            // A repeated --at, --from or --to keeps its last value.
            if (name == "--at") {
                o.at = *seconds;
                at_given = true;
            } else if (name == "--from") {
                o.from = *seconds;
                from_given = true;
            } else {
                o.to = *seconds;
                to_given = true;
            }
        } else if (name == "--size") {
            const auto text = value();
            if (!text) {
                break;
            }
            // Split at the first x or X: "1920x1080" gives 1920 and 1080; "1920x1080x2" fails on
            // its height, and "x1080" on its empty width.
            const auto x = text->find_first_of("xX");
            const auto w = x == std::string::npos
                               ? std::nullopt
                               : ParseCount(std::string_view(*text).substr(0, x), kMaxSize);
            const auto h = x == std::string::npos
                               ? std::nullopt
                               : ParseCount(std::string_view(*text).substr(x + 1), kMaxSize);
            if (!w || !h || *w == 0 || *h == 0) {
                fail("--size: '" + *text + "' is not WIDTHxHEIGHT (1 to 16384 each)");
                break;
            }
            o.width = *w;
            o.height = *h;
        } else if (name == "--fps") {
            const auto text = value();
            if (!text) {
                break;
            }
            // ParseSeconds serves here as a parser of non-negative finite floats; the range test
            // is the frame rate's own.
            const auto fps = ParseSeconds(*text);
            if (!fps || *fps <= 0.0f || *fps > 1000.0f) {
                fail("--fps: '" + *text + "' is not a frame rate (above 0, at most 1000)");
                break;
            }
            o.fps = *fps;
        } else if (name == "--render-scale") {
            const auto text = value();
            if (!text) {
                break;
            }
            const auto scale = ParseSeconds(*text);
            // Both ends count: 0.1 and 1 pass, 0.05 and 1.5 fail.
            if (!scale || *scale < 0.1f || *scale > 1.0f) {
                fail("--render-scale: '" + *text + "' is not a scale from 0.1 to 1");
                break;
            }
            o.render_scale = *scale;
        } else if (name == "--stats") {
            // The interval is taken only after '='; in "--stats 5" the 5 is a separate argument,
            // read as the scene. A bare --stats and --stats=0 both give 0.
            std::uint32_t every = 0;
            if (inline_value) {
                const auto seconds = ParseCount(*inline_value, 86400);
                if (!seconds) {
                    fail("--stats=N: '" + *inline_value + "' is not a number of seconds");
                    break;
                }
                every = *seconds;
            }
            o.stats_every = every;
        } else if (name == "--modules") {
            const auto text = value();
            if (!text) {
                break;
            }
            o.modules_dir = *text;
        } else if (name == "--sound" || name == "--mute") {
            no_value();
            // Repeating the same one is allowed; only a mix of --sound and --mute fails, and the
            // last one sets sound.
            if (o.sound && *o.sound != (name == "--sound")) {
                fail("--sound cannot be combined with --mute");
            }
            o.sound = name == "--sound";
        } else if (name == "--volume") {
            const auto text = value();
            if (!text) {
                break;
            }
            // From 0 to 100 inclusive; "50.5" fails because from_chars stops at the dot.
            const auto volume = ParseCount(*text, 100);
            if (!volume) {
                fail("--volume: '" + *text + "' is not a volume from 0 to 100");
                break;
            }
            o.volume = *volume;
        } else if (name == "--clock") {
            const auto text = value();
            if (!text) {
                break;
            }
            // The clock is stored as seconds since midnight; an invalid text leaves it empty and
            // fails.
            o.clock = ParseTimeOfDay(*text);
            if (!o.clock) {
                fail("--clock: '" + *text + "' is not a time of day HH:MM:SS");
            }
        } else if (IsSwitchArgument(name)) {
            // A program name is put in front because ParseSaverSwitch skips the first word of a
            // line.
            std::string line = "vellumo " + name;
            const SaverMode mode = ModeOfLetter(name[1]);
            // "/p 1234": the handle may come as the next argument.
            if (TakesParent(mode) && FirstNumber(name) == 0 && i + 1 < args.size() &&
                AllDigits(args[i + 1])) {
                line += " " + args[++i];
            }
            select(RunKind::Saver, name);
            o.saver = ParseSaverSwitch(line);
        } else if (name.starts_with("-")) {
            fail("unknown option '" + name + "'");
        } else if (!o.scene.empty()) {
            fail("only one scene can be played: '" + o.scene + "' and '" + name + "'");
        } else {
            o.scene = name;
        }
    }
    if (!result.ok()) {
        return result;
    }

    // xscreensaver and XSecureLock name the window to draw into in the environment; an
    // explicit choice on the command line wins.
    if (xscreensaver_window && (selected.empty() || (o.root && o.window_id == 0))) {
        const auto id = ParseWindowId(xscreensaver_window);
        if (!id) {
            fail(std::string("XSCREENSAVER_WINDOW: '") + xscreensaver_window +
                 "' is not a window id");
            return result;
        }
        o.run = RunKind::ForeignWindow;
        o.window_id = *id;
        selected = "XSCREENSAVER_WINDOW";
    }

    // A scene with nothing else plays in a window, as a file opened with a player does; a
    // bare `vellumo` keeps the Windows meaning of no switch, the configuration program.
    if (selected.empty() && !o.scene.empty()) {
        o.run = RunKind::Window;
        selected = o.scene;
    }

    // An else-if chain: only the first broken rule is reported, so the order decides which message
    // is seen.
    if (o.run == RunKind::Render && !at_given) {
        fail("--render needs --at T");
    } else if (o.run != RunKind::Render && at_given) {
        fail("--at belongs to --render");
    } else if (o.run != RunKind::Render && !o.dump_state.empty()) {
        fail("--dump-state belongs to --render");
    } else if (o.run == RunKind::Frames && (!from_given || !to_given)) {
        fail("--frames needs --from A and --to B");
    } else if (o.run == RunKind::Video && (!from_given || !to_given)) {
        fail("--video needs --from A and --to B");
    } else if (o.run != RunKind::Frames && o.run != RunKind::Video && (from_given || to_given)) {
        fail("--from and --to belong to --frames and --video");
    } else if (o.run == RunKind::Frames && o.to < o.from) {
        fail("--frames: --to must not be before --from");
    } else if (o.run == RunKind::Video && !(o.to > o.from)) {
        fail("--video: --to must be after --from");
    }
    return result;
}

std::optional<std::uint32_t> ParseTimeOfDay(std::string_view text) {
    // Exactly two digits each: "07:05:00" passes, while "7:05:00" fails on its length. Example:
    // "23:59:59" gives 23 × 3600 + 59 × 60 + 59 = 86399.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') {
        return std::nullopt;
    }
    const auto h = ParseCount(text.substr(0, 2), 23);
    const auto m = ParseCount(text.substr(3, 2), 59);
    const auto s = ParseCount(text.substr(6, 2), 59);
    if (!h || !m || !s) {
        return std::nullopt;
    }
    return *h * 3600 + *m * 60 + *s;
}

std::string_view UsageText() {
    // Adjacent literals join into one static string, so the view stays valid for the whole run.
    return "usage: vellumo [options] [SCENE]\n"
           "  vellumo                       the configuration program (vellumo-config)\n"
           "  vellumo SCENE                 play SCENE in a window\n"
           "  SCENE                         a .vlx document, or a Windows screensaver or module\n"
           "                                holding one; default: the scene chosen in the\n"
           "                                configuration program, else the built-in demo;\n"
           "                                a saver made by vellumo-pack plays its own scene\n"
           "  XSCREENSAVER_WINDOW=ID        with no switch: draw into the daemon's window ID\n"
           "  /s /p ID /c /t /a /n /r       the Windows screensaver switches (also with -):\n"
           "                                full screen, preview in window ID, configure,\n"
           "                                test window, password (nothing on Linux), n, r\n"
           "  --root, -root                 draw into the daemon's window (XSCREENSAVER_WINDOW)\n"
           "                                or the root window\n"
           "  --window-id ID, -window-id ID draw into the X window ID (decimal or 0x hex)\n"
           "  --window                      a plain resizable window\n"
           "  --config                      the configuration program (as /c)\n"
           "  --render OUT.png --at T       headless: play from 0 to T, write that frame\n"
           "  --dump-state FILE             with --render: the simulations' state of that frame\n"
           "                                as JSON\n"
           "  --frames DIR --from A --to B  headless: every frame from A to B as numbered PNGs\n"
           "  --video OUT --from A --to B   headless: encode the scene from A to B as a video\n"
           "                                clip (H.264 in .mp4, .mkv; else the format's own)\n"
           "  --soak SECONDS                headless: play SECONDS of scene time at the fixed\n"
           "                                step (160x90 unless --size), printing the highest\n"
           "                                resident memory and GL objects of every simulated\n"
           "                                minute; exit 4 when a minute after the first half\n"
           "                                rose more than 2% above the second quarter\n"
           "  --size WxH                    render size\n"
           "  --fps N                       frame rate: target in windows (default 30), step\n"
           "                                headless\n"
           "  --render-scale F              draw at F (0.1 to 1) of each side and scale up;\n"
           "                                default: adapts to hold the frame rate in windows,\n"
           "                                1 headless\n"
           "  --stats[=N]                   frames/s, CPU s/s, peak memory, render scale and\n"
           "                                the slowest frame per screen at exit (and every\n"
           "                                N seconds)\n"
           "  --modules DIR                 where to look for resource modules\n"
           "  --sound, --mute, --volume N   sound for this run (off in a daemon's window);\n"
           "                                with --video: the scene's sound in the clip\n"
           "  --clock HH:MM:SS              headless: the time of day that clocks show\n"
           "  --help, --version\n"
           "exit codes of --render, --frames, --video and --soak: 0 written (a soak: flat),\n"
           "1 bad usage, 2 a scene or file that cannot be read or written, 3 out of memory or\n"
           "an internal error, 4 a soak that grew\n";
}

}  // namespace vellumo
