/*
 * Builds the exception's message from the offset, what was read and an optional detail.
 */
#include "archive/damaged_document.h"

#include <utility>

namespace vellumo {

namespace {

// Example: offset 12, "class name" and detail "bad" give "damaged document at byte 12: class name:
// bad"; an empty detail drops the last part.
std::string Describe(const std::string& what, std::uint64_t offset, const std::string& detail) {
    std::string text = "damaged document at byte " + std::to_string(offset) + ": " + what;
    if (!detail.empty())
        text += ": " + detail;
    return text;
}

}  // namespace

DamagedDocument::DamagedDocument(std::string what_was_read, std::uint64_t offset,
                                 const std::string& detail)
    : std::runtime_error(Describe(what_was_read, offset, detail)),
      what_was_read_(std::move(what_was_read)),
      offset_(offset) {}

}  // namespace vellumo
