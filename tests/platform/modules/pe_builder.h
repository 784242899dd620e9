#pragma once

// Builds small PE files byte by byte for tests: a DOS header, the PE headers (32- or
// 64-bit), one ".rsrc" section and a resource tree of type, name and language directories.
// The offsets of the parts a test may want to damage are kept in the result.

#include <cstdint>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace vellumo::testing {

struct PeResource {
    std::variant<std::u16string, std::uint16_t> type;
    std::uint16_t id;
    std::vector<std::uint8_t> bytes;
};

struct PeFile {
    std::vector<std::uint8_t> bytes;
    std::size_t pe_header = 0;  // "PE\0\0"
    std::size_t optional_header = 0;
    std::size_t resource_entry = 0;             // the resource data directory (address, size)
    std::size_t section_header = 0;             // the ".rsrc" section header
    std::size_t tree = 0;                       // file offset of the root resource directory
    std::size_t section_address = 0;            // its RVA
    std::vector<std::size_t> type_directories;  // offsets from `tree`, in type order
    std::vector<std::size_t> data_entries;      // offsets from `tree`, in resource order

    void Put32(std::size_t at, std::uint32_t v) { std::memcpy(&bytes[at], &v, 4); }
    void Put16(std::size_t at, std::uint16_t v) { std::memcpy(&bytes[at], &v, 2); }
    std::uint32_t Get32(std::size_t at) const {
        std::uint32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    }
};

inline PeFile BuildPe(const std::vector<PeResource>& resources, bool pe32_plus = false) {
    using Type = std::variant<std::u16string, std::uint16_t>;
    // Group by type, names before numbers as the tree lists them.
    std::map<std::pair<int, Type>, std::vector<const PeResource*>> by_type;
    for (const auto& r : resources)
        by_type[{r.type.index() == 0 ? 0 : 1, r.type}].push_back(&r);

    std::vector<std::uint8_t> tree;
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&tree[at], &v, 4); };
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&tree[at], &v, 2); };
    auto directory = [&](std::uint16_t named, std::uint16_t numbered) {
        const std::size_t at = tree.size();
        tree.resize(at + 16 + 8u * (named + numbered));
        put16(at + 12, named);
        put16(at + 14, numbered);
        return at;
    };

    PeFile pe;
    std::uint16_t named_types = 0;
    for (const auto& [key, list] : by_type)
        named_types += key.first == 0 ? 1 : 0;
    const std::size_t root =
        directory(named_types, static_cast<std::uint16_t>(by_type.size() - named_types));
    struct Pending {
        std::size_t data_entry;
        const PeResource* resource;
    };
    std::vector<Pending> pending;
    std::vector<std::pair<std::size_t, std::u16string>> names;  // entry to patch, name
    std::size_t type_index = 0;
    for (const auto& [key, list] : by_type) {
        const std::size_t entry = root + 16 + 8 * type_index++;
        const std::size_t names_dir = directory(0, static_cast<std::uint16_t>(list.size()));
        pe.type_directories.push_back(names_dir);
        if (key.first == 0) {
            names.emplace_back(entry, std::get<std::u16string>(key.second));
        } else {
            put32(entry, std::get<std::uint16_t>(key.second));
        }
        put32(entry + 4, 0x80000000u | static_cast<std::uint32_t>(names_dir));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::size_t name_entry = names_dir + 16 + 8 * i;
            const std::size_t languages = directory(0, 1);
            put32(name_entry, list[i]->id);
            put32(name_entry + 4, 0x80000000u | static_cast<std::uint32_t>(languages));
            put32(languages + 16, 0x409);  // language: English (United States)
            const std::size_t data_entry = tree.size();
            tree.resize(data_entry + 16);
            put32(languages + 20, static_cast<std::uint32_t>(data_entry));
            pending.push_back({data_entry, list[i]});
        }
    }
    for (const auto& [entry, name] : names) {
        const std::size_t at = tree.size();
        tree.resize(at + 2 + 2 * name.size());
        put16(at, static_cast<std::uint16_t>(name.size()));
        std::memcpy(&tree[at + 2], name.data(), 2 * name.size());
        put32(entry, 0x80000000u | static_cast<std::uint32_t>(at));
    }
    pe.section_address = 0x1000;
    for (const auto& [data_entry, resource] : pending) {
        tree.resize((tree.size() + 3) & ~std::size_t{3});
        const std::size_t at = tree.size();
        tree.insert(tree.end(), resource->bytes.begin(), resource->bytes.end());
        put32(data_entry, static_cast<std::uint32_t>(pe.section_address + at));
        put32(data_entry + 4, static_cast<std::uint32_t>(resource->bytes.size()));
    }
    // Resources appear in the order they were given.
    for (const auto& r : resources) {
        for (const auto& p : pending) {
            if (p.resource == &r)
                pe.data_entries.push_back(p.data_entry);
        }
    }

    // Headers: DOS header, PE signature, file header, optional header, one section.
    const std::size_t optional_size = pe32_plus ? 112 + 16 * 8 : 96 + 16 * 8;
    auto& out = pe.bytes;
    out.assign(0x200, 0);
    out[0] = 'M';
    out[1] = 'Z';
    pe.pe_header = 0x40;
    pe.Put32(0x3C, static_cast<std::uint32_t>(pe.pe_header));
    std::memcpy(&out[pe.pe_header], "PE\0\0", 4);
    const std::size_t header = pe.pe_header + 4;
    pe.Put16(header, pe32_plus ? 0x8664 : 0x14C);  // machine
    pe.Put16(header + 2, 1);                       // one section
    pe.Put16(header + 16, static_cast<std::uint16_t>(optional_size));
    pe.optional_header = header + 20;
    pe.Put16(pe.optional_header, pe32_plus ? 0x20B : 0x10B);
    pe.Put32(pe.optional_header + (pe32_plus ? 108 : 92), 16);  // data directory count
    pe.resource_entry = pe.optional_header + (pe32_plus ? 112 : 96) + 2 * 8;
    pe.Put32(pe.resource_entry, static_cast<std::uint32_t>(pe.section_address));
    pe.Put32(pe.resource_entry + 4, static_cast<std::uint32_t>(tree.size()));
    pe.section_header = pe.optional_header + optional_size;
    std::memcpy(&out[pe.section_header], ".rsrc\0\0\0", 8);
    pe.Put32(pe.section_header + 8, static_cast<std::uint32_t>(tree.size()));  // virtual size
    pe.Put32(pe.section_header + 12, static_cast<std::uint32_t>(pe.section_address));
    pe.Put32(pe.section_header + 16, static_cast<std::uint32_t>(tree.size()));  // raw size
    pe.Put32(pe.section_header + 20, 0x200);                                    // raw offset
    pe.tree = 0x200;
    out.insert(out.end(), tree.begin(), tree.end());
    return pe;
}

}  // namespace vellumo::testing
