// The thumbnailer file managers run: `vellumo-doc thumbnail IN OUT.png --size N` on a
// document and on a Windows module that carries it, and its refusals.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/demo/embedded_demo.h"
#include "doc/thumbnail.h"
#include "platform/gfx/image.h"
#include "platform/modules/pe_builder.h"
#include "platform/modules/pe_resources.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

TEST(ThumbnailSize, IsSixteenByNineAndSizeWide) {
    const struct {
        std::uint32_t size, width, height;
    } cases[] = {{256, 256, 144}, {128, 128, 72}, {100, 100, 56}, {1, 1, 1}, {2048, 2048, 1152}};
    for (const auto& c : cases) {
        const ThumbnailSize pixels = ThumbnailSizeFor(c.size);
        EXPECT_EQ(pixels.width, c.width) << c.size;
        EXPECT_EQ(pixels.height, c.height) << c.size;
    }
}

TEST(ThumbnailSize, TakesWholeNumbersFromOneToTheLargest) {
    EXPECT_EQ(ParseThumbnailSize("256"), 256u);
    EXPECT_EQ(ParseThumbnailSize("1"), 1u);
    EXPECT_EQ(ParseThumbnailSize("2048"), kMaxThumbnailSize);
    for (const char* bad : {"", "0", "2049", "-5", "12x", "1e3", " 64", "99999999999"})
        EXPECT_EQ(ParseThumbnailSize(bad), std::nullopt) << "'" << bad << "'";
}

class Thumbnailer : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vellumo_thumbnail_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "config");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs vellumo-doc with `args` and its own settings folder; gives the exit code.
    int Run(const std::vector<std::string>& args) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int err = ::open((dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, 2);
            ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(VELLUMO_DOC_PATH)};
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(VELLUMO_DOC_PATH, argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string Stderr() const {
        const auto bytes = ReadBytes(dir_ / "stderr");
        return {bytes.begin(), bytes.end()};
    }

    fs::path dir_;
};

// The demo as a document and inside a module: both give the same picture of its first
// slide, at the size asked for, and a picture rather than a black frame.
TEST_F(Thumbnailer, DrawsTheFirstSlideOfADocumentAndOfAModule) {
    const auto demo = EmbeddedDemoScene();
    WriteBytes(dir_ / "scene.vlx", demo);
    const auto module =
        testing::BuildPe({{std::u16string(kResourceTypeVlx), 107, {demo.begin(), demo.end()}}});
    WriteBytes(dir_ / "scene.scr", module.bytes);

    ASSERT_EQ(Run({"thumbnail", (dir_ / "scene.vlx").string(), (dir_ / "doc.png").string(),
                   "--size", "96"}),
              0)
        << Stderr();
    ASSERT_EQ(Run({"thumbnail", (dir_ / "scene.scr").string(), (dir_ / "module.png").string(),
                   "--size", "96"}),
              0)
        << Stderr();

    const auto png = ReadBytes(dir_ / "doc.png");
    std::string error;
    const auto decoded = gfx::DecodeImage(png, &error);
    ASSERT_TRUE(decoded) << error;
    const gfx::Image image = gfx::ToImage(*decoded);
    EXPECT_EQ(image.width, 96u);
    EXPECT_EQ(image.height, 54u);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        sum += image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2];
    // The demo's first slide is a landscape in daylight: well above a dark frame.
    EXPECT_GT(sum / (image.width * image.height), 3u * 40u);
    EXPECT_EQ(png, ReadBytes(dir_ / "module.png"));
}

TEST_F(Thumbnailer, RefusesBadUsageAndUnreadableFilesWithoutWriting) {
    WriteBytes(dir_ / "scene.vlx", EmbeddedDemoScene());
    const std::vector<std::uint8_t> png_bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0};
    WriteBytes(dir_ / "photo.png", png_bytes);
    const std::string scene = (dir_ / "scene.vlx").string();
    const std::string out = (dir_ / "out.png").string();
    const struct {
        std::vector<std::string> args;
        int exit_code;
        const char* said;
    } cases[] = {
        {{"thumbnail", scene, out, "--size", "0"}, 1, "--size: '0'"},
        {{"thumbnail", scene, out, "--size", "big"}, 1, "--size: 'big'"},
        {{"thumbnail", scene, out, "96"}, 1, "wrong arguments"},
        {{"thumbnail", scene, out, "--width", "96"}, 1, "wrong arguments"},
        // An empty name is no file, never the built-in demo.
        {{"thumbnail", "", out, "--size", "96"}, 1, "wrong arguments"},
        {{"thumbnail", (dir_ / "missing.vlx").string(), out, "--size", "96"}, 2, "missing.vlx"},
        {{"thumbnail", (dir_ / "photo.png").string(), out, "--size", "96"},
         2,
         "is not a scene document (it looks like a PNG picture)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), c.exit_code) << c.args[1] << " " << c.args.back();
        EXPECT_NE(Stderr().find(c.said), std::string::npos) << Stderr();
        EXPECT_FALSE(fs::exists(out)) << c.args.back();
    }
}

}  // namespace
}  // namespace vellumo
