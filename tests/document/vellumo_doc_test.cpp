// Runs the built vellumo-doc on small hand-made files: exit codes, the one stderr line of a
// failure, the JSON of a success, and OUT left alone when anything fails.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/document.h"
#include "generators/smoke.h"
#include "lights/water_ring_light.h"
#include "platform/modules/pe_builder.h"
#include "scene/slide_show.h"
#include "support/fixture_bytes.h"
#include "support/json_value.h"

namespace vellumo {
namespace {

using testing::FixtureBytes;
using testing::Json;
using testing::JsonParser;

namespace fs = std::filesystem;

// Result of one tool run; exit_code stays -1 only if it is never set.
struct ToolResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path) {
    // A missing file reads as an empty string, because the stream yields no characters.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Each test gets its own directory, named from the process id and the test name, so parallel runs
// never share files. TearDown removes the directory with everything the tool left in it.
class VellumoDoc : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vellumo_doc_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the bytes into the test directory and returns the full path, for use as a command
    // argument.
    fs::path File(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        WriteFile(dir_ / name, bytes);
        return dir_ / name;
    }

    // Runs vellumo-doc with `args`, its output and errors captured in files; no file it
    // writes may grow past `file_limit` bytes.
    ToolResult Run(const std::vector<std::string>& args, rlim_t file_limit = RLIM_INFINITY) {
        // Both capture files live in the test directory, so they count among its entries in the
        // directory-count checks.
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        // The child redirects its streams, caps the file size and execs the tool; the parent waits
        // for it and reads back the captured output.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Soft and hard limits are both set to file_limit. Because the limit is set before the
            // capture files are opened, it applies to them as well as to anything the tool writes.
            const rlimit limit{file_limit, file_limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // Descriptors 1 and 2 are then pointed at these files, so the tool's stdout and stderr
            // land in them.
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(o, 1);
            ::dup2(e, 2);
            // argv[0] is the tool's own path; the casts are needed only because execv takes
            // non-const char pointers.
            std::vector<char*> argv{const_cast<char*>(VELLUMO_DOC_PATH)};
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            // execv needs a null pointer to end the argument list.
            argv.push_back(nullptr);
            ::execv(VELLUMO_DOC_PATH, argv.data());
            ::_exit(127);
        }
        // _exit(127) in the child reports a failed exec as exit code 127 without running the
        // child's copy of the test runner's cleanup.
        int status = 0;
        ::waitpid(pid, &status, 0);
        ToolResult result;
        // A normal exit gives its status. A death by signal is reported as 128 plus the signal
        // number, in the way shells do, so it can never look like exit 0, 1 or 2.
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.out = ReadFile(out);
        result.err = ReadFile(err);
        return result;
    }

