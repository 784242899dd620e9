#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/font/font.h"
#include "resources/doc_res_manager.h"

namespace vellumo {

// The font object of a text item: a shaped, rasterising font at the requested size. It
// lives in main memory only, so device loss and reset leave it as it is.
class TextFont final : public VL_Font {
public:
    explicit TextFont(std::unique_ptr<font::Font> font) : font_(std::move(font)) {}

    // Coverage of `text` in the rectangle (0, 0, width, height) of a stride x rows buffer.
    void Rasterise(std::u16string_view text, std::uint32_t width, std::uint32_t height,
                   std::uint32_t flags, std::vector<std::uint8_t>& coverage, std::uint32_t stride,
                   std::uint32_t rows) const {
        font_->Rasterise(text, width, height, flags, coverage, stride, rows);
    }
    const font::Font& Font() const { return *font_; }

private:
    std::unique_ptr<font::Font> font_;
};

// Makes the fonts of text items for a resource manager: the installed face that best
// matches the request. Null, said once per face name, when no face can be opened.
VL_FontFactory TextFontFactory();

}  // namespace vellumo
