/*
 * Tests the file-kind helpers. StartsLikeDocument is true only for bytes starting FF FE FF.
 * DescribeFile turns a file's first bytes into a phrase for a known format or text, or into an
 * empty string for binary. NotASceneDocument puts the file name and that phrase into one refusal
 * line.
 */
#include "platform/modules/file_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumo {
namespace {

// Taking a string_view lets the ""sv literals below keep their embedded NUL bytes.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(FileKind, OnlyTheStringMarkerStartsADocument) {
    EXPECT_TRUE(StartsLikeDocument(std::vector<std::uint8_t>{0xFF, 0xFE, 0xFF, 0x0B}));
    // Two bytes are too few: the third byte must be FF as well.
    EXPECT_FALSE(StartsLikeDocument(std::vector<std::uint8_t>{0xFF, 0xFE}));
    EXPECT_FALSE(StartsLikeDocument(std::vector<std::uint8_t>{0xFF, 0xFE, 0x41, 0x00}));  // UTF-16
    EXPECT_FALSE(StartsLikeDocument({}));
}

TEST(FileKind, NamesWhatAFileLooksLikeWhereItsFirstBytesTell) {
    using namespace std::string_view_literals;
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string description;
    };
    // The two RIFF files differ only at byte 8, WAVE or WEBP, while a WAVE tag not after RIFF is
    // ordinary text. An empty description means the bytes count as binary.
    const Case cases[] = {
        {{}, "it is empty"},
        {Bytes("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"sv), "it looks like a PNG picture"},
        {Bytes("\xFF\xD8\xFF\xE0\0\x10JFIF"sv), "it looks like a JPEG picture"},
        {Bytes("GIF89a\x01\0\x01\0"sv), "it looks like a GIF picture"},
        {Bytes("PK\x03\x04\x14\0"sv), "it looks like a ZIP archive"},
        {Bytes("\x7F"
               "ELF\x02\x01\x01"sv),
         "it looks like a Linux program"},
        {Bytes("RIFF\x24\0\0\0WAVEfmt "sv), "it looks like a WAV sound"},
        {Bytes("RIFF\x24\0\0\0WEBPVP8 "sv), "it looks like a WebP picture"},
        {Bytes("ID3\x04\0\0"sv), "it looks like an MP3 sound"},
        {Bytes("#!/bin/sh\necho hi\n"sv), "it looks like a script"},
        {Bytes("Slides:\n\tharbour, lake\r\n"sv), "it looks like a text file"},
        {Bytes("caf\xC3\xA9 cr\xC3\xA8me\n"sv), "it looks like a text file"},  // UTF-8
        {Bytes("caf\xE9\n"sv), ""},  // Latin-1 is not told from binary
        {Bytes("abc\0def"sv), ""},   // a NUL: binary
        {Bytes("WAVE without RIFF"sv), "it looks like a text file"},
        {{0x00, 0x01, 0x02, 0x03}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DescribeFile(c.bytes), c.description)
            << std::string(c.bytes.begin(), c.bytes.end());
    }
}

TEST(FileKind, TheLineNamesTheFileAndWhatItLooksLike) {
    EXPECT_EQ(NotASceneDocument("photo.png", "it looks like a PNG picture"),
              "photo.png is not a scene document (it looks like a PNG picture)");
    // With an empty description the parenthesis is left out.
    EXPECT_EQ(NotASceneDocument("blob", ""), "blob is not a scene document");
}

}  // namespace
}  // namespace vellumo
