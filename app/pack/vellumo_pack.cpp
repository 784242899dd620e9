// vellumo-pack: makes a single-file screensaver, a copy of the player's program that carries
// one scene. The document is appended to the program with a checked trailer; the player
// finds it in its own file and plays it wherever it would play the chosen scene or the demo.
//
// Exit codes: 0 written, 1 bad usage, 2 a file that cannot be read or written (one line on
// stderr says which and why).

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/modules/atomic_write.h"
#include "platform/modules/carried_scene.h"
#include "platform/modules/mapped_file.h"
#include "player/document_file.h"

namespace vellumo {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 1;
constexpr int kExitUnreadable = 2;

void PrintUsage(std::FILE* out) {
    std::fputs(
        "usage: vellumo-pack SCENE -o OUT [--player PROGRAM]\n"
        "  SCENE              a .vlx document, or a Windows screensaver or module holding one\n"
        "  -o OUT             the single-file screensaver to write: the player carrying SCENE\n"
        "  --player PROGRAM   the player to copy (default: vellumo beside vellumo-pack)\n",
        out);
}

class Unreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Arguments {
    std::filesystem::path scene;
    std::filesystem::path out;
    std::filesystem::path player;
};

std::optional<Arguments> Parse(int argc, char** argv, std::string* error) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if ((arg == "-o" || arg == "--output" || arg == "--player") && i + 1 < argc) {
            (arg == "--player" ? a.player : a.out) = argv[++i];
        } else if (arg.starts_with("-")) {
            *error = "unknown option or missing value: '" + std::string(arg) + "'";
            return std::nullopt;
        } else if (!a.scene.empty()) {
            *error = "only one scene can be packed";
            return std::nullopt;
        } else {
            a.scene = arg;
        }
    }
    if (a.scene.empty() || a.out.empty()) {
        *error = a.scene.empty() ? "no scene given" : "no output given (-o OUT)";
        return std::nullopt;
    }
    return a;
}

// The player beside this program: vellumo-pack is installed with it.
std::filesystem::path DefaultPlayer() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        throw Unreadable("cannot find this program's folder to look for vellumo there: " +
                         ec.message() + "; give --player PROGRAM");
    return self.parent_path() / "vellumo";
}

bool LooksLikeElf(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(),
                                            "\x7f"
                                            "ELF",
                                            4) == 0;
}

int Pack(const Arguments& arguments) {
    // The whole document is read as the player will read it: a scene that cannot play is
    // refused here, not found out by the screensaver.
    const auto scene = DocumentFile::Open(DocumentSource::File(arguments.scene));
    scene->Read();
    const std::span<const std::uint8_t> document = scene->Bytes();

    const std::filesystem::path player_path =
        arguments.player.empty() ? DefaultPlayer() : arguments.player;
    const MappedFile player(player_path);
    std::span<const std::uint8_t> program = player.Bytes();
    const std::string player_name = PathForLine(player_path);
    if (!LooksLikeElf(program))
        throw Unreadable(player_name + ": not a program (no ELF header); give --player PROGRAM");
    try {
        // A player that carries a scene already is copied without it.
        if (const auto carried = FindCarriedScene(program))
            program = program.first(static_cast<std::size_t>(carried->offset));
    } catch (const DamagedCarriedScene& e) {
        throw Unreadable(player_name + ": " + e.what());
    }

    const std::vector<std::uint8_t> trailer = MakeCarriedSceneTrailer(document);
    using std::filesystem::perms;
    WriteFileAtomically(arguments.out, {program, document, trailer},
                        perms::owner_all | perms::group_read | perms::group_exec |
                            perms::others_read | perms::others_exec);
    return kExitOk;
}

int Run(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        PrintUsage(stdout);
        return kExitOk;
    }
    std::string error;
    const auto arguments = Parse(argc, argv, &error);
    if (!arguments) {
        std::fprintf(stderr, "vellumo-pack: %s\nTry 'vellumo-pack --help'.\n", error.c_str());
        return kExitUsage;
    }
    try {
        return Pack(*arguments);
    } catch (const std::bad_alloc&) {
        error = "out of memory while reading " + PathForLine(arguments->scene);
    } catch (const std::exception& e) {
        // DocumentLoadError, FileError and Unreadable all name their file already.
        error = e.what();
    }
    std::fprintf(stderr, "vellumo-pack: %s\n", error.c_str());
    return kExitUnreadable;
}

}  // namespace
}  // namespace vellumo

int main(int argc, char** argv) {
    return vellumo::Run(argc, argv);
}
