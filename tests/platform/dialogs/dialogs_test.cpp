// The configuration program's windows on an X server of their own: what they show from the
// settings file, and what pressing their buttons writes there.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/two_monitors.h"
#include "platform/dialogs/config_window.h"
#include "platform/dialogs/display_settings_window.h"
#include "platform/dialogs/scene_preview.h"
#include "platform/dialogs/sound_window.h"
#include "platform/settings/settings_store.h"
#include "player/scene_choice.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Xvfb on a free display for the whole test program; GTK opens it once.
class XvfbEnvironment : public ::testing::Environment {
public:
    // Starts Xvfb with -displayfd, which makes it choose a free display itself and write that
    // number, ending in a newline, to the given descriptor. The parent reads the number from the
    // pipe and points GTK at it before initialising.
    void SetUp() override {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_ = fork();
        if (pid_ == 0) {
            // The child sends Xvfb's stdout and stderr to /dev/null so its messages do not mix
            // with the test output.
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-noreset",
                   "-displayfd", fd.c_str(), static_cast<char*>(nullptr));
            // This is reached only if exec fails. The child then exits without writing, so the
            // parent's read gets end-of-file and the assertion below reports that Xvfb did not
            // start.
            _exit(127);
        }
        // The parent must close its own write end. Otherwise read could never see end-of-file when
        // Xvfb dies without writing a number, and the loop would hang.
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        setenv("DISPLAY", (":" + number).c_str(), 1);
        // With WAYLAND_DISPLAY unset and GDK_BACKEND set to x11, GTK can only connect to the Xvfb
        // display just chosen.
        unsetenv("WAYLAND_DISPLAY");
        setenv("GDK_BACKEND", "x11", 1);
        setenv("GSK_RENDERER", "cairo", 1);
        setenv("GTK_A11Y", "none", 1);  // no session bus here
        ASSERT_TRUE(gtk_init_check());
    }
    void TearDown() override {
        if (pid_ > 0) {
            // Stops the server and reaps it so no zombie or display lock is left behind.
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

// This runs during static initialisation, so the server is up before any test. Google Test owns
// the environment and calls TearDown after the last test.
[[maybe_unused]] const auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

// Runs the main loop until `done` or the time is up.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
    // Each round first handles every pending GLib event without blocking, then checks `done`, then
    // sleeps 10 ms. It returns false only when `limit` runs out, and a caller that ASSERTs on it
    // turns that into a failure.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

void Pump() {
    // With a condition that is never met, this simply runs 100 ms of events, so that idle
    // callbacks and deferred work queued by a button handler have taken effect.
    PumpUntil([] { return false; }, 100ms);
}

void Press(GtkButton* button) {
    // Emitting "clicked" runs the button's handlers without any pointer input. The pump after it
    // lets whatever they queued finish before the test checks the result.
    g_signal_emit_by_name(button, "clicked");
    Pump();
}

using testing::TwoMonitors;

class DialogsTest : public ::testing::Test {
protected:
    DialogsTest() {
        // The directory name includes the process id and the test name, so concurrent runs and
        // separate tests never share a settings file. Any leftover from an earlier run is removed
        // first.
        dir_ = fs::temp_directory_path() /
               ("vellumo-dialogs-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = dir_ / "settings.ini";
    }
    ~DialogsTest() override {
        // The window is destroyed and its teardown events are pumped before the directory goes,
        // while its files are still there.
        window_.reset();
        Pump();
        fs::remove_all(dir_);
    }

    // Every window reads and writes path_ and opens links with opener_. closed_ is reset here and
    // set by the window's close callback, so each test can check whether the window closed.
    ConfigWindow& Open(std::vector<AdapterInfo> adapters = TwoMonitors(), fs::path player = {}) {
        ConfigWindowOptions options;
        options.settings_path = path_;
        options.adapters = std::move(adapters);
        options.version = "1.0";
        options.player = std::move(player);
        options.opener = opener_;
        closed_ = false;
        window_ = std::make_unique<ConfigWindow>(options, [this] { closed_ = true; });
        Pump();
        return *window_;
    }

    void WriteFile(const std::string& text) { std::ofstream(path_) << text; }
    std::string ReadFile() const {
        std::ifstream file(path_);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Read writes into its third argument only when the key exists, so this returns the stored
    // value, or `fallback` when the key is absent. A fallback of 999 or 9 therefore shows that
    // nothing was written.
    std::uint32_t Stored(const char* section, const char* name, std::uint32_t fallback) const {
        SettingsStore store(path_);
        store.Read(section, name, fallback);
        return fallback;
    }

    fs::path dir_, path_;
    std::string opener_ = "xdg-open";
    std::unique_ptr<ConfigWindow> window_;
    bool closed_ = false;
};

TEST_F(DialogsTest, OpenWithTheStoredValues) {
    WriteFile(
        "[Screensaver]\n\"PicPos\"=1\n\"SoundVolume\"=30\n\"MuteSound\"=1\n"
        "Scene=\"/scenes/sea.vlx\"\n"
        "[Screen 2]\n\"Leave Black\"=1\n");
    ConfigWindow& w = Open();
    const auto& c = w.Widgets();
    EXPECT_EQ(gtk_drop_down_get_selected(c.picture_position), 1u);
    EXPECT_STREQ(gtk_label_get_text(c.scene), "/scenes/sea.vlx");
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(c.damage)));
    EXPECT_NE(std::string(gtk_label_get_text(c.credit)).find("Vellumo 1.0"), std::string::npos);

    Press(c.sound_settings);
    ASSERT_NE(w.SoundSettings(), nullptr);
    const auto& s = w.SoundSettings()->Widgets();
    // The slider is the reverse of the stored value: 100 − 30 = 70.
    EXPECT_EQ(gtk_range_get_value(s.volume), 70.0);  // loud at the top
    EXPECT_TRUE(gtk_check_button_get_active(s.mute));
    Press(s.cancel);
    EXPECT_EQ(w.SoundSettings(), nullptr);

    Press(c.display_settings);
    ASSERT_NE(w.DisplaySettings(), nullptr);
    const auto& d = w.DisplaySettings()->Widgets();
    ASSERT_NE(d.tabs, nullptr);
    // TwoMonitors supplies two adapters, so there is one tab for each screen.
    EXPECT_EQ(gtk_notebook_get_n_pages(d.tabs), 2);
    EXPECT_STREQ(gtk_label_get_text(d.adapter), "GPU A");
    EXPECT_TRUE(gtk_check_button_get_active(d.show_saver));
    gtk_notebook_set_current_page(d.tabs, 1);
    Pump();
    // The second tab shows Screen 2, whose stored "Leave Black" selects show_nothing and disables
    // the mode choice.
    EXPECT_TRUE(gtk_check_button_get_active(d.show_nothing));
    EXPECT_FALSE(gtk_widget_is_sensitive(GTK_WIDGET(d.mode)));
    Press(d.cancel);
}

TEST_F(DialogsTest, OkWritesTheChangedValuesAndCancelWritesNothing) {
    const std::string before = "[Screensaver]\n\"PicPos\"=2\n";
    WriteFile(before);
    {
        ConfigWindow& w = Open();
        gtk_drop_down_set_selected(w.Widgets().picture_position, 0);
        w.ChooseScene(dir_ / "sea.vlx");
        Press(w.Widgets().cancel);
        EXPECT_TRUE(closed_);
        // Cancel must leave the file byte for byte as it was, even after the picture position and
        // scene were changed.
        EXPECT_EQ(ReadFile(), before);
    }
    {
        ConfigWindow& w = Open();
        gtk_window_close(w.Widgets().window);  // the title bar's close button cancels
        Pump();
        EXPECT_TRUE(closed_);
        EXPECT_EQ(ReadFile(), before);
    }
    ConfigWindow& w = Open();
    gtk_drop_down_set_selected(w.Widgets().picture_position, 1);
    w.ChooseScene(dir_ / "sea.vlx");
    Press(w.Widgets().display_settings);
    const auto& d = w.DisplaySettings()->Widgets();
    // Choosing mode index 2 from the TwoMonitors list is what later stores a width of 1280 for
    // Screen 1.
    gtk_drop_down_set_selected(d.mode, 2);
    Press(d.ok);
    Press(w.Widgets().ok);
    EXPECT_TRUE(closed_);
    EXPECT_EQ(Stored("Screensaver", "\"PicPos\"", 9), 1u);
    EXPECT_EQ(Stored("Screen 1", "\"Width\"", 9), 1280u);
    // The chosen scene is what the screensaver plays next.
    SettingsStore store(path_);
    // SceneChoice reads the same file, so with Rotation::Advance the scene chosen in the window is
    // the next one played.
    EXPECT_EQ(SceneChoice(store).SceneToPlay(Rotation::Advance), dir_ / "sea.vlx");
}

TEST_F(DialogsTest, DisplaySettingsCancelPutsBackTheChoicesOfEveryTab) {
    ConfigWindow& w = Open();
    Press(w.Widgets().display_settings);
    const auto& d = w.DisplaySettings()->Widgets();
    gtk_check_button_set_active(d.disable_hardware, TRUE);
    gtk_drop_down_set_selected(d.mode, 1);
    gtk_notebook_set_current_page(d.tabs, 1);
    Pump();
    gtk_check_button_set_active(d.show_nothing, TRUE);
    Pump();
    // Cancelling the display dialog must undo changes on both tabs. The main OK then stores 0 for
    // every one of these keys on both screens, which shows the stored values did not come from the
    // discarded edits.
    Press(d.cancel);
    Press(w.Widgets().ok);
    const std::pair<const char*, std::uint32_t> expected[] = {
        {"\"Disable Hardware\"", 0}, {"\"Width\"", 0}, {"\"Leave Black\"", 0}};
    for (const char* section : {"Screen 1", "Screen 2"}) {
        for (const auto& [name, value] : expected) {
            EXPECT_EQ(Stored(section, name, 9), value) << section << " " << name;
        }
    }
}

TEST_F(DialogsTest, SoundOkSavesTheVolumeAtOnceAndItsCancelNothing) {
    WriteFile("[Screensaver]\n\"SoundBalance\"=20\n");
    ConfigWindow& w = Open();
    Press(w.Widgets().sound_settings);
    gtk_range_set_value(w.SoundSettings()->Widgets().volume, 50);
    Press(w.SoundSettings()->Widgets().cancel);
    // A fallback of 999 coming back means Cancel never wrote the key.
    EXPECT_EQ(Stored("Screensaver", "\"SoundVolume\"", 999), 999u);

    Press(w.Widgets().sound_settings);
    gtk_range_set_value(w.SoundSettings()->Widgets().volume, 80);
    gtk_check_button_set_active(w.SoundSettings()->Widgets().mute, TRUE);
    Press(w.SoundSettings()->Widgets().ok);
    // The sound dialog's OK writes at once, before the main window's OK. A slider at 80 is stored
    // as 100 − 80 = 20, and the balance, which the dialog never touched, keeps its 20.
    EXPECT_EQ(Stored("Screensaver", "\"SoundVolume\"", 999), 20u);
    EXPECT_EQ(Stored("Screensaver", "\"MuteSound\"", 9), 1u);
    EXPECT_EQ(Stored("Screensaver", "\"SoundBalance\"", 99), 20u);
}

TEST_F(DialogsTest, ADamagedFileIsSaidAndOkKeepsItsOtherSections) {
    WriteFile("[Screensaver]\n\"PicPos\"=fit\n[Other]\nKept=7\n");
    ConfigWindow& w = Open();
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(w.Widgets().damage)));
    EXPECT_NE(std::string(gtk_label_get_text(w.Widgets().damage)).find("line 2"),
              std::string::npos);
    gtk_drop_down_set_selected(w.Widgets().picture_position, 0);
    Press(w.Widgets().ok);
    EXPECT_EQ(Stored("Screensaver", "\"PicPos\"", 9), 0u);
    // Saving rewrites PicPos but keeps the [Other] section it does not manage.
    EXPECT_EQ(Stored("Other", "Kept", 9), 7u);
}

