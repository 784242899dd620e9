// libFuzzer target: an X file mesh, as a document or module hands it to the player.

#include <cstddef>
#include <cstdint>

#include "hostile_files.h"

// assimp leaks the mesh it was building when it refuses a file (a few hundred bytes, no
// crash); the library is the system's and not ours to report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libassimp.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vellumo::fuzzing::ReadXFile({data, size});
    return 0;
}
