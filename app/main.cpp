#include <cstdio>
#include <cstring>

#include "app/version.h"

namespace {

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: vellumo [options] [SCENE]\n"
                 "  --help       this text\n"
                 "  --version    the version of Vellumo\n");
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("vellumo %s\n", vellumo::kVersion);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            PrintUsage(stdout);
            return 0;
        }
        std::fprintf(stderr, "vellumo: unknown option '%s'\n", argv[i]);
        PrintUsage(stderr);
        return 1;
    }
    PrintUsage(stderr);
    return 1;
}
