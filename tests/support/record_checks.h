#pragma once

// Helpers shared by the item-family tests: hand-made bytes for the base records every item
// ends with, and reading or writing one record.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "archive/class_registry.h"
#include "archive/item.h"
#include "scene/item_base.h"
#include "support/fixture_bytes.h"

namespace vellumo::testing {

// The timeline every fixture carries: always visible, one-second phases, half-second fades,
// no windows.
inline FixtureBytes& AppendTimeline(FixtureBytes& bytes) {
    return bytes.Record(u"VL_TimeLineControl", 1)
        .I32(0)
        .I32(0)
        .U32(100)
        .U32(100)
        .U32(100)
        .U32(100)
        .U32(50)
        .U32(50)
        .U32(0);
}

// "VL_ABObj_Constructor" version 2 (name, timeline) or version 1 (name only).
inline FixtureBytes& AppendItemBase(FixtureBytes& bytes, std::u16string_view name,
                                    std::uint32_t version = 2) {
    bytes.Record(u"VL_ABObj_Constructor", version).Str(name);
    return version > 1 ? AppendTimeline(bytes) : bytes;
}

inline FixtureBytes& AppendQuad(FixtureBytes& bytes, const std::array<float, 12>& quad) {
    for (float value : quad)
        bytes.F32(value);
    return bytes;
}

inline std::vector<std::uint8_t> RecordBytes(const VL_IOF_Item& item) {
    VL_IOF_W writer;
    item.WriteRecord(writer);
    return writer.Bytes();
}

// Reads one record of a class known in advance; every byte must be consumed.
template <class T>
std::unique_ptr<T> ReadRecord(std::span<const std::uint8_t> bytes) {
    auto object = std::make_unique<T>();
    ResourceBuffer buffer(bytes);
    VL_IOF_R<ResourceBuffer> reader(buffer);
    ReadKnownRecord(reader, *object);
    EXPECT_TRUE(buffer.AtEnd()) << "record left " << buffer.Remaining() << " bytes unread";
    return object;
}

// Reads one item through the item registry (its family registered by the caller); every
// byte must be consumed.
inline std::unique_ptr<VL_ABObj_Constructor> ReadRegisteredItem(
    std::span<const std::uint8_t> bytes) {
    ResourceBuffer buffer(bytes);
    VL_IOF_R<ResourceBuffer> reader(buffer);
    auto item = ReadObject<VL_ABObj_Constructor>(reader);
    EXPECT_TRUE(buffer.AtEnd()) << buffer.Remaining() << " bytes unread";
    return item;
}

// Write, read, write: the two writes must be the same bytes.
template <class T>
void ExpectStableRoundTrip(const T& original) {
    const auto first = RecordBytes(original);
    const auto copy = ReadRecord<T>(first);
    EXPECT_EQ(RecordBytes(*copy), first);
}

}  // namespace vellumo::testing
