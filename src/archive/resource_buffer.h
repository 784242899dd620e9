#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "archive/shared_bytes.h"

namespace vellumo {

// The byte source under an archive: a block of memory that the buffer does not own (a
// mapped file or a module resource that outlives the load) and a cursor into it. The block
// knows its size, so no take can pass its end. When the block lies in a ByteStore, the
// data blocks read from it refer to the store's bytes; otherwise they are copied out.
class ResourceBuffer {
public:
    ResourceBuffer() = default;
    explicit ResourceBuffer(std::span<const std::uint8_t> block,
                            std::shared_ptr<const ByteStore> store = nullptr)
        : block_(block), store_(std::move(store)) {}

    std::size_t Size() const { return block_.size(); }
    std::size_t Offset() const { return cursor_; }
    std::size_t Remaining() const { return block_.size() - cursor_; }
    bool AtEnd() const { return cursor_ == block_.size(); }

    // The next `count` bytes, advancing past them. Callers check Remaining() first to
    // report damage in their own terms; a take past the end throws std::out_of_range.
    std::span<const std::uint8_t> Take(std::size_t count);
    const std::shared_ptr<const ByteStore>& Store() const { return store_; }

private:
    std::span<const std::uint8_t> block_;
    std::size_t cursor_ = 0;
    std::shared_ptr<const ByteStore> store_;
};

}  // namespace vellumo
