#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace vellumo {

// Where the bytes of a read document live when blocks may refer to them instead of copying
// them: memory that cannot change while the store lives (the program's own read-only data).
class ByteStore {
public:
    virtual ~ByteStore() = default;
    // Lets the resident pages wholly inside `bytes` go; they are read again when touched.
    virtual void ReleasePages(std::span<const std::uint8_t> bytes) const = 0;
};

// Bytes that copies share and nobody changes. Bytes made in memory are held in one buffer
// however often they are copied; a block read from a ByteStore refers to the store's bytes
// and keeps the store alive. A picture's bytes are needed again only when it is decoded
// again, so a holder of many can let a view's pages go between decodes.
class SharedBytes {
public:
    SharedBytes() = default;
    SharedBytes(std::vector<std::uint8_t> bytes);  // implicit: a buffer is taken over as is
    SharedBytes(std::initializer_list<std::uint8_t> bytes)
        : SharedBytes(std::vector<std::uint8_t>(bytes)) {}
    // A view of `bytes`, which lie in `store`; without a store, a copy of them.
    SharedBytes(std::span<const std::uint8_t> bytes, std::shared_ptr<const ByteStore> store);

    const std::uint8_t* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    auto begin() const { return bytes_.begin(); }
    auto end() const { return bytes_.end(); }
    std::uint8_t operator[](std::size_t index) const { return bytes_[index]; }
    operator std::span<const std::uint8_t>() const { return bytes_; }

    // Whether the bytes are a store's rather than a buffer of their own.
    bool IsView() const { return store_ != nullptr; }
    // A view's resident pages go until next read; owned bytes, the only copy, stay.
    void ReleasePages() const;

    friend bool operator==(const SharedBytes& a, const SharedBytes& b) {
        return std::ranges::equal(a.bytes_, b.bytes_);
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::shared_ptr<const void> owner_;
    const ByteStore* store_ = nullptr;  // a view's store, kept alive by owner_
};

}  // namespace vellumo