    fs::path dir_;
};

// A small whole document, value by value: the header, a slide show with no slides and no
// audio, and a version-3 manager with one embedded image, one stored effect and one GUID image.
struct SampleDocument {
    // The document bytes, plus two offsets recorded while building them so that tests can predict
    // the byte a damage message names.
    FixtureBytes bytes;
    // Offset of the four-byte slide count word.
    std::size_t slide_count_at = 0;
    // Offset where the GUID string of the single GUID image begins.
    std::size_t guid_at = 0;
};

SampleDocument MakeDocument(std::u16string_view guid = u"{F616CD65-B669-4EC4-8636-267E9D1AF3F0}",
                            std::uint32_t slide_count = 0, std::u16string_view slide_class = u"") {
    SampleDocument doc;
    auto& b = doc.bytes;
    b.Str(u"VMK v 4.0.0");
    b.Record(u"VL_SlideShow_Light", 1);
    doc.slide_count_at = b.Size();
    b.U32(slide_count);
    // With a class name given, only the record header is written and no slide body follows. A
    // slide count of one therefore makes the reader fail on this name or just after it.
    if (!slide_class.empty())
        b.Record(slide_class, 1);
    b.U32(0);  // audio files
    b.Record(u"VL_DocResManager", 3);
    // Each table entry is a link key followed by the number of files under it.
    b.U32(1).Link(u"C:\\photos\\lake.jpg", 132000000000000000LL).U32(1);  // image files
    b.I32(0).Str(u"").U32(4).Bytes({0xFF, 0xD8, 0xFF, 0xE0}).Str(u"lake.jpg");
    b.U32(0);                                      // frame times
    b.U32(1).Link(u"common_res.dll", 105).U32(1);  // stored files
    b.I32(105).Str(u"common_res.dll").U32(4).Bytes({0x01, 0x09, 0xFF, 0xFE}).Str(u"fx");
    b.U32(1);  // GUID images
    doc.guid_at = b.Size();
    // The GUID string, an empty string, a flag, then a three-byte block with an empty name.
    b.Str(guid).Str(u"").Bool(true).U32(3).Bytes({0x89, 'P', 'N'}).Str(u"");
    return doc;
}

std::size_t CountLines(const std::string& text) {
    // Counts newline characters. The tool's messages end in a newline, so one message counts as
    // one line.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(VellumoDoc, InspectPrintsTheDocumentAsJson) {
    const auto doc = MakeDocument();
    const ToolResult r = Run({"inspect", File("scene.vlx", doc.bytes.Data()).string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Json json = JsonParser::Parse(r.out);
    EXPECT_EQ(json["header"].text, "VMK v 4.0.0");
    EXPECT_EQ(json["slide show"]["class"].text, "VL_SlideShow_Light");
    EXPECT_EQ(json["slide show"]["slides"]["count"].text, "0");
    const Json& manager = json["resource manager"];
    EXPECT_EQ(manager["class"].text, "VL_DocResManager");
    EXPECT_EQ(manager["version"].text, "3");
    // Embedded bytes appear as size and hash only.
    EXPECT_NE(r.out.find("\"size\": 4"), std::string::npos);
    EXPECT_NE(r.out.find("fnv1a64"), std::string::npos);
    // JSON escaping doubles each backslash, so the raw output shows two for each one in the path.
    EXPECT_NE(r.out.find("C:\\\\photos\\\\lake.jpg"), std::string::npos);
}

TEST_F(VellumoDoc, ModuleHoldingTheDocumentInspectsLikeTheRawFile) {
    const auto doc = MakeDocument();
    // A module with two resources: id 5 holds three bytes that are not a document, and id 107
    // holds the document. Inspecting the module must give the same output as inspecting the raw
    // file.
    const auto pe = testing::BuildPe({{u"VLX", 5, {1, 2, 3}}, {u"VLX", 107, doc.bytes.Data()}});
    const ToolResult raw = Run({"inspect", File("scene.vlx", doc.bytes.Data()).string()});
    const ToolResult module = Run({"inspect", File("scene.scr", pe.bytes).string()});
    ASSERT_EQ(module.exit_code, 0) << module.err;
    EXPECT_EQ(module.out, raw.out);
}

TEST_F(VellumoDoc, UpgradeWritesADocumentThatReadsTheSame) {
    const auto doc = MakeDocument();
    const fs::path out = dir_ / "new.vlx";
    const ToolResult r = Run({"upgrade", File("old.vlx", doc.bytes.Data()).string(), out});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The output file must hold exactly the input bytes.
    const std::string written = ReadFile(out);
    // Already at the newest versions: the same bytes come back.
    EXPECT_EQ(written, std::string(doc.bytes.Data().begin(), doc.bytes.Data().end()));
    // No temporary file is left beside OUT.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);
}

TEST_F(VellumoDoc, DemoWritesTheBuiltInSceneForUsersToStudy) {
    const fs::path out = dir_ / "demo.vlx";
    const ToolResult r = Run({"demo", out.string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string written = ReadFile(out);
    ASSERT_FALSE(written.empty());
    // Upgrading the demo must give identical bytes, which shows the demo is already written at the
    // newest record versions.
    EXPECT_EQ(Run({"upgrade", out.string(), (dir_ / "again.vlx").string()}).exit_code, 0);
    EXPECT_EQ(ReadFile(dir_ / "again.vlx"), written);  // already at the newest versions
    const ToolResult inspected = Run({"inspect", out.string()});
    EXPECT_EQ(inspected.exit_code, 0) << inspected.err;
    EXPECT_NE(inspected.out.find("\"slide show\""), std::string::npos);
    EXPECT_NE(inspected.out.find("\"Valley\""), std::string::npos);  // the first slide's name
}

TEST_F(VellumoDoc, CheckListsWhatWillNotPlayAndExitsWithOneForIt) {
    const fs::path demo = dir_ / "demo.vlx";
    ASSERT_EQ(Run({"demo", demo.string()}).exit_code, 0);
    const ToolResult plays = Run({"check", demo.string()});
    EXPECT_EQ(plays.exit_code, 0) << plays.err;
    // A document that fully plays exits 0 and prints one line on stdout.
    EXPECT_EQ(plays.out, demo.string() + ": everything plays\n");
    EXPECT_EQ(plays.err, "");

    SceneDocument document;
    auto slide = std::make_shared<VL_SlideContainer>();
    slide->image_layer = std::make_shared<VL_WaterRingLight>();
    // Two smoke columns drawn through an effect the document does not carry.
    for (int i = 0; i < 2; ++i) {
        auto smoke = std::make_unique<VL_Smoke>();
        // The effect is identified by number 3 and file name, shown as 'haze.fx #3' in the
        // message.
        smoke->effect = VL_HLSLEffectFile(3, u"haze.fx");
        slide->visual_items.push_back(std::move(smoke));
    }
    document.slide_show->slides.push_back(slide);
    const fs::path smoke = File("smoke.vlx", WriteDocument(document));
    const ToolResult r = Run({"check", smoke.string()});
    // Exit 1 means the document reads but something will not play.
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(r.out, smoke.string() +
                         ": effect 'haze.fx #3' is not available; its items draw without it\n");
    EXPECT_EQ(r.err, "");

    // Three bytes are not a document: exit 2, one stderr line naming the file, and nothing on
    // stdout.
    const ToolResult damaged = Run({"check", File("cut.vlx", {1, 2, 3}).string()});
    EXPECT_EQ(damaged.exit_code, 2);
    EXPECT_EQ(CountLines(damaged.err), 1u) << damaged.err;
    EXPECT_NE(damaged.err.find("cut.vlx"), std::string::npos);
    EXPECT_EQ(damaged.out, "");
}

// Every kind of damage: exit 2, one line naming what failed and at which byte, OUT untouched.
// A disk that fills up while OUT is written (here: a file-size limit) ends the command with
// one line and exit 2; OUT keeps what it held before, and nothing half-written is left.
TEST_F(VellumoDoc, AFullDiskEndsWithOneLineAndLeavesOutAsItWas) {
    const fs::path demo = dir_ / "demo.vlx";
    ASSERT_EQ(Run({"demo", demo.string()}).exit_code, 0);
    // OUT is in its own subdirectory so the listing below sees only what the tool leaves next to
    // it.
    const fs::path out = dir_ / "out" / "scene.vlx";
    fs::create_directories(out.parent_path());
    const std::vector<std::uint8_t> before = {'o', 'l', 'd'};
    WriteFile(out, before);
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"upgrade", {"upgrade", demo.string(), out.string()}},
        {"demo", {"demo", out.string()}},
    };
    for (const Case& c : cases) {
        // The 4096-byte cap is far below the demo's size, so each command hits the limit partway
        // through writing.
        const ToolResult r = Run(c.args, 4096);  // the demo is far larger
        EXPECT_EQ(r.exit_code, 2) << c.what << ": " << r.err;
        EXPECT_EQ(CountLines(r.err), 1u) << c.what << ": " << r.err;
        // The tool reports the write failure as an error message instead of dying, and that
        // message is the one stderr line.
        EXPECT_NE(r.err.find("cannot write: File too large"), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(out), std::string(before.begin(), before.end())) << c.what;
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(out.parent_path()))
            left.push_back(entry.path().filename().string());
        // Only scene.vlx may remain, still holding "old"; a partly written temporary file left in
        // the directory would fail here.
        EXPECT_EQ(left, std::vector<std::string>{"scene.vlx"}) << c.what;
    }
}

TEST_F(VellumoDoc, DamagedInputEndsWithOneLineAndLeavesOutAlone) {
    const auto good = MakeDocument();
    const auto& bytes = good.bytes.Data();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::string expected;  // part of the stderr line
    };
    std::vector<Case> cases;
    // The first half of a valid document; the exact byte depends on where the cut falls, so only
    // the prefix of the message is checked.
    cases.push_back({"truncated",
                     {bytes.begin(), bytes.begin() + bytes.size() / 2},
                     "damaged document at byte"});
    {
        FixtureBytes b;  // a header string claiming 4 billion code units
        // The huge length must be rejected at the string's start, byte 0, before any attempt to
        // read that many code units.
        b.Bytes({0xFF, 0xFE, 0xFF, 0xFF}).U16(0xFFFF).U32(0xFFFFFFF0u).U32(0);
        cases.push_back({"oversized length", b.Data(), "damaged document at byte 0"});
    }
    {
        // The slide count 0xFFFFFFFF is followed by no slides, so the read runs out of bytes.
        auto b = MakeDocument(u"{F616CD65-B669-4EC4-8636-267E9D1AF3F0}", 0xFFFFFFFFu);
        cases.push_back({"oversized count", b.bytes.Data(), "damaged document at byte"});
    }
    {
        auto b = MakeDocument(u"{F616CD65-B669-4EC4-8636-267E9D1AF3F0}", 1, u"VL_NoSuchSlide");
        cases.push_back(
            {"unknown class", b.bytes.Data(), "at byte " + std::to_string(b.slide_count_at + 4)});
    }
    {
        auto b = MakeDocument(u"{F616CD65-B669-4EC4-8636-267E9D1AF3F0}", 1, u"VL_FlameLight");
        // A known class of the wrong family; the message must name the class.
        cases.push_back({"class of another family", b.bytes.Data(), "VL_FlameLight"});
    }
    {
        auto b = MakeDocument(u"{not a guid}");
        // A malformed GUID is reported where its string begins.
        cases.push_back({"bad GUID", b.bytes.Data(), "at byte " + std::to_string(b.guid_at)});
    }
    {
        auto b = bytes;
        b.push_back(0);
        // The extra byte is reported at the old end of the file.
        cases.push_back({"trailing byte", b, "at byte " + std::to_string(bytes.size())});
    }
    {
        auto pe = testing::BuildPe({{u"VLX", 107, bytes}});
        // Overwrites a 16-bit field of the module's resource tree, which the tool must report as a
        // damaged module.
        pe.Put16(pe.tree + 14, 0xFFFF);
        cases.push_back({"damaged module", pe.bytes, "damaged module"});
    }
    cases.push_back({"module without a document", testing::BuildPe({{u"VLX", 5, {1}}}).bytes,
                     "in.vlx is not a scene document (it looks like a Windows program without a "
                     "scene resource)"});
    {
        // The embedded document is one byte short, so the damage is reported relative to the
        // module.
        auto pe = testing::BuildPe({{u"VLX", 107, {bytes.begin(), bytes.end() - 1}}});
        cases.push_back({"damaged document in a module", pe.bytes, "of the module"});
    }
    // Empty input gets its own message, not a damage offset.
    cases.push_back({"empty file", {}, "in.vlx is not a scene document (it is empty)"});
    // Files given by mistake are said to be what they are, not read as damaged documents.
    cases.push_back({"a PNG picture",
                     {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'},
                     "in.vlx is not a scene document (it looks like a PNG picture)"});
    // These byte patterns are the well-known starts of PNG and ELF files, and plain text is
    // recognised too, so each is named for what it is.
    cases.push_back({"a Linux program",
                     {0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                     "in.vlx is not a scene document (it looks like a Linux program)"});
    cases.push_back({"a text file",
                     {'s', 'l', 'i', 'd', 'e', 's', ':', ' ', '4', '\n'},
                     "in.vlx is not a scene document (it looks like a text file)"});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same in.vlx name is reused in every case, overwriting the previous case's file, so
        // the directory count stays fixed.
        const fs::path in = File("in.vlx", c.file);
        const fs::path out = dir_ / "out.vlx";
        // OUT is reset to "old" for every case; both commands must leave it unchanged.
        WriteFile(out, {'o', 'l', 'd'});
        for (const bool upgrade : {false, true}) {
            // Each case runs both inspect and upgrade, and both must fail the same way: exit 2,
            // one line starting with the tool name, empty stdout.
            const ToolResult r = upgrade ? Run({"upgrade", in, out}) : Run({"inspect", in});
            EXPECT_EQ(r.exit_code, 2);
            EXPECT_EQ(CountLines(r.err), 1u) << r.err;
            EXPECT_EQ(r.err.rfind("vellumo-doc: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(ReadFile(out), "old");
        }
        // Four entries means in.vlx, out.vlx, stdout and stderr.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4)
            << "a temporary file was left behind";
    }
}

TEST_F(VellumoDoc, MissingFileIsUnreadableAndBadUsageIsUsage) {
    // A missing input counts as a read failure, exit 2, not as a usage error.
    const ToolResult missing = Run({"inspect", (dir_ / "nowhere.vlx").string()});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_EQ(CountLines(missing.err), 1u);
    EXPECT_NE(missing.err.find("nowhere.vlx"), std::string::npos);

    const std::vector<std::vector<std::string>> usage_errors = {
        {}, {"inspect"}, {"upgrade", "a"}, {"inspect", "a", "b"}, {"frobnicate", "a"}};
    for (const auto& args : usage_errors) {
        const ToolResult r = Run(args);
        // Usage errors exit 1, the same code check uses for something that will not play, but they
        // also write to stderr.
        EXPECT_EQ(r.exit_code, 1) << ::testing::PrintToString(args);
        // Its line and where to learn more, not the whole usage.
        EXPECT_EQ(CountLines(r.err), 2u) << r.err;
        EXPECT_EQ(r.err.rfind("vellumo-doc: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("\nTry 'vellumo-doc --help'.\n"), std::string::npos) << r.err;
    }
    // --help alone exits 0.
    EXPECT_EQ(Run({"--help"}).exit_code, 0);
}

}  // namespace
}  // namespace vellumo
