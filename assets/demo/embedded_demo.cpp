/*
 * Spans the demo scene bytes from the begin symbol up to, not including, the end symbol.
 */
#include "assets/demo/embedded_demo.h"

extern "C" const std::uint8_t vellumo_embedded_demo_begin[];
extern "C" const std::uint8_t vellumo_embedded_demo_end[];

namespace vellumo {

std::span<const std::uint8_t> EmbeddedDemoScene() {
    return {vellumo_embedded_demo_begin, vellumo_embedded_demo_end};
}

}  // namespace vellumo
