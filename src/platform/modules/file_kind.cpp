/*
 * Names what a file that is not a scene document looks like. DescribeFile tries a table of leading
 * signatures in order, then a UTF-8 text test on a sample, and returns an empty string when
 * neither matches. NotASceneDocument builds the user's line from a name and that description,
 * dropping the brackets when the description is empty. StartsLikeDocument is the separate test for
 * the three bytes every document starts with.
 */
#include "platform/modules/file_kind.h"

#include <algorithm>
#include <cstring>

namespace vellumo {

namespace {

// A byte string expected at `offset`; kind is the phrase that follows "it looks like".
struct Signature {
    std::size_t offset;
    std::string_view bytes;
    std::string_view kind;
};

using namespace std::string_view_literals;

// First match wins. The RIFF family is told apart by its form type at byte 8.
constexpr Signature kSignatures[] = {
    {0, "\x89PNG\r\n\x1A\n"sv, "a PNG picture"},
    {0, "\xFF\xD8\xFF"sv, "a JPEG picture"},
    {0, "GIF87a"sv, "a GIF picture"},
    {0, "GIF89a"sv, "a GIF picture"},
    {8, "WEBP"sv, "a WebP picture"},
    {0, "PK\x03\x04"sv, "a ZIP archive"},
    {0, "PK\x05\x06"sv, "a ZIP archive"},
    {0,
     "\x7F"
     "ELF"sv,
     "a Linux program"},
    {0, "MZ"sv, "a Windows program"},
    {8, "WAVE"sv, "a WAV sound"},
    {8, "AVI "sv, "an AVI video"},
    {0, "ID3"sv, "an MP3 sound"},
    {0, "OggS"sv, "an Ogg sound"},
    {0, "fLaC"sv, "a FLAC sound"},
    {0, "%PDF-"sv, "a PDF document"},
    {0, "\x1F\x8B"sv, "a gzip archive"},
    {0, "7z\xBC\xAF\x27\x1C"sv, "a 7-Zip archive"},
    {0, "#!"sv, "a script"},
};

// Entries at offset 8 also need "RIFF" at byte 0, so a file with "WAVE" at byte 8 but no RIFF
// header does not match. A file shorter than offset plus signature length never matches.
bool HasSignature(std::span<const std::uint8_t> file, const Signature& s) {
    if (s.offset == 8 && (file.size() < 4 || std::memcmp(file.data(), "RIFF", 4) != 0))
        return false;
    return file.size() >= s.offset + s.bytes.size() &&
           std::memcmp(file.data() + s.offset, s.bytes.data(), s.bytes.size()) == 0;
}

// UTF-8 text without control characters other than tab, line feed, form feed and carriage
// return, judged by its first few kilobytes (a sequence cut by that limit still counts).
bool LooksLikeText(std::span<const std::uint8_t> file) {
    constexpr std::size_t kSample = 4096;
    const std::size_t size = std::min(file.size(), kSample);
    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t c = file[i];
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r')
                return false;
            if (c == 0x7F)
                return false;
            ++i;
            continue;
        }
        // The lead byte's high bits give the sequence length. A stray continuation byte, or a lead
        // byte for five or more bytes, gives 0.
        const std::size_t length = (c & 0xE0) == 0xC0   ? 2
                                   : (c & 0xF0) == 0xE0 ? 3
                                   : (c & 0xF8) == 0xF0 ? 4
                                                        : 0;
        // 0xC0 and 0xC1 could only begin overlong two-byte forms, and lead bytes above 0xF4 would
        // encode code points past U+10FFFF.
        if (length == 0 || c == 0xC0 || c == 0xC1 || c > 0xF4)
            return false;
        // Continuation bytes past the sample are not examined. i may then step beyond size, which
        // ends the loop with the text accepted.
        for (std::size_t k = 1; k < length && i + k < size; ++k) {
            if ((file[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

bool StartsLikeDocument(std::span<const std::uint8_t> file) {
    return file.size() >= 3 && file[0] == 0xFF && file[1] == 0xFE && file[2] == 0xFF;
}

std::string DescribeFile(std::span<const std::uint8_t> file) {
    // An empty file is reported before any signature is tried, since no signature can match it.
    if (file.empty())
        return "it is empty";
    for (const Signature& s : kSignatures) {
        if (HasSignature(file, s))
            return "it looks like " + std::string(s.kind);
    }
    if (LooksLikeText(file))
        return "it looks like a text file";
    return {};
}

std::string NotASceneDocument(std::string_view name, std::string_view description) {
    std::string line(name);
    line += " is not a scene document";
    if (!description.empty()) {
        line += " (";
        line += description;
        line += ')';
    }
    return line;
}

}  // namespace vellumo
