#pragma once

// Draws error mode's message box through the graphics device: the box in the window colour
// with a black frame, the error text word-wrapped and centred in it, black everywhere else.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/message_box.h"

namespace vellumo {

namespace gfx {
class Device;
class Texture;
class VertexBuffer;
}  // namespace gfx

// The lines of `text` that fit `max_chars` characters, broken at blanks where possible.
std::vector<std::string> WrapText(std::string_view text, std::size_t max_chars);

class MessagePainter {
public:
    explicit MessagePainter(gfx::Device& device);
    ~MessagePainter();
    void Paint(const MessageBoxMotion& box, std::string_view text);

private:
    void Quad(float x, float y, float w, float h, float u0, float v0, float u1, float v1,
              std::uint32_t argb);

    gfx::Device& device_;
    std::shared_ptr<gfx::Texture> font_;
    std::shared_ptr<gfx::VertexBuffer> vertices_;
    std::vector<float> staging_;
};

}  // namespace vellumo
