#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumo {

// The user's settings: 32-bit values (and a few byte strings and texts) by name, in
// sections, kept in an INI file. Value names are used exactly as given, quotes included
// ("\"PicPos\"" and "PicPos" are different values). A missing file gives no values, so every
// reader keeps its default; a damaged file does the same, with one warning, and is left as
// it is until the user saves: that save keeps every line that read and drops the damaged
// ones. Saving writes a temporary file beside it and renames it over the old one, so a crash
// never leaves half a file.
class SettingsStore {
public:
    // $XDG_CONFIG_HOME/vellumo/settings.ini, with ~/.config when the variable is unset.
    static std::filesystem::path DefaultPath();

    explicit SettingsStore(std::filesystem::path path);

    const std::filesystem::path& Path() const { return path_; }
    bool WasDamaged() const { return damaged_; }
    // Why the file was taken as damaged, with its line number; empty when it was not.
    const std::string& Damage() const { return damage_; }

    // Leaves `value` unchanged when the value is absent, so callers preload their default.
    void Read(const std::string& section, const std::string& name, std::uint32_t& value) const;
    void Read(const std::string& section, const std::string& name,
              std::vector<std::uint8_t>& bytes) const;

    // A text value (a file name): stored in double quotes with backslash escapes.
    std::optional<std::string> ReadText(const std::string& section, const std::string& name) const;

    // Changes the value in memory; Save() makes it last.
    void Write(const std::string& section, const std::string& name, std::uint32_t value);
    void Write(const std::string& section, const std::string& name,
               const std::vector<std::uint8_t>& bytes);
    void WriteText(const std::string& section, const std::string& name, std::string_view text);
    void Remove(const std::string& section, const std::string& name);

    // Writes the whole file atomically. Returns false (and says why on stderr) on failure.
    bool Save();
    // A save that the program makes on its own: skipped while the file on disk is damaged,
    // so that nothing the user may still want is overwritten behind their back.
    bool SaveUnlessDamaged();

private:
    void Load();
    void Store(const std::string& section, const std::string& name, std::string text);
    const std::string* Find(const std::string& section, const std::string& name) const;

    std::filesystem::path path_;
    // Sections and values in file order, so a saved file reads like the one loaded.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections_;
    bool damaged_ = false;
    std::string damage_;
};

}  // namespace vellumo
