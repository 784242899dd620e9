#include "platform/modules/pe_resources.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/modules/pe_builder.h"

namespace vellumo {
namespace {

using testing::BuildPe;
using testing::PeFile;
using testing::PeResource;

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// A module like a screensaver: the document (VLX 107), the splash (VLX 5) and an effect
// stored as RT_RCDATA 105.
PeFile Screensaver(bool pe32_plus = false) {
    return BuildPe({{u"VLX", 107, Bytes("document bytes")},
                    {u"VLX", 5, Bytes("splash")},
                    {std::uint16_t{10}, 105, Bytes("effect")}},
                   pe32_plus);
}

std::string AsText(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(PeResources, FindsResourcesByTypeNameOrNumberInBothFormats) {
    struct Case {
        ResourceType type;
        std::uint32_t id;
        const char* expected;  // nullptr: not present
    };
    const Case cases[] = {
        {kResourceTypeVlx, 107, "document bytes"},
        {kResourceTypeVlx, 5, "splash"},
        {std::u16string_view(u"vlx"), 107, "document bytes"},  // type names ignore case
        {kResourceTypeRcData, 105, "effect"},
        {kResourceTypeVlx, 0x7006B, "document bytes"},  // only the low 16 bits of the id
        {kResourceTypeVlx, 105, nullptr},               // the id exists under another type
        {kResourceTypeRcData, 107, nullptr},
        {std::u16string_view(u"VLXX"), 107, nullptr},
        {std::uint16_t{3}, 1, nullptr},
    };
    for (const bool pe32_plus : {false, true}) {
        const PeFile pe = Screensaver(pe32_plus);
        const PeResources module(pe.bytes);
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << "pe32+ " << pe32_plus << " id " << c.id);
            const auto found = module.Find(c.type, c.id);
            if (c.expected == nullptr) {
                EXPECT_FALSE(found.has_value());
            } else {
                ASSERT_TRUE(found.has_value());
                EXPECT_EQ(AsText(*found), c.expected);
                // The span lies within the file: no copy is made.
                EXPECT_GE(found->data(), pe.bytes.data());
                EXPECT_LE(found->data() + found->size(), pe.bytes.data() + pe.bytes.size());
            }
        }
    }
}

TEST(PeResources, ModuleWithoutResourceDirectoryFindsNothing) {
    PeFile pe = Screensaver();
    pe.Put32(pe.resource_entry, 0);
    EXPECT_FALSE(PeResources(pe.bytes).Find(kResourceTypeVlx, 107).has_value());
    pe.Put32(pe.optional_header + 92, 2);  // directories 0 and 1 only
    EXPECT_FALSE(PeResources(pe.bytes).Find(kResourceTypeVlx, 107).has_value());
}

TEST(PeResources, LooksLikeModuleOnlyForMz) {
    EXPECT_TRUE(LooksLikeModule(Bytes("MZ")));
    EXPECT_FALSE(LooksLikeModule(Bytes("M")));
    EXPECT_FALSE(LooksLikeModule(std::vector<std::uint8_t>{0xFF, 0xFE, 0xFF, 0x0B}));
}

// Every proper prefix of a module is damaged: the lookup must say so, never read past the
// end (the sanitizer build checks that) and never return bytes.
TEST(PeResources, EveryTruncationIsReportedAsDamage) {
    const PeFile pe = Screensaver();
    for (std::size_t size = 0; size < pe.bytes.size(); ++size) {
        const std::span<const std::uint8_t> prefix(pe.bytes.data(), size);
        try {
            const PeResources module(prefix);
            (void)module.Find(kResourceTypeVlx, 107);
            ADD_FAILURE() << "no damage reported for a prefix of " << size << " bytes";
        } catch (const DamagedModule& e) {
            EXPECT_LE(e.Offset(), pe.bytes.size()) << e.what();
        }
    }
}

TEST(PeResources, DamagedHeadersAndTreesAreReportedWithTheirOffset) {
    struct Case {
        const char* name;
        std::function<void(PeFile&)> damage;
        std::function<std::size_t(const PeFile&)> offset;  // where the report must point
        const char* message_part;
    };
    const Case cases[] = {
        {"no PE signature", [](PeFile& p) { p.bytes[p.pe_header] = 'X'; },
         [](const PeFile& p) { return p.pe_header; }, "no PE signature"},
        {"PE header pointer past the end", [](PeFile& p) { p.Put32(0x3C, 0xFFFFFFF0u); },
         [](const PeFile&) { return 0x3C; }, "outside the file"},
        {"section count beyond the file", [](PeFile& p) { p.Put16(p.pe_header + 6, 0xFFFF); },
         [](const PeFile& p) { return p.pe_header + 6; }, "section table"},
        {"unknown optional header", [](PeFile& p) { p.Put16(p.optional_header, 0x1234); },
         [](const PeFile& p) { return p.optional_header; }, "magic"},
        {"resource directory outside every section",
         [](PeFile& p) { p.Put32(p.resource_entry, 0x9000); },
         [](const PeFile& p) { return p.resource_entry; }, "outside every section"},
        {"section raw data past the end of the file",
         [](PeFile& p) { p.Put32(p.section_header + 16, 0x7FFFFFFF); },
         [](const PeFile& p) { return p.section_header + 16; }, "past the end of the file"},
        {"root entry count past the section", [](PeFile& p) { p.Put16(p.tree + 14, 0xFFFF); },
         [](const PeFile& p) { return p.tree + 12; }, "entries"},
        {"type directory offset past the section",
         [](PeFile& p) { p.Put32(p.tree + 16 + 4, 0x80000000u | 0x00FFFFF0u); },
         [](const PeFile& p) { return p.bytes.size(); }, "outside the resource section"},
        {"type entry points at data", [](PeFile& p) { p.Put32(p.tree + 16 + 4, 0x10); },
         [](const PeFile& p) { return p.tree + 16 + 4; }, "not a directory"},
        {"type name offset past the section",
         [](PeFile& p) { p.Put32(p.tree + 16, 0x80000000u | 0x00FFFFF0u); },
         [](const PeFile& p) { return p.tree + 0x00FFFFF0u; }, "name offset"},
        {"type name length past the section",
         [](PeFile& p) {
             const std::size_t name = p.tree + (p.Get32(p.tree + 16) & 0x7FFFFFFFu);
             p.Put16(name, 0xFFFF);
         },
         [](const PeFile& p) { return p.tree + (p.Get32(p.tree + 16) & 0x7FFFFFFFu); },
         "resource name"},
        {"data entry address outside every section",
         [](PeFile& p) { p.Put32(p.tree + p.data_entries[0], 0x50); },
         [](const PeFile& p) { return p.tree + p.data_entries[0]; }, "outside every section"},
        {"data size past the section",
         [](PeFile& p) { p.Put32(p.tree + p.data_entries[0] + 4, 0xFFFFFFFFu); },
         [](const PeFile& p) { return p.tree + p.data_entries[0]; }, "runs past"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PeFile pe = Screensaver();
        c.damage(pe);
        try {
            const PeResources module(pe.bytes);
            (void)module.Find(kResourceTypeVlx, 107);
            ADD_FAILURE() << "no damage reported";
        } catch (const DamagedModule& e) {
            EXPECT_EQ(e.Offset(), c.offset(pe)) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
        }
    }
}

// Entries that point back up the tree: the walk has three fixed levels, so it fails at the
// level where a directory stands in for data, instead of going round.
TEST(PeResources, CyclicTreesEndInDamageNotLoops) {
    const std::uint32_t to_root = 0x80000000u;
    {
        PeFile pe = Screensaver();
        // The name directory of type VLX points its first entry back at the root, and the
        // root's first entry (VLX) at a directory again: the language level finds a directory.
        const std::size_t names = pe.tree + pe.type_directories[0];
        pe.Put32(names + 16, 107);
        pe.Put32(names + 20, to_root);
        EXPECT_THROW((void)PeResources(pe.bytes).Find(kResourceTypeVlx, 107), DamagedModule);
    }
    {
        PeFile pe = Screensaver();
        // The root's VLX entry points at the root itself: no VLX entry with the id 107 is
        // found among the root's entries (they are types), so nothing is found.
        pe.Put32(pe.tree + 16 + 4, to_root);
        const auto found = PeResources(pe.bytes).Find(kResourceTypeVlx, 107);
        EXPECT_FALSE(found.has_value());
    }
}

}  // namespace
}  // namespace vellumo
