/*
 * Checks the host's command-line parsing with table-driven gtest cases. ParseSaverSwitch gets a
 * whole Windows-style line, and ParseCommandLine gets an argv vector plus an optional environment
 * value holding a window id. The helpers ParseTimeOfDay and ParseWindowId are checked on their
 * own. Each row pairs an input with the expected run kind, saver mode, handle, root flag and
 * scene, and every expectation is tagged with the joined input so a failing row names itself. The
 * refusal table only requires ok() to be false and never compares the error text.
 */
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumo {
namespace {

// The screensaver protocol over a whole command line, as the system passes it.
struct SwitchCase {
    // The full command line, program name included; the name may be quoted and contain spaces, as
    // in the Program Files row.
    const char* line;
    SaverMode mode;
    // Expected parent handle, where 0 means none: no number, a non-number such as "window", or a
    // number too large, as the 99999999999 row expects.
    std::uint64_t parent;
};

// The rows show that the switch letter is read in either case after "/" or "-". A number may
// follow after a colon, directly, or as the next word, and digits stop at the first non-digit, so
// "/P1234xyz 99" gives 1234, not 99. Letters other than a, c and p keep parent at 0 even with a
// number after them. Unknown letters x and z give Full, and no switch at all gives Configure.
TEST(ParseSaverSwitch, FollowsTheScreensaverProtocol) {
    const SwitchCase cases[] = {
        {"vellumo.scr", SaverMode::Configure, 0},
        {"vellumo.scr ", SaverMode::Configure, 0},
        {"vellumo.scr /c", SaverMode::Configure, 0},
        {"vellumo.scr /c:4321", SaverMode::Configure, 4321},
        {"vellumo.scr -C 77", SaverMode::Configure, 77},
        {"vellumo.scr /s", SaverMode::Full, 0},
        {"vellumo.scr /S", SaverMode::Full, 0},
        {"vellumo.scr -s", SaverMode::Full, 0},
        {"vellumo.scr /x", SaverMode::Full, 0},
        {"vellumo.scr /z 55", SaverMode::Full, 0},  // only a, c and p take a parent
        {"vellumo.scr /p 1234", SaverMode::Preview, 1234},
        {"vellumo.scr /p:1234", SaverMode::Preview, 1234},
        {"vellumo.scr /P1234xyz 99", SaverMode::Preview, 1234},
        {"vellumo.scr /p", SaverMode::Preview, 0},
        {"vellumo.scr /p window", SaverMode::Preview, 0},
        {"vellumo.scr /t", SaverMode::Test, 0},
        {"vellumo.scr /T 12", SaverMode::Test, 0},
        {"vellumo.scr /a 66", SaverMode::ChangePassword, 66},
        {"vellumo.scr /a", SaverMode::ChangePassword, 0},
        {"vellumo.scr /r", SaverMode::SwitchR, 0},
        {"vellumo.scr /n", SaverMode::SwitchN, 0},
        {"vellumo.scr /N", SaverMode::SwitchN, 0},
        // Text before the switch is skipped; the program name never counts.
        {"vellumo.scr junk /t", SaverMode::Test, 0},
        {"\"C:\\Program Files\\my-saver.scr\" /p 8", SaverMode::Preview, 8},
        {"my-saver.scr /s", SaverMode::Full, 0},
        {"\"my-saver.scr\"", SaverMode::Configure, 0},
        // A handle too large for a window is no handle.
        {"vellumo.scr /p 99999999999", SaverMode::Preview, 0},
    };
    // Mode and parent are checked separately, so one bad row reports both mismatches.
    for (const auto& c : cases) {
        const SaverSwitch s = ParseSaverSwitch(c.line);
        EXPECT_EQ(s.mode, c.mode) << c.line;
        EXPECT_EQ(s.parent, c.parent) << c.line;
    }
}

// Pins Configure as 0 through SwitchN as 6; reordering or inserting enumerators changes these
// numbers and fails here.
TEST(SaverMode, KeepsItsStoredNumbers) {
    EXPECT_EQ(int(SaverMode::Configure), 0);
    EXPECT_EQ(int(SaverMode::Preview), 1);
    EXPECT_EQ(int(SaverMode::Full), 2);
    EXPECT_EQ(int(SaverMode::Test), 3);
    EXPECT_EQ(int(SaverMode::ChangePassword), 4);
    EXPECT_EQ(int(SaverMode::SwitchR), 5);
    EXPECT_EQ(int(SaverMode::SwitchN), 6);
}

// Lets the tables pass a braced list and leave out the environment value; nullptr means the
// variable is absent.
ParseResult Parse(std::vector<std::string> args, const char* env = nullptr) {
    return ParseCommandLine(args, env);
}

// argv as Linux passes it: switches, daemon conventions and our own options.
struct ArgvCase {
    // argv without the program name; an empty vector is a bare run.
    std::vector<std::string> args;
    // The window-id environment value handed to ParseCommandLine, or nullptr when unset.
    const char* env;
    RunKind run;
    SaverMode mode;
    // Compared with saver.parent for Saver rows and with window_id for ForeignWindow rows, and
    // ignored for every other run kind.
    std::uint64_t parent_or_window;
    // Only checked for ForeignWindow rows: true for -root and --root, false for --window-id and
    // for an environment id alone.
    bool root;
    const char* scene;
};

// Rows trace the precedence. Help and Version win even beside an unknown option ("--version
// --bogus" is accepted). An explicit switch or --window beats the environment id ("/t" stays
// Saver/Test), and --window-id beats it too (0x99, not 0x400007). -root alone takes its window
// from the variable. A lone non-switch word becomes the scene and turns a switchless run into
// Window, while --config alone stays the saver's Configure. After a switch, a path is the scene
// and never the handle, so "/c /tmp/scene2.vlx" keeps parent 0. "--window-id=0X10" shows the "="
// form and an uppercase hex prefix, giving 16.
TEST(ParseCommandLine, SelectsWhatTheRunDoes) {
    const ArgvCase cases[] = {
        {{}, nullptr, RunKind::Saver, SaverMode::Configure, 0, false, ""},
        {{"/c"}, nullptr, RunKind::Saver, SaverMode::Configure, 0, false, ""},
        {{"/c:12"}, nullptr, RunKind::Saver, SaverMode::Configure, 12, false, ""},
        {{"/s"}, nullptr, RunKind::Saver, SaverMode::Full, 0, false, ""},
        {{"-S"}, nullptr, RunKind::Saver, SaverMode::Full, 0, false, ""},
        {{"/x"}, nullptr, RunKind::Saver, SaverMode::Full, 0, false, ""},
        {{"/t"}, nullptr, RunKind::Saver, SaverMode::Test, 0, false, ""},
        {{"/p", "1234"}, nullptr, RunKind::Saver, SaverMode::Preview, 1234, false, ""},
        {{"-p:1234"}, nullptr, RunKind::Saver, SaverMode::Preview, 1234, false, ""},
        {{"/p1234"}, nullptr, RunKind::Saver, SaverMode::Preview, 1234, false, ""},
        {{"/p"}, nullptr, RunKind::Saver, SaverMode::Preview, 0, false, ""},
        {{"/a", "5"}, nullptr, RunKind::Saver, SaverMode::ChangePassword, 5, false, ""},
        {{"/n"}, nullptr, RunKind::Saver, SaverMode::SwitchN, 0, false, ""},
        {{"/r"}, nullptr, RunKind::Saver, SaverMode::SwitchR, 0, false, ""},
        {{"/s", "scene.vlx"}, nullptr, RunKind::Saver, SaverMode::Full, 0, false, "scene.vlx"},
        // An absolute path is a scene, not a switch.
        {{"/t", "/home/a/b.vlx"},
         nullptr,
         RunKind::Saver,
         SaverMode::Test,
         0,
         false,
         "/home/a/b.vlx"},
        // A scene alone plays in a window; the configuration program takes no scene.
        {{"/a/b.vlx"}, nullptr, RunKind::Window, SaverMode::Configure, 0, false, "/a/b.vlx"},
        {{"sea.scr", "--mute"},
         nullptr,
         RunKind::Window,
         SaverMode::Configure,
         0,
         false,
         "sea.scr"},
        {{"--config"}, nullptr, RunKind::Saver, SaverMode::Configure, 0, false, ""},
        // The handle comes only from the switch or a number right after it, never a path.
        {{"/c", "/tmp/scene2.vlx"},
         nullptr,
         RunKind::Saver,
         SaverMode::Configure,
         0,
         false,
         "/tmp/scene2.vlx"},
        // Daemon conventions.
        {{"--root"}, nullptr, RunKind::ForeignWindow, SaverMode::Configure, 0, true, ""},
        {{"-root"}, nullptr, RunKind::ForeignWindow, SaverMode::Configure, 0, true, ""},
        {{"-root"}, "0x2a00007", RunKind::ForeignWindow, SaverMode::Configure, 0x2a00007, true, ""},
        {{"--window-id", "0x1c00003"},
         nullptr,
         RunKind::ForeignWindow,
         SaverMode::Configure,
         0x1c00003,
         false,
         ""},
        {{"-window-id", "29360131"},
         nullptr,
         RunKind::ForeignWindow,
         SaverMode::Configure,
         29360131,
         false,
         ""},
        {{"--window-id=0X10"},
         nullptr,
         RunKind::ForeignWindow,
         SaverMode::Configure,
         16,
         false,
         ""},
        // XSecureLock runs the saver with the variable alone.
        {{}, "4194311", RunKind::ForeignWindow, SaverMode::Configure, 4194311, false, ""},
        {{"x.vlx"},
         "0x400007",
         RunKind::ForeignWindow,
         SaverMode::Configure,
         0x400007,
         false,
         "x.vlx"},
        // An explicit choice wins over the variable.
        {{"--window-id", "0x99"},
         "0x400007",
         RunKind::ForeignWindow,
         SaverMode::Configure,
         0x99,
         false,
         ""},
        {{"/t"}, "0x400007", RunKind::Saver, SaverMode::Test, 0, false, ""},
        {{"--window"}, "0x400007", RunKind::Window, SaverMode::Configure, 0, false, ""},
        {{"--window", "demo.scr"},
         nullptr,
         RunKind::Window,
         SaverMode::Configure,
         0,
         false,
         "demo.scr"},
        {{"--help"}, nullptr, RunKind::Help, SaverMode::Configure, 0, false, ""},
        {{"-h"}, nullptr, RunKind::Help, SaverMode::Configure, 0, false, ""},
        {{"--version", "--bogus"}, nullptr, RunKind::Version, SaverMode::Configure, 0, false, ""},
    };
    // The joined arguments only label failures; the trailing space does no harm.
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) {
            line += a + " ";
        }
        const ParseResult r = Parse(c.args, c.env);
        // ASSERT leaves the test at the first refused row, since the fields of a failed parse say
        // nothing.
        ASSERT_TRUE(r.ok()) << line << ": " << r.error;
        EXPECT_EQ(r.options.run, c.run) << line;
        EXPECT_EQ(r.options.scene, c.scene) << line;
        // Fields that do not apply to the run kind are skipped, so rows may leave them at 0 and
        // Configure.
        if (c.run == RunKind::Saver) {
            EXPECT_EQ(r.options.saver.mode, c.mode) << line;
            EXPECT_EQ(r.options.saver.parent, c.parent_or_window) << line;
        } else if (c.run == RunKind::ForeignWindow) {
            EXPECT_EQ(r.options.window_id, c.parent_or_window) << line;
            EXPECT_EQ(r.options.root, c.root) << line;
        }
    }
}

