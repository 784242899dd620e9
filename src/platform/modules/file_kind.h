#pragma once

// Telling a file that is plainly not a scene document from a document that is damaged. Every
// document begins with the string marker FF FE FF of its header; most other files begin with a
// signature of their own, which names them in a few bytes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vellumo {

// Whether the bytes begin as every scene document does.
bool StartsLikeDocument(std::span<const std::uint8_t> file);

// What a file that is not a document is, for the user who gave it: "it is empty", "it looks
// like a PNG picture", "it looks like a Linux program", "it looks like a text file"; empty
// when nothing cheap tells.
std::string DescribeFile(std::span<const std::uint8_t> file);

// Said of a Windows module that carries no document.
inline constexpr std::string_view kModuleWithoutScene =
    "it looks like a Windows program without a scene resource";

// The one line for it: "NAME is not a scene document (it looks like a PNG picture)", without
// the brackets when `description` is empty.
std::string NotASceneDocument(std::string_view name, std::string_view description);

}  // namespace vellumo
