// The vellumo program in real X servers: the test window's size and title, the full-screen
// saver's end conditions, drawing into a window given by id, ending on SIGTERM, and two
// monitors on Xorg's dummy driver.

#include <gtest/gtest.h>
// After GoogleTest: X11 defines None, Bool and Status as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/band_document.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long a SIGTERM may take to end the program here. The program itself takes well under
// 200 ms (the test prints the figure); the slack is for busy or slow machines, where a frame
// that is loading the scene may take seconds, and for a sanitizer's leak check at exit.
constexpr auto kSignalSlack = 10000ms;

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            int out_fd = -1, int keep_fd = -1, int err_fd = -1) {
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        for (const auto& e : env) {
            putenv(const_cast<char*>(e.c_str()));
        }
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        if (out_fd >= 0) {
            dup2(out_fd, 1);
        } else if (std::getenv("VELLUMO_TEST_VERBOSE") == nullptr) {
            dup2(null, 1);
        }
        if (err_fd >= 0) {
            dup2(err_fd, 2);
        } else if (std::getenv("VELLUMO_TEST_VERBOSE") == nullptr) {
            dup2(null, 2);
        }
        for (int fd = 3; fd < 256; ++fd) {
            if (fd != keep_fd && fd != out_fd && fd != err_fd) {
                close(fd);
            }
        }
        std::vector<char*> argv;
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The exit status, or nullopt if the process has not ended within `limit`.
std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (true) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (Clock::now() > end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(10ms);
    }
}

void Stop(pid_t pid) {
    if (pid > 0 && !WaitFor(pid, 0ms)) {
        kill(pid, SIGKILL);
        WaitFor(pid, 5000ms);
    }
}

// An X server of our own on a free display number.
class XServer {
public:
    // Xvfb with one screen, or Xorg with the dummy driver and `conf`.
    static std::unique_ptr<XServer> Start(bool xorg, std::string* why) {
        auto s = std::unique_ptr<XServer>(new XServer());
        int fds[2];
        if (pipe(fds) != 0) {
            *why = "no pipe";
            return nullptr;
        }
        std::vector<std::string> args;
        if (xorg) {
            s->log_ = std::filesystem::temp_directory_path() /
                      ("vellumo-xorg-" + std::to_string(getpid()) + ".log");
            args = {"Xorg",       "-noreset",
                    "-nolisten",  "tcp",
                    "-logfile",   s->log_.string(),
                    "-config",    DUMMY_XORG_CONF,
                    "-displayfd", std::to_string(fds[1])};
        } else {
            args = {"Xvfb", "-screen",  "0",          "1280x720x24",         "-nolisten",
                    "tcp",  "-noreset", "-displayfd", std::to_string(fds[1])};
        }
        s->pid_ = Spawn(args, {}, -1, fds[1]);
        close(fds[1]);
        std::string number;
        char c;
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        const auto end = Clock::now() + 20s;
        while (Clock::now() < end) {
            const auto n = read(fds[0], &c, 1);
            if (n == 1) {
                if (c == '\n') {
                    break;
                }
                number += c;
            } else if (n == 0 || WaitFor(s->pid_, 0ms)) {
                break;
            } else {
                std::this_thread::sleep_for(20ms);
            }
        }
        close(fds[0]);
        if (number.empty()) {
            *why = std::string(xorg ? "Xorg" : "Xvfb") + " did not start";
            if (xorg) {
                std::ifstream log(s->log_);
                std::string line, tail;
                while (std::getline(log, line)) {
                    if (line.find("(EE)") != std::string::npos) {
                        tail += line + "\n";
                    }
                }
                *why += ": " + tail;
            }
            return nullptr;
        }
        s->display_ = ":" + number;
        s->x_ = XOpenDisplay(s->display_.c_str());
        if (!s->x_) {
            *why = "cannot connect to " + s->display_;
            return nullptr;
        }
        return s;
    }
    ~XServer() {
        if (x_) {
            XCloseDisplay(x_);
        }
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            if (!WaitFor(pid_, 5000ms)) {
                Stop(pid_);
            }
        }
        if (!log_.empty()) {
            std::filesystem::remove(log_);
        }
    }
    std::string Env() const { return "DISPLAY=" + display_; }
    const std::string& Name() const { return display_; }
    Display* X() const { return x_; }

    // Runs a command on this display and waits for it.
    int Run(const std::vector<std::string>& args) {
        const pid_t pid = Spawn(args, {Env()});
        return WaitFor(pid, 10000ms).value_or(-1);
    }

    // Top-level windows named `title`.
    std::vector<::Window> FindWindows(const std::string& title) {
        std::vector<::Window> found;
        Find(DefaultRootWindow(x_), title, &found);
        return found;
    }

    std::vector<::Window> WaitForWindows(const std::string& title, std::size_t count,
                                         std::chrono::milliseconds limit = 15000ms) {
        const auto end = Clock::now() + limit;
        std::vector<::Window> found;
        while (Clock::now() < end) {
            found = FindWindows(title);
            if (found.size() >= count) {
                break;
            }
            std::this_thread::sleep_for(100ms);
        }
        return found;
    }

    // How many pixels in the window's rectangle are not black.
    long LitPixels(::Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(x_, w, &a);
        XImage* image =
            XGetImage(x_, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        if (!image) {
            return -1;
        }
        long lit = 0;
        for (int y = 0; y < a.height; y += 2) {
            for (int x = 0; x < a.width; x += 2) {
                lit += (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
            }
        }
        XDestroyImage(image);
        return lit;
    }

private:
    XServer() = default;
    void Find(::Window w, const std::string& title, std::vector<::Window>* found) {
        char* name = nullptr;
        if (XFetchName(x_, w, &name) && name) {
            if (title == name) {
                found->push_back(w);
            }
            XFree(name);
        }
        ::Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(x_, w, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                Find(children[i], title, found);
            }
            if (children) {
                XFree(children);
            }
        }
    }

    pid_t pid_ = -1;
    std::string display_;
    Display* x_ = nullptr;
    std::filesystem::path log_;
};

