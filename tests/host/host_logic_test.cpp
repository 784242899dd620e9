/*
 * Unit tests for the host's logic, run without a display. They cover the input tracker that
 * decides when a saver ends, the mapping of error values to text, the exception barrier around a
 * frame, the bouncing message box, text wrapping and the display-settings dialog model. Each test
 * builds its object directly, drives it through calls and checks what it reports. The
 * display-settings tests pass vectors owned by a fixture, and the model edits those vectors in
 * place, so the checks read them straight after each call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/d3d_screensaver.h"
#include "host/display_settings.h"
#include "host/errors.h"
#include "host/input.h"
#include "host/message_box.h"
#include "host/message_painter.h"

namespace vellumo {
namespace {

// Of the seven moves, five are new positions: (0,0), (1,0), (2,0), (3,0) and (4,0). The two
// repeats add nothing, so MouseMoves is 5 and the move to (5,0) is the sixth, which ends the run.
TEST(InputTracker, FullScreenEndsOnTheSixthNewMousePosition) {
    InputTracker t(WindowRole::Saver, SaverMode::Full);
    // The first move counts even at (0, 0); repeats of a position do not.
    const int moves[][2] = {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    for (const auto& m : moves) {
        EXPECT_FALSE(t.OnInput(InputKind::MouseMove, m[0], m[1]));
    }
    EXPECT_EQ(t.MouseMoves(), 5);
    EXPECT_TRUE(t.OnInput(InputKind::MouseMove, 5, 0));
}

TEST(InputTracker, ThePointerAtRestIsNoMove) {
    InputTracker t(WindowRole::Saver, SaverMode::Full);
    // The resting position counts as already seen, so a move reported there is not new and the
    // count stays at zero.
    t.SetRestingPosition(640, 360);
    EXPECT_FALSE(t.OnInput(InputKind::MouseMove, 640, 360));
    EXPECT_EQ(t.MouseMoves(), 0);
}

TEST(InputTracker, WhatEndsEachMode) {
    struct Case {
        WindowRole role;
        SaverMode mode;
        bool ends;
    };
    // Only the full-screen saver row expects input to end the run; every other role and mode must
    // ignore it.
    const Case cases[] = {
        {WindowRole::Saver, SaverMode::Full, true},
        {WindowRole::Saver, SaverMode::Test, false},     // only by closing
        {WindowRole::Saver, SaverMode::Preview, false},  // when its parent goes
        {WindowRole::Plain, SaverMode::Configure, false},
        {WindowRole::Foreign, SaverMode::Configure, false},  // the daemon's input
    };
    for (const auto& c : cases) {
        // Each kind of input gets a fresh tracker, so an earlier input cannot already have ended
        // it.
        for (InputKind k : {InputKind::KeyDown, InputKind::ButtonDown, InputKind::Deactivated,
                            InputKind::Suspend}) {
            InputTracker t(c.role, c.mode);
            EXPECT_EQ(t.OnInput(k), c.ends) << int(c.role) << " " << int(c.mode) << " " << int(k);
        }
        // Twenty distinct diagonal moves are more than the six that end Full mode. The OR keeps
        // whether any move ended it, so rows expecting false prove that no amount of movement
        // does.
        InputTracker t(c.role, c.mode);
        bool ended = false;
        for (int i = 0; i < 20; ++i) {
            ended = t.OnInput(InputKind::MouseMove, i, i) || ended;
        }
        EXPECT_EQ(ended, c.ends);
    }
}

TEST(GetErrorText, MapsEveryValueToItsString) {
    // The last two values have no text of their own and must fall back to the unspecified message.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x80004005, "There was an unspecified problem with this screen saver."},
        {0x82000001,
         "Direct3D 8.0 could not be initialized.  Please install the latest version of DirectX."},
        {0x82000007, "Could not initialize the screen saver."},
        {0x8200000e, "Could not create the Direct3D device."},
        {0x82000003, "Could not find any compatible Direct3D devices."},
        {0x82000005, "No hardware-accelerated Direct3D devices were found."},
        {0x82000006,
         "This screen saver requires functionality that is not available on your Direct3D "
         "hardware accelerator."},
        {0x82000009,
         "This screen saver requires functionality that is not available on your Direct3D "
         "hardware accelerator with the current desktop display settings."},
        {0x8200000b, "Could not load required media."},
        {0x8200000c, "Could not reset the Direct3D device."},
        {0x8007000e, "Not enough memory."},
        {0x8876017c, "Not enough video memory."},
        {0x8200000f, "No preview available"},
        {0x8200000d, "There was an unspecified problem with this screen saver."},
        {0x12345678, "There was an unspecified problem with this screen saver."},
    };
    for (const auto& [value, text] : cases) {
        std::string got;
        const bool known = GetErrorText(value, &got, 512);
        EXPECT_EQ(got, text) << std::hex << value;
        // The return value is tied to the id lookup, because the text alone cannot tell a known
        // value from the fallback when both read the same; id 2100 marks a value without its own
        // text.
        EXPECT_EQ(known, ErrorTextId(value) != 2100) << std::hex << value;
    }
    std::string cut;
    // A limit of 6 leaves five characters, as with a C buffer's size, so the load-failure text is
    // cut to "Could".
    GetErrorText(0x8200000b, &cut, 6);
    EXPECT_EQ(cut, "Could");
    // LoadString returns text by id; 2212 is also the rendering text the settings page shows for a
    // monitor with no adapter.
    EXPECT_EQ(LoadString(1000), "Vellumo");
    EXPECT_EQ(LoadString(2212), "The screen saver cannot be displayed on this monitor.");
}

// A host whose scene throws from its frame hook; no display is opened, so a loop step is
// the frame alone.
class ThrowingHost final : public CD3DScreensaver {
public:
    // advance_ is the callable each frame runs, and it is where each test case throws.
    explicit ThrowingHost(std::function<void()> advance)
        : CD3DScreensaver(FullScreen()), advance_(std::move(advance)) {}
    using CD3DScreensaver::LoopStep;

    // The frame is counted before advance_ runs, so a frame that throws still counts; this is why
    // the error cases expect exactly one frame.
    std::uint32_t AdvanceScene() override {
        ++frames;
        advance_();
        return 0;
    }
    int frames = 0;

private:
    // Only the mode is set; every other option keeps the CommandLine defaults.
    static CommandLine FullScreen() {
        CommandLine options;
        options.saver.mode = SaverMode::Full;
        return options;
    }
    std::function<void()> advance_;
};

TEST(ExceptionBarrier, AThrowInAFrameEntersErrorModeWithItsTextAndTheLoopGoesOn) {
    struct Case {
        const char* name;
        std::function<void()> advance;
        bool errs;
        std::uint32_t error;
        const char* text;
        const char* detail;
    } cases[] = {
        {"nothing thrown", [] {}, false, 0, "", ""},
        {"allocation", [] { throw std::bad_alloc(); }, true, kErrorOutOfMemory,
         "Not enough memory.", "out of memory"},
        {"programming error", [] { throw std::logic_error("index 7 past 3"); }, true,
         kErrorUnspecified, "There was an unspecified problem with this screen saver.",
         "internal error: index 7 past 3"},
        {"not an exception", [] { throw 42; }, true, kErrorUnspecified,
         "There was an unspecified problem with this screen saver.", "unknown type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThrowingHost host(c.advance);
        ::testing::internal::CaptureStderr();
        // Three steps: a throw in the first must turn the other two into error-mode passes that
        // never call AdvanceScene.
        for (int i = 0; i < 3; ++i)
            host.LoopStep();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(host.InErrorMode(), c.errs);
        if (!c.errs) {
            EXPECT_EQ(host.frames, 3);
            EXPECT_EQ(err, "");
            continue;
        }
        // Error mode replaces the scene from the next pass on; one line says what happened.
        EXPECT_EQ(host.frames, 1);
        EXPECT_EQ(host.ErrorValue(), c.error);
        // A single newline means the barrier reports the failure once, not once per pass.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_THAT(err, ::testing::StartsWith(std::string("vellumo: ") + c.text));
        EXPECT_THAT(err, ::testing::HasSubstr(c.detail));
        // A throw in a frame must not be reported as a failed media load.
        EXPECT_THAT(err, ::testing::Not(::testing::HasSubstr("Could not load required media.")));
    }
}

TEST(MessageBoxMotion, StartsCentredAndBouncesOffTheEdges) {
    // Start centres a 300x150 box on 1920x1080: x = (1920 - 300) / 2 = 810 and y = (1080 - 150) /
    // 2 = 465. The velocities are a tenth of the width (192) and a twentieth of the height (54)
    // per second.
    MessageBoxMotion box;
    box.Start(1920, 1080, false);
    EXPECT_FLOAT_EQ(box.x, 810);
    EXPECT_FLOAT_EQ(box.y, 465);
    EXPECT_FLOAT_EQ(box.width, 300);
    EXPECT_FLOAT_EQ(box.height, 150);
    EXPECT_FLOAT_EQ(box.velocity_x, 192);
    EXPECT_FLOAT_EQ(box.velocity_y, 54);
    // One second adds the velocity: 810 + 192 = 1002 and 465 + 54 = 519. Step returns true because
    // the box moved at least a pixel.
    EXPECT_TRUE(box.Step(1920, 1080, 1.0f));
    EXPECT_FLOAT_EQ(box.x, 1002);
    EXPECT_FLOAT_EQ(box.y, 519);
    // Right edge at 1920: from x 1002 three more seconds would pass it (1002 + 300 + 576).
    box.Step(1920, 1080, 1.0f);  // 1194
    box.Step(1920, 1080, 1.0f);  // 1386
    box.Step(1920, 1080, 1.0f);  // 1578: 1578 + 300 <= 1920
    EXPECT_FLOAT_EQ(box.x, 1578);
    // The turn happens before the move, so x goes back from 1578 to 1578 - 192 = 1386 instead of
    // crossing the edge.
    box.Step(1920, 1080, 1.0f);  // would reach 1770 + 300 > 1920: turns first
    EXPECT_FLOAT_EQ(box.velocity_x, -192);
    EXPECT_FLOAT_EQ(box.x, 1386);
    // A step too small to move a whole pixel needs no redraw.
    MessageBoxMotion slow;
    slow.Start(1920, 1080, false);
    // 0.001 s moves the box 0.192 px across and 0.054 px down, both under a pixel, so Step returns
    // false.
    EXPECT_FALSE(slow.Step(1920, 1080, 0.001f));
    // A preview's box is the whole area and stays.
    MessageBoxMotion preview;
    preview.Start(152, 112, true);
    EXPECT_FLOAT_EQ(preview.x, 0);
    EXPECT_FLOAT_EQ(preview.width, 152);
    EXPECT_FLOAT_EQ(preview.velocity_x, 0);
}

TEST(WrapText, BreaksAtBlanksAndCutsLongWords) {
    // At width 22, "Could not load required" would be 23 characters, so the line breaks before
    // "required".
    EXPECT_EQ(WrapText("Could not load required media.", 22),
              (std::vector<std::string>{"Could not load", "required media."}));
    // A word longer than the width is cut into pieces of exactly that width, with the remainder on
    // the last line.
    EXPECT_EQ(WrapText("abcdefghij", 4), (std::vector<std::string>{"abcd", "efgh", "ij"}));
    // A run of blanks is a single break point and comes out as one space.
    EXPECT_EQ(WrapText("a  b", 10), (std::vector<std::string>{"a b"}));
    EXPECT_TRUE(WrapText("", 10).empty());
}

// Two monitors, each with its own adapter record.
struct DialogFixture {
    // The second field of a MonitorRecord is an index into adapters; -1 further down marks a
    // monitor with no adapter.
    std::vector<MonitorRecord> monitors{{true, 0}, {true, 1}};
    std::vector<AdapterInfo> adapters;
    bool reverse = false;
    DialogFixture() {
        AdapterInfo hw;
        hw.name = "GPU A";
        hw.has_hardware = hw.hardware_usable = hw.has_software = hw.software_usable = true;
        hw.modes = {{640, 480, kFormatX8R8G8B8}, {1280, 720, kFormatR5G6B5}};
        // sw is a copy of hw with hardware turned off, so the second tab offers software rendering
        // only.
        AdapterInfo sw = hw;
        sw.name = "llvmpipe";
        sw.has_hardware = sw.hardware_usable = false;
        adapters = {hw, sw};
    }
};

TEST(DisplaySettingsModel, FillsThePageFromTheAdapter) {
    DialogFixture f;
    f.adapters[0].chosen = {1280, 720, kFormatR5G6B5};
    DisplaySettingsModel m(f.monitors, f.adapters, f.reverse, false, 0);
    EXPECT_TRUE(m.HasTabs());
    EXPECT_EQ(m.TabNames(), (std::vector<std::string>{"Monitor 1", "Monitor 2"}));
    auto p = m.CurrentPage();
    EXPECT_EQ(p.adapter_name, "GPU A");
    EXPECT_EQ(p.rendering_text, 2210);
    EXPECT_TRUE(p.disable_hardware_enabled);
    EXPECT_TRUE(p.usage_enabled);
    EXPECT_FALSE(p.display_nothing);
    // "Automatic" is always entry 0 and the modes follow in order, so the chosen 1280x720 mode is
    // entry 2.
    EXPECT_EQ(p.mode_entries, (std::vector<std::string>{"Automatic", "640 by 480, 32 bit color",
                                                        "1280 by 720, 16 bit color"}));
    EXPECT_EQ(p.selected_mode_entry, 2);
    EXPECT_EQ(m.HelpTextId(), 2200);

    m.SelectTab(1);
    p = m.CurrentPage();
    EXPECT_EQ(p.rendering_text, 2211);
    EXPECT_FALSE(p.disable_hardware_enabled);
    // The second adapter's chosen mode was left at its default, which shows as Automatic.
    EXPECT_EQ(p.selected_mode_entry, 0);
    EXPECT_EQ(m.HelpTextId(), 2204);

    m.SelectTab(0);
    m.SetDisableHardware(true);
    // Disabling hardware switches the page to the software rendering text (2211) and the help to
    // 2207.
    EXPECT_EQ(m.CurrentPage().rendering_text, 2211);
    EXPECT_EQ(m.HelpTextId(), 2207);
    m.SetDisplayNothing(true);
    EXPECT_FALSE(m.CurrentPage().mode_controls_enabled);
    // The model writes to the adapter record at once, not only on Ok.
    EXPECT_TRUE(f.adapters[0].leave_black);
}

TEST(DisplaySettingsModel, AutomaticIsStoredAsZeroAndOkKeepsIt) {
    DialogFixture f;
    f.adapters[0].chosen = {640, 480, kFormatX8R8G8B8};
    DisplaySettingsModel m(f.monitors, f.adapters, f.reverse, false, 0);
    EXPECT_EQ(m.CurrentPage().selected_mode_entry, 1);
    // Choosing Automatic stores a zero mode; the check reads the record after Ok.
    m.SelectModeEntry(0);
    m.Ok();
    EXPECT_EQ(f.adapters[0].chosen, (DisplayMode{0, 0, 0}));
}

TEST(DisplaySettingsModel, CancelRestoresEveryTab) {
    DialogFixture f;
    DisplaySettingsModel m(f.monitors, f.adapters, f.reverse, false, 0);
    // The edits span both tabs and the shared reverse flag; Cancel must undo all of them, not just
    // the current tab's.
    m.SetDisableHardware(true);
    m.SelectModeEntry(1);
    m.SelectTab(1);
    m.SetDisplayNothing(true);
    m.SetReverseOrder(true);
    EXPECT_TRUE(f.adapters[0].disable_hardware);
    EXPECT_TRUE(f.adapters[1].leave_black);
    m.Cancel();
    EXPECT_FALSE(f.adapters[0].disable_hardware);
    EXPECT_EQ(f.adapters[0].chosen.width, 0u);
    EXPECT_FALSE(f.adapters[1].leave_black);
    EXPECT_FALSE(f.reverse);
}

TEST(DisplaySettingsModel, OneAdapterHasNoTabsAndHelpCoversEveryCase) {
    std::vector<MonitorRecord> monitors{{true, 0}};
    struct Case {
        bool has_hw, hw_usable, has_sw, sw_usable, disabled;
        int help;
    };
    // Rows with hardware disabled give help 2207–2209 as software is usable, present or absent.
    // The rest give 2200–2206 from what hardware and software remain; 2206 means nothing can
    // render.
    const Case cases[] = {
        {true, true, true, true, true, 2207},     {true, true, true, false, true, 2208},
        {true, true, false, false, true, 2209},   {true, true, true, true, false, 2200},
        {true, false, true, true, false, 2201},   {true, false, true, false, false, 2202},
        {true, false, false, false, false, 2203}, {false, false, true, true, false, 2204},
        {false, false, true, false, false, 2205}, {false, false, false, false, false, 2206},
    };
    for (const auto& c : cases) {
        std::vector<AdapterInfo> adapters(1);
        adapters[0].has_hardware = c.has_hw;
        adapters[0].hardware_usable = c.hw_usable;
        adapters[0].has_software = c.has_sw;
        adapters[0].software_usable = c.sw_usable;
        adapters[0].disable_hardware = c.disabled;
        bool reverse = false;
        DisplaySettingsModel m(monitors, adapters, reverse, false, 0);
        EXPECT_FALSE(m.HasTabs());
        EXPECT_EQ(m.HelpTextId(), c.help) << c.help;
    }
    // A monitor without an adapter: nothing can be shown there.
    std::vector<MonitorRecord> lone{{true, -1}};
    std::vector<AdapterInfo> none;
    bool reverse = false;
    DisplaySettingsModel m(lone, none, reverse, false, 0);
    EXPECT_EQ(m.CurrentPage().rendering_text, 2212);
    EXPECT_TRUE(m.CurrentPage().display_nothing);
    EXPECT_EQ(m.HelpTextId(), 2206);
}

}  // namespace
}  // namespace vellumo
