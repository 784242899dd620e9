#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/damaged_document.h"
#include "archive/item.h"
#include "archive/text.h"

namespace vellumo {

// Recreates the objects of one family (rooted at Base) by their stored class name. Each
// registered class X is default-constructible, derives from Base and has a field reader
// `X::ReadFields(ar, version)`.
template <class Base>
class ClassRegistry {
public:
    using Create = std::unique_ptr<Base> (*)(VL_IOF_Virtual& ar, std::uint32_t version);

    // Registering a name again replaces the earlier entry.
    template <class X>
    void Register(std::u16string_view class_name) {
        entries_.insert_or_assign(vl_string(class_name), Entry{&CreateAndRead<X>, &MakeNew<X>});
    }

    Create Find(std::u16string_view class_name) const {
        const auto it = entries_.find(class_name);
        return it == entries_.end() ? nullptr : it->second.create;
    }

    // A new object of the class with its defaults, as an author starts one; null for a
    // name that is not registered. For tools and tests that go through every class.
    std::unique_ptr<Base> MakeDefault(std::u16string_view class_name) const {
        const auto it = entries_.find(class_name);
        return it == entries_.end() ? nullptr : it->second.make();
    }

    // The registered names, in code-unit order.
    std::vector<vl_string> Names() const {
        std::vector<vl_string> names;
        names.reserve(entries_.size());
        for (const auto& entry : entries_)
            names.push_back(entry.first);
        return names;
    }

    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        Create create;
        std::unique_ptr<Base> (*make)();
    };

    template <class X>
    static std::unique_ptr<Base> CreateAndRead(VL_IOF_Virtual& ar, std::uint32_t version) {
        auto object = std::make_unique<X>();
        object->ReadFields(ar, version);
        return object;
    }
    template <class X>
    static std::unique_ptr<Base> MakeNew() {
        return std::make_unique<X>();
    }

    std::map<vl_string, Entry, std::less<>> entries_;
};

// The process-wide registry of a family, created empty on first use.
template <class Base>
ClassRegistry<Base>& Registry() {
    static ClassRegistry<Base> registry;
    return registry;
}

// Reads an object in a polymorphic position: class name, version, then the fields of the
// class registered under that name. A record carries no length, so a name the family does
// not know (including one of another family) cannot be skipped: the document is damaged.
template <class Base>
std::unique_ptr<Base> ReadObject(VL_IOF_Virtual& ar, const ClassRegistry<Base>& registry) {
    const auto offset = ar.Offset();
    ScopedRecord record(ar);
    const auto create = registry.Find(record.ClassName());
    if (create == nullptr) {
        throw DamagedDocument("class name", offset,
                              "unknown class \"" + ForMessage(record.ClassName()) + "\"");
    }
    return create(ar, record.Version());
}

template <class Base>
std::unique_ptr<Base> ReadObject(VL_IOF_Virtual& ar) {
    return ReadObject<Base>(ar, Registry<Base>());
}

}  // namespace vellumo
