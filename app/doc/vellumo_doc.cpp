// vellumo-doc: shows a scene document as JSON, or rewrites it with every record at its newest
// version. A document is read from a raw document file or from a Windows module that holds
// it as the resource of type VLX, id 107; the module is only read, never run.
//
// `check` lists what of a document will not play, without playing it; `thumbnail` draws the
// picture a file manager shows for it.
//
// Exit codes: 0 success, 1 bad usage, 2 a file or document that cannot be read or written,
// with one line on stderr naming what failed and where. `check` gives 0 when everything
// plays and 1 when something will not; `thumbnail` gives 3 when the player itself fails
// (out of memory, an internal error), as headless rendering does.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "archive/archive_reader.h"
#include "archive/damaged_document.h"
#include "archive/forwarding_archive.h"
#include "archive/trace_archive.h"
#include "assets/demo/embedded_demo.h"
#include "doc/thumbnail.h"
#include "document/document.h"
#include "document/legacy_frames.h"
#include "platform/modules/atomic_write.h"
#include "platform/modules/carried_scene.h"
#include "platform/files/atomic_file.h"
#include "platform/modules/file_kind.h"
#include "platform/modules/mapped_file.h"
#include "platform/modules/pe_resources.h"
#include "player/content_check.h"
#include "player/document_file.h"

namespace vellumo {
namespace {

constexpr std::uint32_t kDocumentResourceId = 107;

constexpr int kExitOk = 0;
constexpr int kExitUsage = 1;
constexpr int kExitUnreadable = 2;
constexpr int kExitNotPlayed = 1;  // check: something will not play

void PrintUsage(std::FILE* out) {
    std::fputs(
        "usage: vellumo-doc inspect FILE       print the document as JSON\n"
        "       vellumo-doc upgrade IN OUT     write IN back to OUT with every record at its\n"
        "                                      newest version\n"
        "       vellumo-doc demo OUT           write the built-in demo scene to OUT\n"
        "       vellumo-doc check FILE         list the item classes, layers, effects and\n"
        "                                      module resources that will not play; exit 0\n"
        "                                      when everything plays, 1 otherwise\n"
        "       vellumo-doc thumbnail IN OUT.png --size N\n"
        "                                      draw the first slide headless, N pixels\n"
        "                                      wide (1 to 2048) and 16:9, as a PNG\n"
        "FILE and IN: a .vlx document, or a Windows screensaver or module holding one\n",
        out);
}

// A path made safe for a one-line message.
std::string ForLine(const std::filesystem::path& path) {
    std::string text;
    for (const char c : path.string()) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            text += '?';
        } else {
            text += c;
        }
    }
    return text;
}

// Something the user must be told in one line, with exit code 2.
class Unreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The document's bytes within the file, and where they begin in it.
struct DocumentBytes {
    std::span<const std::uint8_t> bytes;
    std::uint64_t file_offset = 0;
};

// `start` learns where the document begins in the file, for reports of damage inside it.
DocumentBytes LocateDocument(std::span<const std::uint8_t> file, const std::string& name,
                             std::uint64_t& start) {
    if (const auto carried = FindCarriedScene(file)) {
        // A single-file screensaver: the player's program with the document after it.
        if (!StartsLikeDocument(carried->document))
            throw Unreadable(NotASceneDocument(name + " (the scene it carries)",
                                               DescribeFile(carried->document)));
        start = carried->offset;
        return {carried->document, start};
    }
    if (!LooksLikeModule(file)) {
        if (!StartsLikeDocument(file))
            throw Unreadable(NotASceneDocument(name, DescribeFile(file)));
        return {file, 0};
    }
    const PeResources module(file);
    const auto resource = module.Find(kResourceTypeVlx, kDocumentResourceId);
    if (!resource || resource->empty())
        throw Unreadable(NotASceneDocument(name, kModuleWithoutScene));
    start = static_cast<std::uint64_t>(resource->data() - file.data());
    return {*resource, start};
}

// Reads the whole document through `ar` over `buffer`; bytes after the manager are damage.
template <class Decorate>
SceneDocument ReadWhole(const MappedFile& file, const DocumentBytes& document,
                        Decorate&& decorate) {
    ResourceBuffer buffer(document.bytes);
    VL_IOF_R<ResourceBuffer> reader(buffer);
    // The reader only goes forward: pages of the file it has passed are given back, so a
    // document of large blocks is held once, in the blocks.
    VL_IOF_BlockProgress progress(reader, [&](std::uint64_t offset) {
        file.ReleaseBefore(static_cast<std::size_t>(document.file_offset + offset));
    });
    SceneDocument scene = decorate(progress);
    if (!buffer.AtEnd()) {
        throw DamagedDocument(
            "end of document", buffer.Offset(),
            std::to_string(buffer.Remaining()) + " bytes follow the resource manager's record");
    }
    return scene;
}

