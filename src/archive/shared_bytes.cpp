/*
 * Builds the two kinds of SharedBytes: an owned, shared vector, or a view into a ByteStore that
 * owner_ keeps alive.
 */
#include "archive/shared_bytes.h"

#include <utility>

namespace vellumo {

SharedBytes::SharedBytes(std::vector<std::uint8_t> bytes) {
    // Empty input leaves a default object with no owner.
    if (bytes.empty())
        return;
    auto buffer = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    // The span views the shared vector, so copies of this object share one buffer.
    bytes_ = *buffer;
    owner_ = std::move(buffer);
}

SharedBytes::SharedBytes(std::span<const std::uint8_t> bytes,
                         std::shared_ptr<const ByteStore> store) {
    if (!store) {
        *this = SharedBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        return;
    }
    bytes_ = bytes;
    store_ = store.get();
    owner_ = std::move(store);
}

void SharedBytes::ReleasePages() const {
    if (store_ && !bytes_.empty())
        store_->ReleasePages(bytes_);
}

}  // namespace vellumo
