// The configuration program's logic without a window: what it shows from the settings file
// and what OK, Cancel and the Sound Settings dialog write there.

#include "host/config_dialog_model.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/screen_settings.h"
#include "host/two_monitors.h"
#include "platform/settings/settings_store.h"
#include "player/player_settings.h"
#include "player/scene_choice.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;

using testing::TwoMonitors;

// Gives each test its own settings file in a temporary directory named after the process id and
// the test, so concurrent runs and separate tests never share a file.
class ConfigDialogModelTest : public ::testing::Test {
protected:
    ConfigDialogModelTest() {
        dir_ = fs::temp_directory_path() /
               ("vellumo-config-model-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an earlier aborted run with the same name left behind before the
        // directory is made again.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = dir_ / "settings.ini";
    }
    ~ConfigDialogModelTest() override { fs::remove_all(dir_); }

    // Replaces the whole file; the temporary stream flushes and closes at the end of the
    // statement.
    void WriteFile(const std::string& text) { std::ofstream(path_) << text; }
    std::string ReadFile() const {
        std::ifstream file(path_);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Opens a fresh store for each call, so the value comes from what is on disk rather than from
    // a model's memory; callers pass unusual fallbacks such as 9 or 999 so a missing entry shows
    // up as a mismatch.
    std::uint32_t Stored(const char* section, const char* name, std::uint32_t fallback) {
        SettingsStore store(path_);
        store.Read(section, name, fallback);
        return fallback;
    }

    fs::path dir_, path_;
};

// The track bar is inverted, so the stored volume 30 shows as 100 - 30 = 70. With no file the
// position is 2, there is no scene, and the track bar is 0, which is volume 100.
TEST_F(ConfigDialogModelTest, OpensWithTheStoredValues) {
    WriteFile(
        "[Screensaver]\n\"PicPos\"=1\n\"SoundVolume\"=30\n\"MuteSound\"=1\n"
        "Scene=\"/scenes/sea.vlx\"\n");
    ConfigDialogModel model(path_, TwoMonitors());
    EXPECT_EQ(model.PicturePosition(), 1);
    EXPECT_EQ(model.Scene(), fs::path("/scenes/sea.vlx"));
    EXPECT_EQ(model.Damage(), "");
    SoundDialogModel sound(path_);
    EXPECT_EQ(sound.TrackBarPosition(), 70);  // loud at the top: 100 - volume
    EXPECT_TRUE(sound.Muted());

    // Nothing stored: Fill, the demo, full volume.
    fs::remove(path_);
    ConfigDialogModel fresh(path_, TwoMonitors());
    EXPECT_EQ(fresh.PicturePosition(), 2);
    EXPECT_EQ(fresh.Scene(), fs::path());
    EXPECT_EQ(SoundDialogModel(path_).TrackBarPosition(), 0);
}

// The first block drives every control, including the display dialog's own Ok, but drops the model
// without its Ok, so the file must still equal `before`. The second pass calls model.Ok(), which
// writes position 1, the scene and Screen 2's 1280x720, while Screen 1 stays 0.
TEST_F(ConfigDialogModelTest, OkWritesEveryChoiceAndNothingWritesWithoutIt) {
    const std::string before = "[Screensaver]\n\"PicPos\"=2\n";
    WriteFile(before);
    {
        ConfigDialogModel model(path_, TwoMonitors());
        model.SelectPicturePosition(0);
        model.ChooseScene(dir_ / "sea.vlx");
        auto display = model.OpenDisplaySettings();
        display->SelectTab(1);
        display->SelectModeEntry(2);
        display->Ok();
        // Closed without OK: the file is as it was, byte for byte.
    }
    EXPECT_EQ(ReadFile(), before);

    ConfigDialogModel model(path_, TwoMonitors());
    model.SelectPicturePosition(1);
    model.ChooseScene(dir_ / "sea.vlx");
    auto display = model.OpenDisplaySettings();
    display->SelectTab(1);
    display->SelectModeEntry(2);
    display->Ok();
    ASSERT_TRUE(model.Ok());

    EXPECT_EQ(Stored("Screensaver", "\"PicPos\"", 9), 1u);
    EXPECT_EQ(Stored("Screen 2", "\"Width\"", 9), 1280u);
    EXPECT_EQ(Stored("Screen 2", "\"Height\"", 9), 720u);
    EXPECT_EQ(Stored("Screen 1", "\"Width\"", 9), 0u);  // automatic
    SettingsStore store(path_);
    // With a single file chosen, Advance plays that file.
    EXPECT_EQ(SceneChoice(store).SceneToPlay(Rotation::Advance), dir_ / "sea.vlx");
    // The host reads back what the dialog wrote, for the same monitors.
    auto adapters = TwoMonitors();
    // Starts true so that the false result proves ReadScreenSettings wrote it.
    bool reverse = true;
    ReadScreenSettings(store, adapters, reverse);
    EXPECT_EQ(adapters[1].chosen, (DisplayMode{1280, 720, kFormatX8R8G8B8}));
    EXPECT_FALSE(reverse);
}

// Entries -1, 3 and -7 all leave no position selected (-1). OK then keeps the stored 0 rather than
// writing -1. The model is built with an empty monitor list.
TEST_F(ConfigDialogModelTest, OkWithNoPicturePositionSelectedKeepsThePreviousOne) {
    WriteFile("[Screensaver]\n\"PicPos\"=0\n");
    ConfigDialogModel model(path_, {});
    for (int entry : {-1, 3, -7}) {
        model.SelectPicturePosition(entry);
        EXPECT_EQ(model.PicturePosition(), -1) << entry;
    }
    ASSERT_TRUE(model.Ok());
    EXPECT_EQ(Stored("Screensaver", "\"PicPos\"", 9), 0u);
}

// Damage names the line and key of the bad value, and DamageMessage adds the file path. The model
// falls back to 2. After OK the file is rewritten and Damage clears, while the other lines in the
// section, in Screen 1 and in an unknown section keep their values.
TEST_F(ConfigDialogModelTest, ADamagedFileIsSaidAndOkKeepsItsOtherLines) {
    WriteFile(
        "[Screensaver]\n\"SoundVolume\"=40\n\"PicPos\"=fit\n"
        "[Screen 1]\n\"Leave Black\"=1\n[Other]\nKept=7\n");
    ConfigDialogModel model(path_, {});
    EXPECT_EQ(model.Damage(), "line 3: \"\"PicPos\"\" is not a number");
    EXPECT_NE(model.DamageMessage().find(path_.string()), std::string::npos);
    EXPECT_EQ(model.PicturePosition(), 2);  // the default, as the player has it
    model.SelectPicturePosition(1);
    ASSERT_TRUE(model.Ok());
    EXPECT_EQ(model.Damage(), "");
    EXPECT_EQ(Stored("Screensaver", "\"PicPos\"", 9), 1u);
    EXPECT_EQ(Stored("Screensaver", "\"SoundVolume\"", 9), 40u);
    EXPECT_EQ(Stored("Screen 1", "\"Leave Black\"", 9), 1u);
    EXPECT_EQ(Stored("Other", "Kept", 9), 7u);
}

// The rows map the track bar to volume as 100 - position, held to 0..100: 70 gives 30, -5 gives
// 100, 140 gives 0. Each sound Ok writes at once and leaves SoundBalance at 20.
TEST_F(ConfigDialogModelTest, SoundOkSavesAtOnceKeepsTheBalanceAndSurvivesTheMainOk) {
    WriteFile("[Screensaver]\n\"SoundBalance\"=20\n");
    ConfigDialogModel model(path_, {});
    struct Row {
        int position;
        bool mute;
        std::uint32_t volume;
    };
    // clang-format off
    const Row rows[] = {
        {70, true, 30}, {0, false, 100}, {100, false, 0}, {-5, false, 100}, {140, true, 0},
    };
    // clang-format on
    for (const Row& row : rows) {
        SoundDialogModel sound(path_);
        sound.SetTrackBarPosition(row.position);
        sound.SetMuted(row.mute);
        ASSERT_TRUE(sound.Ok());
        EXPECT_EQ(Stored("Screensaver", "\"SoundVolume\"", 999), row.volume) << row.position;
        EXPECT_EQ(Stored("Screensaver", "\"MuteSound\"", 9), row.mute ? 1u : 0u);
        EXPECT_EQ(Stored("Screensaver", "\"SoundBalance\"", 99), 20u);
    }
    // Cancel of the sound dialog: nothing written.
    {
        // Dropped without Ok, so the volume stays at the last row's 0.
        SoundDialogModel sound(path_);
        sound.SetTrackBarPosition(50);
    }
    EXPECT_EQ(Stored("Screensaver", "\"SoundVolume\"", 999), 0u);
    // The main window's OK, opened before the sound change, leaves the sound as saved.
    ASSERT_TRUE(model.Ok());
    EXPECT_EQ(Stored("Screensaver", "\"SoundVolume\"", 999), 0u);
    EXPECT_EQ(Stored("Screensaver", "\"MuteSound\"", 9), 1u);
}

// After a.vlx has played once, the preview is the next file, b.vlx, and the description counts
// both scenes. Choosing an empty path returns to the built-in demo, with no file to preview.
TEST_F(ConfigDialogModelTest, AFolderPreviewsTheSceneItPlaysNext) {
    fs::create_directories(dir_ / "scenes");
    for (const char* name : {"a.vlx", "b.vlx"}) {
        std::ofstream(dir_ / "scenes" / name) << "x";
    }
    {
        SettingsStore store(path_);
        SceneChoice(store).Choose(dir_ / "scenes");
        store.Save();
        // No Save follows, so the later preview of b.vlx depends on SceneToPlay storing the
        // rotation itself.
        SceneChoice(store).SceneToPlay(Rotation::Advance);  // a.vlx has played
    }
    ConfigDialogModel model(path_, {});
    EXPECT_EQ(model.SceneToPreview(), dir_ / "scenes" / "b.vlx");
    EXPECT_NE(model.SceneDescription().find("2 scenes"), std::string::npos);
    model.ChooseScene({});
    EXPECT_EQ(model.SceneToPreview(), fs::path());
    EXPECT_EQ(model.SceneDescription(), "The built-in demo scene");
}

// Checks only the scheme and the fixed query suffix, not the host.
TEST_F(ConfigDialogModelTest, TheWebsiteAddressCarriesTheCampaignQuery) {
    const std::string address = ConfigDialogModel::WebsiteAddress();
    EXPECT_TRUE(address.starts_with("https://"));
    EXPECT_TRUE(
        address.ends_with("?utm_source=screensaver&utm_medium=website&utm_campaign=customer_content"
                          "&utm_nooverride=1"));
}

}  // namespace
}  // namespace vellumo
