#pragma once

#include <cstdint>
#include <string_view>

#include "archive/archive.h"
#include "archive/values.h"

namespace vellumo {

// The base of every document object. Each class has a non-virtual field reader,
// `ReadFields(ar, version)`, that reads its own fields for that version and then its base
// class's record; WriteRecord is its exact mirror at the newest version: class name,
// version, the fields in reading order, then the base record.
class VL_IOF_Item {
public:
    virtual ~VL_IOF_Item() = default;
    virtual void WriteRecord(VL_IOF_Virtual& ar) const = 0;

protected:
    VL_IOF_Item() = default;
    VL_IOF_Item(const VL_IOF_Item&) = default;
    VL_IOF_Item& operator=(const VL_IOF_Item&) = default;
};

// Reads a record's header (class name, version) and keeps the record open for tracing
// archives until the scope ends. Used where the reader knows the class in advance (a base
// record, a nested member, the document root): the stored name is read and not compared.
class ScopedRecord {
public:
    explicit ScopedRecord(VL_IOF_Virtual& ar);
    ~ScopedRecord() { ar_.EndRecord(); }
    ScopedRecord(const ScopedRecord&) = delete;
    ScopedRecord& operator=(const ScopedRecord&) = delete;

    const vl_string& ClassName() const { return class_name_; }
    std::uint32_t Version() const { return version_; }

private:
    VL_IOF_Virtual& ar_;
    vl_string class_name_;
    std::uint32_t version_ = 0;
};

void WriteRecordHeader(VL_IOF_Virtual& ar, std::u16string_view class_name, std::uint32_t version);

// The class name `item` writes in its record, as documents name the class. Writes the whole
// record to find it: for messages and tools, not for every frame.
vl_string StoredClassName(const VL_IOF_Item& item);

// Reads a record whose class is known in advance into `object`: header, then its fields.
template <class T>
void ReadKnownRecord(VL_IOF_Virtual& ar, T& object) {
    ScopedRecord record(ar);
    object.ReadFields(ar, record.Version());
}

}  // namespace vellumo
