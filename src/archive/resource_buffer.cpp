/*
 * Take compares the count with the bytes left before slicing, so the cursor stays within the
 * block.
 */
#include "archive/resource_buffer.h"

#include <stdexcept>

namespace vellumo {

std::span<const std::uint8_t> ResourceBuffer::Take(std::size_t count) {
    if (count > Remaining())
        throw std::out_of_range("ResourceBuffer::Take past the end");
    auto bytes = block_.subspan(cursor_, count);
    cursor_ += count;
    return bytes;
}

}  // namespace vellumo
