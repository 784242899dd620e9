#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vellumo {

// A document whose bytes do not match what its readers expect: a value that would pass the
// end, a length larger than the bytes left, an unknown class name, a GUID that does not parse.
// Carries what was being read and the byte offset where it began.
class DamagedDocument : public std::runtime_error {
public:
    DamagedDocument(std::string what_was_read, std::uint64_t offset, const std::string& detail);

    const std::string& WhatWasRead() const { return what_was_read_; }
    std::uint64_t Offset() const { return offset_; }

private:
    std::string what_was_read_;
    std::uint64_t offset_;
};

}  // namespace vellumo