class Vellumo {
public:
    // `err_fd`: where its stderr goes; by default nowhere (VELLUMO_TEST_VERBOSE: the test's).
    Vellumo(const XServer& x, std::vector<std::string> args, std::vector<std::string> env = {},
            int err_fd = -1) {
        args.insert(args.begin(), VELLUMO_EXE);
        const auto config = std::filesystem::temp_directory_path() /
                            ("vellumo-test-config-" + std::to_string(getpid()));
        // In a sanitizer build the program still stops on any memory error; its leak check
        // is off here because libdbus (opened by SDL on X11) leaves blocks behind whose
        // stacks end inside libdbus, which no suppression can name without slowing every
        // allocation. The host's own code is leak-checked by host_tests.
        env.insert(env.end(),
                   {x.Env(), "XDG_CONFIG_HOME=" + config.string(), "SDL_AUDIODRIVER=dummy",
                    "ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=0"});
        pid_ = Spawn(args, env, -1, -1, err_fd);
    }
    ~Vellumo() { Stop(pid_); }
    pid_t Pid() const { return pid_; }
    std::optional<int> Wait(std::chrono::milliseconds limit) {
        auto r = WaitFor(pid_, limit);
        if (r) {
            pid_ = -1;
        }
        return r;
    }

private:
    pid_t pid_ = -1;
};

std::unique_ptr<XServer> StartXvfb() {
    std::string why;
    auto x = XServer::Start(false, &why);
    if (!x) {
        ADD_FAILURE() << why;
    }
    return x;
}

