#include "archive/item.h"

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

}  // namespace vellumo
