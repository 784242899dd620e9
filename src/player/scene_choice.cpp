/*
 * Keeps the user's choice of scene, a file or a folder, in the settings store and picks the file
 * to play from it. For a folder, SceneToPlay lists its scene files and takes the first one whose
 * filename sorts after the remembered LastScene, going back to the first file after the last. A
 * playing run stores that filename and saves; a preview stores nothing. Choose removes LastScene,
 * so a new choice starts again at its first file.
 */
#include "player/scene_choice.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/log/warn.h"
#include "platform/settings/settings_store.h"

namespace vellumo {

namespace fs = std::filesystem;

bool IsSceneFileName(const fs::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) {
        // The cast to unsigned char keeps std::tolower defined for bytes above 127; lowering makes
        // ".VLX" match.
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension == ".vlx" || extension == ".scr" || extension == ".dll";
}

std::vector<fs::path> ScenesInFolder(const fs::path& folder) {
    std::vector<fs::path> scenes;
    std::error_code error;
    // The first iteration error ends the listing, so an unreadable folder yields an empty list.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // A separate error code means an entry whose type cannot be read is skipped without ending
        // the listing.
        std::error_code type_error;
        if (it->is_regular_file(type_error) && IsSceneFileName(it->path())) {
            scenes.push_back(it->path());
        }
    }
    // Every path shares the same folder, so this sorts by filename, which the upper_bound search
    // below relies on.
    std::sort(scenes.begin(), scenes.end());
    return scenes;
}

fs::path SceneChoice::Chosen() const {
    return store_.ReadText(kSection, kScene).value_or(std::string());
}

void SceneChoice::Choose(const fs::path& file_or_folder) {
    if (file_or_folder.empty()) {
        store_.Remove(kSection, kScene);
    } else {
        store_.WriteText(kSection, kScene, file_or_folder.string());
    }
    store_.Remove(kSection, kLastScene);
}

fs::path SceneChoice::SceneToPlay(Rotation rotation) {
    const fs::path chosen = Chosen();
    std::error_code error;
    // When the type check fails, is_directory gives false and the choice is treated as a file.
    if (chosen.empty() || !fs::is_directory(chosen, error)) {
        return chosen;  // a file that has gone is the player's to report
    }
    const std::vector<fs::path> scenes = ScenesInFolder(chosen);
    if (scenes.empty()) {
        WarnOnce("scene folder:" + chosen.string(),
                 "the scene folder " + chosen.string() + " holds no scene; playing the demo");
        return {};
    }
    const std::string last = store_.ReadText(kSection, kLastScene).value_or(std::string());
    // Finds the first filename strictly after last: with a, b, c and last b, it returns c; with
    // last bb (since removed), it also returns c.
    auto next = std::upper_bound(scenes.begin(), scenes.end(), last,
                                 [](const std::string& name, const fs::path& scene) {
                                     return name < scene.filename().string();
                                 });
    // With last c, the search reaches the end and playback wraps back to a.
    if (last.empty() || next == scenes.end()) {
        next = scenes.begin();
    }
    if (rotation == Rotation::Advance) {
        store_.WriteText(kSection, kLastScene, next->filename().string());
        store_.SaveUnlessDamaged();
    }
    return *next;
}

}  // namespace vellumo
