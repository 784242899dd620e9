#pragma once

#include <cstdint>
#include <span>

namespace vellumo {

// The built-in demo scene as the build wrote it: a whole document, in the program's
// read-only data.
std::span<const std::uint8_t> EmbeddedDemoScene();

}  // namespace vellumo
