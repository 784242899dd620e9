/*
 * Builds a one-row texture atlas of the printable ASCII glyphs plus a solid cell once. On each
 * Paint it collects textured quads for the box, its frame and each character into staging_, copies
 * them to a vertex buffer and draws them as one triangle list over a black clear. Each vertex is
 * seven floats: position, depth, rhw, packed colour and texture coordinates.
 */
#include "host/message_painter.h"

#include <algorithm>
#include <cstring>

#include "host/bitmap_font.h"
#include "platform/gfx/device.h"

namespace vellumo {

namespace {

// Glyphs sit at the left of their cell and the rest of the cell stays transparent, so neighbouring
// glyphs never bleed into a quad.
constexpr int kCell = 8;                 // atlas cell: glyph plus a blank border
// The index after the 95 glyphs for codes 32 to 126.
constexpr int kSolidCell = 95;           // a fully opaque cell for boxes and frames
constexpr int kAtlasWidth = kCell * 96;  // 95 glyphs and the solid cell
constexpr std::size_t kMaxQuads = 2048;
constexpr std::uint32_t kWindowColour = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;

}  // namespace

// With max_chars 4, "ab cde fghijk" wraps to "ab", "cde", "fghi", "jk".
std::vector<std::string> WrapText(std::string_view text, std::size_t max_chars) {
    std::vector<std::string> lines;
    // A limit of 0 is treated as 1 so cutting long words always advances.
    max_chars = std::max<std::size_t>(max_chars, 1);
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') {
            ++i;
        }
        std::size_t end = text.find(' ', i);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view word = text.substr(i, end - i);
        i = end;
        // Only trailing blanks give an empty word.
        if (word.empty()) {
            break;
        }
        while (word.size() > max_chars) {  // a word longer than a line is cut
            if (!line.empty()) {
                lines.push_back(std::move(line));
                line.clear();
            }
            lines.emplace_back(word.substr(0, max_chars));
            word.remove_prefix(max_chars);
        }
        // The 1 is the blank that would join the word.
        if (!line.empty() && line.size() + 1 + word.size() > max_chars) {
            lines.push_back(std::move(line));
            line.clear();
        }
        if (!line.empty()) {
            line += ' ';
        }
        line += word;
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

MessagePainter::MessagePainter(gfx::Device& device) : device_(device) {
    font_ = device_.CreateTexture(kAtlasWidth, kCell, 1, gfx::Format::A8R8G8B8);
    if (font_) {
        const auto locked = font_->Lock();
        if (locked.bits) {
            for (int y = 0; y < kCell; ++y) {
                // Cleared row by row through the locked pitch, which may exceed the row's bytes.
                std::memset(locked.bits + y * locked.pitch, 0, kAtlasWidth * 4);
            }
            auto set = [&](int x, int y) {
                // Opaque white; the vertex colour tints it through Modulate.
                std::memset(locked.bits + y * locked.pitch + x * 4, 0xFF, 4);
            };
            for (int g = 0; g < 95; ++g) {
                const std::uint8_t* columns = GlyphColumns(char(32 + g));
                for (int cx = 0; cx < kGlyphWidth; ++cx) {
                    for (int cy = 0; cy < kGlyphHeight; ++cy) {
                        // Bit cy of column cx is the pixel in row cy.
                        if (columns[cx] & (1u << cy)) {
                            set(g * kCell + cx, cy);
                        }
                    }
                }
            }
            for (int y = 0; y < kCell; ++y) {
                for (int x = 0; x < kCell; ++x) {
                    set(kSolidCell * kCell + x, y);
                }
            }
        }
        font_->Unlock();
    }
    // Room for kMaxQuads quads of six 28-byte vertices.
    vertices_ = device_.CreateVertexBuffer(std::uint32_t(kMaxQuads * 6 * 28));
}

MessagePainter::~MessagePainter() = default;

void MessagePainter::Quad(float x, float y, float w, float h, float u0, float v0, float u1,
                          float v1, std::uint32_t argb) {
    // staging_ holds seven floats per vertex; past the buffer's capacity further quads are
    // dropped.
    if (staging_.size() / 7 >= kMaxQuads * 6) {
        return;
    }
    float colour;
    // The ARGB bits are copied unchanged into a float slot of the vertex.
    std::memcpy(&colour, &argb, 4);
    const float corners[6][4] = {{x, y, u0, v0},     {x + w, y, u1, v0},     {x, y + h, u0, v1},
                                 {x + w, y, u1, v0}, {x + w, y + h, u1, v1}, {x, y + h, u0, v1}};
    for (const auto& c : corners) {
        // The half-pixel shift puts pixel centres on texel centres under point sampling.
        staging_.insert(staging_.end(), {c[0] - 0.5f, c[1] - 0.5f, 0.0f, 1.0f, colour, c[2], c[3]});
    }
}

void MessagePainter::Paint(const MessageBoxMotion& box, std::string_view text) {
    using namespace gfx;
    device_.SetRenderTarget(device_.BackBuffer());
    // Cleared before the device-object check, so the window is black even without them.
    device_.Clear(ClearFlags::Target, kBlack, 1, 0);
    if (!font_ || !vertices_) {
        return;
    }
    staging_.clear();
    const float su = 1.0f / kAtlasWidth, sv = 1.0f / kCell;
    // The centre texel of the solid cell, used for all four corners, gives opaque white.
    const float solid_u = (kSolidCell * kCell + 4) * su, solid_v = 4 * sv;
    // Whole pixels, the same rectangle Step compares.
    const float bx = float(int(box.x)), by = float(int(box.y));
    const float bw = float(int(box.width)), bh = float(int(box.height));
    Quad(bx, by, bw, bh, solid_u, solid_v, solid_u, solid_v, kBlack);  // the frame
    Quad(bx + 1, by + 1, bw - 2, bh - 2, solid_u, solid_v, solid_u, solid_v, kWindowColour);

    // Glyphs are doubled in a box at least 200 pixels wide.
    const int scale = bw >= 200 ? 2 : 1;
    const float advance = float((kGlyphWidth + 1) * scale), line_height = float(9 * scale);
    // Eight pixels of margin on each side; at least one character per line.
    const auto lines = WrapText(text, std::size_t(std::max(1.0f, (bw - 16) / advance)));
    float y = by + (bh - line_height * float(lines.size())) / 2;
    for (const auto& line : lines) {
        float x = bx + (bw - advance * float(line.size())) / 2;
        for (char c : line) {
            int g = static_cast<unsigned char>(c) - 32;
            // Characters outside 32 to 126 draw as '?'.
            g = (g >= 0 && g < 95) ? g : '?' - 32;
            Quad(x, y, float(kGlyphWidth * scale), float(kGlyphHeight * scale), g * kCell * su, 0,
                 (g * kCell + kGlyphWidth) * su, kGlyphHeight * sv, kBlack);
            x += advance;
        }
        y += line_height;
    }

    auto bytes = vertices_->Lock(0, std::uint32_t(staging_.size() * 4));
    std::memcpy(bytes.data(), staging_.data(), staging_.size() * 4);
    vertices_->Unlock();
    device_.BeginScene();
    device_.SetRenderState(RenderState::AlphaBlendEnable, 1u);
    // Blending lets the transparent atlas texels show the box beneath.
    device_.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device_.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device_.SetRenderState(RenderState::CullMode, Cull::None);
    device_.SetRenderState(RenderState::ZEnable, 0u);
    device_.SetRenderState(RenderState::Lighting, 0u);
    device_.SetSamplerState(0, SamplerState::MinFilter, Filter::Point);
    device_.SetSamplerState(0, SamplerState::MagFilter, Filter::Point);
    device_.SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device_.SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device_.SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    device_.SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    device_.SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Texture);
    device_.SetTextureStageState(0, StageState::AlphaArg2, TextureArg::Diffuse);
    device_.SetTexture(0, font_);
    device_.SetVertexFormat(VertexFormat::RhwColorTex);
    device_.SetStreamSource(vertices_);
    // Each triangle is three vertices of seven floats.
    device_.DrawPrimitive(Primitive::TriangleList, 0, std::uint32_t(staging_.size() / 21));
    device_.EndScene();
}

}  // namespace vellumo
