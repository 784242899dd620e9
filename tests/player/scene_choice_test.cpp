/*
 * Tests how the player picks the scene it plays from a chosen file or folder. Each Run and each
 * Choose builds a fresh SettingsStore over one settings file, so what one run saves is what the
 * next run reads. Choose stores the choice, and Run asks SceneChoice for a scene with
 * Rotation::Advance or Rotation::Peek. An empty path stands for the built-in demo.
 */
#include "player/scene_choice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/settings/settings_store.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;

class SceneChoiceTest : public ::testing::Test {
protected:
    // The directory name carries the pid and the test name, so each test gets its own folder;
    // remove_all clears any left from an earlier run.
    SceneChoiceTest() {
        dir_ = fs::temp_directory_path() /
               ("vellumo-scene-choice-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
        settings_ = dir_ / "settings.ini";
    }
    ~SceneChoiceTest() override { fs::remove_all(dir_); }

    fs::path Touch(const std::string& name) {
        const fs::path path = dir_ / "scenes" / name;
        std::ofstream(path) << "x";
        return path;
    }
    // One run of the player: a fresh store, as each process reads the file anew.
    fs::path Run(Rotation rotation) {
        SettingsStore store(settings_);
        return SceneChoice(store).SceneToPlay(rotation);
    }
    void Choose(const fs::path& path) {
        SettingsStore store(settings_);
        SceneChoice(store).Choose(path);
        // Choose only changes the store in memory; without Save the next Run would still read the
        // old choice.
        ASSERT_TRUE(store.Save());
    }

    fs::path dir_, settings_;
};

TEST_F(SceneChoiceTest, SceneFilesAreDocumentsAndWindowsModulesInAnyCase) {
    struct Row {
        const char* name;
        bool scene;
    };
    // clang-format off
    const Row rows[] = {
        {"sea.vlx", true}, {"SEA.SCR", true}, {"res.Dll", true},
        {"sea.png", false}, {"vlx", false}, {"sea.vlx.txt", false},
    };
    // clang-format on
    for (const Row& row : rows) {
        // The extension is matched in any case, but a bare "vlx" or a name ending in ".txt" is not
        // a scene.
        EXPECT_EQ(IsSceneFileName(row.name), row.scene) << row.name;
    }
}

TEST_F(SceneChoiceTest, NothingChosenPlaysTheDemoAndAFileIsPlayedEveryRun) {
    EXPECT_EQ(Run(Rotation::Advance), fs::path());
    const fs::path sea = Touch("sea.vlx");
    Choose(sea);
    EXPECT_EQ(Run(Rotation::Advance), sea);
    EXPECT_EQ(Run(Rotation::Advance), sea);
    // A file that has gone is still what was chosen: the player reports it.
    fs::remove(sea);
    EXPECT_EQ(Run(Rotation::Advance), sea);
}

TEST_F(SceneChoiceTest, AFolderPlaysOneSceneARunInTurnAndAPreviewTakesNoTurn) {
    const fs::path a = Touch("a.vlx"), b = Touch("b.scr"), c = Touch("c.vlx");
    Touch("notes.txt");
    // This folder's name ends in .vlx, yet it must be skipped.
    fs::create_directories(dir_ / "scenes" / "sub.vlx");  // a folder is no scene
    Choose(dir_ / "scenes");
    // Peek gives the scene the next Advance will play and does not move the turn on, so Advance
    // still starts at a.
    EXPECT_EQ(Run(Rotation::Peek), a);
    const std::vector<fs::path> expected = {a, b, c, a, b};
    for (const fs::path& scene : expected) {
        EXPECT_EQ(Run(Rotation::Advance), scene);
    }
    EXPECT_EQ(Run(Rotation::Peek), c);
    EXPECT_EQ(Run(Rotation::Peek), c);
    // The file played last was removed: the turn goes on from where it stood.
    fs::remove(c);
    Touch("bb.vlx");
    // bb comes after b in the turn, so it is played next, and then the turn wraps back to a.
    EXPECT_EQ(Run(Rotation::Advance), dir_ / "scenes" / "bb.vlx");
    EXPECT_EQ(Run(Rotation::Advance), a);
}

TEST_F(SceneChoiceTest, AFolderWithoutScenesPlaysTheDemo) {
    Touch("notes.txt");
    Choose(dir_ / "scenes");
    EXPECT_EQ(Run(Rotation::Advance), fs::path());
}

TEST_F(SceneChoiceTest, ChoosingAgainStartsAFolderFromItsFirstScene) {
    const fs::path a = Touch("a.vlx");
    Touch("b.vlx");
    Choose(dir_ / "scenes");
    Run(Rotation::Advance);
    Choose(dir_ / "scenes");
    EXPECT_EQ(Run(Rotation::Advance), a);
    // An empty path clears the choice, and the demo plays again.
    Choose({});
    EXPECT_EQ(Run(Rotation::Advance), fs::path());
}

}  // namespace
}  // namespace vellumo
