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
