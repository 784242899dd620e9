/*
 * Turns the fixed-function device state into a 64-bit key and, from that key alone, writes a
 * matching vertex and fragment shader pair. MakeFfKey reads the vertex format, lighting, alpha
 * test and the chain of texture stages, packing each stage into its own 24-bit slot from bit 8
 * upward. GenerateFfProgram decodes the same fields with Field and emits GLSL source. Because the
 * generator sees only the key, any state that changes the output must be encoded by MakeFfKey, and
 * equal keys yield identical source. FfLit reads the lighting bit back for callers.
 */
#include "platform/gfx/ff_program.h"

namespace vellumo::gfx {

namespace {

// Key layout, low bits first.
enum : int {
    kPretransformed = 0,
    kLit = 1,
    kSpecular = 2,
    kHasColor = 3,
    kAlphaTest = 4,  // 4 bits: compare function (0 when off)
    // Stage i starts at bit 8 + 24 * i; its fields use bits 0 to 20 of the slot. Two slots end at
    // bit 56, so a third would not fit in 64 bits.
    kStage0 = 8,     // kStageBits per stage
    kStageBits = 24,
};

// Per stage, relative to its base.
enum : int {
    kColorOp = 0,    // 3 bits, OpCode
    kColorArg1 = 3,  // 2 bits each, TextureArg
    kColorArg2 = 5,
    kAlphaOp = 7,  // 3 bits
    kAlphaArg1 = 10,
    kAlphaArg2 = 12,
    kTexSet = 14,      // 1 bit
    kCameraGen = 15,   // 1 bit
    kTexCount = 16,    // 3 bits: 0 off, else output count
    kProjected = 19,   // 1 bit
    kHasTexture = 20,  // 1 bit
};

// The order matters: UsesTexture treats every code from kModulate upward as an op that reads both
// arguments. The values 0 to 6 fit the 3-bit op fields.
enum OpCode : uint32_t { kDisable, kSelect1, kSelect2, kModulate, kModulate2x, kAdd, kBump };

// Disable, and any value not listed, map to kDisable, which ends the stage chain in both MakeFfKey
// and GenerateFfProgram.
OpCode ToOpCode(uint32_t op) {
    switch (TextureOp(op)) {
        case TextureOp::SelectArg1:
            return kSelect1;
        case TextureOp::SelectArg2:
            return kSelect2;
        case TextureOp::Modulate:
            return kModulate;
        case TextureOp::Modulate2x:
            return kModulate2x;
        case TextureOp::Add:
            return kAdd;
        case TextureOp::BumpEnvMap:
            return kBump;
        case TextureOp::Disable:
            break;
    }
    return kDisable;
}

// For example, Field(k, 8, 3) returns bits 8 to 10 of k, the colour op of stage 0.
uint64_t Field(uint64_t bits, int at, int width) {
    return (bits >> at) & ((1u << width) - 1);
}

// Select1 reads only its first argument and Select2 only its second, so kSelect2 with a1 = Texture
// and a2 = Diffuse samples nothing. The modulate, add and bump ops read both, and bump always
// samples.
bool UsesTexture(uint64_t op, uint64_t a1, uint64_t a2) {
    const auto tex = uint64_t(TextureArg::Texture);
    return op == kBump || ((op == kSelect1 || op >= kModulate) && a1 == tex) ||
           ((op == kSelect2 || op >= kModulate) && a2 == tex);
}

}  // namespace

FfKey MakeFfKey(const DeviceState& s) {
    uint64_t k = 0;
    const VertexLayout& layout = LayoutOf(s.format);
    const bool pretransformed = IsPretransformed(s.format);
    // Pretransformed vertices are never lit, and specular needs lighting, so both bits stay 0 for
    // them.
    const bool lit = !pretransformed && s.Get(RenderState::Lighting) != 0;
    k |= uint64_t(pretransformed) << kPretransformed;
    k |= uint64_t(lit) << kLit;
    k |= uint64_t(lit && s.Get(RenderState::SpecularEnable) != 0) << kSpecular;
    k |= uint64_t(layout.color >= 0) << kHasColor;
    if (s.Get(RenderState::AlphaTestEnable) != 0) {
        const uint32_t func = s.Get(RenderState::AlphaFunc);
        // A compare function outside 1..8 leaves the field at 0, the same as a disabled test.
        if (func >= 1 && func <= 8) {
            k |= uint64_t(func) << kAlphaTest;
        }
    }
    for (int i = 0; i < kStages; ++i) {
        const OpCode color_op = ToOpCode(s.Get(i, StageState::ColorOp));
        if (color_op == kDisable) {
            break;  // a disabled stage ends the chain
        }
        // Only the first stage's bump map perturbs anything (the next stage's coordinates).
        const OpCode alpha_op =
            color_op == kBump ? kDisable : ToOpCode(s.Get(i, StageState::AlphaOp));
        // Arguments are masked to 2 bits, the TextureArg values that ArgExpr understands.
        const uint64_t a1 = s.Get(i, StageState::ColorArg1) & 3;
        const uint64_t a2 = s.Get(i, StageState::ColorArg2) & 3;
        const uint64_t b1 = s.Get(i, StageState::AlphaArg1) & 3;
        const uint64_t b2 = s.Get(i, StageState::AlphaArg2) & 3;
        uint64_t st = uint64_t(color_op) << kColorOp;
        st |= a1 << kColorArg1 | a2 << kColorArg2;
        st |= uint64_t(alpha_op) << kAlphaOp;
        // Alpha arguments are stored only while the alpha op is active, so unused arguments cannot
        // split otherwise equal keys.
        if (alpha_op != kDisable) {
            st |= b1 << kAlphaArg1 | b2 << kAlphaArg2;
        }
        const bool samples = UsesTexture(color_op, a1, a2) ||
                             (alpha_op != kDisable && UsesTexture(alpha_op, b1, b2));
        // Coordinate fields are filled only for stages that sample, plus a stage 0 bump map. All
        // other stages keep them zero, which also keeps keys equal.
        if (samples || (i == 0 && color_op == kBump)) {
            const uint32_t index = s.Get(i, StageState::TexCoordIndex);
            // Bit 0 of the index picks texture set 0 or 1. Camera-space generation is ignored for
            // pretransformed vertices, which have no eye position.
            st |= uint64_t(index & 1) << kTexSet;
            st |= uint64_t((index & TexCoordGen::CameraSpacePosition) != 0 && !pretransformed)
                  << kCameraGen;
            const uint32_t flags = s.Get(i, StageState::TextureTransformFlags);
            const uint32_t count = flags & 0xFF;
            // Only 2 to 4 output coordinates turn the texture matrix on. Any other count leaves
            // the field 0, and the coordinates pass through untransformed.
            if (count >= 2 && count <= 4 && !pretransformed) {
                st |= uint64_t(count) << kTexCount;
                st |= uint64_t((flags & kTransformProjected) != 0) << kProjected;
            }
            st |= uint64_t(s.textures[size_t(i)] != nullptr) << kHasTexture;
        }
        // A stage 1 that a bump map feeds needs its coordinates even if it reads no texture.
        k |= st << (kStage0 + i * kStageBits);
    }
    return {k};
}

bool FfLit(FfKey key) {
    return Field(key.bits, kLit, 1) != 0;
}

namespace {

// The name is the variable the generated fragment code declares, so ArgExpr(Texture, 1, true)
// gives "tex1.a".
std::string ArgExpr(uint64_t arg, int stage, bool alpha) {
    std::string e;
    switch (TextureArg(arg)) {
        case TextureArg::Diffuse:
            e = "diffuse";
            break;
        case TextureArg::Current:
            e = "current";
            break;
        case TextureArg::Texture:
            e = "tex" + std::to_string(stage);
            break;
        case TextureArg::TFactor:
            e = "vl_tfactor";
            break;
    }
    return e + (alpha ? ".a" : ".rgb");
}

// Modulate2x and Add saturate at 1.0. kBump and kDisable give an empty string; the caller emits
// bump code itself.
std::string OpExpr(uint64_t op, const std::string& x, const std::string& y) {
    switch (op) {
        case kSelect1:
            return x;
        case kSelect2:
            return y;
        case kModulate:
            return x + " * " + y;
        case kModulate2x:
            return "min(" + x + " * " + y + " * 2.0, 1.0)";
        case kAdd:
            return "min(" + x + " + " + y + ", 1.0)";
        default:
            return "";
    }
}

}  // namespace

// The vertex source is built first. Its varyings list is then reused for the fragment inputs, so
// the out and in declarations match by construction.
FfSource GenerateFfProgram(FfKey key) {
    const uint64_t k = key.bits;
    const bool pretransformed = Field(k, kPretransformed, 1);
    const bool lit = Field(k, kLit, 1);
    const bool specular = Field(k, kSpecular, 1);
    const bool has_color = Field(k, kHasColor, 1);
    auto stage = [k](int i, int at, int width) {
        return Field(k, kStage0 + i * kStageBits + at, width);
    };

    std::string vs = R"(
uniform mat4 vl_world_view;
uniform vec2 vl_target_size;
uniform mat4 vl_tex_matrix0;
uniform mat4 vl_tex_matrix1;
uniform vec3 vl_light_dir;  // towards the light, camera space
uniform vec4 vl_light_diffuse;
uniform vec4 vl_light_specular;
uniform vec4 vl_light_ambient;
uniform vec4 vl_global_ambient;
uniform vec4 vl_mat_diffuse;
uniform vec4 vl_mat_ambient;
uniform vec4 vl_mat_specular;
uniform vec4 vl_mat_emissive;
uniform float vl_mat_power;
out vec4 v_diffuse;
)";
    // Only what the fragment stage reads is passed on: llvmpipe's fastest paths need
    // a plain texture lookup on unmodified coordinates.
    std::string varyings;
    if (specular) {
        varyings += "vec4 v_specular;\n";
    }
    // Computed once here and read again by the fragment loop, so both stages agree on which v_uv
    // varyings exist.
    bool samples[kStages] = {};
    for (int i = 0; i < kStages; ++i) {
        const uint64_t op = stage(i, kColorOp, 3);
        if (op == kDisable) {
            break;
        }
        const uint64_t aop = stage(i, kAlphaOp, 3);
        samples[i] =
            op == kBump || UsesTexture(op, stage(i, kColorArg1, 2), stage(i, kColorArg2, 2)) ||
            (aop != kDisable && UsesTexture(aop, stage(i, kAlphaArg1, 2), stage(i, kAlphaArg2, 2)));
        if (samples[i]) {
            // A projected stage carries its divisor in z, and the fragment stage divides by it.
            varyings += std::string(stage(i, kProjected, 1) ? "vec3" : "vec2") + " v_uv" +
                        std::to_string(i) + ";\n";
        }
    }
    // Prefixes each newline-terminated entry with the qualifier, so "vec2 v_uv0;\n" becomes "out
    // vec2 v_uv0;\n". It relies on every entry ending in '\n'.
    auto declare = [&varyings](const char* qualifier) {
        std::string out;
        size_t at = 0;
        while (at < varyings.size()) {
            const size_t end = varyings.find('\n', at);
            out += std::string(qualifier) + " " + varyings.substr(at, end - at + 1);
            at = end + 1;
        }
        return out;
    };
    vs += declare("out") + "void main() {\n";
    // With a width of 800, x = 0 maps to -1 and x = 800 to +1, and y = 0 maps to +1, the top.
    // Multiplying by w undoes the divide that follows clipping.
    if (pretransformed) {
        // Target pixels with y down and depth 0..1; 1/rhw restores w so that texture
        // coordinates stay perspective-correct.
        vs += R"(
    float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;
    vec2 ndc = vec2(a_position.x / vl_target_size.x * 2.0 - 1.0,
                    1.0 - a_position.y / vl_target_size.y * 2.0);
    gl_Position = vl_clip(vec4(ndc * w, a_position.z * w, w));
    vec3 eye_pos = a_position.xyz;
)";
    } else {
        vs += R"(
    vec4 p = vec4(a_position.xyz, 1.0);
    gl_Position = vl_clip(vl_world_view_proj * p);
    vec3 eye_pos = (vl_world_view * p).xyz;
)";
    }
    // Without a vertex colour, unlit geometry is drawn white before any stage modulates it.
    vs += has_color ? "    vec4 vertex_color = a_color;\n" : "    vec4 vertex_color = vec4(1.0);\n";
    if (lit) {
        // Gouraud lighting with one directional light and a local viewer; the vertex colour
        // stands for the material's diffuse colour when the vertex has one.
        vs += has_color ? "    vec4 mat_diffuse = a_color;\n"
                        : "    vec4 mat_diffuse = vl_mat_diffuse;\n";
        // A zero normal is left unnormalised so that it gives nl = 0 instead of NaN. When nl > 0
        // and the power is 0 or less, spec is 1.
        vs += R"(
    vec3 n = (vl_world_view * vec4(a_normal, 0.0)).xyz;
    n = dot(n, n) > 0.0 ? normalize(n) : n;
    float nl = max(dot(n, vl_light_dir), 0.0);
    vec3 color = vl_mat_emissive.rgb + vl_mat_ambient.rgb * (vl_global_ambient.rgb + vl_light_ambient.rgb)
               + mat_diffuse.rgb * vl_light_diffuse.rgb * nl;
    v_diffuse = clamp(vec4(color, mat_diffuse.a), 0.0, 1.0);
    vec3 h = normalize(vl_light_dir - normalize(eye_pos));
    float nh = max(dot(n, h), 0.0);
    float spec = nl > 0.0 && vl_mat_power > 0.0 ? pow(nh, vl_mat_power) : (nl > 0.0 ? 1.0 : 0.0);
    vec4 specular = clamp(vec4(vl_mat_specular.rgb * vl_light_specular.rgb * spec, 0.0), 0.0, 1.0);
)";
        if (specular) {
            vs += "    v_specular = specular;\n";
        }
    } else {
        vs += "    v_diffuse = vertex_color;\n";
    }
    for (int i = 0; i < kStages; ++i) {
        if (!samples[i]) {
            continue;
        }
        const std::string n = std::to_string(i);
        const uint64_t count = stage(i, kTexCount, 3);
        std::string input;
        // Camera-space generation feeds the eye position, which is the raw pretransformed position
        // only when that bit is never set.
        if (stage(i, kCameraGen, 1)) {
            input = "vec4(eye_pos, 1.0)";
        } else {
            // Two coordinates go through a texture transform as (u, v, 1, 0), which is why
            // 2D texture matrices carry their offset in the third row.
            input = stage(i, kTexSet, 1) ? "vec4(a_tex1, 1.0, 0.0)" : "vec4(a_tex0, 1.0, 0.0)";
        }
        if (count == 0) {
            vs += "    v_uv" + n + " = " + input + ".xy;\n";
        } else {
            vs += "    {\n        vec4 t = vl_tex_matrix" + n + " * " + input + ";\n";
            if (stage(i, kProjected, 1)) {
                // The divisor is the last transformed coordinate: t.y for 2, t.z for 3 and t.w for
                // 4.
                const char* last = count == 2 ? "t.y" : count == 3 ? "t.z" : "t.w";
                vs += std::string("        v_uv") + n + " = vec3(t.xy, " + last + ");\n";
            } else {
                vs += "        v_uv" + n + " = t.xy;\n";
            }
            vs += "    }\n";
        }
    }
    vs += "}\n";

    std::string fs = R"(
