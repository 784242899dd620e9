// vellumo-pack end to end: the single-file screensaver plays the scene it carries (and a
// scene named on its command line instead), a damaged trailer is refused with a message,
// vellumo-doc reads the carried scene, and vellumo-pack refuses what it cannot pack.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/document.h"
#include "run_program.h"
#include "scene/slide_show.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::ReadText;
using testing::RunProgram;

// Creates or truncates the file and writes the bytes unchanged, in binary mode.
void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// No slides at all: a black picture, unlike any frame of the demo.
std::vector<std::uint8_t> EmptyScene() {
    return WriteDocument(SceneDocument());
}

class VellumoPack : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the process id and the test's name, so parallel runs and
        // separate tests do not share files. Removing it first clears anything a crashed run left.
        dir_ = fs::temp_directory_path() /
               ("vellumo-pack-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // XDG_CONFIG_HOME is pointed at this empty folder, and children inherit it through fork
        // and exec, so every program run reads its settings from here.
        fs::create_directories(dir_ / "config");
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        scene_ = dir_ / "black.vlx";
        WriteBytes(scene_, EmptyScene());
    }
    void TearDown() override { fs::remove_all(dir_); }

    testing::ProgramResult Run(const std::string& program, std::vector<std::string> args) {
        return RunProgram(program, args, dir_);
    }
    // Packs `scene` into `out` with the player built beside vellumo-pack.
    void Pack(const fs::path& scene, const fs::path& out, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {scene.string(), "-o", out.string()};
        args.insert(args.end(), more.begin(), more.end());
        const auto r = Run(VELLUMO_PACK_EXE, args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // Packing that succeeds must print nothing at all on stderr.
        ASSERT_EQ(r.err, "");
    }
    // The frame at 1 s, 64x36, as PNG bytes; `scene` empty: none on the command line.
    std::string Render(const std::string& program, const std::string& scene = "") {
        const fs::path png = dir_ / "frame.png";
        // A fixed time and size, so renders of the same scene by different programs can be
        // compared byte for byte.
        std::vector<std::string> args = {"--render", png.string(), "--at", "1", "--size", "64x36"};
        if (!scene.empty())
            args.push_back(scene);
        const auto r = Run(program, args);
        EXPECT_EQ(r.exit_code, 0) << program << ": " << r.err;
        // A run that writes no frame leaves no file, and reading it gives an empty string, which
        // the saver test checks for.
        std::string bytes = ReadText(png);
        // Removed so a later render cannot pick up this frame.
        fs::remove(png);
        return bytes;
    }

    fs::path dir_;
    fs::path scene_;
};

TEST_F(VellumoPack, TheSaverPlaysTheSceneItCarries) {
    const fs::path saver = dir_ / "black-saver";
    Pack(scene_, saver);
    // The packed file is the player, then the scene, then 24 more bytes: the trailer whose bytes
    // the damaged-trailer test counts from the end.
    EXPECT_EQ(fs::file_size(saver), fs::file_size(VELLUMO_EXE) + fs::file_size(scene_) + 24);
    EXPECT_NE(fs::status(saver).permissions() & fs::perms::owner_exec, fs::perms::none);

    const std::string carried = Render(saver.string());
    const std::string demo = Render(VELLUMO_EXE);
    ASSERT_FALSE(carried.empty());
    // Compared as booleans: a failure must not print two pictures' bytes.
    EXPECT_TRUE(carried == Render(VELLUMO_EXE, scene_.string()));
    // The black scene differs from the demo picture, so matching the plain render of the scene
    // shows the carried scene was played, not the player's default.
    EXPECT_FALSE(carried == demo);

    // A scene on the command line is played instead, as by the plain player.
    const fs::path demo_scene = dir_ / "demo.vlx";
    // vellumo-doc demo writes the demo scene to a file; rendered through the saver, it must match
    // the plain player's own picture.
    ASSERT_EQ(Run(VELLUMO_DOC_EXE, {"demo", demo_scene.string()}).exit_code, 0);
    EXPECT_TRUE(Render(saver.string(), demo_scene.string()) == demo);
}

