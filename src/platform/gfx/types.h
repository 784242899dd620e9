#pragma once

// The vocabulary of the graphics device: state names and their values, vertex formats,
// texture formats. Values follow the original platform's numbering where scene code might
// store them, so a state read from a document can be passed through unchanged.

#include <cstdint>
#include <string_view>

namespace vellumo::gfx {

enum class RenderState : uint8_t {
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    BlendOp,
    CullMode,
    ZEnable,
    ZWriteEnable,
    ZFunc,
    TextureFactor,
    Lighting,
    SpecularEnable,
    Ambient,
    AlphaTestEnable,
    AlphaRef,
    AlphaFunc,
    Count
};

enum class Blend : uint32_t {
    Zero = 1,
    One = 2,
    SrcColor = 3,
    InvSrcColor = 4,
    SrcAlpha = 5,
    InvSrcAlpha = 6,
    DestAlpha = 7,
    InvDestAlpha = 8,
    DestColor = 9,
    InvDestColor = 10,
};

enum class BlendOp : uint32_t { Add = 1, Subtract = 2, RevSubtract = 3, Min = 4, Max = 5 };

// Which winding is culled, as seen on the picture with y down: Clockwise removes triangles
// whose vertices run clockwise on screen.
enum class Cull : uint32_t { None = 1, Clockwise = 2, CounterClockwise = 3 };

enum class Compare : uint32_t {
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8,
};

enum class SamplerState : uint8_t { MinFilter, MagFilter, MipFilter, AddressU, AddressV, Count };

enum class Filter : uint32_t { None = 0, Point = 1, Linear = 2 };
enum class Address : uint32_t { Wrap = 1, Mirror = 2, Clamp = 3 };

enum class StageState : uint8_t {
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    BumpEnvMat00,  // float bits, as the original passes them
    BumpEnvMat01,
    BumpEnvMat10,
    BumpEnvMat11,
    TexCoordIndex,  // set index, optionally or'ed with TexCoordGen::CameraSpacePosition
    TextureTransformFlags,
    Count
};

enum class TextureOp : uint32_t {
    Disable = 1,
    SelectArg1 = 2,
    SelectArg2 = 3,
    Modulate = 4,
    Modulate2x = 5,
    Add = 7,
    BumpEnvMap = 22,
};

enum class TextureArg : uint32_t { Diffuse = 0, Current = 1, Texture = 2, TFactor = 3 };

namespace TexCoordGen {
inline constexpr uint32_t CameraSpacePosition = 0x20000;
}

// Number of output coordinates of the texture transform; Disable leaves coordinates as they
// come. Projected divides by the last output coordinate.
enum class TransformFlags : uint32_t { Disable = 0, Count2 = 2, Count3 = 3, Count4 = 4 };
inline constexpr uint32_t kTransformProjected = 256;

enum class TransformKind : uint8_t { World, View, Projection, Texture0, Texture1, Count };

// Vertex layouts, exactly those the scene items use. "Rhw" formats are pre-transformed:
// x and y in target pixels (y down), z depth 0..1, then 1/w.
enum class VertexFormat : uint8_t {
    PosTex,             // 20 B: x y z, u v
    PosColorTex,        // 24 B: x y z, ARGB, u v
    PosNormalTex,       // 32 B: x y z, nx ny nz, u v
    PosTex2,            // 28 B: x y z, u0 v0, u1 v1
    PosNormalColorTex,  // 36 B: x y z, nx ny nz, ARGB, u v
    PosNormal,          // 24 B: x y z, nx ny nz
    PosColor,           // 16 B: x y z, ARGB
    RhwColor,           // 20 B: x y z rhw, ARGB
    RhwColorTex,        // 28 B: x y z rhw, ARGB, u v
    Count
};

struct VertexLayout {
    uint8_t stride;
    int8_t position_size;  // 3, or 4 for pre-transformed
    int8_t normal = -1;    // byte offsets, -1 when absent
    int8_t color = -1;
    int8_t tex0 = -1;
    int8_t tex1 = -1;
};

const VertexLayout& LayoutOf(VertexFormat format);
inline bool IsPretransformed(VertexFormat f) {
    return f == VertexFormat::RhwColor || f == VertexFormat::RhwColorTex;
}

enum class Primitive : uint8_t {
    PointList,
    LineList,
    LineStrip,
    TriangleList,
    TriangleStrip,
    TriangleFan
};

// Vertices a draw of `count` primitives consumes.
uint32_t VertexCountOf(Primitive p, uint32_t count);

enum class Format : uint8_t {
    A8R8G8B8,  // 32-bit ARGB words: bytes B, G, R, A in memory
    X8R8G8B8,  // as above, alpha ignored (reads as opaque)
    A8,        // alpha only; colour reads as black
    V8U8,      // two signed 8-bit components (du, dv)
    V16U16,    // two signed 16-bit components
    Dxt1,
    Dxt3,
    Dxt5,
};

bool IsCompressed(Format f);
// Bytes of one row of 4x4 blocks for compressed formats, of one texel row otherwise.
uint32_t RowPitch(Format f, uint32_t width);
// Rows in memory: block rows for compressed formats.
uint32_t RowCount(Format f, uint32_t height);

namespace ClearFlags {
inline constexpr uint32_t Target = 1;
inline constexpr uint32_t ZBuffer = 2;
inline constexpr uint32_t Stencil = 4;
}  // namespace ClearFlags

std::string_view NameOf(RenderState s);
std::string_view NameOf(SamplerState s);
std::string_view NameOf(StageState s);
std::string_view NameOf(TransformKind k);
std::string_view NameOf(VertexFormat f);
std::string_view NameOf(Primitive p);

}  // namespace vellumo::gfx
