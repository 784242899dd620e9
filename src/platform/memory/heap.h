#pragma once

// The C library's heap over a long run. glibc moves its mmap threshold up as large blocks
// are freed, after which pictures of a few megabytes come from the main heap and leave holes
// there: resident memory creeps while the memory in use stays flat.

namespace vellumo {

// Blocks of 512 KiB and more are mapped on their own and unmapped when freed. Called once at
// the start of main, before the first large allocation.
void MapLargeBlocksApart();

// Gives the free pages of the heap back to the system, after many large blocks went at once
// (the pictures of a slide that is done, the device's objects at a reset).
void ReturnFreeHeapPages();

}  // namespace vellumo
