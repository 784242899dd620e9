// libFuzzer target: a Windows resource module, as a document or module hands it to the player.

#include <cstddef>
#include <cstdint>

#include "hostile_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vellumo::fuzzing::ReadModule({data, size});
    return 0;
}
