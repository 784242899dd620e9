/*
 * Exercises SettingsStore, which loads an INI-style file when it is built, takes values through
 * Write and WriteText, and puts them on disk with Save or SaveUnlessDamaged. Each test gets its
 * own temporary folder from the fixture, and the settings file sits one level below it, so a save
 * must create its parent folder. The tests cover defaults for a missing file, round trips through
 * a second store, names matched exactly with their quotes, how damage is reported and kept, text
 * values, and the default path. Saves and reads that fail run in a forked child, which has a
 * file-size limit and a warning sink piped back to the parent.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/log/warn.h"
#include "platform/settings/settings_store.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
protected:
    SettingsStoreTest() {
        // The process id and test name in the folder name keep concurrent test processes, and the
        // tests within one process, out of each other's files.
        dir_ = fs::temp_directory_path() /
               ("vellumo-settings-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same id and name left behind, since several tests
        // need the file to be absent at first.
        fs::remove_all(dir_);
        // The extra "vellumo" level does not exist yet, so the first Save has to create it.
        path_ = dir_ / "vellumo" / "settings.ini";
    }
    ~SettingsStoreTest() override { fs::remove_all(dir_); }

    // The fixture never creates the parent folder, so this does. The temporary ofstream closes at
    // the end of the statement, so the text is on disk before any store opens the file.
    void WriteFile(const std::string& text) {
        fs::create_directories(path_.parent_path());
        std::ofstream(path_) << text;
    }
    // Returns the whole file unchanged so that tests can compare it byte for byte with what they
    // wrote. A missing file gives an empty string.
    std::string ReadFile() const {
        std::ifstream file(path_);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path dir_;
    fs::path path_;
};

TEST_F(SettingsStoreTest, MissingFileLeavesEveryDefault) {
    SettingsStore store(path_);
    std::uint32_t position = 2, volume = 100;
    // Read leaves its argument alone when nothing matches, so the starting values 2 and 100 act as
    // defaults.
    store.Read("Screensaver", "\"PicPos\"", position);
    store.Read("Screensaver", "\"SoundVolume\"", volume);
    EXPECT_EQ(position, 2u);
    EXPECT_EQ(volume, 100u);
    EXPECT_FALSE(store.WasDamaged());
    EXPECT_FALSE(fs::exists(path_));  // reading creates nothing
}

TEST_F(SettingsStoreTest, SavedValuesReadBackInANewStore) {
    {
        SettingsStore store(path_);
        store.Write("Screensaver", "\"PicPos\"", 1);
        store.Write("Screensaver", "\"MuteSound\"", 1);
        store.Write("Screen 0", "Width", 1280);
        // The leading zero byte checks that a byte value keeps its zeros through a save and a
        // read.
        store.Write("Screen 0", "Adapter ID", std::vector<std::uint8_t>{0x00, 0xAB, 0x10});
        store.Write("Screensaver", "\"PicPos\"", 0);  // a second write replaces the first
        ASSERT_TRUE(store.Save());
    }
    SettingsStore store(path_);
    std::uint32_t position = 2, mute = 0, width = 0;
    std::vector<std::uint8_t> adapter;
    store.Read("Screensaver", "\"PicPos\"", position);
    store.Read("Screensaver", "\"MuteSound\"", mute);
    store.Read("Screen 0", "Width", width);
    store.Read("Screen 0", "Adapter ID", adapter);
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(mute, 1u);
    EXPECT_EQ(width, 1280u);
    EXPECT_EQ(adapter, (std::vector<std::uint8_t>{0x00, 0xAB, 0x10}));
    // The save created the missing "vellumo" folder as a real directory.
    EXPECT_EQ(fs::status(path_.parent_path()).type(), fs::file_type::directory);
}

TEST_F(SettingsStoreTest, NamesAreExactQuotesIncluded) {
    // The file's PicPos has no quotes, so the lookup for "\"PicPos\"" misses and 2 stays. The
    // quoted SoundVolume matches despite the spaces around '=', giving 40.
    WriteFile("[Screensaver]\nPicPos=0\n\"SoundVolume\" = 40\n");
    SettingsStore store(path_);
    std::uint32_t position = 2, volume = 100;
    store.Read("Screensaver", "\"PicPos\"", position);
    store.Read("Screensaver", "\"SoundVolume\"", volume);
    EXPECT_EQ(position, 2u);
    EXPECT_EQ(volume, 40u);
}

TEST_F(SettingsStoreTest, NegativeNumbersAreTheirThirtyTwoBitPattern) {
    // A negative number is stored as its 32-bit pattern: -1 reads back as 0xFFFFFFFF.
    WriteFile("[Screensaver]\n\"PicPos\"=-1\n");
    SettingsStore store(path_);
    std::uint32_t position = 2;
    store.Read("Screensaver", "\"PicPos\"", position);
    EXPECT_EQ(position, 0xFFFFFFFFu);
}

TEST_F(SettingsStoreTest, DamagedFileGivesDefaultsAndIsNotOverwrittenUntilTheUserSaves) {
    const std::string damaged = "[Screensaver]\n\"PicPos\"=1\n\"SoundVolume\"=loud\n";
    // Each case is damaged in a different way: a value that is not a number, a value before any
    // section, a header with no closing bracket, a line with no '=', and a number too big for 32
    // bits.
    const std::string cases[] = {damaged, "\"PicPos\"=1\n", "[Screensaver\n\"PicPos\"=1\n",
                                 "[Screensaver]\njust text\n", "[Screen 0]\nWidth=99999999999\n"};
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        WriteFile(text);
        SettingsStore store(path_);
        EXPECT_TRUE(store.WasDamaged());
        EXPECT_NE(store.Damage().find("line"), std::string::npos);
        std::uint32_t position = 2;
        // Once the file is damaged, even its readable PicPos=1 is ignored, and the default 2
        // stays.
        store.Read("Screensaver", "\"PicPos\"", position);
        EXPECT_EQ(position, 2u);

        store.Write("Screen 0", "Width", 640);
        // While the loaded file is damaged, SaveUnlessDamaged writes nothing and returns false.
        // The next line checks that the file is unchanged.
        EXPECT_FALSE(store.SaveUnlessDamaged());
        EXPECT_EQ(ReadFile(), text);
    }
    // The file still holds the last damaged case. A plain Save overwrites it anyway, and reading
    // it again finds no damage.
    SettingsStore store(path_);
    store.Write("Screensaver", "\"PicPos\"", 0);
    ASSERT_TRUE(store.Save());
    SettingsStore reread(path_);
    EXPECT_FALSE(reread.WasDamaged());
}

TEST_F(SettingsStoreTest, SavingOverADamagedFileKeepsEveryLineThatReads) {
    // The damaged line goes; so do the values under a damaged section header.
    WriteFile(
        "[Screensaver]\n\"PicPos\"=1\n\"SoundVolume\"=loud\n\"MuteSound\"=1\n"
        "[Screen 1\nWidth=640\n"
        "[Screen 2]\n\"Width\"=800\n\"Adapter ID\"=hex:0a0b\n");
    SettingsStore store(path_);
    ASSERT_TRUE(store.WasDamaged());
    // The message names the first bad line, here 3, and quotes the name. That doubles the quotes,
    // because the name carries its own.
    EXPECT_EQ(store.Damage(), "line 3: \"\"SoundVolume\"\" is not a number");
    store.Write("Screensaver", "\"SoundVolume\"", 30);
    // The rows below check the result: Screensaver keeps PicPos and MuteSound and has SoundVolume
    // replaced by the write, Screen 1 falls back to 0, and Screen 2 keeps both of its values.
    ASSERT_TRUE(store.Save());

    SettingsStore reread(path_);
    EXPECT_FALSE(reread.WasDamaged());
    struct Row {
        const char* section;
        const char* name;
        std::uint32_t expected;
    };
    // clang-format off
    const Row rows[] = {
        {"Screensaver", "\"PicPos\"",      1},
        {"Screensaver", "\"SoundVolume\"", 30},
        {"Screensaver", "\"MuteSound\"",   1},
        {"Screen 1",    "Width",           0},
        {"Screen 2",    "\"Width\"",       800},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.section) + " " + row.name);
        std::uint32_t value = 0;
        reread.Read(row.section, row.name, value);
        EXPECT_EQ(value, row.expected);
    }
    std::vector<std::uint8_t> id;
    // The "hex:" form is read back as a byte vector: 0a0b gives the two bytes 0x0a and 0x0b.
    reread.Read("Screen 2", "\"Adapter ID\"", id);
    EXPECT_EQ(id, (std::vector<std::uint8_t>{0x0a, 0x0b}));
}

TEST_F(SettingsStoreTest, TextValuesKeepEveryCharacterOfAFileName) {
    // Quotes, backslashes, a newline and the empty string must each survive WriteText, Save and
    // ReadText unchanged, without damaging the file.
    const std::string names[] = {"/home/ann/scenes/sea.vlx", "/tmp/a \"quoted\" name.scr",
                                 "C:\\back\\slash", "two\nlines", ""};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        {
            SettingsStore store(path_);
            store.WriteText("Screensaver", "Scene", name);
            ASSERT_TRUE(store.Save());
        }
        SettingsStore store(path_);
        EXPECT_FALSE(store.WasDamaged());
        EXPECT_EQ(store.ReadText("Screensaver", "Scene"), name);
    }
    // A number is not a text, and a text that is not closed damages the file.
    WriteFile("[Screensaver]\nScene=12\n");
    // ReadText gives an empty optional for a value that is a number rather than a text.
    EXPECT_EQ(SettingsStore(path_).ReadText("Screensaver", "Scene"), std::nullopt);
    WriteFile("[Screensaver]\nScene=\"/no/end\n");
    EXPECT_TRUE(SettingsStore(path_).WasDamaged());
}

TEST_F(SettingsStoreTest, DefaultPathFollowsXdgConfigHome) {
    // setenv changes the whole process, so both variables are saved here and restored at the end.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_CONFIG_HOME", "/config/here", 1);
    // An absolute XDG_CONFIG_HOME is used as the base, with vellumo/settings.ini added to it.
    EXPECT_EQ(SettingsStore::DefaultPath(), fs::path("/config/here/vellumo/settings.ini"));
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    ::setenv("HOME", "/home/user", 1);
    // A relative XDG_CONFIG_HOME is ignored, and HOME/.config becomes the base.
    EXPECT_EQ(SettingsStore::DefaultPath(), fs::path("/home/user/.config/vellumo/settings.ini"));
    ::setenv("HOME", saved_home.c_str(), 1);
    if (old) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
}  // namespace vellumo

namespace vellumo {
namespace {

// What a child process said on stderr, and what its function returned.
struct ChildRun {
    // It stays -1 only when the pipe cannot be made. Otherwise it holds the child's exit code, or
    // 100 plus the signal that ended the child.
    int result = -1;
    std::string said;
};

// Runs `body` in a child process whose files may grow to `file_limit` bytes at most (a full
// disk, as far as the writer can tell), with its warnings sent up a pipe.
template <class Body>
ChildRun RunWithFileLimit(rlim_t file_limit, Body body) {
    // Everything from here on runs in a child process, so the file-size limit and the warning sink
    // never reach the test process.
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ReportFileSizeLimitAsWriteError();
        // The soft and hard limits are equal, so the child cannot raise its own limit again.
        const rlimit limit{file_limit, file_limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // A lambda with no captures cannot hold the pipe's end, but it can use a static local. The
        // parent never reaches this line, so each child sets it fresh.
        static int out = fds[1];
        // Each warning goes up the pipe as one line ending in a newline, which lets the tests
        // count the lines.
        SetWarnSink(
            [](std::string_view line, void*) {
                const std::string text = std::string(line) + "\n";
                (void)!::write(out, text.data(), text.size());
            },
            nullptr);
        ::_exit(body() ? 1 : 0);
    }
    ::close(fds[1]);
    // The parent closed its own write end first; otherwise this loop would never see end-of-file
    // after the child exits.
    ChildRun run;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        run.said.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A signal number n becomes 100 + n, which keeps it apart from the 0 and 1 that the body's
    // result produces.
    run.result = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    return run;
}

// The order of the names is unspecified, so callers compare it only where one entry is expected.
std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

// A save that cannot finish says so in one line and leaves the file as it was, with nothing
// half-written beside it.
TEST_F(SettingsStoreTest, ASaveThatCannotFinishLeavesTheOldFileAndNothingElse) {
    const std::string old_file = "[Screen]\n\"PicPos\"=2\n";
    WriteFile(old_file);
    SettingsStore store(path_);
    // Forty seven-digit values make the new file far larger than the 64-byte limit, while the old
    // file, written by the parent without a limit, is only 20 bytes.
    for (int i = 0; i < 40; ++i)
        store.Write("Screen", "Value" + std::to_string(i), 1000000u + i);

    // The disk fills up in mid-file.
    const ChildRun full = RunWithFileLimit(64, [&] { return store.Save(); });
    // Exit code 0 means that Save returned false in the child.
    EXPECT_EQ(full.result, 0);
    EXPECT_EQ(std::count(full.said.begin(), full.said.end(), '\n'), 1) << full.said;
    EXPECT_NE(full.said.find("cannot save settings to " + path_.string() + ": File too large"),
              std::string::npos)
        << full.said;
    EXPECT_EQ(ReadFile(), old_file);
    // No temporary or partial file is left next to settings.ini.
    EXPECT_EQ(FilesIn(path_.parent_path()), std::vector<std::string>{"settings.ini"});

    // The configuration folder cannot be made: a file stands where it should be.
    std::ofstream(dir_ / "blocked") << "not a folder";
    // "blocked" is a regular file, so the folders below it cannot be created.
    SettingsStore blocked(dir_ / "blocked" / "vellumo" / "settings.ini");
    blocked.Write("Screen", "\"PicPos\"", 1);
    // This time there is no size limit; the save fails only because of the folder.
    const ChildRun no_folder = RunWithFileLimit(RLIM_INFINITY, [&] { return blocked.Save(); });
    EXPECT_EQ(no_folder.result, 0);
    EXPECT_EQ(std::count(no_folder.said.begin(), no_folder.said.end(), '\n'), 1);
    EXPECT_NE(no_folder.said.find("cannot save settings to"), std::string::npos) << no_folder.said;
}

TEST_F(SettingsStoreTest, AFileThatCannotBeReadGivesTheDefaultsWithOneLine) {
    fs::create_directories(path_);  // a folder where the file should be
    // Running in a child routes the warning through the pipe, so the exact text can be checked.
    const ChildRun run = RunWithFileLimit(RLIM_INFINITY, [&] {
        const SettingsStore store(path_);
        std::uint32_t position = 7;
        store.Read("Screen", "\"PicPos\"", position);
        // Returns true only if the default survived and the store did not report damage, which
        // gives exit code 1.
        return position == 7 && !store.WasDamaged();
    });
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.said, "vellumo: cannot read settings file " + path_.string() +
                            ": it is a folder; using the defaults\n");
}

}  // namespace
}  // namespace vellumo
