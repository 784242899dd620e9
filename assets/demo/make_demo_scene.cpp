// Writes the built-in demo scene as a document file; the build runs it, and the player
// carries the file it writes.
//
//   make_demo_scene OUT.vlx

#include <cstdio>
#include <fstream>

#include "assets/demo/demo_scene.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_scene OUT.vlx\n");
        return 1;
    }
    const auto bytes = vellumo::DemoSceneBytes();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_demo_scene: cannot write %s\n", argv[1]);
        return 2;
    }
    return 0;
}
