#pragma once

#include "archive/archive.h"
#include "archive/resource_buffer.h"

namespace vellumo {

template <class Source>
class VL_IOF_R;

// Reads the document encoding from a ResourceBuffer, which it does not own. Little-endian,
// unaligned, strings with the FF FE FF marker and the three length forms. Every read is
// bounded by the buffer; one that would pass its end, or a length larger than the bytes left,
// throws DamagedDocument with the field's name and the offset where the value began, before
// anything is allocated for it.
template <>
class VL_IOF_R<ResourceBuffer> final : public VL_IOF_Virtual {
public:
    explicit VL_IOF_R(ResourceBuffer& buffer) : buffer_(buffer) {}

    void Read(VL_ResourceFile& value, std::string_view field) override;
    void Read(VL_DataBlock& value, std::string_view field) override;
    void Read(vl_string& value, std::string_view field) override;
    void Read(std::int64_t& value, std::string_view field) override;
    void Read(float& value, std::string_view field) override;
    void Read(Point& value, std::string_view field) override;
    void Read(std::uint32_t& value, std::string_view field) override;
    void Read(std::uint8_t& value, std::string_view field) override;
    void Read(bool& value, std::string_view field) override;
    void Read(std::int32_t& value, std::string_view field) override;

    std::uint64_t Offset() const override { return buffer_.Offset(); }

private:
    template <class T>
    T ReadScalar(const char* kind, std::string_view field);
    std::span<const std::uint8_t> TakeBytes(std::uint64_t count, std::size_t value_start,
                                            const char* kind, std::string_view field);
    std::uint32_t ReadStringLength(std::size_t value_start, std::string_view field);

    ResourceBuffer& buffer_;
};

}  // namespace vellumo