int Inspect(const std::filesystem::path& path, std::uint64_t& start) {
    const MappedFile file(path);
    const DocumentBytes document = LocateDocument(file.Bytes(), ForLine(path), start);
    TraceNode trace;
    ReadWhole(file, document, [&](VL_IOF_Virtual& ar) {
        TraceArchive tracer(ar);
        SceneDocument scene = ReadDocument(tracer);
        trace = tracer.TakeRoot();
        return scene;
    });

    // The top level by its parts: the header, then the two records in reading order.
    TraceNode out = TraceNode::Object();
    const TraceNode* records = trace.Find("record");
    if (const TraceNode* header = trace.Find("header"))
        out.Add("header", *header);
    if (records != nullptr && records->GetKind() == TraceNode::Kind::kArray &&
        records->Elements().size() == 2) {
        out.Add("slide show", records->Elements()[0]);
        out.Add("resource manager", records->Elements()[1]);
    } else {
        out = trace;
    }
    std::string text = out.ToJson(2);
    text += '\n';
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        throw Unreadable("cannot write to standard output: " + std::string(std::strerror(errno)));
    }
    return kExitOk;
}

int Upgrade(const std::filesystem::path& in, const std::filesystem::path& out,
            std::uint64_t& start) {
    std::vector<std::uint8_t> bytes;
    {
        const MappedFile file(in);
        const DocumentBytes document = LocateDocument(file.Bytes(), ForLine(in), start);
        SceneDocument scene =
            ReadWhole(file, document, [](VL_IOF_Virtual& ar) { return ReadDocument(ar); });
        // Frames that version-1 sprite records embedded move to the resource manager, where
        // the newest sprite record expects them.
        ConvertLegacyFrames(scene);
        bytes = WriteDocument(scene);
    }
    WriteFileAtomically(out, {bytes});
    return kExitOk;
}

// What of the document will not play, one line each on stdout; the document is loaded as
// the player loads it (its folder searched for modules), on a device that only records.
int Check(const std::filesystem::path& path) {
    const std::vector<NotPlayed> missing = CheckDocument(DocumentSource::File(path));
    std::string text;
    for (const NotPlayed& what : missing)
        text += ForLine(path) + ": " + NotPlayedText(what) + "\n";
    if (missing.empty())
        text = ForLine(path) + ": everything plays\n";
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        throw Unreadable("cannot write to standard output: " + std::string(std::strerror(errno)));
    }
    return missing.empty() ? kExitOk : kExitNotPlayed;
}

int ThumbnailSizeUsage(std::string_view text) {
    std::fprintf(stderr,
                 "vellumo-doc: --size: '%s' is not a size from 1 to %u\n"
                 "Try 'vellumo-doc --help'.\n",
                 ForLine(std::string(text)).c_str(), kMaxThumbnailSize);
    return kExitUsage;
}

int Run(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "--help" || command == "-h") {
        PrintUsage(stdout);
        return kExitOk;
    }
    const std::filesystem::path input = argc > 2 ? argv[2] : "";
    std::uint64_t start = 0;  // where the document begins in the file
    try {
        try {
            if (command == "inspect" && argc == 3)
                return Inspect(input, start);
            if (command == "upgrade" && argc == 4)
                return Upgrade(input, argv[3], start);
            if (command == "check" && argc == 3)
                return Check(input);
            if (command == "thumbnail" && argc == 6 && std::string_view(argv[4]) == "--size" &&
                !input.empty()) {
                const auto size = ParseThumbnailSize(argv[5]);
                if (!size)
                    return ThumbnailSizeUsage(argv[5]);
                return WriteThumbnail(input, argv[3], *size);
            }
            if (command == "demo" && argc == 3) {
                WriteFileAtomically(input, {EmbeddedDemoScene()});
                return kExitOk;
            }
        } catch (const Unreadable&) {
            throw;
        } catch (const DocumentLoadError& e) {
            throw Unreadable(e.what());  // names the file already
        } catch (const DamagedDocument& e) {
            // The offset is the document's own; inside a module the resource starts later.
            std::string line = ForLine(input) + ": " + e.what();
            if (start != 0) {
                bool module = false;
                try {
                    module = LooksLikeModule(MappedFile(input).Bytes());
                } catch (const FileError&) {
                }
                line += " (the document starts at byte " + std::to_string(start) +
                        (module ? " of the module)" : " of the file)");
            }
            throw Unreadable(line);
        } catch (const DamagedModule& e) {
            throw Unreadable(ForLine(input) + ": " + e.what());
        } catch (const DamagedCarriedScene& e) {
            throw Unreadable(ForLine(input) + ": " + e.what());
        } catch (const FileError& e) {
            throw Unreadable(e.what());
        } catch (const std::bad_alloc&) {
            throw Unreadable(ForLine(input) + ": out of memory while reading the document");
        } catch (const std::exception& e) {
            throw Unreadable(ForLine(input) + ": " + e.what());
        }
    } catch (const Unreadable& e) {
        std::fprintf(stderr, "vellumo-doc: %s\n", e.what());
        return kExitUnreadable;
    }
    std::fprintf(stderr, "vellumo-doc: %s\nTry 'vellumo-doc --help'.\n",
                 command.empty() ? "no command given" : "unknown command or wrong arguments");
    return kExitUsage;
}

}  // namespace
}  // namespace vellumo

int main(int argc, char** argv) {
    vellumo::ReportFileSizeLimitAsWriteError();
    return vellumo::Run(argc, argv);
}
