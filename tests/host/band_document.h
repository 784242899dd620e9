#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vellumo::testing {

// Writes band.vlx into `dir`: one slide whose picture is a red band four times as wide as
// high, on blue borders, under a still camera, so Fit shows the band across a monitor's
// width, a quarter as high. Returns its path.
std::filesystem::path WriteBandDocument(const std::filesystem::path& dir);

// One slide of a single colour, shown for `seconds` with no fades.
struct ColourSlide {
    std::uint32_t argb;
    std::uint32_t seconds;
};

// Writes colours.vlx into `dir`: the slides in order, each a picture of one colour under a
// still camera, so a window shows which slide is on by its colour. Returns its path.
std::filesystem::path WriteColourSlidesDocument(const std::filesystem::path& dir,
                                                const std::vector<ColourSlide>& slides);

}  // namespace vellumo::testing
