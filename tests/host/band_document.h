#pragma once

#include <filesystem>

namespace vellumo::testing {

// Writes band.vlx into `dir`: one slide whose picture is a red band four times as wide as
// high, on blue borders, under a still camera, so Fit shows the band across a monitor's
// width, a quarter as high. Returns its path.
std::filesystem::path WriteBandDocument(const std::filesystem::path& dir);

}  // namespace vellumo::testing
