#pragma once

#include <string>
#include <string_view>

#include "archive/values.h"

namespace vellumo {

// UTF-16 document text to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
// UTF-8 to document text; an invalid sequence becomes U+FFFD.
vl_string FromUtf8(std::string_view text);

// Document text made safe for a one-line message: control characters escaped as \uXXXX
// and anything past `max_units` code units cut off with "...".
std::string ForMessage(std::u16string_view text, std::size_t max_units = 64);

}  // namespace vellumo