uniform sampler2D vl_tex0;
uniform sampler2D vl_tex1;
uniform vec4 vl_tfactor;
uniform vec4 vl_bump;  // m00 m01 m10 m11
uniform float vl_alpha_ref;
in vec4 v_diffuse;
out vec4 frag_color;
)";
    fs += declare("in") + R"(void main() {
    vec4 diffuse = v_diffuse;
    vec4 current = diffuse;
)";
    // Declared outside the per-stage blocks so that stage 1's block can read what stage 0 wrote.
    if (stage(0, kColorOp, 3) == kBump) {
        fs += "    vec2 bump = vec2(0.0);\n";
    }
    for (int i = 0; i < kStages; ++i) {
        const uint64_t op = stage(i, kColorOp, 3);
        if (op == kDisable) {
            break;
        }
        const std::string n = std::to_string(i);
        // Each stage gets its own block, so uv, c, a and texN can be redeclared stage by stage.
        fs += "    {\n";
        const uint64_t a1 = stage(i, kColorArg1, 2), a2 = stage(i, kColorArg2, 2);
        const uint64_t aop = stage(i, kAlphaOp, 3);
        const uint64_t b1 = stage(i, kAlphaArg1, 2), b2 = stage(i, kAlphaArg2, 2);
        if (samples[i]) {
            std::string uv =
                stage(i, kProjected, 1) ? "v_uv" + n + ".xy / v_uv" + n + ".z" : "v_uv" + n;
            // A bump map in stage 0 moves the coordinates of stage 1.
            if (i == 1 && stage(0, kColorOp, 3) == kBump) {
                uv += " + bump";
            }
            fs += "        vec2 uv = " + uv + ";\n";
            // A stage without a texture reads opaque white; a bump map without one, no offset.
            if (stage(i, kHasTexture, 1)) {
                fs += "        vec4 tex" + n + " = texture(vl_tex" + n + ", uv);\n";
            } else {
                fs += "        vec4 tex" + n + " = vec4(" + (op == kBump ? "0.0" : "1.0") + ");\n";
            }
        }
        // vl_bump holds m00 m01 m10 m11, so the offset is (r * m00 + g * m10, r * m01 + g * m11),
        // a row vector times the matrix. A bump stage leaves current unchanged.
        if (op == kBump) {
            fs += "        bump = vec2(dot(tex" + n + ".rg, vl_bump.xz), dot(tex" + n +
                  ".rg, vl_bump.yw));\n";
        } else {
            fs += "        vec3 c = " + OpExpr(op, ArgExpr(a1, i, false), ArgExpr(a2, i, false)) +
                  ";\n";
            if (aop != kDisable) {
                fs +=
                    "        float a = " + OpExpr(aop, ArgExpr(b1, i, true), ArgExpr(b2, i, true)) +
                    ";\n";
            } else {
                // With its alpha op off, a stage passes the previous alpha through unchanged.
                fs += "        float a = current.a;\n";
            }
            fs += "        current = vec4(c, a);\n";
        }
        fs += "    }\n";
    }
    // Specular is added after every stage, so the textures do not tint it.
    if (specular) {
        fs += "    current.rgb = min(current.rgb + v_specular.rgb, 1.0);\n";
    }
    // Alpha is compared on a 0..255 scale after rounding. kKeep is indexed by the function: 1
    // keeps nothing and 8 keeps everything. For example, with function 5 and alpha 0.5, a becomes
    // 128, and the fragment survives only when vl_alpha_ref is below 128.
    const uint64_t alpha_test = Field(k, kAlphaTest, 4);
    if (alpha_test != 0) {
        static const char* kKeep[] = {"true",  "false",  "a < r",  "a == r", "a <= r",
                                      "a > r", "a != r", "a >= r", "true"};
        fs +=
            std::string("    float a = floor(current.a * 255.0 + 0.5); float r = vl_alpha_ref;\n") +
            "    if (!(" + kKeep[alpha_test] + ")) discard;\n";
    }
    fs += "    frag_color = current;\n}\n";
    return {vs, fs};
}

}  // namespace vellumo::gfx
