#pragma once

// A ByteStore over bytes of its own that notes every span whose pages are let go, so tests
// can see which blocks were referred to rather than copied, and when their pages went.

#include <cstdint>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "archive/shared_bytes.h"

namespace vellumo::testing {

class RecordingStore final : public ByteStore {
public:
    explicit RecordingStore(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::span<const std::uint8_t> Bytes() const { return bytes_; }

    bool Holds(const SharedBytes& block) const {
        return !block.empty() && block.data() >= bytes_.data() &&
               block.data() + block.size() <= bytes_.data() + bytes_.size();
    }

    void ReleasePages(std::span<const std::uint8_t> bytes) const override {
        std::lock_guard lock(mutex_);
        released_.push_back(bytes);
    }

    // How often the pages of exactly `block` were let go.
    std::size_t Releases(std::span<const std::uint8_t> block) const {
        std::lock_guard lock(mutex_);
        std::size_t count = 0;
        for (const auto& span : released_)
            count += span.data() == block.data() && span.size() == block.size();
        return count;
    }
    std::size_t AllReleases() const {
        std::lock_guard lock(mutex_);
        return released_.size();
    }

private:
    std::vector<std::uint8_t> bytes_;
    mutable std::mutex mutex_;
    mutable std::vector<std::span<const std::uint8_t>> released_;
};

}  // namespace vellumo::testing
