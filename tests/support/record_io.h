#pragma once

// Reading and writing single records in tests of the document classes.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "archive/class_registry.h"
#include "archive/item.h"

namespace vellumo::testing {

// The record as WriteRecord makes it, at the newest version.
inline std::vector<std::uint8_t> WrittenRecord(const VL_IOF_Item& item) {
    VL_IOF_W writer;
    item.WriteRecord(writer);
    return writer.TakeBytes();
}

// Reads one record of a class known in advance; every byte must be consumed.
template <class T>
std::unique_ptr<T> ReadWhole(std::span<const std::uint8_t> bytes) {
    auto object = std::make_unique<T>();
    ResourceBuffer buffer(bytes);
    VL_IOF_R<ResourceBuffer> reader(buffer);
    ReadKnownRecord(reader, *object);
    EXPECT_TRUE(buffer.AtEnd()) << buffer.Remaining() << " bytes left unread";
    return object;
}

// Reads one record by its class name through the family's registry; every byte must be
// consumed.
template <class Base>
std::unique_ptr<Base> ReadWholeObject(std::span<const std::uint8_t> bytes) {
    ResourceBuffer buffer(bytes);
    VL_IOF_R<ResourceBuffer> reader(buffer);
    auto object = ReadObject<Base>(reader);
    EXPECT_TRUE(buffer.AtEnd()) << buffer.Remaining() << " bytes left unread";
    return object;
}

// Reads the bytes (of any version) by class name and writes the object back: the record at
// the newest version.
template <class Base>
std::vector<std::uint8_t> UpgradedObject(std::span<const std::uint8_t> bytes) {
    return WrittenRecord(*ReadWholeObject<Base>(bytes));
}

// Reads the bytes as a record of T and writes it back.
template <class T>
std::vector<std::uint8_t> Upgraded(std::span<const std::uint8_t> bytes) {
    return WrittenRecord(*ReadWhole<T>(bytes));
}

}  // namespace vellumo::testing