TEST_F(VellumoPack, VellumoDocReadsTheCarriedScene) {
    const fs::path saver = dir_ / "black-saver";
    Pack(scene_, saver);
    const auto packed = Run(VELLUMO_DOC_EXE, {"inspect", saver.string()});
    const auto plain = Run(VELLUMO_DOC_EXE, {"inspect", scene_.string()});
    ASSERT_EQ(packed.exit_code, 0) << packed.err;
    EXPECT_THAT(packed.out, HasSubstr("VL_SlideShow_Light"));
    // The whole inspection text must match, not only the class name.
    EXPECT_EQ(packed.out, plain.out);
}

TEST_F(VellumoPack, ADamagedTrailerIsRefusedWithAMessage) {
    const fs::path saver = dir_ / "black-saver";
    Pack(scene_, saver);
    const std::string good = ReadText(saver);
    struct Case {
        const char* what;
        std::size_t from_end;  // the byte changed, counted from the end of the file
        const char* says;
    };
    // Offsets count back from the end, where the 24-byte trailer sits. 24 + 5 lands in the scene
    // just before the trailer, 24 - 6 is the trailer's byte 6 and 24 - 12 its byte 12, counting
    // from 0.
    const std::vector<Case> cases = {
        {"document", 24 + 5, "does not match its checksum"},
        {"length", 24 - 6, "gives a length of"},
        {"version", 24 - 12, "trailer has version"},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        // XOR with 0x40 flips one bit, so the byte differs from the good one whatever it held.
        bytes[bytes.size() - c.from_end] ^= 0x40;
        const fs::path damaged = dir_ / "damaged";
        std::ofstream(damaged, std::ios::binary) << bytes;
        // A newly written file lacks the execute bit, which the run below needs.
        fs::permissions(damaged, fs::perms::owner_all);

        const auto r = Run(damaged.string(),
                           {"--render", (dir_ / "x.png").string(), "--at", "0", "--size", "32x18"});
        EXPECT_EQ(r.exit_code, 2) << c.what << ": " << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.says)) << c.what;
        // Exactly one newline: the refusal is a single line of text.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir_ / "x.png")) << c.what;

        // vellumo-doc must refuse the same damage with the same message.
        const auto inspect = Run(VELLUMO_DOC_EXE, {"inspect", damaged.string()});
        EXPECT_EQ(inspect.exit_code, 2) << c.what;
        EXPECT_THAT(inspect.err, HasSubstr(c.says)) << c.what;
    }
}

TEST_F(VellumoPack, ASaverGivenAsThePlayerLosesItsOldScene) {
    const fs::path first = dir_ / "first", second = dir_ / "second";
    Pack(scene_, first);
    const fs::path demo_scene = dir_ / "demo.vlx";
    ASSERT_EQ(Run(VELLUMO_DOC_EXE, {"demo", demo_scene.string()}).exit_code, 0);
    // The first saver serves as the player. The size check shows its own scene and trailer were
    // left out of the second file.
    Pack(demo_scene, second, {"--player", first.string()});
    EXPECT_EQ(fs::file_size(second), fs::file_size(VELLUMO_EXE) + fs::file_size(demo_scene) + 24);
    // With no scene argument, the second file plays the demo scene, not the black one the first
    // saver carried.
    EXPECT_TRUE(Render(second.string()) == Render(VELLUMO_EXE));
}

TEST_F(VellumoPack, WhatCannotBePackedIsRefused) {
    const fs::path text = dir_ / "notes.txt";
    std::ofstream(text) << "shopping list\n";
    const fs::path out = dir_ / "saver";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    // Exit code 1 is for the missing -o option; every other refusal here is 2.
    const std::vector<Case> cases = {
        {"no scene document", {text.string(), "-o", out.string()}, 2, "is not a scene document"},
        {"missing scene", {(dir_ / "none.vlx").string(), "-o", out.string()}, 2, "none.vlx"},
        {"player no program",
         {scene_.string(), "-o", out.string(), "--player", text.string()},
         2,
         "not a program"},
        {"no output", {scene_.string()}, 1, "-o OUT"},
        {"missing folder",
         {scene_.string(), "-o", (dir_ / "nowhere" / "saver").string()},
         2,
         "nowhere/saver"},
    };
    for (const Case& c : cases) {
        const auto r = Run(VELLUMO_PACK_EXE, c.args);
        EXPECT_EQ(r.exit_code, c.code) << c.what << ": " << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.says)) << c.what;
        // No case may leave an output file behind.
        EXPECT_FALSE(fs::exists(out)) << c.what;
    }
}

}  // namespace
}  // namespace vellumo
