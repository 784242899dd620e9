#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/settings/settings_store.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
protected:
    SettingsStoreTest() {
        dir_ = fs::temp_directory_path() /
               ("vellumo-settings-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        path_ = dir_ / "vellumo" / "settings.ini";
    }
    ~SettingsStoreTest() override { fs::remove_all(dir_); }

    void WriteFile(const std::string& text) {
        fs::create_directories(path_.parent_path());
        std::ofstream(path_) << text;
    }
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
    EXPECT_EQ(fs::status(path_.parent_path()).type(), fs::file_type::directory);
}

TEST_F(SettingsStoreTest, NamesAreExactQuotesIncluded) {
    WriteFile("[Screensaver]\nPicPos=0\n\"SoundVolume\" = 40\n");
    SettingsStore store(path_);
    std::uint32_t position = 2, volume = 100;
    store.Read("Screensaver", "\"PicPos\"", position);
    store.Read("Screensaver", "\"SoundVolume\"", volume);
    EXPECT_EQ(position, 2u);
    EXPECT_EQ(volume, 40u);
}

TEST_F(SettingsStoreTest, NegativeNumbersAreTheirThirtyTwoBitPattern) {
    WriteFile("[Screensaver]\n\"PicPos\"=-1\n");
    SettingsStore store(path_);
    std::uint32_t position = 2;
    store.Read("Screensaver", "\"PicPos\"", position);
    EXPECT_EQ(position, 0xFFFFFFFFu);
}

TEST_F(SettingsStoreTest, DamagedFileGivesDefaultsAndIsNotOverwrittenUntilTheUserSaves) {
    const std::string damaged = "[Screensaver]\n\"PicPos\"=1\n\"SoundVolume\"=loud\n";
    const std::string cases[] = {damaged, "\"PicPos\"=1\n", "[Screensaver\n\"PicPos\"=1\n",
                                 "[Screensaver]\njust text\n", "[Screen 0]\nWidth=99999999999\n"};
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        WriteFile(text);
        SettingsStore store(path_);
        EXPECT_TRUE(store.WasDamaged());
        EXPECT_NE(store.Damage().find("line"), std::string::npos);
        std::uint32_t position = 2;
        store.Read("Screensaver", "\"PicPos\"", position);
        EXPECT_EQ(position, 2u);

        store.Write("Screen 0", "Width", 640);
        EXPECT_FALSE(store.SaveUnlessDamaged());
        EXPECT_EQ(ReadFile(), text);
    }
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
    EXPECT_EQ(store.Damage(), "line 3: \"\"SoundVolume\"\" is not a number");
    store.Write("Screensaver", "\"SoundVolume\"", 30);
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
    reread.Read("Screen 2", "\"Adapter ID\"", id);
    EXPECT_EQ(id, (std::vector<std::uint8_t>{0x0a, 0x0b}));
}

TEST_F(SettingsStoreTest, TextValuesKeepEveryCharacterOfAFileName) {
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
    EXPECT_EQ(SettingsStore(path_).ReadText("Screensaver", "Scene"), std::nullopt);
    WriteFile("[Screensaver]\nScene=\"/no/end\n");
    EXPECT_TRUE(SettingsStore(path_).WasDamaged());
}

TEST_F(SettingsStoreTest, DefaultPathFollowsXdgConfigHome) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_CONFIG_HOME", "/config/here", 1);
    EXPECT_EQ(SettingsStore::DefaultPath(), fs::path("/config/here/vellumo/settings.ini"));
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    ::setenv("HOME", "/home/user", 1);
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
