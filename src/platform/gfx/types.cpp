/*
 * Lookup tables for the graphics vocabulary: byte layouts of the vertex formats, vertices a draw
 * consumes, row sizes of texture formats, and state names for messages. Each table is indexed by
 * the enum's value, so its rows must keep the order the enum declares. Every function expects a
 * value below the enum's Count, or one of the six primitives.
 */
#include "platform/gfx/types.h"

#include <array>

namespace vellumo::gfx {

const VertexLayout& LayoutOf(VertexFormat format) {
    // Rows hold stride, position size, then byte offsets of normal, color, tex0 and tex1 (-1
    // absent); e.g. PosNormalColorTex has position 12 B, normal at 12 (12 B), ARGB at 24 (4 B), u
    // v at 28, and a stride of 36.
    static constexpr std::array<VertexLayout, size_t(VertexFormat::Count)> kLayouts = {{
        {20, 3, -1, -1, 12, -1},  // PosTex
        {24, 3, -1, 12, 16, -1},  // PosColorTex
        {32, 3, 12, -1, 24, -1},  // PosNormalTex
        {28, 3, -1, -1, 12, 20},  // PosTex2
        {36, 3, 12, 24, 28, -1},  // PosNormalColorTex
        {24, 3, 12, -1, -1, -1},  // PosNormal
        {16, 3, -1, 12, -1, -1},  // PosColor
        {20, 4, -1, 16, -1, -1},  // RhwColor
        {28, 4, -1, 16, 20, -1},  // RhwColorTex
    }};
    return kLayouts[size_t(format)];
}

// Lists take count times one primitive's vertices, while strips and fans share vertices: 10 strip
// triangles take 12, and a strip of 5 lines takes 6. Results are uint32, so count * 3 wraps once
// count exceeds 1431655765.
uint32_t VertexCountOf(Primitive p, uint32_t count) {
    switch (p) {
        case Primitive::PointList:
            return count;
        case Primitive::LineList:
            return count * 2;
        case Primitive::LineStrip:
            return count + 1;
        case Primitive::TriangleList:
            return count * 3;
        case Primitive::TriangleStrip:
        case Primitive::TriangleFan:
            return count + 2;
    }
    // Reached only for a value outside the listed primitives.
    return 0;
}

bool IsCompressed(Format f) {
    return f == Format::Dxt1 || f == Format::Dxt3 || f == Format::Dxt5;
}

uint32_t RowPitch(Format f, uint32_t width) {
    // Rounded up to whole 4x4 blocks: width 10 gives 3 blocks, so a Dxt1 row takes 24 bytes and a
    // Dxt3 or Dxt5 row 48.
    const uint32_t blocks = (width + 3) / 4;
    switch (f) {
        case Format::A8R8G8B8:
        case Format::X8R8G8B8:
        case Format::V16U16:
            return width * 4;
        case Format::A8:
            return width;
        case Format::V8U8:
            return width * 2;
        case Format::Dxt1:
            return blocks * 8;
        case Format::Dxt3:
        case Format::Dxt5:
            return blocks * 16;
    }
    return 0;
}

uint32_t RowCount(Format f, uint32_t height) {
    // A compressed height of 10 is 3 block rows, matching RowPitch's bytes per block row.
    return IsCompressed(f) ? (height + 3) / 4 : height;
}

std::string_view NameOf(RenderState s) {
    static constexpr std::array<std::string_view, size_t(RenderState::Count)> kNames = {
        "AlphaBlendEnable", "SrcBlend",     "DestBlend",       "BlendOp",       "CullMode",
        "ZEnable",          "ZWriteEnable", "ZFunc",           "TextureFactor", "Lighting",
        "SpecularEnable",   "Ambient",      "AlphaTestEnable", "AlphaRef",      "AlphaFunc"};
    return kNames[size_t(s)];
}

std::string_view NameOf(SamplerState s) {
    static constexpr std::array<std::string_view, size_t(SamplerState::Count)> kNames = {
        "MinFilter", "MagFilter", "MipFilter", "AddressU", "AddressV"};
    return kNames[size_t(s)];
}

std::string_view NameOf(StageState s) {
    static constexpr std::array<std::string_view, size_t(StageState::Count)> kNames = {
        "ColorOp",      "ColorArg1",    "ColorArg2",     "AlphaOp",
        "AlphaArg1",    "AlphaArg2",    "BumpEnvMat00",  "BumpEnvMat01",
        "BumpEnvMat10", "BumpEnvMat11", "TexCoordIndex", "TextureTransformFlags"};
    return kNames[size_t(s)];
}

std::string_view NameOf(TransformKind k) {
    static constexpr std::array<std::string_view, size_t(TransformKind::Count)> kNames = {
        "World", "View", "Projection", "Texture0", "Texture1"};
    return kNames[size_t(k)];
}

std::string_view NameOf(VertexFormat f) {
    static constexpr std::array<std::string_view, size_t(VertexFormat::Count)> kNames = {
        "PosTex",    "PosColorTex", "PosNormalTex", "PosTex2",    "PosNormalColorTex",
        "PosNormal", "PosColor",    "RhwColor",     "RhwColorTex"};
    return kNames[size_t(f)];
}

std::string_view NameOf(Primitive p) {
    // Sized 6 by hand, because Primitive has no Count enumerator.
    static constexpr std::array<std::string_view, 6> kNames = {
        "PointList", "LineList", "LineStrip", "TriangleList", "TriangleStrip", "TriangleFan"};
    return kNames[size_t(p)];
}

}  // namespace vellumo::gfx
