// The trailer of a scene carried by a program: found where it is, absent where it is not,
// and every kind of damage refused with a line that says what is wrong.

#include "platform/modules/carried_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vellumo {
namespace {

using ::testing::HasSubstr;

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A made-up program, a document after it and the trailer.
std::vector<std::uint8_t> Packed(const std::vector<std::uint8_t>& program,
                                 const std::vector<std::uint8_t>& document) {
    // The file is the program, then the document, then the trailer made for that document, so the
    // document starts at program.size().
    std::vector<std::uint8_t> file = program;
    file.insert(file.end(), document.begin(), document.end());
    const auto trailer = MakeCarriedSceneTrailer(document);
    file.insert(file.end(), trailer.begin(), trailer.end());
    return file;
}

TEST(Crc32, GivesTheStandardCheckValue) {
    // "123456789" gives the standard CRC-32 check value, and no bytes give 0.
    EXPECT_EQ(Crc32(Bytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32({}), 0u);
}

TEST(CarriedScene, FindsTheDocumentAfterTheProgram) {
    const auto program = Bytes(
        "\x7f"
        "ELF program bytes");
    const auto document = Bytes("\xFF\xFE\xFF the document");
    const auto file = Packed(program, document);
    // Nothing else is added: the packed size is exactly the three parts, with a trailer of fixed
    // size.
    ASSERT_EQ(file.size(), program.size() + document.size() + kCarriedSceneTrailerSize);

    const auto carried = FindCarriedScene(file);
    ASSERT_TRUE(carried.has_value());
    EXPECT_EQ(carried->offset, program.size());
    EXPECT_EQ(std::vector<std::uint8_t>(carried->document.begin(), carried->document.end()),
              document);
}

TEST(CarriedScene, AFileWithoutTheMarkCarriesNothing) {
    // An empty file, "VLXSCEN" one byte short of the eight-byte mark and a plain program all carry
    // no scene. Each gives an empty result rather than an error.
    for (const std::string text : {"", "VLXSCEN",
                                   "\x7f"
                                   "ELF a plain program"})
        EXPECT_FALSE(FindCarriedScene(Bytes(text)).has_value()) << text;
}

TEST(CarriedScene, DamageIsRefusedWithWhatIsWrong) {
    const auto good = Packed(Bytes("program"), Bytes("document bytes"));
    // Offset where the trailer starts, so trailer + k addresses its k-th byte.
    const std::size_t trailer = good.size() - kCarriedSceneTrailerSize;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* says;
    };
    std::vector<Case> cases;
    {
        auto f = good;
        f[trailer - 3] ^= 0x20;  // a byte of the document
        cases.push_back({"document changed", f, "checksum"});
    }
    {
        auto f = good;
        // The length field starts at the trailer's first byte, little-endian, and holds 14 for
        // "document bytes". Setting byte 4 to 1 adds 2^32, giving 4294967296 + 14 = 4294967310.
        f[trailer + 4] = 0x01;  // length 2^32 + 14: more than the file holds
        cases.push_back({"length too large", f, "gives a length of 4294967310 bytes"});
    }
    {
        auto f = good;
        // Zeroing the first eight trailer bytes gives a length of 0, which is refused even though
        // it cannot exceed the file.
        std::fill(f.begin() + trailer, f.begin() + trailer + 8, 0);
        cases.push_back({"length zero", f, "a length of 0 bytes"});
    }
    {
        auto f = good;
        // Byte 12 of the trailer holds the version; 7 is not one the reader accepts.
        f[trailer + 12] = 7;
        cases.push_back({"unknown version", f, "version 7"});
    }
    cases.push_back({"only the mark", Bytes("VLXSCENE"), "cut short"});
    // Once the mark is present, damage throws DamagedCarriedScene instead of giving an empty
    // result, and the message must name what is wrong.
    for (const Case& c : cases) {
        try {
            FindCarriedScene(c.file);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const DamagedCarriedScene& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.what;
        }
    }
}

TEST(CarriedScene, TheMarkIsReadFromTheEndOfAFile) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("vellumo-carried-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return dir / name;
    };
    EXPECT_TRUE(FileHasCarriedSceneMark(write("packed", Packed(Bytes("p"), Bytes("doc")))));
    EXPECT_FALSE(FileHasCarriedSceneMark(write("plain", Bytes("a plain program"))));
    EXPECT_FALSE(FileHasCarriedSceneMark(write("short", Bytes("SCENE"))));
    // A missing file gives false, not an exception.
    EXPECT_FALSE(FileHasCarriedSceneMark(dir / "missing"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vellumo
