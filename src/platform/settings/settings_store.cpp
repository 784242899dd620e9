/*
 * Keeps INI settings as raw text in memory and parses them only when read. Load, run once by the
 * constructor, keeps each well-formed line in sections_ in file order and records the first
 * damaged line in damage_. While the file is damaged, Find hides every value, so readers keep
 * their defaults. Write, WriteText and Remove change only sections_; Save writes all of it through
 * WriteFileAtomically and then clears the damage. A stored value is a decimal number, hex:
 * followed by byte pairs, or a quoted text, the forms the parsers below accept.
 */
#include "platform/settings/settings_store.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/files/atomic_file.h"
#include "platform/log/warn.h"

namespace vellumo {

namespace {

constexpr std::string_view kHexPrefix = "hex:";

// Strips spaces, tabs and the carriage return that a CRLF file leaves on every line; an all-blank
// line gives an empty view.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Decimal, optionally negative (stored as its 32-bit two's complement).
std::optional<std::uint32_t> ParseNumber(std::string_view text) {
    // "-1" gives magnitude 1 and then 0u - 1, stored as 0xFFFFFFFF; "-2147483648" is the most
    // negative value accepted.
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // from_chars on an unsigned type takes no sign, so "--5" and "+5" fail. Trailing text such as
    // "5x" fails the end check, and an empty text or a lone minus sign fails too.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    // 4294967295 is the largest value accepted; 4294967296 and -2147483649 give nullopt.
    if (negative ? magnitude > 0x80000000u : magnitude > 0xFFFFFFFFu)
        return std::nullopt;
    return static_cast<std::uint32_t>(negative ? 0u - magnitude : magnitude);
}

// Accepts hex: followed by an even number of hex digits, one byte per pair. "hex:0aff" gives 0x0a
// and 0xff, and "hex:" alone gives an empty vector.
std::optional<std::vector<std::uint8_t>> ParseHex(std::string_view text) {
    if (!text.starts_with(kHexPrefix))
        return std::nullopt;
    text.remove_prefix(kHexPrefix.size());
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        std::uint8_t byte = 0;
        // Each call sees only two characters, so a pair such as "g1" or "1g" fails the error or
        // end check.
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, byte, 16);
        if (error != std::errc() || end != text.data() + i + 2)
            return std::nullopt;
        bytes.push_back(byte);
    }
    return bytes;
}

// A text value: in double quotes, with backslash, quote and line breaks escaped.
std::optional<std::string> ParseText(std::string_view text) {
    // Both quotes must be present as two distinct characters, so a lone double quote is refused.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return std::nullopt;
    text = text.substr(1, text.size() - 2);
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An unescaped quote inside would end the text early, so the value is refused.
        if (text[i] == '"')
            return std::nullopt;
        if (text[i] != '\\') {
            result += text[i];
            continue;
        }
        // A backslash at the very end, as in the three characters "\", has nothing left to escape.
        if (++i == text.size())
            return std::nullopt;
        // Only the four escapes that QuoteText writes are known; any other, such as \t, is
        // refused.
        switch (text[i]) {
            case '\\':
                result += '\\';
                break;
            case '"':
                result += '"';
                break;
            case 'n':
                result += '\n';
                break;
            case 'r':
                result += '\r';
                break;
            default:
                return std::nullopt;
        }
    }
    return result;
}

// The inverse of ParseText: it escapes exactly backslash, quote, line feed and carriage return,
// which keeps a value on one line. Other characters, tabs included, pass through unchanged.
std::string QuoteText(std::string_view text) {
    std::string result = "\"";
    for (char c : text) {
        switch (c) {
            case '\\':
                result += "\\\\";
                break;
            case '"':
                result += "\\\"";
                break;
            case '\n':
                result += "\\n";
                break;
            case '\r':
                result += "\\r";
                break;
            default:
                result += c;
        }
    }
    return result + '"';
}

}  // namespace

