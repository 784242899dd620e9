#include "platform/modules/mapped_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
}  // namespace vellumo
