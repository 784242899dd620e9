#pragma once

#include <optional>
#include <string>

#include "platform/font/font.h"

namespace vellumo::font {

// A face in a font file, as fontconfig describes it.
struct FaceFile {
    std::string path;
    int index = 0;
    std::string family;
    bool bold = false;    // the face itself is semibold or heavier
    bool italic = false;  // the face itself slants (italic or oblique)
};

// The best installed face for the requested face name (its stand-in first), weight and slant.
std::optional<FaceFile> MatchFace(const FontSpec& spec);
// The best installed face that has `character`, close to the request.
std::optional<FaceFile> MatchCharacter(char32_t character, const FontSpec& spec);
// What fontconfig knows of a face in a file.
FaceFile DescribeFile(const std::string& path);

}  // namespace vellumo::font
