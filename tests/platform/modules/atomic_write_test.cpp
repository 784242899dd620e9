// Whole files or nothing: the parts in order with the mode asked for, and a failed write
// leaves neither the new file nor a temporary one behind.

#include "platform/modules/atomic_write.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/modules/mapped_file.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;

class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vellumo-atomic-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<fs::path> Listing() const {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename());
        return names;
    }

    fs::path dir_;
};

TEST_F(AtomicWrite, WritesThePartsInOrderWithTheModeAsked) {
    const std::vector<std::uint8_t> a = {'a', 'b'}, b = {}, c = {'c'};
    const auto path = dir_ / "out";
    std::ofstream(path) << "an older, longer file";
    WriteFileAtomically(path, {a, b, c}, fs::perms::owner_all);

    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "abc");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_THAT(Listing(), ::testing::ElementsAre("out"));
}

TEST_F(AtomicWrite, AFailureLeavesNoFileBehind) {
    const std::vector<std::uint8_t> bytes = {'x'};
    // A folder in the way: the rename fails after the data was written.
    fs::create_directories(dir_ / "taken" / "inside");
    EXPECT_THROW(WriteFileAtomically(dir_ / "taken", {bytes}), FileError);
    EXPECT_THAT(Listing(), ::testing::ElementsAre("taken"));
    // No folder to write in at all.
    try {
        WriteFileAtomically(dir_ / "missing" / "out", {bytes});
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const FileError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("missing/out"));
    }
    EXPECT_THAT(Listing(), ::testing::ElementsAre("taken"));
}

}  // namespace
}  // namespace vellumo