TEST_F(DialogsTest, TheWebsiteOpensWithTheAddressAsAnArgumentOfItsOwn) {
    // A stand-in for xdg-open that writes down its arguments, one a line.
    const fs::path log = dir_ / "opened.txt";
    // The opener is a shell script that logs each argument on its own line. A single logged line
    // equal to the address shows it was passed as one argument and not split or run through a
    // shell.
    opener_ = (dir_ / "open-stand-in").string();
    std::ofstream(opener_) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << log.string()
                           << "'\n";
    fs::permissions(opener_, fs::perms::owner_all);
    ConfigWindow& w = Open();
    Press(w.Widgets().website);
    // The opener runs as a separate process, so the test waits for its log to appear and be
    // non-empty.
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(log) && fs::file_size(log) > 0; }));
    std::ifstream file(log);
    std::string line;
    std::vector<std::string> args;
    while (std::getline(file, line)) {
        args.push_back(line);
    }
    EXPECT_EQ(args, std::vector<std::string>{ConfigDialogModel::WebsiteAddress()});
}

TEST_F(DialogsTest, ThePreviewShowsTheSceneSmallAndStartsOverForAnotherPosition) {
    // No adapters and the real player executable: the preview starts the player, and its first
    // frame may take up to two minutes.
    ConfigWindow& w = Open({}, VELLUMO_EXE);
    ASSERT_NE(w.Preview(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !w.Preview()->ShownFrame().empty(); }, 120000ms));
    GdkPixbuf* frame = gdk_pixbuf_new_from_file(w.Preview()->ShownFrame().c_str(), nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(frame), 320);
    EXPECT_EQ(gdk_pixbuf_get_height(frame), 180);
    g_object_unref(frame);
    // Another picture position starts the preview over with it.
    const fs::path settings =
        w.Preview()->ShownFrame().parent_path().parent_path() / "config/vellumo/settings.ini";
    gtk_drop_down_set_selected(w.Widgets().picture_position, 1);
    Pump();
    SettingsStore store(settings);
    std::uint32_t position = 9;
    store.Read("Screensaver", "\"PicPos\"", position);
    EXPECT_EQ(position, 1u);

    // A file that is no scene: the old picture goes and the preview says there is none.
    std::ofstream(dir_ / "notes.vlx") << "not a scene";
    w.ChooseScene(dir_ / "notes.vlx");
    // The old picture is removed as soon as the scene is chosen. The "No preview available" status
    // arrives later, once the player has failed on a file that is not a scene.
    EXPECT_EQ(gtk_picture_get_paintable(w.Widgets().preview), nullptr);
    EXPECT_TRUE(PumpUntil(
        [&] {
            return std::string(gtk_label_get_text(w.Widgets().preview_status)) ==
                   "No preview available";
        },
        30000ms));
    EXPECT_TRUE(w.Preview()->ShownFrame().empty());
}

}  // namespace
}  // namespace vellumo
