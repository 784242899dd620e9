#pragma once

// Every heap allocation of a benchmark process is counted (the global operator new is
// replaced in allocation_counter.cpp), so that a timed loop can say how many it made.

#include <cstdint>

namespace vellumo::bench {

std::uint64_t AllocationCount();

}  // namespace vellumo::bench