// XDG_CONFIG_HOME counts only when it is an absolute path. A relative or empty one falls through
// to $HOME/.config, and with no HOME either, the system's temporary folder is used.
std::filesystem::path SettingsStore::DefaultPath() {
    std::filesystem::path base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::filesystem::path(home) / ".config";
    } else {
        base = std::filesystem::temp_directory_path();
    }
    return base / "vellumo" / "settings.ini";
}

SettingsStore::SettingsStore(std::filesystem::path path) : path_(std::move(path)) {
    Load();
}

void SettingsStore::Load() {
    std::error_code ec;
    // The status is taken with an error code, so a missing file, or one whose status cannot be
    // read, counts as absent and raises no exception.
    const auto status = std::filesystem::status(path_, ec);
    if (!std::filesystem::exists(status))
        return;  // no file yet: every value keeps its default
    // One that is there but cannot be read (its permissions, a folder in its place) does the
    // same, said once.
    std::ifstream file(path_);
    // The file type is checked apart from the stream, so anything that is not a regular file is
    // refused even if it opened.
    if (!file || !std::filesystem::is_regular_file(status)) {
        const std::string why =
            std::filesystem::is_directory(status) ? "it is a folder" : std::strerror(errno);
        WarnOnce(
            "settings unreadable:" + path_.string(),
            "cannot read settings file " + path_.string() + ": " + why + "; using the defaults");
        return;
    }

    // Every line that reads is kept, so that saving over a damaged file loses only the
    // damaged lines. The values of a section whose header is damaged go with it.
    auto damaged = [&](int number, std::string why) {
        // Only the first damaged line is recorded; later ones are still dropped but not reported.
        if (damage_.empty())
            damage_ = "line " + std::to_string(number) + ": " + std::move(why);
    };
    // Set by a header that failed to parse and cleared by the next good one, so the lines in
    // between are skipped rather than added to the previous section.
    bool in_damaged_section = false;
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        const std::string_view text = Trim(line);
        // Comment lines are skipped and not kept, so Save writes the file without them.
        if (text.empty() || text.front() == ';' || text.front() == '#')
            continue;
        if (text.front() == '[') {
            // A header needs its closing bracket and a name: "[]" counts as damaged, "[a]" does
            // not.
            in_damaged_section = text.back() != ']' || text.size() < 3;
            if (in_damaged_section) {
                damaged(number, "a section name is not closed");
                continue;
            }
            // A repeated section name adds a second entry under that name rather than merging the
            // two.
            sections_.emplace_back(std::string(text.substr(1, text.size() - 2)),
                                   std::vector<std::pair<std::string, std::string>>{});
            continue;
        }
        const auto equals = text.find('=');
        // A value before any section header is damage, but after a damaged first header it is
        // skipped silently, since that header was already reported.
        if (equals == std::string_view::npos || (sections_.empty() && !in_damaged_section)) {
            damaged(number, "expected [section] or name=value");
            continue;
        }
        if (in_damaged_section)
            continue;
        const std::string_view name = Trim(text.substr(0, equals));
        const std::string_view value = Trim(text.substr(equals + 1));
        // The value is kept as written only when it parses as a number, a hex: byte string or a
        // quoted text. Each reader decides its form again.
        if (name.empty() || (!ParseNumber(value) && !ParseHex(value) && !ParseText(value))) {
            damaged(number, "\"" + std::string(name) + "\" is not a number");
            continue;
        }
        sections_.back().second.emplace_back(std::string(name), std::string(value));
    }
    // damaged_ is set only after the whole file is read, so every good line is kept first.
    if (!damage_.empty()) {
        damaged_ = true;
        // Said once per run: the sound settings are read again at every background file.
        WarnOnce("settings damaged:" + path_.string(), "settings file " + path_.string() +
                                                           " is damaged (" + damage_ +
                                                           "); using the defaults");
    }
}

// Searches every section of that name in order, so with duplicate sections the first one that
// holds the value wins.
const std::string* SettingsStore::Find(const std::string& section, const std::string& name) const {
    if (damaged_)
        return nullptr;  // a damaged file gives the defaults until it is saved again
    for (const auto& [section_name, values] : sections_) {
        if (section_name != section)
            continue;
        for (const auto& [value_name, value] : values) {
            if (value_name == name)
                return &value;
        }
    }
    return nullptr;
}

