#pragma once

// One document that uses every family at once: every registered class of item and image
// layer with its defaults, a slide per layer class (at least six) with the items dealt
// out over them, and a background file. The playing fuzzer mutates it; the soak plays it
// for an hour.

#include <cstdint>
#include <vector>

namespace vellumo {

std::vector<std::uint8_t> EveryFamilyDocument();

}  // namespace vellumo
