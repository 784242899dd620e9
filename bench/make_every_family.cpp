// Writes the document that uses every family (fuzz/every_family.cpp) for bench/soak.sh.
//
// usage: make_every_family OUT.vlx

#include <cstdio>
#include <fstream>

#include "every_family.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_every_family OUT.vlx\n");
        return 1;
    }
    const auto bytes = vellumo::EveryFamilyDocument();
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return out ? 0 : 2;
}