// No display needed: the program stops at its command line.
TEST(CommandLineRun, AMistakeGivesItsLineAndWhereToLearnMoreNotTheWholeUsage) {
    const auto err_path =
        std::filesystem::temp_directory_path() / ("vellumo-test-usage-" + std::to_string(getpid()));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--bogus"}, {"--volume", "loud"}, {"--render"}}) {
        SCOPED_TRACE(args[0]);
        const int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(err_fd, 0);
        std::vector<std::string> argv = {VELLUMO_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t pid = Spawn(argv, {}, -1, -1, err_fd);
        close(err_fd);
        EXPECT_EQ(WaitFor(pid, 10000ms), std::optional<int>(1));
        std::ifstream in(err_path);
        const std::string err((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        EXPECT_EQ(err.rfind("vellumo: ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
        EXPECT_NE(err.find("\nTry 'vellumo --help'.\n"), std::string::npos) << err;
    }
    std::filesystem::remove(err_path);
}

TEST(WindowTest, TestWindowHasItsClientSizeAndTitleAndDraws) {
    auto x = StartXvfb();
    ASSERT_TRUE(x);
    Vellumo v(*x, {"/t"});
    const auto windows = x->WaitForWindows("Vellumo", 1);
    ASSERT_EQ(windows.size(), 1u);
    XWindowAttributes a{};
    XGetWindowAttributes(x->X(), windows[0], &a);
    EXPECT_EQ(a.width, 600);
    EXPECT_EQ(a.height, 400);
    // The splash, then the scene: something is drawn within a few seconds.
    long lit = 0;
    for (int i = 0; i < 100 && lit <= 0; ++i) {
        std::this_thread::sleep_for(100ms);
        lit = x->LitPixels(windows[0]);
    }
    EXPECT_GT(lit, 0);
    // A key or a click does not end a test window.
    x->Run({"xdotool", "mousemove", "--window", std::to_string(windows[0]), "10", "10"});
    x->Run({"xdotool", "click", "1"});
    x->Run({"xdotool", "key", "a"});
    EXPECT_FALSE(v.Wait(1000ms));

    const auto start = Clock::now();
    kill(v.Pid(), SIGTERM);
    const auto code = v.Wait(kSignalSlack);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    ASSERT_TRUE(code) << "still running after SIGTERM";
    EXPECT_EQ(*code, 0);
    std::printf("SIGTERM to exit: %lld ms\n", static_cast<long long>(ms.count()));
}

TEST(WindowTest, FullScreenEndsOnAKeyButNotOnFiveMouseMoves) {
    auto x = StartXvfb();
    ASSERT_TRUE(x);
    Vellumo v(*x, {"/s"});
    const auto windows = x->WaitForWindows("Vellumo", 1);
    ASSERT_EQ(windows.size(), 1u);
    XWindowAttributes a{};
    XGetWindowAttributes(x->X(), windows[0], &a);
    EXPECT_EQ(a.width, 1280);
    EXPECT_EQ(a.height, 720);
    std::this_thread::sleep_for(1000ms);
    for (int i = 0; i < 5; ++i) {
        x->Run({"xdotool", "mousemove", std::to_string(100 + 40 * i), "100"});
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(v.Wait(1000ms)) << "ended on five mouse moves";
    x->Run({"xdotool", "key", "a"});
    const auto code = v.Wait(5000ms);
    ASSERT_TRUE(code) << "a key did not end the full-screen saver";
    EXPECT_EQ(*code, 0);
}

TEST(WindowTest, DrawsIntoAForeignWindowAndLeavesItsInputAlone) {
    auto x = StartXvfb();
    ASSERT_TRUE(x);
    Display* d = x->X();
    const ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 320, 200, 0, 0, 0);
    // The daemon listens to the window's buttons itself; X lets only one client do that.
    XSelectInput(d, w, ButtonPressMask | KeyPressMask | PointerMotionMask);
    XMapWindow(d, w);
    XSync(d, False);
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", w);
    Vellumo v(*x, {"--window-id", id});
    long lit = 0;
    for (int i = 0; i < 100 && lit <= 0; ++i) {
        std::this_thread::sleep_for(100ms);
        lit = x->LitPixels(w);
    }
    EXPECT_GT(lit, 0);
    // Input in the daemon's window does not end us; only the daemon's signal does.
    x->Run({"xdotool", "mousemove", "--window", std::to_string(w), "5", "5"});
    x->Run({"xdotool", "key", "a"});
    EXPECT_FALSE(v.Wait(1000ms));
    kill(v.Pid(), SIGTERM);
    const auto code = v.Wait(kSignalSlack);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0);
}

// The frame rates --stats=1 reported, in order.
std::vector<double> ReportedRates(const std::filesystem::path& err) {
    std::ifstream in(err);
    std::vector<double> rates;
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find("screen 1: ");
        if (line.find("stats: ") != std::string::npos && at != std::string::npos)
            rates.push_back(std::stod(line.substr(at + 10)));
    }
    return rates;
}

// Waits up to 30 s for a report after the first `after` that satisfies `wanted`.
template <class Wanted>
bool WaitForRate(const std::filesystem::path& err, std::size_t after, Wanted wanted) {
    for (int i = 0; i < 300; ++i) {
        const std::vector<double> rates = ReportedRates(err);
        if (rates.size() > after &&
            std::any_of(rates.begin() + std::ptrdiff_t(after), rates.end(), wanted))
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// While nobody can see the daemon's window (unmapped, or covered by another window) no frame
// is drawn, and drawing resumes when it shows again. Reports of each second tell.
TEST(WindowTest, NoFramesAreDrawnWhileTheWindowCannotBeSeen) {
    const auto drawing = [](double rate) { return rate > 0; };
    const auto idle = [](double rate) { return rate == 0; };
    for (const bool cover : {false, true}) {
        SCOPED_TRACE(cover ? "covered" : "unmapped");
        auto x = StartXvfb();
        ASSERT_TRUE(x);
        Display* d = x->X();
        const ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 320, 200, 0, 0, 0);
        XMapWindow(d, w);
        XSync(d, False);
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", w);
        const auto err = std::filesystem::temp_directory_path() /
                         ("vellumo-test-hidden-" + std::to_string(getpid()));
        const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(err_fd, 0);
        Vellumo v(*x, {"--window-id", id, "--stats=1"}, {}, err_fd);
        close(err_fd);
        ASSERT_TRUE(WaitForRate(err, 0, drawing)) << "never drew";

        ::Window cover_window = 0;
        if (cover) {
            XSetWindowAttributes a{};
            a.override_redirect = True;
            cover_window =
                XCreateWindow(d, DefaultRootWindow(d), 0, 0, 1280, 720, 0, CopyFromParent,
                              InputOutput, CopyFromParent, CWOverrideRedirect, &a);
            XMapRaised(d, cover_window);
        } else {
            XUnmapWindow(d, w);
        }
        XSync(d, False);
        // The second the window went in may still hold frames; a whole one after it not.
        EXPECT_TRUE(WaitForRate(err, ReportedRates(err).size() + 1, idle)) << "went on drawing";

        if (cover)
            XDestroyWindow(d, cover_window);
        else
            XMapWindow(d, w);
        XSync(d, False);
        EXPECT_TRUE(WaitForRate(err, ReportedRates(err).size(), drawing))
            << "drawing did not resume";
        kill(v.Pid(), SIGTERM);
        ASSERT_TRUE(v.Wait(kSignalSlack));
        std::filesystem::remove(err);
    }
}

// A stand-in for a daemon's window, mapped: of the screen's depth, or 32-bit TrueColor (what
// xscreensaver makes for "GL:" programs when it has no GL visual finder). 0 when the server
// has no such visual.
::Window DaemonWindow(Display* d, int depth) {
    if (depth == DefaultDepth(d, DefaultScreen(d))) {
        const ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 320, 200, 0, 0, 0);
        XMapWindow(d, w);
        XSync(d, False);
        return w;
    }
    XVisualInfo visual{};
    if (!XMatchVisualInfo(d, DefaultScreen(d), depth, TrueColor, &visual)) {
        return 0;
    }
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(d, DefaultRootWindow(d), visual.visual, AllocNone);
    attributes.border_pixel = 0;
    attributes.background_pixel = 0;
    const ::Window w =
        XCreateWindow(d, DefaultRootWindow(d), 0, 0, 320, 200, 0, depth, InputOutput, visual.visual,
                      CWColormap | CWBorderPixel | CWBackPixel, &attributes);
    XMapWindow(d, w);
    XSync(d, False);
    return w;
}

// The daemon destroys its window while we draw into it (xscreensaver does when it
// deactivates): we end as on SIGTERM, with exit code 0 and at most one line, whichever way
// the frames reach the window (the display's GL driver, or the software rasteriser's frames
// put into it as images). A 32-bit window gets the software rasteriser's frames: the
// driver's presentation into it fails.
TEST(WindowTest, TheDaemonsWindowDestroyedUnderUsEndsTheRunCleanly) {
    struct Case {
        const char* label;
        bool disable_hardware;
        int depth;
        const char* context;  // as the device report names it
    } cases[] = {
        {"driver context", false, 24, "driver context"},
        {"software context", true, 24, "software context"},
        {"32-bit window", false, 32, "software context"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto x = StartXvfb();
        ASSERT_TRUE(x);
        const auto dir = std::filesystem::temp_directory_path();
        const auto tag = std::to_string(getpid());
        const auto config = dir / ("vellumo-test-config-" + tag);
        const auto report = dir / ("vellumo-test-devices-" + tag);
        std::filesystem::create_directories(config / "vellumo");
        std::ofstream(config / "vellumo" / "settings.ini")
            << "[Screen 1]\n\"Disable Hardware\"=" << (c.disable_hardware ? 1 : 0) << "\n";
        std::filesystem::remove(report);
        const auto err_path = dir / ("vellumo-test-stderr-" + tag);
        const int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(err_fd, 0);

        Display* d = x->X();
        const ::Window w = DaemonWindow(d, c.depth);
        ASSERT_NE(w, 0u) << "no visual of depth " << c.depth;
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", w);
        Vellumo v(*x, {"--window-id", id}, {"VELLUMO_DEVICE_REPORT=" + report.string()}, err_fd);
        close(err_fd);
        long lit = 0;
        for (int i = 0; i < 300 && lit <= 0; ++i) {
            std::this_thread::sleep_for(100ms);
            lit = x->LitPixels(w);
        }
        EXPECT_GT(lit, 0) << "drawing before the window goes";

        XDestroyWindow(d, w);
        XSync(d, False);
        const auto code = v.Wait(30000ms);
        std::ifstream in(err_path);
        const std::string err((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        ASSERT_TRUE(code) << "still running after its window was destroyed";
        EXPECT_EQ(*code, 0) << err;
        EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.find("X Error"), std::string::npos) << err;
        std::ifstream devices(report);
        const std::string text((std::istreambuf_iterator<char>(devices)),
                               std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(std::string("screen 1: ") + c.context), std::string::npos) << text;
        std::filesystem::remove(err_path);
        std::filesystem::remove(report);
        std::filesystem::remove_all(config);
    }
}

TEST(WindowTest, AWindowIdThatDoesNotExistIsRefusedWithoutCrashing) {
    auto x = StartXvfb();
    ASSERT_TRUE(x);
    Vellumo v(*x, {"--window-id", "0x7ffff01"});
    // The saver must not vanish: it waits in error mode until the daemon ends it.
    EXPECT_FALSE(v.Wait(1500ms));
    kill(v.Pid(), SIGTERM);
    const auto code = v.Wait(kSignalSlack);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0);
}

TEST(WindowTest, DisableHardwareDrawsTheTestWindowWithLlvmpipe) {
    auto x = StartXvfb();
    ASSERT_TRUE(x);
    const auto dir = std::filesystem::temp_directory_path();
    const auto config = dir / ("vellumo-test-config-" + std::to_string(getpid()));
    const auto report = dir / ("vellumo-test-devices-" + std::to_string(getpid()));
    std::filesystem::create_directories(config / "vellumo");
    {
        std::ofstream ini(config / "vellumo" / "settings.ini");
        ini << "[Screen 1]\n\"Disable Hardware\"=1\n";
    }
    std::filesystem::remove(report);
    Vellumo v(*x, {"/t"}, {"VELLUMO_DEVICE_REPORT=" + report.string()});
    const auto windows = x->WaitForWindows("Vellumo", 1);
    ASSERT_EQ(windows.size(), 1u);
    long lit = 0;
    for (int i = 0; i < 100 && lit <= 0; ++i) {
        std::this_thread::sleep_for(100ms);
        lit = x->LitPixels(windows[0]);
    }
    EXPECT_GT(lit, 0) << "the frames of the software context reach the window";
    // Only to end it: the scene may still be loading, and how fast a signal ends the program
    // is another test's.
    kill(v.Pid(), SIGTERM);
    EXPECT_EQ(v.Wait(30000ms), std::optional<int>(0));
    std::ifstream in(report);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("screen 1: software context, llvmpipe"), std::string::npos) << text;
    std::filesystem::remove(report);
    std::filesystem::remove_all(config);
}

struct MonitorSize {
    int width, height;
    std::string Mode() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// Xorg with the dummy driver and two monitors side by side, 1280x720 each unless given; null
// and *why set when it cannot start here.
std::unique_ptr<XServer> StartTwoMonitors(std::string* why, MonitorSize first = {1280, 720},
                                          MonitorSize second = {1280, 720}) {
    auto x = XServer::Start(true, why);
    if (!x) {
        return nullptr;
    }
    const int height = std::max(first.height, second.height);
    x->Run({"xrandr", "--fb",
            std::to_string(first.width + second.width) + "x" + std::to_string(height)});
    x->Run({"xrandr", "--addmode", "DUMMY0", first.Mode()});
    x->Run({"xrandr", "--addmode", "DUMMY1", second.Mode()});
    x->Run({"xrandr", "--output", "DUMMY0", "--mode", first.Mode(), "--pos", "0x0"});
    if (x->Run({"xrandr", "--output", "DUMMY1", "--mode", second.Mode(), "--pos",
                std::to_string(first.width) + "x0"}) != 0) {
        ADD_FAILURE() << "the second monitor cannot be placed";
        return nullptr;
    }
    // A full query makes the server probe its outputs again, so that clients asking for the
    // current resources (SDL does) see both monitors.
    x->Run({"xrandr", "--query"});
    return x;
}

TEST(WindowTest, TwoMonitorsOnTheDummyDriverGetAWindowEachAndLeaveBlackWorks) {
    std::string why;
    auto x = StartTwoMonitors(&why);
    if (!x) {
        GTEST_SKIP() << "Xorg with the dummy driver cannot start here: " << why;
    }
    const auto config = std::filesystem::temp_directory_path() /
                        ("vellumo-test-config-" + std::to_string(getpid()));
    std::filesystem::create_directories(config / "vellumo");
    {
        std::ofstream ini(config / "vellumo" / "settings.ini");
        ini << "[Screen 2]\n\"Leave Black\"=1\n";
    }
    Vellumo v(*x, {"/s"});
    const auto windows = x->WaitForWindows("Vellumo", 2);
    ASSERT_EQ(windows.size(), 2u) << "one window per monitor";
    std::vector<int> lefts;
    long lit[2] = {0, 0};
    std::this_thread::sleep_for(3000ms);
    for (int i = 0; i < 2; ++i) {
        XWindowAttributes a{};
        XGetWindowAttributes(x->X(), windows[std::size_t(i)], &a);
        ::Window child;
        int rx = 0, ry = 0;
        XTranslateCoordinates(x->X(), windows[std::size_t(i)], DefaultRootWindow(x->X()), 0, 0, &rx,
                              &ry, &child);
        EXPECT_EQ(a.width, 1280);
        EXPECT_EQ(a.height, 720);
        lefts.push_back(rx);
        lit[rx >= 1280] = x->LitPixels(windows[std::size_t(i)]);
    }
    std::sort(lefts.begin(), lefts.end());
    EXPECT_EQ(lefts, (std::vector<int>{0, 1280}));
    EXPECT_GT(lit[0], 0) << "the first monitor shows the scene";
    EXPECT_EQ(lit[1], 0) << "the second monitor is left black";
    kill(v.Pid(), SIGTERM);
    EXPECT_EQ(v.Wait(kSignalSlack), std::optional<int>(0));
    std::filesystem::remove_all(config);
}

TEST(WindowTest, DisableHardwareOnOneOfTwoMonitorsBothShowTheScene) {
    std::string why;
    auto x = StartTwoMonitors(&why);
    if (!x) {
        GTEST_SKIP() << "Xorg with the dummy driver cannot start here: " << why;
    }
    const auto dir = std::filesystem::temp_directory_path();
    const auto config = dir / ("vellumo-test-config-" + std::to_string(getpid()));
    const auto report = dir / ("vellumo-test-devices-" + std::to_string(getpid()));
    std::filesystem::create_directories(config / "vellumo");
    {
        std::ofstream ini(config / "vellumo" / "settings.ini");
        ini << "[Screen 1]\n\"Disable Hardware\"=1\n";
    }
    std::filesystem::remove(report);
    Vellumo v(*x, {"/s"}, {"VELLUMO_DEVICE_REPORT=" + report.string()});
    const auto windows = x->WaitForWindows("Vellumo", 2);
    ASSERT_EQ(windows.size(), 2u) << "one window per monitor";
    // Units of both kinds take turns in one thread: each monitor gets frames.
    long lit[2] = {0, 0};
    for (int i = 0; i < 150 && (lit[0] <= 0 || lit[1] <= 0); ++i) {
        std::this_thread::sleep_for(100ms);
        lit[0] = x->LitPixels(windows[0]);
        lit[1] = x->LitPixels(windows[1]);
    }
    EXPECT_GT(lit[0], 0);
    EXPECT_GT(lit[1], 0);
    kill(v.Pid(), SIGTERM);
    EXPECT_EQ(v.Wait(30000ms), std::optional<int>(0));
    std::ifstream in(report);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("screen 1: software context, llvmpipe"), std::string::npos) << text;
    EXPECT_NE(text.find("screen 2: driver context, "), std::string::npos) << text;
    std::filesystem::remove(report);
    std::filesystem::remove_all(config);
}

// Red rows down the middle column and red columns across the middle row of a window.
std::pair<int, int> RedExtent(Display* x, ::Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(x, w, &a);
    XImage* image =
        XGetImage(x, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image) {
        return {-1, -1};
    }
    const auto red = [&](int px, int py) {
        const unsigned long p = XGetPixel(image, px, py);
        return ((p >> 16) & 0xFF) > 200 && (p & 0xFF) < 60;
    };
    int columns = 0, rows = 0;
    for (int px = 0; px < a.width; ++px)
        columns += red(px, a.height / 2);
    for (int py = 0; py < a.height; ++py)
        rows += red(a.width / 2, py);
    XDestroyImage(image);
    return {columns, rows};
}

// Monitors of different sizes take turns in one frame loop: each fits the picture to its own
// size, not to the size of the monitor drawn before it.
TEST(WindowTest, MonitorsOfDifferentSizesEachFitThePictureToTheirOwnSize) {
    std::string why;
    auto x = StartTwoMonitors(&why, {1920, 1080}, {1280, 1024});
    if (!x) {
        GTEST_SKIP() << "Xorg with the dummy driver cannot start here: " << why;
    }
    const auto dir =
        std::filesystem::temp_directory_path() / ("vellumo-test-band-" + std::to_string(getpid()));
    const auto config = std::filesystem::temp_directory_path() /
                        ("vellumo-test-config-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(config / "vellumo");
    {
        std::ofstream ini(config / "vellumo" / "settings.ini");
        ini << "[Screensaver]\n\"PicPos\"=1\n";
    }
    Vellumo v(*x, {"/s", vellumo::testing::WriteBandDocument(dir).string()});
    const auto windows = x->WaitForWindows("Vellumo", 2);
    ASSERT_EQ(windows.size(), 2u) << "one window per monitor";
    // The band of each window once both show the scene (the splash and the load come first).
    const auto band = [&](::Window window) {
        XWindowAttributes a{};
        XGetWindowAttributes(x->X(), window, &a);
        const auto [columns, rows] = RedExtent(x->X(), window);
        return std::array<int, 4>{a.width, a.height, columns, rows};
    };
    const auto fitted = [](const std::array<int, 4>& b) {
        return std::abs(b[2] - b[0]) <= 2 && std::abs(b[3] - b[0] / 4) <= 3;
    };
    std::array<int, 4> bands[2];
    for (int i = 0; i < 200; ++i) {
        bands[0] = band(windows[0]);
        bands[1] = band(windows[1]);
        if (fitted(bands[0]) && fitted(bands[1]))
            break;
        std::this_thread::sleep_for(100ms);
    }
    for (const auto& b : bands) {
        SCOPED_TRACE(std::to_string(b[0]) + "x" + std::to_string(b[1]));
        EXPECT_NEAR(b[2], b[0], 2) << "the band spans the monitor's width";
        EXPECT_NEAR(b[3], b[0] / 4, 3) << "and is a quarter of it high";
    }
    kill(v.Pid(), SIGTERM);
    EXPECT_EQ(v.Wait(kSignalSlack), std::optional<int>(0));
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(config);
}

// With no scene on the command line the full-screen saver plays the one chosen in the
// configuration program: the band document, fitted, instead of the demo.
TEST(WindowTest, FullScreenWithoutASceneUsesTheChosenOne) {
    auto x = StartXvfb();
    ASSERT_TRUE(x);
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vellumo-test-chosen-" + std::to_string(getpid()));
    const auto config = std::filesystem::temp_directory_path() /
                        ("vellumo-test-config-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(config / "vellumo");
    {
        std::ofstream ini(config / "vellumo" / "settings.ini");
        ini << "[Screensaver]\n\"PicPos\"=1\nScene=\""
            << vellumo::testing::WriteBandDocument(dir).string() << "\"\n";
    }
    Vellumo v(*x, {"/s"});
    const auto windows = x->WaitForWindows("Vellumo", 1);
    ASSERT_EQ(windows.size(), 1u);
    std::pair<int, int> extent;
    for (int i = 0; i < 200; ++i) {
        extent = RedExtent(x->X(), windows[0]);
        if (std::abs(extent.first - 1280) <= 2 && std::abs(extent.second - 320) <= 3)
            break;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_NEAR(extent.first, 1280, 2) << "the band spans the screen's width";
    EXPECT_NEAR(extent.second, 320, 3) << "and is a quarter of it high";
    kill(v.Pid(), SIGTERM);
    EXPECT_EQ(v.Wait(kSignalSlack), std::optional<int>(0));
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(config);
}

// ---- Monitors and contexts that change in mid-run ----

template <class Done>
bool WaitUntil(Done done, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

struct Placed {
    int x, y, width, height;
    bool operator==(const Placed&) const = default;
};

std::string Describe(const std::vector<Placed>& windows) {
    std::string text;
    for (const Placed& p : windows)
        text += std::to_string(p.width) + "x" + std::to_string(p.height) + "+" +
                std::to_string(p.x) + "+" + std::to_string(p.y) + " ";
    return text.empty() ? "no window" : text;
}

// Where the program's windows are on the desktop, from left to right.
std::vector<Placed> Placements(XServer& x) {
    std::vector<Placed> placed;
    for (const ::Window w : x.FindWindows("Vellumo")) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(x.X(), w, &a) || a.map_state != IsViewable)
            continue;
        ::Window child;
        int rx = 0, ry = 0;
        XTranslateCoordinates(x.X(), w, DefaultRootWindow(x.X()), 0, 0, &rx, &ry, &child);
        placed.push_back({rx, ry, a.width, a.height});
    }
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.x < b.x; });
    return placed;
}

// Which slide of a document of coloured slides a window shows, by its four corners: the
// splash leaves them black, and a slide stretched over the window colours them all.
enum class Shown { Neither, Red, Green, Blue };

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

Shown SlideShown(Display* x, ::Window w) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(x, w, &a) || a.width < 32 || a.height < 32)
        return Shown::Neither;
    // A window that is no longer on the screen (the layout is changing) cannot be read: X
    // refuses, and that is no failure of the test.
    XSync(x, False);
    auto* previous = XSetErrorHandler(IgnoreXError);
    struct Restore {
        Display* x;
        XErrorHandler handler;
        ~Restore() {
            XSync(x, False);
            XSetErrorHandler(handler);
        }
    } restore{x, previous};
    int red = 0, green = 0, blue = 0;
    for (const auto& [px, py] :
         {std::pair{8, 8}, {a.width - 8, 8}, {8, a.height - 8}, {a.width - 8, a.height - 8}}) {
        XImage* image = XGetImage(x, w, px, py, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return Shown::Neither;
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        red += r > 200 && g < 60 && b < 60;
        green += g > 200 && r < 60 && b < 60;
        blue += b > 200 && r < 60 && g < 60;
    }
    return red == 4     ? Shown::Red
           : green == 4 ? Shown::Green
           : blue == 4  ? Shown::Blue
                        : Shown::Neither;
}

// Waits until every window shows the slide of colour `wanted`; true when it came. A window
// showing the first slide (red) meanwhile sets *first_seen.
bool WaitForSlide(XServer& x, Shown wanted, std::chrono::milliseconds limit, bool* first_seen) {
    return WaitUntil(
        [&] {
            const auto windows = x.FindWindows("Vellumo");
            bool all = !windows.empty();
            for (const ::Window w : windows) {
                const Shown shown = SlideShown(x.X(), w);
                *first_seen = *first_seen || shown == Shown::Red;
                all = all && shown == wanted;
            }
            return all;
        },
        limit);
}

// One --stats report: each screen's frame rate and back buffer size.
struct ScreenReport {
    int screen;
    double rate;
    int width, height;
    bool operator==(const ScreenReport&) const = default;
};

std::vector<std::vector<ScreenReport>> StatsReports(const std::filesystem::path& err) {
    std::ifstream in(err);
    std::vector<std::vector<ScreenReport>> reports;
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find("stats: screen ");
        const auto size = line.find("render scale ");
        if (at == std::string::npos || size == std::string::npos)
            continue;
        ScreenReport r{};
        if (std::sscanf(line.c_str() + at, "stats: screen %d: %lf", &r.screen, &r.rate) != 2 ||
            std::sscanf(line.c_str() + line.find('(', size), "(%dx%d)", &r.width, &r.height) != 2)
            continue;
        if (r.screen == 1 || reports.empty())
            reports.emplace_back();
        reports.back().push_back(r);
    }
    return reports;
}

