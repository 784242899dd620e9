#pragma once

#include <cstdint>

#include "params/media_param.h"

namespace vellumo {

// A colour as documents store it: red in bits 0–7, green 8–15, blue 16–23.
class MediaColor : public MediaParamT<std::uint32_t> {
public:
    explicit MediaColor(std::uint32_t colorref = 0) : MediaParamT<std::uint32_t>(colorref) {}

    std::uint8_t Red() const { return Value() & 0xFF; }
    std::uint8_t Green() const { return Value() >> 8 & 0xFF; }
    std::uint8_t Blue() const { return Value() >> 16 & 0xFF; }

    // The same colour as a vertex colour: alpha in bits 24–31, then red, green, blue.
    std::uint32_t ToArgb(std::uint8_t alpha = 0xFF) const {
        return std::uint32_t{alpha} << 24 | std::uint32_t{Red()} << 16 |
               std::uint32_t{Green()} << 8 | Blue();
    }
};

}  // namespace vellumo
