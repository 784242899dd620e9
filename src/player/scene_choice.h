#pragma once

// The scene the screensaver plays when its command line names none. On Windows every
// screensaver file carries its own scene; here one player plays many, so the user chooses
// in the configuration program: one scene file, or a folder of them played one per run in
// turn. Nothing chosen: the built-in demo.

#include <filesystem>
#include <string>
#include <vector>

namespace vellumo {

class SettingsStore;

// A .vlx document, or a Windows screensaver or module that may hold one.
bool IsSceneFileName(const std::filesystem::path& path);

// The scene files directly in `folder`, by name; none when it cannot be read.
std::vector<std::filesystem::path> ScenesInFolder(const std::filesystem::path& folder);

enum class Rotation {
    Advance,  // a run that plays: the next file of a folder, remembered for the next run
    Peek,     // a preview: the file the next run will play, nothing remembered
};

class SceneChoice {
public:
    static constexpr const char* kSection = "Screensaver";
    static constexpr const char* kScene = "Scene";          // a file or a folder
    static constexpr const char* kLastScene = "LastScene";  // a folder's file played last

    // The store must outlive this object.
    explicit SceneChoice(SettingsStore& store) : store_(store) {}

    // The chosen file or folder; empty when nothing is chosen.
    std::filesystem::path Chosen() const;
    // Sets the choice in memory (empty: the built-in demo); the caller saves the store.
    void Choose(const std::filesystem::path& file_or_folder);

    // The file to play: the chosen file, or a folder's next one after the one played last
    // (the first again after the last). Empty: the built-in demo, also for a folder with no
    // scene in it (said on stderr).
    std::filesystem::path SceneToPlay(Rotation rotation);

private:
    SettingsStore& store_;
};

}  // namespace vellumo
