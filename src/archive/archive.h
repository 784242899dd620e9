#pragma once

#include <cstdint>
#include <string_view>

#include "archive/values.h"

namespace vellumo {

// The archive through which every record reader pulls its values, and every WriteRecord
// pushes them, in exactly the order the record defines. Each value carries the name of the
// field it fills, so that a tracing archive can show a document field by field; the byte
// encodings ignore the names.
//
// Writes do nothing by default, so a reader-only archive inherits them. Reads are pure.
class VL_IOF_Virtual {
public:
    virtual ~VL_IOF_Virtual() = default;

    virtual void Write(const VL_ResourceFile&, std::string_view) {}
    virtual void Write(const VL_DataBlock&, std::string_view) {}
    virtual void Write(const vl_string&, std::string_view) {}
    virtual void Write(const std::int64_t&, std::string_view) {}
    virtual void Write(const float&, std::string_view) {}
    virtual void Write(const Point&, std::string_view) {}
    // The document's "unsigned long" and "unsigned int" share one 4-byte encoding.
    virtual void Write(const std::uint32_t&, std::string_view) {}
    virtual void Write(const std::uint8_t&, std::string_view) {}
    virtual void Write(const bool&, std::string_view) {}
    virtual void Write(const std::int32_t&, std::string_view) {}

    virtual void Read(VL_ResourceFile&, std::string_view) = 0;
    virtual void Read(VL_DataBlock&, std::string_view) = 0;
    virtual void Read(vl_string&, std::string_view) = 0;
    virtual void Read(std::int64_t&, std::string_view) = 0;
    virtual void Read(float&, std::string_view) = 0;
    virtual void Read(Point&, std::string_view) = 0;
    virtual void Read(std::uint32_t&, std::string_view) = 0;
    virtual void Read(std::uint8_t&, std::string_view) = 0;
    virtual void Read(bool&, std::string_view) = 0;
    virtual void Read(std::int32_t&, std::string_view) = 0;

    // Structure only, no bytes: a record (class name and version already read or written)
    // and a named group of fields such as the corners of a quad. Tracing archives nest
    // their output by these; the byte encodings ignore them.
    virtual void BeginRecord(std::u16string_view /*class_name*/, std::uint32_t /*version*/) {}
    virtual void EndRecord() {}
    virtual void BeginGroup(std::string_view /*name*/) {}
    virtual void EndGroup() {}

    // Byte offset of the next value, for error reports.
    virtual std::uint64_t Offset() const = 0;
};

// Keeps a group open for the lifetime of the scope.
class ScopedGroup {
public:
    ScopedGroup(VL_IOF_Virtual& ar, std::string_view name) : ar_(ar) { ar_.BeginGroup(name); }
    ~ScopedGroup() { ar_.EndGroup(); }
    ScopedGroup(const ScopedGroup&) = delete;
    ScopedGroup& operator=(const ScopedGroup&) = delete;

private:
    VL_IOF_Virtual& ar_;
};

}  // namespace vellumo