// A value that is present but in another form, such as a quoted text, also leaves value unchanged.
void SettingsStore::Read(const std::string& section, const std::string& name,
                         std::uint32_t& value) const {
    if (const auto* text = Find(section, name)) {
        if (const auto number = ParseNumber(*text))
            value = *number;
    }
}

void SettingsStore::Read(const std::string& section, const std::string& name,
                         std::vector<std::uint8_t>& bytes) const {
    if (const auto* text = Find(section, name)) {
        if (auto parsed = ParseHex(*text))
            bytes = std::move(*parsed);
    }
}

// Unlike Read, both a missing value and a value that is not a quoted text give nullopt.
std::optional<std::string> SettingsStore::ReadText(const std::string& section,
                                                   const std::string& name) const {
    if (const auto* text = Find(section, name))
        return ParseText(*text);
    return std::nullopt;
}

void SettingsStore::WriteText(const std::string& section, const std::string& name,
                              std::string_view text) {
    Store(section, name, QuoteText(text));
}

// Drops the value from every section of that name, along with every duplicate of it. The section
// itself stays, even when left empty.
void SettingsStore::Remove(const std::string& section, const std::string& name) {
    for (auto& [section_name, values] : sections_) {
        if (section_name == section)
            std::erase_if(values, [&](const auto& value) { return value.first == name; });
    }
}

// Written as unsigned decimal, so a value read from "-1" is saved as 4294967295, which ParseNumber
// accepts again.
void SettingsStore::Write(const std::string& section, const std::string& name,
                          std::uint32_t value) {
    Store(section, name, std::to_string(value));
}

void SettingsStore::Write(const std::string& section, const std::string& name,
                          const std::vector<std::uint8_t>& bytes) {
    std::string text(kHexPrefix);
    for (auto byte : bytes) {
        char digits[3];
        // Two lowercase digits and the terminator fill the three-char buffer; a byte never needs
        // more.
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    Store(section, name, std::move(text));
}

// Replaces the first matching value in the first section of that name, keeping its place. A new
// value goes to the end of that section, and a new section goes to the end of the file.
void SettingsStore::Store(const std::string& section, const std::string& name, std::string text) {
    for (auto& [section_name, values] : sections_) {
        if (section_name != section)
            continue;
        for (auto& [value_name, stored] : values) {
            if (value_name == name) {
                stored = std::move(text);
                return;
            }
        }
        values.emplace_back(name, std::move(text));
        return;
    }
    sections_.emplace_back(section, std::vector<std::pair<std::string, std::string>>{});
    sections_.back().second.emplace_back(name, std::move(text));
}

bool SettingsStore::Save() {
    std::error_code folder_error;
    // Creates the settings folder if needed; a folder that already exists is not an error.
    std::filesystem::create_directories(path_.parent_path(), folder_error);
    if (folder_error) {
        Warn("cannot save settings to " + path_.string() + ": " + folder_error.message());
        return false;
    }

    std::ostringstream content;
    // Comments of the loaded file are not written back, and damaged lines were never kept, so both
    // are dropped here.
    content << "; Vellumo settings\n";
    for (const auto& [section, values] : sections_) {
        content << '[' << section << "]\n";
        for (const auto& [name, value] : values)
            content << name << '=' << value << '\n';
    }
    const std::string text = content.str();

    std::string error;
    if (!WriteFileAtomically(path_, text, &error)) {
        Warn("cannot save settings to " + path_.string() + ": " + error);
        return false;
    }
    // Only after a successful write does the file on disk match sections_, so Find serves values
    // again and SaveUnlessDamaged stops skipping.
    damaged_ = false;
    damage_.clear();
    return true;
}

// While damaged_ is set, nothing is written and false is returned without a warning.
bool SettingsStore::SaveUnlessDamaged() {
    return damaged_ ? false : Save();
}

}  // namespace vellumo
