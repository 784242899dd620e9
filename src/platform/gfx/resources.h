#pragma once

// Device objects: vertex and index buffers and textures. Each keeps a CPU copy of what was
// written through Lock, so its contents survive a device reset and can be uploaded again.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gfx/types.h"

namespace vellumo::gfx {

class BackendBuffer;
class BackendTexture;

class VertexBuffer {
public:
    VertexBuffer(uint32_t bytes, std::unique_ptr<BackendBuffer> backend);
    ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    uint32_t size() const { return static_cast<uint32_t>(data_.size()); }
    // size 0 locks from offset to the end; a range outside the buffer gives an empty span.
    std::span<uint8_t> Lock(uint32_t offset = 0, uint32_t size = 0);
    void Unlock();

    BackendBuffer* backend() const { return backend_.get(); }
    std::span<const uint8_t> data() const { return data_; }

private:
    std::vector<uint8_t> data_;
    std::unique_ptr<BackendBuffer> backend_;
    uint32_t lock_begin_ = 0, lock_end_ = 0;
};

class IndexBuffer {
public:
    IndexBuffer(uint32_t count, std::unique_ptr<BackendBuffer> backend);
    ~IndexBuffer();
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    uint32_t count() const { return static_cast<uint32_t>(data_.size()); }
    std::span<uint16_t> Lock(uint32_t first = 0, uint32_t count = 0);
    void Unlock();

    BackendBuffer* backend() const { return backend_.get(); }
    std::span<const uint16_t> data() const { return data_; }
    // The largest index written so far, so that draws can refuse to read past their vertices.
    uint16_t max_index() const { return max_index_; }

private:
    std::vector<uint16_t> data_;
    uint16_t max_index_ = 0;
    std::unique_ptr<BackendBuffer> backend_;
    uint32_t lock_begin_ = 0, lock_end_ = 0;
};

struct TextureDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    // 1: one level; 0: a full chain the device builds from level 0 after each Unlock.
    uint32_t levels = 1;
    Format format = Format::A8R8G8B8;
    bool render_target = false;
};

class Texture {
public:
    Texture(const TextureDesc& desc, std::unique_ptr<BackendTexture> backend);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const TextureDesc& desc() const { return desc_; }
    uint32_t width() const { return desc_.width; }
    uint32_t height() const { return desc_.height; }
    Format format() const { return desc_.format; }
    bool is_render_target() const { return desc_.render_target; }

    struct Locked {
        uint8_t* bits = nullptr;  // null for render targets, which live on the device only
        uint32_t pitch = 0;
    };
    // Level 0 texels, rows of `pitch` bytes (block rows for compressed formats). The first
    // lock of a filled texture reads its texels back from the device.
    Locked Lock();
    void Unlock();
    // Level 0 straight to the device, `texels` holding exactly the level's bytes. Keeps no
    // copy in memory (except of compressed texels), so a picture lives only on the device.
    // A render target takes texels too, in place of what was drawn into it.
    bool Fill(std::span<const uint8_t> texels);
    size_t LevelBytes() const;

    BackendTexture* backend() const { return backend_.get(); }

    // Whether the device holds the texture. A picture held back until it is needed is a
    // texture object without one: its holders keep the object, and the device gives it
    // texels in place (Device::MakeResident).
    bool Resident() const { return backend_ != nullptr; }
    // Lets the device texture (and any lock copy) go; the object and its size stay.
    void Evict();

private:
    friend class Device;

    TextureDesc desc_;
    std::vector<uint8_t> texels_;  // the lock copy, made on first Lock
    bool filled_ = false;          // the device holds texels the lock copy lacks
    std::unique_ptr<BackendTexture> backend_;
};

}  // namespace vellumo::gfx
