#pragma once

// What the player does with a file from a document or a module, one function per kind of
// file, for the file fuzzers and for the tests that replay what they once found. A file may
// be refused; nothing else may happen: no crash, no sanitizer report, no exception, no hang.

#include <cstdint>
#include <span>

namespace vellumo::fuzzing {

// Decoded as a picture (JPEG, PNG, BMP, DDS), expanded to RGBA and scaled as a texture is.
void ReadImage(std::span<const std::uint8_t> bytes);
// Parsed as a WAV, its format judged, and played into a few mixer buffers.
void ReadWav(std::span<const std::uint8_t> bytes);
// Read as a Windows resource module and searched for the resources documents name.
void ReadModule(std::span<const std::uint8_t> bytes);
// Checked and, when it passes, loaded as an X file mesh.
void ReadXFile(std::span<const std::uint8_t> bytes);

}  // namespace vellumo::fuzzing
