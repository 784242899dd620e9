#include "platform/modules/mapped_file.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace vellumo {
namespace {

class MappedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("vellumo_mapped_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Write(const std::string& name, const std::string& content) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(MappedFileTest, MapsTheWholeFileAndSurvivesReleasingPages) {
    std::string content(3 * 4096 + 17, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    const MappedFile file(Write("doc.vlx", content));
    ASSERT_EQ(file.Bytes().size(), content.size());
    file.ReleaseBefore(2 * 4096 + 5);
    // Released pages read again from the file, unchanged.
    const auto bytes = file.Bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
}

TEST_F(MappedFileTest, EmptyFileMapsToNothingAndMissingFileNamesItself) {
    EXPECT_TRUE(MappedFile(Write("empty", "")).Bytes().empty());
    try {
        MappedFile missing(dir_ / "missing.vlx");
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.vlx"), std::string::npos);
    }
    EXPECT_THROW(MappedFile{dir_}, FileError);  // a directory is not a document
}

// Only pages wholly inside the span go. An anonymous mapping shows which: its released pages
// read back as zeros, so the pages the span only reaches into must keep their bytes.
TEST(ReleaseFilePagesTest, ReleasesOnlyThePagesWhollyInsideTheSpan) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* raw =
        ::mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(raw, MAP_FAILED);
    auto* bytes = static_cast<std::uint8_t*>(raw);
    std::memset(bytes, 0xA5, 3 * page);
    ReleaseFilePages({bytes + 5, 2 * page});             // from page 0 into page 2
    ReleaseFilePages({bytes + 2 * page + 1, page - 2});  // inside one page: nothing
    // clang-format off
    const struct { std::size_t offset; std::uint8_t expected; } reads[] = {
        {0, 0xA5}, {5, 0xA5}, {page - 1, 0xA5},
        {page, 0}, {2 * page - 1, 0},
        {2 * page, 0xA5}, {2 * page + 5, 0xA5}, {3 * page - 1, 0xA5},
    };
    // clang-format on
    for (const auto& read : reads)
        EXPECT_EQ(bytes[read.offset], read.expected) << "at " << read.offset;
    ::munmap(raw, 3 * page);
}

}  // namespace
}  // namespace vellumo
