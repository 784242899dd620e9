/*
 * Reads and writes record headers as the class name string followed by a 32-bit version, in that
 * order on both sides.
 */
#include "archive/item.h"

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"

namespace vellumo {

ScopedRecord::ScopedRecord(VL_IOF_Virtual& ar) : ar_(ar) {
    ar_.Read(class_name_, "class");
    ar_.Read(version_, "version");
    ar_.BeginRecord(class_name_, version_);
}

void WriteRecordHeader(VL_IOF_Virtual& ar, std::u16string_view class_name, std::uint32_t version) {
    ar.Write(vl_string(class_name), "class");
    ar.Write(version, "version");
}

vl_string StoredClassName(const VL_IOF_Item& item) {
    VL_IOF_W writer;
    // Writes the whole record into memory only to read back its first string, the class name.
    item.WriteRecord(writer);
    ResourceBuffer buffer(writer.Bytes());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    vl_string name;
    reader.Read(name, "class");
    return name;
}

}  // namespace vellumo
