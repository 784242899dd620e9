/*
 * Sets a fixed glibc mmap threshold for large blocks and returns free heap pages to the system on
 * request.
 */
#include "platform/memory/heap.h"

#include <malloc.h>

namespace vellumo {

namespace {

constexpr int kMapThresholdBytes = 512 * 1024;

}  // namespace

void MapLargeBlocksApart() {
    mallopt(M_MMAP_THRESHOLD, kMapThresholdBytes);
}

void ReturnFreeHeapPages() {
    malloc_trim(0);
}

}  // namespace vellumo
