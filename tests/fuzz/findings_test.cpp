// Every input the file fuzzers once failed on, kept in tests/fuzz/findings/<kind>/ and fed
// again through the same code. In the sanitizer build a finding that comes back stops the
// test at the fault; in either build the files must still be taken or refused cleanly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hostile_files.h"

// assimp leaks the mesh it was building when it refuses a file; the library is the
// system's and not ours to report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libassimp.so\n";
}

namespace vellumo::fuzzing {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzFindings, EveryKeptInputIsTakenOrRefusedCleanly) {
    struct Kind {
        const char* folder;
        void (*read)(std::span<const std::uint8_t>);
    };
    const Kind kinds[] = {
        {"image", ReadImage}, {"wav", ReadWav}, {"module", ReadModule}, {"xfile", ReadXFile}};
    int replayed = 0;
    for (const Kind& kind : kinds) {
        const fs::path folder = fs::path(VELLUMO_FINDINGS_DIR) / kind.folder;
        if (!fs::exists(folder))
            continue;
        for (const auto& entry : fs::directory_iterator(folder)) {
            SCOPED_TRACE(entry.path().string());
            EXPECT_NO_THROW(kind.read(ReadFile(entry.path())));
            ++replayed;
        }
    }
    // The folder is found (a wrong path would make this test pass on nothing).
    EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace vellumo::fuzzing
