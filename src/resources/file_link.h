#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

#include "archive/archive.h"
#include "archive/values.h"
#include "params/media_param.h"

namespace vellumo {

// Names one medium: a file (path, modification time) or a module resource (module file
// name, resource id). Ordered by name in code units, then by value.
struct VL_LinkKey {
    vl_string name;
    std::int64_t value = 0;

    friend bool operator==(const VL_LinkKey&, const VL_LinkKey&) = default;
    friend std::strong_ordering operator<=>(const VL_LinkKey& a, const VL_LinkKey& b) {
        if (auto order = a.name.compare(b.name); order != 0)
            return order <=> 0;
        return a.value <=> b.value;
    }
};

// A parameter naming a medium. Stored as the name (string) then the value (64-bit integer);
// reading replaces both without notifying the controllers.
class VL_FileLink3 : public MediaParam {
public:
    VL_FileLink3() = default;
    VL_FileLink3(std::int32_t resource_id, std::u16string_view module)
        : name_(module), value_(resource_id) {}
    explicit VL_FileLink3(VL_LinkKey key) : name_(std::move(key.name)), value_(key.value) {}
    // A resource file names its module resource, or, without an id, itself under a
    // process-wide serial number.
    explicit VL_FileLink3(const VL_ResourceFile& file);

    const vl_string& Name() const { return name_; }
    std::int64_t Value() const { return value_; }
    VL_LinkKey Key() const { return {name_, value_}; }
    bool IsEmpty() const { return name_.empty(); }

    // Changes the link and notifies, as an edit does.
    void Set(const VL_LinkKey& key, MediaControl* source = nullptr);

    void ReadValue(VL_IOF_Virtual& ar, std::string_view field);
    void WriteValue(VL_IOF_Virtual& ar, std::string_view field) const;

private:
    vl_string name_;
    std::int64_t value_ = 0;
};

// The subclasses only state the kind of medium a link names.
class VL_ImageFileLink : public VL_FileLink3 {
public:
    using VL_FileLink3::VL_FileLink3;
};

class VL_MeshFile : public VL_FileLink3 {
public:
    using VL_FileLink3::VL_FileLink3;
};

class VL_HLSLEffectFile : public VL_FileLink3 {
public:
    using VL_FileLink3::VL_FileLink3;
};

}  // namespace vellumo
