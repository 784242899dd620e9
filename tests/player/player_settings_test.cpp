// The player's values in the settings file: names with their quotes, defaults, the cached
// picture position, and values outside their range.

#include "player/player_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/settings/settings_store.h"

namespace vellumo {
namespace {

class PlayerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("vellumo-player-settings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        path_ = dir_ / "settings.ini";
        std::filesystem::remove(path_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void WriteFile(const std::string& text) { std::ofstream(path_) << text; }

    std::filesystem::path dir_, path_;
};

TEST_F(PlayerSettingsTest, NoFileGivesTheDefaults) {
    SettingsStore store(path_);
    PlayerSettingsStore settings(store);
    EXPECT_EQ(settings.Read(), (PlayerSettings{2, 100, 50, 0}));
    EXPECT_FALSE(std::filesystem::exists(path_));  // reading writes nothing
}

TEST_F(PlayerSettingsTest, ValuesAreReadUnderTheirQuotedNames) {
    WriteFile(
        "[Screensaver]\n\"PicPos\"=1\n\"SoundVolume\"=40\n\"SoundBalance\"=20\n"
        "\"MuteSound\"=1\nPicPos=0\n");
    SettingsStore store(path_);
    PlayerSettingsStore settings(store);
    EXPECT_EQ(settings.Read(), (PlayerSettings{1, 40, 20, 1}));
}

TEST_F(PlayerSettingsTest, OutOfRangeValuesReadAsTheirDefaults) {
    struct Case {
        const char* file;
        PlayerSettings expected;
    } cases[] = {
        {"\"PicPos\"=-1\n", {2, 100, 50, 0}},  // what a dialog without a selection once stored
        {"\"PicPos\"=3\n", {2, 100, 50, 0}},   // offscreen is the layer's own, not a choice
        {"\"PicPos\"=4294967295\n", {2, 100, 50, 0}},
        {"\"PicPos\"=0\n", {0, 100, 50, 0}},
        {"\"SoundVolume\"=101\n\"SoundBalance\"=250\n\"MuteSound\"=2\n", {2, 100, 50, 0}},
        {"\"SoundVolume\"=0\n\"SoundBalance\"=100\n\"MuteSound\"=1\n", {2, 0, 100, 1}},
    };
    for (const Case& c : cases) {
        WriteFile(std::string("[Screensaver]\n") + c.file);
        SettingsStore store(path_);
        PlayerSettingsStore settings(store);
        EXPECT_EQ(settings.Read(), c.expected) << c.file;
    }
}

TEST_F(PlayerSettingsTest, PicturePositionIsReadOnceThenCached) {
    WriteFile("[Screensaver]\n\"PicPos\"=1\n");
    SettingsStore store(path_);
    PlayerSettingsStore settings(store);
    EXPECT_EQ(settings.PicturePosition(), 1u);
    // Someone changes the value behind the player's back: this run keeps what it read.
    store.Write(PlayerSettingsStore::kSection, PlayerSettingsStore::kPicPos, 0);
    EXPECT_EQ(settings.PicturePosition(), 1u);
    // The sound values are read each time they are asked for.
    store.Write(PlayerSettingsStore::kSection, PlayerSettingsStore::kSoundVolume, 30);
    EXPECT_EQ(settings.SoundVolume(), 30u);
}

TEST_F(PlayerSettingsTest, SettingThePicturePositionCachesAndSaves) {
    {
        SettingsStore store(path_);
        PlayerSettingsStore settings(store);
        EXPECT_FALSE(settings.SetPicturePosition(3));
        EXPECT_FALSE(std::filesystem::exists(path_));
        EXPECT_TRUE(settings.SetPicturePosition(0));
        EXPECT_EQ(settings.PicturePosition(), 0u);
        EXPECT_TRUE(settings.SetSound(70, 30, 1));
        EXPECT_FALSE(settings.SetSound(101, 30, 1));
    }
    SettingsStore store(path_);
    PlayerSettingsStore settings(store);
    EXPECT_EQ(settings.Read(), (PlayerSettings{0, 70, 30, 1}));
}

}  // namespace
}  // namespace vellumo