// Waits for a report after the first `after` in which the screens have these sizes, in
// order (at most these under the adaptive render scale), and every one drew frames.
enum class Scale { Fixed, Adaptive };
bool WaitForDrawingScreens(const std::filesystem::path& err, std::size_t after,
                           const std::vector<Placed>& screens, Scale scale = Scale::Fixed,
                           std::chrono::milliseconds limit = 30000ms) {
    return WaitUntil(
        [&] {
            const auto reports = StatsReports(err);
            for (std::size_t i = after; i < reports.size(); ++i) {
                bool matches = reports[i].size() == screens.size();
                for (std::size_t s = 0; matches && s < screens.size(); ++s) {
                    const ScreenReport& r = reports[i][s];
                    const bool sized =
                        scale == Scale::Fixed
                            ? r.width == screens[s].width && r.height == screens[s].height
                            : r.width > 0 && r.width <= screens[s].width && r.height > 0 &&
                                  r.height <= screens[s].height;
                    matches = r.screen == int(s) + 1 && r.rate > 0 && sized;
                }
                if (matches)
                    return true;
            }
            return false;
        },
        limit);
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Slides of one colour each (by default a red one of 4 s, then a green one that lasts), the
// picture stretched over each window.
struct ColourRun {
    std::filesystem::path dir, config, err, document;
    explicit ColourRun(const std::string& tag,
                       const std::vector<vellumo::testing::ColourSlide>& slides = {
                           {.argb = 0xFFFF0000u, .seconds = 4},
                           {.argb = 0xFF00FF00u, .seconds = 100000}}) {
        const auto temp = std::filesystem::temp_directory_path();
        const auto pid = std::to_string(getpid());
        dir = temp / ("vellumo-test-" + tag + "-" + pid);
        config = temp / ("vellumo-test-config-" + pid);
        err = dir / "stderr";
        std::filesystem::create_directories(dir);
        std::filesystem::create_directories(config / "vellumo");
        std::ofstream(config / "vellumo" / "settings.ini") << "[Screensaver]\n\"PicPos\"=0\n";
        document = vellumo::testing::WriteColourSlidesDocument(dir, slides);
    }
    ~ColourRun() {
        std::filesystem::remove_all(dir);
        std::filesystem::remove_all(config);
    }
    int OpenErr() const { return open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600); }
};

