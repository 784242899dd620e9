/*
 * Builds medium links from resource files, changes them with notification, and stores them as a
 * named group holding the name then the value.
 */
#include "resources/file_link.h"

#include <atomic>

namespace vellumo {

namespace {

std::int64_t NextAnonymousFileSerial() {
    static std::atomic<std::int64_t> counter{0};
    // Post-increment returns the old count, so the first anonymous file gets serial 0; the atomic
    // keeps serials distinct across threads.
    return counter++;
}

}  // namespace

VL_FileLink3::VL_FileLink3(const VL_ResourceFile& file) {
    if (file.resource_id != 0) {
        name_ = file.module;
        value_ = file.resource_id;
    } else {
        name_ = file.name;
        value_ = NextAnonymousFileSerial();
    }
}

void VL_FileLink3::Set(const VL_LinkKey& key, MediaControl* source) {
    // An unchanged key returns early, so no notification is sent.
    if (key.name == name_ && key.value == value_)
        return;
    name_ = key.name;
    value_ = key.value;
    Notify(source);
}

void VL_FileLink3::ReadValue(VL_IOF_Virtual& ar, std::string_view field) {
    ScopedGroup group(ar, field);
    ar.Read(name_, "name");
    ar.Read(value_, "value");
}

void VL_FileLink3::WriteValue(VL_IOF_Virtual& ar, std::string_view field) const {
    ScopedGroup group(ar, field);
    ar.Write(name_, "name");
    ar.Write(value_, "value");
}

}  // namespace vellumo
