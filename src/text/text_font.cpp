/*
 * Gives resource managers their text font factory. A request's height, weight, italic flag and
 * face form a FontSpec for font::Font::Match. A match is wrapped in a TextFont; a miss warns once
 * per face and yields null.
 */
#include "text/text_font.h"

#include <string>

#include "archive/text.h"
#include "platform/log/warn.h"

namespace vellumo {

VL_FontFactory TextFontFactory() {
    return [](gfx::Device& /*device*/, const VL_FontRequest& request) -> std::shared_ptr<VL_Font> {
        const font::FontSpec spec{request.height, request.weight, request.italic, request.face};
        std::unique_ptr<font::Font> font = font::Font::Match(spec);
        if (!font) {
            const std::string face = ToUtf8(request.face);
            WarnOnce("font:" + face, "no font to draw text in face '" + face + "'");
            return nullptr;
        }
        return std::make_shared<TextFont>(std::move(font));
    };
}

}  // namespace vellumo