// Monitors switched off, on again and given another mode while the show runs: the windows
// follow the layout, every one goes on drawing, and the show goes on at the slide it was at
// (the green one), on old monitors and new ones alike; none starts again from the red one.
TEST(WindowTest, MonitorsChangedInMidRunGetWindowsThatFollowAndGoOnAtTheSlide) {
    std::string why;
    auto x = StartTwoMonitors(&why);
    if (!x) {
        GTEST_SKIP() << "Xorg with the dummy driver cannot start here: " << why;
    }
    ColourRun run("monitors");
    const int err_fd = run.OpenErr();
    ASSERT_GE(err_fd, 0);
    Vellumo v(*x, {"/s", "--stats=1", "--render-scale", "1", run.document.string()}, {}, err_fd);
    close(err_fd);

    using Commands = std::vector<std::vector<std::string>>;
    struct Step {
        std::string label;
        Commands xrandr;
        std::vector<Placed> windows;
    } steps[] = {
        {"two monitors", {}, {{0, 0, 1280, 720}, {1280, 0, 1280, 720}}},
        {"the second switched off",
         {{"xrandr", "--output", "DUMMY1", "--off"}},
         {{0, 0, 1280, 720}}},
        {"the second switched on again",
         {{"xrandr", "--output", "DUMMY1", "--mode", "1280x720", "--pos", "1280x0"}},
         {{0, 0, 1280, 720}, {1280, 0, 1280, 720}}},
        {"the first given a larger mode",
         {{"xrandr", "--fb", "3200x1080"},
          {"xrandr", "--addmode", "DUMMY0", "1920x1080"},
          {"xrandr", "--output", "DUMMY0", "--mode", "1920x1080", "--pos", "0x0", "--output",
           "DUMMY1", "--pos", "1920x0"}},
         {{0, 0, 1920, 1080}, {1920, 0, 1280, 720}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        const std::size_t reports_before = StatsReports(run.err).size();
        for (const auto& command : step.xrandr)
            ASSERT_EQ(x->Run(command), 0) << command.back();
        const auto changed = Clock::now();
        std::vector<Placed> placed;
        EXPECT_TRUE(WaitUntil(
            [&] {
                placed = Placements(*x);
                return placed == step.windows;
            },
            20000ms))
            << "windows at " << Describe(placed) << "for " << Describe(step.windows);
        const auto followed = Clock::now();
        bool first_seen = false;
        // The first step waits for the show to reach its second slide; later ones may not
        // show the first slide again on any window.
        EXPECT_TRUE(WaitForSlide(*x, Shown::Green, 60000ms, &first_seen))
            << "the second slide is not on every window";
        if (&step != &steps[0]) {
            EXPECT_FALSE(first_seen) << "the show started again from its first slide";
            const auto ms = [&](Clock::time_point t) {
                return static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(t - changed).count());
            };
            std::printf("%s: windows placed after %lld ms, the slide back after %lld ms\n",
                        step.label.c_str(), ms(followed), ms(Clock::now()));
        }
        EXPECT_TRUE(WaitForDrawingScreens(run.err, reports_before, step.windows))
            << "no report of every monitor drawing at its size:\n"
            << ReadAll(run.err);
        ASSERT_FALSE(v.Wait(0ms)) << ReadAll(run.err);
    }
    kill(v.Pid(), SIGTERM);
    EXPECT_EQ(v.Wait(kSignalSlack), std::optional<int>(0)) << ReadAll(run.err);
}

// A context reset (the test hook stands in for the GPU's) gives the unit a new device: the
// scene is loaded again on it and goes on at the slide that was playing, whether the frames
// come from the display's GL driver or from the software rasteriser. The demo scene, whose
// effects and fonts are made on the device too, goes on drawing while the render scale
// follows the machine (each change makes its targets again) and ends cleanly.
TEST(WindowTest, AContextResetInMidRunGoesOnAtTheSlideThatWasPlaying) {
    struct Case {
        const char* label;
        bool software;
        bool demo;  // the built-in demo instead of the red-then-green document
    } cases[] = {
        {"driver context", false, false},
        {"software context", true, false},
        {"the demo scene", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto x = StartXvfb();
        ASSERT_TRUE(x);
        // Red for 4 s, green for 8 s, then blue: the reset comes during the green slide.
        ColourRun run("reset", {{.argb = 0xFFFF0000u, .seconds = 4},
                                {.argb = 0xFF00FF00u, .seconds = 8},
                                {.argb = 0xFF0000FFu, .seconds = 100000}});
        if (c.software) {
            std::ofstream(run.config / "vellumo" / "settings.ini", std::ios::app)
                << "[Screen 1]\n\"Disable Hardware\"=1\n";
        }
        const auto trigger = run.dir / "reset-now";
        const int err_fd = run.OpenErr();
        ASSERT_GE(err_fd, 0);
        std::vector<std::string> args = {"/s", "--stats=1"};
        if (!c.demo)
            args.insert(args.end(), {"--render-scale", "1", run.document.string()});
        const Scale scale = c.demo ? Scale::Adaptive : Scale::Fixed;
        Vellumo v(*x, args, {"VELLUMO_TEST_CONTEXT_RESET=" + trigger.string()}, err_fd);
        close(err_fd);
        ASSERT_EQ(x->WaitForWindows("Vellumo", 1).size(), 1u);
        bool first_seen = false;
        if (c.demo) {
            // Its third second: the splash and the load are behind it. The load may take long
            // on a busy machine: the program runs at idle priority.
            ASSERT_TRUE(WaitForDrawingScreens(run.err, 2, {{0, 0, 1280, 720}}, scale, 90000ms))
                << ReadAll(run.err);
        } else {
            ASSERT_TRUE(WaitForSlide(*x, Shown::Green, 60000ms, &first_seen)) << ReadAll(run.err);
        }

        const std::size_t reports_before = StatsReports(run.err).size();
        std::ofstream(trigger).put('\n');
        ASSERT_TRUE(WaitUntil([&] { return !std::filesystem::exists(trigger); }, 10000ms))
            << "the reset was not taken";
        if (!c.demo) {
            // The green slide again, then in its time the blue one, drawn on the new device
            // from the scene loaded again.
            first_seen = false;
            EXPECT_TRUE(WaitForSlide(*x, Shown::Green, 30000ms, &first_seen));
            EXPECT_TRUE(WaitForSlide(*x, Shown::Blue, 30000ms, &first_seen));
            EXPECT_FALSE(first_seen) << "the show started again from its first slide";
        }
        // A few seconds of frames after it: the demo's slides draw with what was made again.
        EXPECT_TRUE(WaitForDrawingScreens(run.err, reports_before + (c.demo ? 8 : 1),
                                          {{0, 0, 1280, 720}}, scale))
            << ReadAll(run.err);
        ASSERT_FALSE(v.Wait(0ms)) << ReadAll(run.err);
        EXPECT_EQ(Placements(*x), (std::vector<Placed>{{0, 0, 1280, 720}}));
        kill(v.Pid(), SIGTERM);
        EXPECT_EQ(v.Wait(kSignalSlack), std::optional<int>(0));
        const std::string err = ReadAll(run.err);
        EXPECT_NE(err.find("the GL context was reset; restoring"), std::string::npos) << err;
    }
}

}  // namespace
