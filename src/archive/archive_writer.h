/*
 * Declares the in-memory writer: its Write overloads append to one byte vector, its Read overloads
 * throw, and Offset reports the vector's length, so an offset taken while writing is where that
 * value starts in the finished bytes.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "archive/archive.h"

namespace vellumo {

// Writes the document encoding into memory: the mirror of VL_IOF_R, strings in the shortest
// length form that holds them. Its reads are a programming error and throw std::logic_error.
class VL_IOF_W final : public VL_IOF_Virtual {
public:
    void Write(const VL_ResourceFile& value, std::string_view field) override;
    void Write(const VL_DataBlock& value, std::string_view field) override;
    void Write(const vl_string& value, std::string_view field) override;
    void Write(const std::int64_t& value, std::string_view field) override;
    void Write(const float& value, std::string_view field) override;
    void Write(const Point& value, std::string_view field) override;
    void Write(const std::uint32_t& value, std::string_view field) override;
    void Write(const std::uint8_t& value, std::string_view field) override;
    void Write(const bool& value, std::string_view field) override;
    void Write(const std::int32_t& value, std::string_view field) override;

    void Read(VL_ResourceFile&, std::string_view) override { Unreadable(); }
    void Read(VL_DataBlock&, std::string_view) override { Unreadable(); }
    void Read(vl_string&, std::string_view) override { Unreadable(); }
    void Read(std::int64_t&, std::string_view) override { Unreadable(); }
    void Read(float&, std::string_view) override { Unreadable(); }
    void Read(Point&, std::string_view) override { Unreadable(); }
    void Read(std::uint32_t&, std::string_view) override { Unreadable(); }
    void Read(std::uint8_t&, std::string_view) override { Unreadable(); }
    void Read(bool&, std::string_view) override { Unreadable(); }
    void Read(std::int32_t&, std::string_view) override { Unreadable(); }

    // The count of bytes appended so far, which is also where the next value will start.
    std::uint64_t Offset() const override { return bytes_.size(); }

    // A reference into the writer's buffer, valid while the writer lives and no further Write or
    // TakeBytes runs.
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // Moves the buffer out without copying; the writer then holds a moved-from vector, so call
    // this only once writing is finished.
    std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }

private:
    [[noreturn]] static void Unreadable() {
        throw std::logic_error("VL_IOF_W is a write-only archive");
    }
    void Append(const void* data, std::size_t size);

    std::vector<std::uint8_t> bytes_;
};

}  // namespace vellumo
