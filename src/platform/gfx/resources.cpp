/*
 * Keeps CPU copies of buffers and textures and forwards their writes to an optional back end. A
 * buffer Lock records the clamped range and hands out a span over the copy; Unlock uploads only
 * that range and then resets it, so uploads happen only through a Lock/Unlock pair. A texture
 * makes its lock copy on first Lock, reading it back from the back end when Fill left the texels
 * only there. Fill uploads directly and keeps a copy only for compressed formats, and Evict drops
 * both the back end and the copy.
 */
#include "platform/gfx/resources.h"

#include <algorithm>

#include "platform/gfx/renderer.h"

namespace vellumo::gfx {

namespace {

// Clamps a lock request to the buffer; size 0 means "to the end".
bool LockRange(uint32_t total, uint32_t first, uint32_t count, uint32_t* begin, uint32_t* end) {
    // E.g. total 100: (40, 0) gives [40,100); (90, 20) ends at 110 and fails; a sum that wraps
    // below first also fails; (100, 0) gives an empty range.
    if (first > total) {
        return false;
    }
    const uint32_t last = count == 0 ? total : first + count;
    if (last < first || last > total) {
        return false;
    }
    *begin = first;
    *end = last;
    return true;
}

}  // namespace

VertexBuffer::VertexBuffer(uint32_t bytes, std::unique_ptr<BackendBuffer> backend)
    : data_(bytes), backend_(std::move(backend)) {}
VertexBuffer::~VertexBuffer() = default;

std::span<uint8_t> VertexBuffer::Lock(uint32_t offset, uint32_t size) {
    if (!LockRange(this->size(), offset, size, &lock_begin_, &lock_end_)) {
        // Resetting the range makes a later Unlock upload nothing.
        lock_begin_ = lock_end_ = 0;
        return {};
    }
    return std::span(data_).subspan(lock_begin_, lock_end_ - lock_begin_);
}

void VertexBuffer::Unlock() {
    if (backend_ && lock_end_ > lock_begin_) {
        backend_->Upload(lock_begin_, std::span<const uint8_t>(data_).subspan(
                                          lock_begin_, lock_end_ - lock_begin_));
    }
    lock_begin_ = lock_end_ = 0;
}

IndexBuffer::IndexBuffer(uint32_t count, std::unique_ptr<BackendBuffer> backend)
    : data_(count), backend_(std::move(backend)) {}
IndexBuffer::~IndexBuffer() = default;

std::span<uint16_t> IndexBuffer::Lock(uint32_t first, uint32_t count) {
    if (!LockRange(this->count(), first, count, &lock_begin_, &lock_end_)) {
        lock_begin_ = lock_end_ = 0;
        return {};
    }
    return std::span(data_).subspan(lock_begin_, lock_end_ - lock_begin_);
}

void IndexBuffer::Unlock() {
    if (lock_end_ > lock_begin_) {
        // Scans the whole buffer, not just the locked range, so the maximum includes earlier
        // writes; an empty range skips the scan.
        max_index_ = data_.empty() ? 0 : *std::max_element(data_.begin(), data_.end());
    }
    if (backend_ && lock_end_ > lock_begin_) {
        const auto bytes = std::as_bytes(
            std::span<const uint16_t>(data_).subspan(lock_begin_, lock_end_ - lock_begin_));
        // Back-end offsets are in bytes, two per index, so locking from index 10 uploads at byte
        // 20.
        backend_->Upload(lock_begin_ * 2,
                         {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    }
    lock_begin_ = lock_end_ = 0;
}

Texture::Texture(const TextureDesc& desc, std::unique_ptr<BackendTexture> backend)
    : desc_(desc), backend_(std::move(backend)) {}
Texture::~Texture() = default;

size_t Texture::LevelBytes() const {
    // Compressed formats count block rows here, matching RowPitch.
    return size_t(RowPitch(desc_.format, desc_.width)) * RowCount(desc_.format, desc_.height);
}

Texture::Locked Texture::Lock() {
    if (desc_.render_target) {
        return {};
    }
    // Reads back only once; later locks reuse the copy until Evict or Fill clears it. A failed
    // download (e.g. a size mismatch) leaves zeros.
    if (texels_.empty()) {
        texels_.resize(LevelBytes());
        if (filled_ && backend_ && !backend_->Download(texels_)) {
            std::fill(texels_.begin(), texels_.end(), uint8_t{0});
        }
        filled_ = false;
    }
    // Render targets got an empty Locked above: null bits and pitch 0.
    return {texels_.data(), RowPitch(desc_.format, desc_.width)};
}

void Texture::Unlock() {
    // Uploads the whole copy, which stays in place for the next Lock.
    if (!desc_.render_target && backend_ && !texels_.empty()) {
        backend_->Upload(texels_);
    }
}

// A later Lock builds a zeroed copy, because filled_ is now false and no back end remains.
void Texture::Evict() {
    backend_.reset();
    texels_ = {};
    filled_ = false;
}

bool Texture::Fill(std::span<const uint8_t> texels) {
    // A wrong size returns false and changes nothing.
    if (texels.size() != LevelBytes()) {
        return false;
    }
    if (desc_.render_target) {
        // Drawn content replaced by texels (a rasterised text): nothing to keep for Lock.
        if (backend_) {
            backend_->Upload(texels);
        }
        return true;
    }
    if (IsCompressed(desc_.format)) {
        // Blocks cannot be read back from an expanded texture: keep them for Lock.
        texels_.assign(texels.begin(), texels.end());
    } else {
        // Drops any lock copy and marks the texels as device-only, so the next Lock downloads
        // them.
        texels_ = {};
        filled_ = true;
    }
    if (backend_) {
        backend_->Upload(texels);
    }
    return true;
}

}  // namespace vellumo::gfx
