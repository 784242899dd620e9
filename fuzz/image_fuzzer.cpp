// libFuzzer target: a picture file (JPEG, PNG, BMP or DDS), as a document or module hands it to the
// player.

#include <cstddef>
#include <cstdint>

#include "hostile_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vellumo::fuzzing::ReadImage({data, size});
    return 0;
}