// Reuses r for several separate parses. Render needs --at. "640x360" splits into width 640 and
// height 360. The clock "03:30:00" becomes 3*3600 + 30*60 = 12600 seconds. --to=2.5 shows that "="
// works for values. --sound sets sound to true and --mute sets it to false, and volume stays empty
// unless --volume is given.
TEST(ParseCommandLine, ReadsVellumosOwnOptions) {
    auto r = Parse({"--render", "out.png", "--at", "12.5", "--size", "640x360", "--fps", "25",
                    "--modules", "/opt/mods", "--clock", "03:30:00", "scene.vlx"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.run, RunKind::Render);
    EXPECT_EQ(r.options.render_path, "out.png");
    EXPECT_FLOAT_EQ(r.options.at, 12.5f);
    EXPECT_EQ(r.options.width, 640u);
    EXPECT_EQ(r.options.height, 360u);
    EXPECT_DOUBLE_EQ(*r.options.fps, 25.0);
    EXPECT_EQ(r.options.modules_dir, "/opt/mods");
    EXPECT_EQ(r.options.scene, "scene.vlx");
    EXPECT_EQ(r.options.clock, std::optional<std::uint32_t>(3 * 3600 + 30 * 60));

    r = Parse({"--render", "out.png", "--at", "3", "--dump-state", "state.json"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.dump_state, "state.json");

    r = Parse({"--frames", "out", "--from", "1", "--to=2.5"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.run, RunKind::Frames);
    EXPECT_EQ(r.options.frames_dir, "out");
    EXPECT_FLOAT_EQ(r.options.from, 1.0f);
    EXPECT_FLOAT_EQ(r.options.to, 2.5f);

    r = Parse({"--video", "clip.mp4", "--from", "0.5", "--to", "3", "--sound", "scene.vlx"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.run, RunKind::Video);
    EXPECT_EQ(r.options.video_path, "clip.mp4");
    EXPECT_FLOAT_EQ(r.options.from, 0.5f);
    EXPECT_FLOAT_EQ(r.options.to, 3.0f);
    EXPECT_EQ(r.options.sound, std::optional<bool>(true));
    EXPECT_EQ(r.options.scene, "scene.vlx");

    r = Parse({"/s", "--sound", "--volume", "40"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.sound, std::optional<bool>(true));
    EXPECT_EQ(r.options.volume, std::optional<std::uint32_t>(40));

    r = Parse({"--root", "--mute"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.sound, std::optional<bool>(false));
    EXPECT_FALSE(r.options.volume.has_value());
}

// Each row must be refused. The rows cover missing companions (--render without --at, --frames or
// --video without --to, --at or --from alone) and order checks (--to must come after --from, so 2
// to 2 fails). They cover ranges: volume above 100, window id 0 or above 32 bits such as
// 0x1ffffffff, a zero or negative size. They cover malformed numbers and clocks needing two-digit
// fields in range, and clashing modes: two switches, a switch with --window, --root with
// --window-id, render with video, --sound with --mute. They also cover --dump-state outside
// render, empty values and a second scene.
TEST(ParseCommandLine, RefusesBadUsageWithAMessage) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"-xy"},
        {"--window-id"},
        {"--window-id", "0"},
        {"--window-id", "0x"},
        {"--window-id", "12abc"},
        {"--window-id", "-5"},
        {"--window-id", "0x1ffffffff"},
        {"--render", "out.png"},
        {"--render", "out.png", "--at", "-1"},
        {"--render", "out.png", "--at", "soon"},
        {"--at", "3"},
        {"--frames", "dir", "--from", "2"},
        {"--frames", "dir", "--from", "3", "--to", "2"},
        {"--from", "1", "--to", "2"},
        {"--video", "clip.mp4", "--from", "1"},
        {"--video", "clip.mp4", "--from", "2", "--to", "2"},
        {"--video", "", "--from", "0", "--to", "2"},
        {"--video", "clip.mp4", "--render", "out.png", "--at", "1"},
        {"--size", "640"},
        {"--size", "0x480"},
        {"--size", "640x-1"},
        {"--size", "99999x10"},
        {"--fps", "0"},
        {"--fps", "fast"},
        {"--volume", "101"},
        {"--volume", "-1"},
        {"--clock", "24:00:00"},
        {"--clock", "3:30:00"},
        {"--clock", "03:60:00"},
        {"--clock", "03:30"},
        {"--clock", "03-30-00"},
        {"--sound", "--mute"},
        {"--window=yes"},
        {"/s", "/t"},
        {"/s", "--window"},
        {"--root", "--window-id", "5"},
        {"--render", "a.png", "--at", "1", "--window"},
        {"--dump-state", "s.json"},
        {"--frames", "dir", "--from", "1", "--to", "2", "--dump-state", "s.json"},
        {"--render", "a.png", "--at", "1", "--dump-state="},
        {"one.vlx", "two.vlx"},
    };
    // Only refusal is checked; r.error is not compared.
    for (const auto& args : cases) {
        std::string line;
        for (const auto& a : args) {
            line += a + " ";
        }
        const ParseResult r = Parse(args);
        EXPECT_FALSE(r.ok()) << line;
    }
    // A window id from the environment is checked like one on the command line.
    EXPECT_FALSE(Parse({}, "not-a-window").ok());
    // -root alone is accepted above, so this row shows that a present variable must hold a valid
    // nonzero id.
    EXPECT_FALSE(Parse({"--root"}, "0").ok());
}

// 12:05:09 is 12*3600 + 5*60 + 9 = 43509, and 23:59:59 is 86399, one below a day's 86400 seconds.
// A sign or 60 seconds is refused.
TEST(ParseTimeOfDay, TakesHoursMinutesAndSecondsOfOneDay) {
    EXPECT_EQ(ParseTimeOfDay("00:00:00"), std::optional<std::uint32_t>(0));
    EXPECT_EQ(ParseTimeOfDay("23:59:59"), std::optional<std::uint32_t>(86399));
    EXPECT_EQ(ParseTimeOfDay("12:05:09"), std::optional<std::uint32_t>(43509));
    EXPECT_FALSE(ParseTimeOfDay("+1:00:00"));
    EXPECT_FALSE(ParseTimeOfDay("12:00:60"));
}

// Takes 0x or 0X hex or plain decimal, and leading zeros stay decimal. The ceiling is 4294967295
// (0xffffffff), so 4294967296 fails. An empty string, a leading space or a plus sign is refused.
TEST(ParseWindowId, TakesHexOrDecimalXIds) {
    EXPECT_EQ(ParseWindowId("0x1c00003"), std::optional<std::uint64_t>(0x1c00003));
    EXPECT_EQ(ParseWindowId("0XABC"), std::optional<std::uint64_t>(0xabc));
    EXPECT_EQ(ParseWindowId("123"), std::optional<std::uint64_t>(123));
    EXPECT_EQ(ParseWindowId("0123"), std::optional<std::uint64_t>(123));  // never octal
    EXPECT_EQ(ParseWindowId("4294967295"), std::optional<std::uint64_t>(0xffffffffu));
    EXPECT_FALSE(ParseWindowId("4294967296"));
    EXPECT_FALSE(ParseWindowId(""));
    EXPECT_FALSE(ParseWindowId(" 12"));
    EXPECT_FALSE(ParseWindowId("+12"));
}

}  // namespace
}  // namespace vellumo
