// The OpenGL 3.3 core back end. The original platform's conventions become GL's in one
// place: clip control puts the window origin at the top left with depth 0..1 (or, without
// it, vl_clip flips y and depth), so row 0 of every target and texture is the top row and
// v = 0 samples it; vl_clip also moves geometry by the original's pixel-centre offset.

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/ff_program.h"
#include "platform/gfx/gl_context.h"
#include "platform/gfx/renderer.h"
#include "platform/log/warn.h"

namespace vellumo::gfx {

namespace {

// The renderer, its buffers and its textures share this state through shared pointers, so the
// context lives until the last of them is destroyed.
struct GlCore {
    std::unique_ptr<GlContext> context;
    // Creating a target's framebuffer raises this by 2, which counts its depth buffer before that
    // buffer exists. The texture destructor lowers it by the same 2.
    std::uint64_t live_objects = 0;  // buffers, textures, framebuffers and their depth
    // Set when the driver offers S3TC. Without it, DXT texels are expanded on upload.
    bool s3tc = false;
    // True only when the caller asked for clip control and GL 4.5 or the extension provides it. It
    // decides between glClipControl and the VL_FLIP_Y path in the vertex prelude.
    bool clip_control = false;
    // The texture bound to each draw unit. A deleted texture leaves its units (GL binds 0
    // there), so that a new texture given the same name is bound again.
    std::array<GLuint, 8> bound_textures{};
    // Buffers, textures and CreateProgram ignore this result. Clear, Draw, Present and ReadPixels
    // return early when it is false.
    bool MakeCurrent() const { return context->MakeCurrent(); }
};

// Texture uploads use a unit that draws never bind, so draw-time bindings stay valid.
constexpr GLenum kUploadUnit = GL_TEXTURE0 + 15;

// A GL buffer of fixed size whose contents stay undefined until Upload. The index flag of
// CreateBuffer is not passed here, so vertex and index buffers are built the same way.
class GlBuffer final : public BackendBuffer {
public:
    GlBuffer(std::shared_ptr<GlCore> core, uint32_t bytes) : core_(std::move(core)) {
        core_->MakeCurrent();
        glGenBuffers(1, &id_);
        ++core_->live_objects;
        // Binding to GL_COPY_WRITE_BUFFER leaves the array and element-array bindings that
        // GlRenderer caches untouched.
        glBindBuffer(GL_COPY_WRITE_BUFFER, id_);
        glBufferData(GL_COPY_WRITE_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
    }
    ~GlBuffer() override {
        core_->MakeCurrent();
        glDeleteBuffers(1, &id_);
        --core_->live_objects;
    }
    // offset plus the size of bytes must fit within the size given at creation, or GL rejects the
    // call with an error.
    void Upload(uint32_t offset, std::span<const uint8_t> bytes) override {
        core_->MakeCurrent();
        glBindBuffer(GL_COPY_WRITE_BUFFER, id_);
        glBufferSubData(GL_COPY_WRITE_BUFFER, offset, GLsizeiptr(bytes.size()), bytes.data());
    }
    GLuint id() const { return id_; }

private:
    std::shared_ptr<GlCore> core_;
    GLuint id_ = 0;
};

// Holds the storage format, the upload format and type, and a swizzle that maps stored channels to
// what shaders read.
struct GlFormat {
    GLint internal;
    GLenum format;
    GLenum type;
    std::array<GLint, 4> swizzle;
};

// A8 samples as (0, 0, 0, a). X8R8G8B8 forces alpha to 1. The signed two-channel formats read blue
// and alpha as 1. DXT formats carry no upload format or type, because their texels go up
// compressed. BGRA with unsigned bytes reads little-endian ARGB words as they lie in memory.
GlFormat GlFormatOf(Format f) {
    constexpr std::array<GLint, 4> kRgba = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    switch (f) {
        case Format::A8R8G8B8:
            return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, kRgba};
        case Format::X8R8G8B8:
            return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
        case Format::A8:
            return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}};
        case Format::V8U8:
            return {GL_RG8_SNORM, GL_RG, GL_BYTE, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}};
        case Format::V16U16:
            return {GL_RG16_SNORM, GL_RG, GL_SHORT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}};
        case Format::Dxt1:
            return {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, kRgba};
        case Format::Dxt3:
            return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, kRgba};
        case Format::Dxt5:
            return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, kRgba};
    }
    // Any value outside the switch falls back to the A8R8G8B8 layout.
    return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, kRgba};
}

// Wraps a GL texture. A render target is always stored as RGBA8 whatever its desc format says, and
// it owns a framebuffer and, later, a depth buffer.
class GlTexture final : public BackendTexture {
public:
    GlTexture(std::shared_ptr<GlCore> core, const TextureDesc& desc)
        : core_(std::move(core)), desc_(desc) {
        core_->MakeCurrent();
        glGenTextures(1, &id_);
        ++core_->live_objects;
        glActiveTexture(kUploadUnit);
        glBindTexture(GL_TEXTURE_2D, id_);
        // A single-level texture is complete without a chain. Any other levels value, including 0,
        // allows the full chain that glGenerateMipmap builds.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, desc_.levels == 1 ? 0 : 1000);
        if (desc_.render_target) {
            // Render targets get storage with no data. CreateFramebuffer then clears it, and they
            // take no swizzle.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(desc_.width), GLsizei(desc_.height), 0,
                         GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
            CreateFramebuffer();
            return;
        }
        const GlFormat f = GlFormatOf(desc_.format);
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle.data());
        // Compressed texels go up as they are when the driver samples them and no chain is
        // to be built from them; otherwise they are expanded on upload into plain RGBA.
        compressed_ = IsCompressed(desc_.format) && core_->s3tc && desc_.levels == 1;
        if (!compressed_) {
            // Compressed formats that are not uploaded compressed get A8R8G8B8 storage, matching
            // the BGRA bytes that DecompressDxt output is uploaded as.
            const GlFormat plain = IsCompressed(desc_.format) ? GlFormatOf(Format::A8R8G8B8) : f;
            glTexImage2D(GL_TEXTURE_2D, 0, plain.internal, GLsizei(desc_.width),
                         GLsizei(desc_.height), 0, plain.format, plain.type, nullptr);
        } else {
            // A compressed level needs its full byte size at creation. That size is RowPitch times
            // RowCount for the format, filled with zeros.
            const std::vector<uint8_t> zeros(size_t(RowPitch(desc_.format, desc_.width)) *
                                             RowCount(desc_.format, desc_.height));
            glCompressedTexImage2D(GL_TEXTURE_2D, 0, GLenum(f.internal), GLsizei(desc_.width),
                                   GLsizei(desc_.height), 0, GLsizei(zeros.size()), zeros.data());
        }
    }

    // The framebuffer and depth buffer are released together as 2 even when no depth buffer was
    // made. GL ignores a renderbuffer name of 0.
    ~GlTexture() override {
        core_->MakeCurrent();
        if (fbo_) {
            glDeleteFramebuffers(1, &fbo_);
            glDeleteRenderbuffers(1, &depth_);
            core_->live_objects -= 2;
        }
        glDeleteTextures(1, &id_);
        --core_->live_objects;
        for (GLuint& bound : core_->bound_textures) {
            if (bound == id_) {
                bound = 0;
            }
        }
    }

    // texels must cover the whole of level 0. Only the compressed path passes its size to GL.
    void Upload(std::span<const uint8_t> texels) override {
        core_->MakeCurrent();
        glActiveTexture(kUploadUnit);
        glBindTexture(GL_TEXTURE_2D, id_);
        // With alignment 1, rows are tightly packed. An A8 texture 3 wide reads rows of 3 bytes,
        // not rows padded to 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Render targets take BGRA bytes with no chain, whatever their desc format.
        if (desc_.render_target) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(desc_.width), GLsizei(desc_.height),
                            GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
            return;
        }
        const GlFormat f = GlFormatOf(desc_.format);
        const auto w = GLsizei(desc_.width), h = GLsizei(desc_.height);
        if (compressed_) {
            glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GLenum(f.internal),
                                      GLsizei(texels.size()), texels.data());
        } else if (IsCompressed(desc_.format)) {
            const auto expanded = DecompressDxt(desc_.format, desc_.width, desc_.height, texels);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE,
                            expanded.data());
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, f.format, f.type, texels.data());
        }
        // The whole chain is rebuilt from level 0 after every upload.
        if (desc_.levels != 1) {
            glGenerateMipmap(GL_TEXTURE_2D);
        }
    }

    bool Download(std::span<uint8_t> texels) override {
        // Every compressed format refuses a download, including those stored expanded, and so does
        // every render target.
        if (desc_.render_target || IsCompressed(desc_.format)) {
            return false;
        }
        core_->MakeCurrent();
        glActiveTexture(kUploadUnit);
        glBindTexture(GL_TEXTURE_2D, id_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        const GlFormat f = GlFormatOf(desc_.format);
        glGetTexImage(GL_TEXTURE_2D, 0, f.format, f.type, texels.data());
        return true;
    }

    GLuint id() const { return id_; }
    GLuint fbo() const { return fbo_; }
    const TextureDesc& desc() const { return desc_; }
    bool HasDepth() const { return depth_ != 0; }
    // Gives the bound framebuffer of this target its depth and stencil buffer, at the far
    // plane and zero as a target made with one would have had. Leaves the depth mask on.
    void AttachDepth() {
        // Touches the depth mask, clear depth and clear stencil behind GlRenderer's cache, which
        // is why EnsureDepth resets depth_write_ after calling it. The count for this buffer was
        // already added when the framebuffer was made.
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(desc_.width),
                              GLsizei(desc_.height));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth_);
        glDepthMask(GL_TRUE);
        glClearDepth(1);
        glClearStencil(0);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

private:
    // The depth and stencil buffer comes later, with the first draw or clear that uses it
    // (AttachDepth): most targets never test depth, and at full screen that buffer weighs as
    // much as the colours.
    void CreateFramebuffer() {
        // Two objects are counted here, the framebuffer and the depth buffer that AttachDepth may
        // add later.
        glGenFramebuffers(1, &fbo_);
        core_->live_objects += 2;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id_, 0);
        // A new target starts transparent black, not with whatever memory it got.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // Leaves framebuffer 0 bound behind GlRenderer's cached bound_target_.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    std::shared_ptr<GlCore> core_;
    TextureDesc desc_;
    GLuint id_ = 0;
    GLuint fbo_ = 0;
    GLuint depth_ = 0;
    bool compressed_ = false;
};

// A null texture gives null, and so does one whose backend() is null, since the static_cast keeps
// null.
GlTexture* GlOf(const Texture* t) {
    return t ? static_cast<GlTexture*>(t->backend()) : nullptr;
}
GlBuffer* GlOf(BackendBuffer* b) {
    return static_cast<GlBuffer*>(b);
}

// GlBlend, GlBlendOp, GlCompare and GlPrimitive each translate one enum. A value outside the
// switch falls back to GL_ONE, GL_FUNC_ADD, GL_LEQUAL or GL_TRIANGLES respectively.
GLenum GlBlend(uint32_t b) {
    switch (Blend(b)) {
        case Blend::Zero:
            return GL_ZERO;
        case Blend::One:
            return GL_ONE;
        case Blend::SrcColor:
            return GL_SRC_COLOR;
        case Blend::InvSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case Blend::SrcAlpha:
            return GL_SRC_ALPHA;
        case Blend::InvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case Blend::DestAlpha:
            return GL_DST_ALPHA;
        case Blend::InvDestAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case Blend::DestColor:
            return GL_DST_COLOR;
        case Blend::InvDestColor:
            return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLenum GlBlendOp(uint32_t op) {
    switch (BlendOp(op)) {
        case BlendOp::Add:
            return GL_FUNC_ADD;
        case BlendOp::Subtract:
            return GL_FUNC_SUBTRACT;
        case BlendOp::RevSubtract:
            return GL_FUNC_REVERSE_SUBTRACT;
        case BlendOp::Min:
            return GL_MIN;
        case BlendOp::Max:
            return GL_MAX;
    }
    return GL_FUNC_ADD;
}

GLenum GlCompare(uint32_t c) {
    switch (Compare(c)) {
        case Compare::Never:
            return GL_NEVER;
        case Compare::Less:
            return GL_LESS;
        case Compare::Equal:
            return GL_EQUAL;
        case Compare::LessEqual:
            return GL_LEQUAL;
        case Compare::Greater:
            return GL_GREATER;
        case Compare::NotEqual:
            return GL_NOTEQUAL;
        case Compare::GreaterEqual:
            return GL_GEQUAL;
        case Compare::Always:
            return GL_ALWAYS;
    }
    return GL_LEQUAL;
}

GLenum GlPrimitive(Primitive p) {
    switch (p) {
        case Primitive::PointList:
            return GL_POINTS;
        case Primitive::LineList:
            return GL_LINES;
        case Primitive::LineStrip:
            return GL_LINE_STRIP;
        case Primitive::TriangleList:
            return GL_TRIANGLES;
        case Primitive::TriangleStrip:
            return GL_TRIANGLE_STRIP;
        case Primitive::TriangleFan:
            return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// Splits an ARGB word into floats. 0x80FF0000 gives r = 1, g = 0, b = 0 and a = 128/255, about
// 0.502.
Color ColorOf(uint32_t argb) {
    return {float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
            float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f};
}

// Pixel centres of the original platform sit on integer coordinates, GL's half a pixel
// further; slightly less than half keeps edges off sample points, so the GL fill rule never
// decides what the original's top-left rule would have.
constexpr float kPixelCentreShift = 63.0f / 128.0f;

// Uniform locations are looked up once per linked program. -1 marks a uniform the program lacks,
// and every setter skips those.
struct Program {
    GLuint id = 0;
    GLint world = -1, view = -1, projection = -1, world_view_proj = -1, world_view = -1;
    GLint pixel_offset = -1, target_size = -1;
    GLint tex_matrix[2] = {-1, -1};
    GLint tfactor = -1, bump = -1, alpha_ref = -1;
    GLint light_dir = -1, light_diffuse = -1, light_specular = -1, light_ambient = -1;
    GLint global_ambient = -1, mat_diffuse = -1, mat_ambient = -1, mat_specular = -1;
    GLint mat_emissive = -1, mat_power = -1;
    std::vector<GLint> params;  // effect parameters, in the definition's order
};

// Translates device state into GL calls. It remembers what it last set for program, target,
// viewport, blending, culling, depth, textures, samplers and vertex bindings, and skips calls
// whose value has not changed.
class GlRenderer final : public Renderer {
public:
    // One vertex array is bound for the renderer's life, and BindVertices sets its attributes.
    // white_ is a 1×1 white texture that IdOf binds wherever a stage has no texture with a GL
    // backend.
    explicit GlRenderer(std::shared_ptr<GlCore> core) : core_(std::move(core)) {
        core_->MakeCurrent();
        glGenVertexArrays(1, &vao_);
        glBindVertexArray(vao_);
        if (core_->clip_control) {
            glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        }
        glGenTextures(1, &white_);
        glActiveTexture(kUploadUnit);
        glBindTexture(GL_TEXTURE_2D, white_);
        const uint32_t white = 0xFFFFFFFF;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        samplers_.fill(0);
    }

    // Failed fixed-function entries hold id 0, which glDeleteProgram ignores.
    ~GlRenderer() override {
        core_->MakeCurrent();
        for (auto& [key, p] : ff_programs_) {
            glDeleteProgram(p.id);
        }
        for (auto& p : effect_programs_) {
            glDeleteProgram(p.id);
        }
        for (GLuint s : samplers_) {
            if (s) {
                glDeleteSamplers(1, &s);
            }
        }
        glDeleteTextures(1, &white_);
        glDeleteVertexArrays(1, &vao_);
    }

    std::unique_ptr<BackendBuffer> CreateBuffer(bool, uint32_t bytes) override {
        ++stats_.buffers;
        return std::make_unique<GlBuffer>(core_, bytes);
    }

    std::unique_ptr<BackendTexture> CreateTexture(const TextureDesc& desc) override {
        ++stats_.textures;
        auto t = std::make_unique<GlTexture>(core_, desc);
        bound_target_ = ~0u;  // render targets bind their framebuffer while being made
        return t;
    }

    // Returns a 1-based index into effect_programs_, so that 0 can mean failure; Draw subtracts 1.
    // Texture parameters take units 0, 1, … in definition order, matching the counter in
    // SetEffectUniforms. For parameters [Float, Texture, Vector, Texture], the textures take units
    // 0 and 1.
    uint32_t CreateProgram(const EffectPassDef& pass,
                           std::span<const EffectParamDef> params) override {
        core_->MakeCurrent();
        Program p;
        p.id = Link(pass.vertex, pass.fragment);
        if (!p.id) {
            return 0;
        }
        Locate(p);
        glUseProgram(p.id);
        // glUseProgram above changed the current program, so the cache must follow.
        current_program_ = p.id;
        GLint unit = 0;
        for (const EffectParamDef& param : params) {
            // A location of -1 is kept anyway, so that p.params stays index-aligned with params.
            // GL ignores glUniform1i on -1.
            const GLint loc = glGetUniformLocation(p.id, std::string(param.uniform).c_str());
            p.params.push_back(loc);
            if (param.type == ParamType::Texture) {
                glUniform1i(loc, unit++);
            }
        }
        effect_programs_.push_back(std::move(p));
        return uint32_t(effect_programs_.size());
    }

    // Does nothing without a target or a current context. The depth buffer is made before a depth
    // or stencil clear needs it.
    void Clear(const DeviceState& s, uint32_t flags, uint32_t argb, float z,
               uint32_t stencil) override {
        if (!core_->MakeCurrent() || !s.target) {
            return;
        }
        BindTarget(*s.target);
        if (flags & (ClearFlags::ZBuffer | ClearFlags::Stencil)) {
            EnsureDepth(*s.target);
        }
        GLbitfield mask = 0;
        if (flags & ClearFlags::Target) {
            const Color c = ColorOf(argb);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearColor(c.r, c.g, c.b, c.a);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (flags & ClearFlags::ZBuffer) {
            glDepthMask(GL_TRUE);
            // The mask is forced on for the clear, so the cache is marked unknown and the next
            // draw re-applies its ZWriteEnable.
            depth_write_ = -1;
            glClearDepth(z);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (flags & ClearFlags::Stencil) {
            glClearStencil(GLint(stencil));
            mask |= GL_STENCIL_BUFFER_BIT;
        }
        if (mask) {
            glClear(mask);
        }
    }

    void Draw(const DeviceState& s, const DrawCall& call) override {
        if (!s.target || !s.stream || !core_->MakeCurrent()) {
            return;
        }
        const VertexLayout& layout = LayoutOf(s.format);
        const uint64_t stream_bytes = s.stream->size();
        if (s.stream_offset >= stream_bytes) {
            return;
        }
        // Counts whole vertices after the offset. 100 bytes with offset 4 and stride 24 gives 4.
        const uint64_t vertices = (stream_bytes - s.stream_offset) / layout.stride;
        // Refuse draws that would read past the buffers: the original would have drawn
        // garbage or faulted, a GL driver may crash.
        if (call.indexed) {
            // Rejects index ranges past the index buffer and negative base vertices.
            if (uint64_t(call.first) + call.count > s.indices->count() || call.base_vertex < 0) {
                return;
            }
            // The buffer's largest index settles most draws; only when it is out of reach
            // are the indices this draw uses looked at.
            if (uint64_t(call.base_vertex) + s.indices->max_index() >= vertices) {
                const auto used = s.indices->data().subspan(call.first, call.count);
                if (uint64_t(call.base_vertex) + *std::max_element(used.begin(), used.end()) >=
                    vertices) {
                    return;
                }
            }
        } else if (uint64_t(call.first) + call.count > vertices) {
            return;
        }

        BindTarget(*s.target);
        // The depth buffer is made only for draws that enable the depth test.
        if (s.Get(RenderState::ZEnable) != 0) {
            EnsureDepth(*s.target);
        }
        ApplyRaster(s);
        const Program* program = nullptr;
        if (call.effect) {
            // A binding whose index is 0, or beyond the programs made, draws nothing.
            if (call.effect->program == 0 || call.effect->program > effect_programs_.size()) {
                return;
            }
            program = &effect_programs_[call.effect->program - 1];
        } else {
            program = &FfProgram(MakeFfKey(s));
            // A fixed-function key whose program failed to link draws nothing.
            if (!program->id) {
                return;
            }
        }
        if (current_program_ != program->id) {
            glUseProgram(program->id);
            current_program_ = program->id;
        }
        SetCommonUniforms(*program, s);
        if (call.effect) {
            SetEffectUniforms(*program, *call.effect);
        } else {
            SetFixedFunctionUniforms(*program, s);
        }
        BindVertices(s, layout);
        if (call.indexed) {
            // Indices are 16-bit, so the byte offset is first × 2.
            glDrawElementsBaseVertex(GlPrimitive(call.type), GLsizei(call.count), GL_UNSIGNED_SHORT,
                                     reinterpret_cast<const void*>(uintptr_t(call.first) * 2),
                                     call.base_vertex);
        } else {
            glDrawArrays(GlPrimitive(call.type), GLint(call.first), GLsizei(call.count));
        }
    }

    bool MakeCurrent() override { return core_->MakeCurrent(); }
    bool WasReset() override { return core_->context->WasReset(); }
    std::string Name() override { return GlRendererName(*core_->context); }

    void Present(const Texture& back_buffer) override {
        if (!core_->MakeCurrent()) {
            return;
        }
        // Without a window, presenting only flushes.
        if (!core_->context->HasWindow()) {
            glFlush();
            return;
        }
        // Rows of our targets run from the top; a window's default framebuffer from the bottom.
        const auto w = GLint(back_buffer.width()), h = GLint(back_buffer.height());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GlOf(&back_buffer)->fbo());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The destination rows run from WindowHeight down to 0, which flips the image. The blit
        // scales to the window size with linear filtering.
        glBlitFramebuffer(0, 0, w, h, 0, GLint(core_->context->WindowHeight()),
                          GLint(core_->context->WindowWidth()), 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // The blit changed the read and draw framebuffers, so the cached target is marked unknown.
        bound_target_ = ~0u;
        core_->context->SwapBuffers();
    }

    BackendStats Stats() const override { return stats_; }
    std::uint64_t LiveObjects() const override {
        // Programs and samplers are cached for the renderer's life, never let go before.
        return core_->live_objects + stats_.programs + stats_.samplers;
    }

    // Returns an all-zero image of the target's size when the context cannot be made current.
    // Pixels come back as R, G, B, A bytes, not BGRA.
    Image ReadPixels(const Texture& target) override {
        Image image{target.width(), target.height(), {}};
        image.rgba.assign(size_t(image.width) * image.height * 4, 0);
        if (!core_->MakeCurrent()) {
            return image;
        }
        BindTarget(target);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Either way of flipping puts the top row first in memory, as in the original's targets.
        glReadPixels(0, 0, GLsizei(image.width), GLsizei(image.height), GL_RGBA, GL_UNSIGNED_BYTE,
                     image.rgba.data());
        return image;
    }

private:
    // Every vertex shader gets this prefix. Attribute locations 0–4 are the ones BindVertices
    // feeds. vl_clip multiplies the offset by w, so that after the perspective divide the shift is
    // the same in every pixel. The flip maps depth 0..1 onto GL's −1..1: z = 0 becomes −w (NDC −1)
    // and z = w stays w (NDC 1).
    std::string VertexPrelude() const {
        std::string p = "#version 330 core\n";
        if (!core_->clip_control) {
            p += "#define VL_FLIP_Y\n";
        }
        p += R"(
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_tex0;
layout(location = 4) in vec2 a_tex1;
uniform mat4 vl_world;
uniform mat4 vl_view;
uniform mat4 vl_projection;
uniform mat4 vl_world_view_proj;
uniform vec2 vl_pixel_offset;
vec4 vl_clip(vec4 p) {
    p.xy += vl_pixel_offset * p.w;
#ifdef VL_FLIP_Y
    p.y = -p.y;
    p.z = p.z * 2.0 - p.w;
#endif
    return p;
}
)";
        return p;
    }

    // On failure, returns 0 and warns with at most 2048 bytes of the driver's log.
    static GLuint Compile(GLenum type, const std::string& source) {
        const GLuint shader = glCreateShader(type);
        const char* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            Warn(std::string("shader does not compile: ") + log);
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    // The fragment body gets only the version line, without the prelude. GL ignores
    // glDeleteShader(0), so one failed stage is released cleanly.
    GLuint Link(std::string_view vertex, std::string_view fragment) {
        const GLuint vs = Compile(GL_VERTEX_SHADER, VertexPrelude() + std::string(vertex));
        const GLuint fs =
            Compile(GL_FRAGMENT_SHADER, "#version 330 core\n" + std::string(fragment));
        if (!vs || !fs) {
            glDeleteShader(vs);
            glDeleteShader(fs);
            return 0;
        }
        const GLuint program = glCreateProgram();
        ++stats_.programs;
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        // The shaders are only flagged here, and GL frees them with the program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            Warn(std::string("program does not link: ") + log);
            glDeleteProgram(program);
            return 0;
        }
        return program;
    }

    static void Locate(Program& p) {
        auto loc = [&p](const char* name) { return glGetUniformLocation(p.id, name); };
        p.world = loc("vl_world");
        p.view = loc("vl_view");
        p.projection = loc("vl_projection");
        p.world_view_proj = loc("vl_world_view_proj");
        p.world_view = loc("vl_world_view");
        p.pixel_offset = loc("vl_pixel_offset");
        p.target_size = loc("vl_target_size");
        p.tex_matrix[0] = loc("vl_tex_matrix0");
        p.tex_matrix[1] = loc("vl_tex_matrix1");
        p.tfactor = loc("vl_tfactor");
        p.bump = loc("vl_bump");
        p.alpha_ref = loc("vl_alpha_ref");
        p.light_dir = loc("vl_light_dir");
        p.light_diffuse = loc("vl_light_diffuse");
        p.light_specular = loc("vl_light_specular");
        p.light_ambient = loc("vl_light_ambient");
        p.global_ambient = loc("vl_global_ambient");
        p.mat_diffuse = loc("vl_mat_diffuse");
        p.mat_ambient = loc("vl_mat_ambient");
        p.mat_specular = loc("vl_mat_specular");
        p.mat_emissive = loc("vl_mat_emissive");
        p.mat_power = loc("vl_mat_power");
    }

    // Keeps a one-entry memo of the last key in front of the map. last_ff_ stays valid across
    // later inserts, because unordered_map never moves its elements. A failed link is stored with
    // id 0, so it is not regenerated on every draw.
    const Program& FfProgram(FfKey key) {
        if (key.bits == last_key_ && last_ff_) {
            return *last_ff_;
        }
        auto it = ff_programs_.find(key.bits);
        if (it == ff_programs_.end()) {
            const FfSource src = GenerateFfProgram(key);
            Program p;
            p.id = Link(src.vertex, src.fragment);
            if (p.id) {
                Locate(p);
                glUseProgram(p.id);
                current_program_ = p.id;
                // Samplers vl_tex0 and vl_tex1 read units 0 and 1, the units
                // SetFixedFunctionUniforms binds stages 0 and 1 to.
                glUniform1i(glGetUniformLocation(p.id, "vl_tex0"), 0);
                glUniform1i(glGetUniformLocation(p.id, "vl_tex1"), 1);
            }
            it = ff_programs_.emplace(key.bits, std::move(p)).first;
        }
        last_key_ = key.bits;
        last_ff_ = &it->second;
        return it->second;
    }

    // The target must have a GL texture behind it. The viewport is reset only when the size
    // differs, so a 640×480 target followed by another of 640×480 sends no glViewport.
    void BindTarget(const Texture& target) {
        GlTexture* t = GlOf(&target);
        if (bound_target_ != t->fbo()) {
            glBindFramebuffer(GL_FRAMEBUFFER, t->fbo());
            bound_target_ = t->fbo();
        }
        if (viewport_w_ != target.width() || viewport_h_ != target.height()) {
            viewport_w_ = target.width();
            viewport_h_ = target.height();
            glViewport(0, 0, GLsizei(viewport_w_), GLsizei(viewport_h_));
        }
    }

    // The bound target's depth buffer, made on first use.
    void EnsureDepth(const Texture& target) {
        // Relies on BindTarget having bound this target's framebuffer first, as Clear and Draw do.
        // AttachDepth leaves the depth mask on, so depth_write_ is marked unknown.
        GlTexture* t = GlOf(&target);
        if (!t->HasDepth()) {
            t->AttachDepth();
            depth_write_ = -1;
        }
    }

    void ApplyRaster(const DeviceState& s) {
        const bool blend = s.Get(RenderState::AlphaBlendEnable) != 0;
        // blend_ starts at -1, so the first call always sends its state. The blend function and
        // equation are compared and sent only while blending is on.
        if (blend != (blend_ == 1)) {
            blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            blend_ = blend;
        }
        if (blend) {
            const GLenum src = GlBlend(s.Get(RenderState::SrcBlend));
            const GLenum dst = GlBlend(s.Get(RenderState::DestBlend));
            const GLenum op = GlBlendOp(s.Get(RenderState::BlendOp));
            if (src != blend_src_ || dst != blend_dst_) {
                glBlendFunc(src, dst);
                blend_src_ = src;
                blend_dst_ = dst;
            }
            if (op != blend_op_) {
                glBlendEquation(op);
                blend_op_ = op;
            }
        }
        const uint32_t cull = s.Get(RenderState::CullMode);
        if (cull != cull_) {
            cull_ = cull;
            if (Cull(cull) == Cull::Clockwise || Cull(cull) == Cull::CounterClockwise) {
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                // Clip control's top-left origin leaves a triangle that is clockwise on
                // screen clockwise to GL; flipping y in the vertex stage mirrors it into
                // GL's counter-clockwise. The front face is the winding that stays.
                const bool keep_screen_ccw = Cull(cull) == Cull::Clockwise;
                // With clip control and Clockwise culling, keep_screen_ccw and clip_control are
                // both true, so the front face is GL_CCW. With the y flip instead, the same cull
                // mode gives GL_CW.
                const bool gl_ccw = keep_screen_ccw == core_->clip_control;
                glFrontFace(gl_ccw ? GL_CCW : GL_CW);
            } else {
                glDisable(GL_CULL_FACE);
            }
        }
        const bool depth = s.Get(RenderState::ZEnable) != 0;
        if (depth != (depth_test_ == 1)) {
            depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
            depth_test_ = depth;
        }
        const GLenum func = GlCompare(s.Get(RenderState::ZFunc));
        // The depth function is sent only while testing is on, and it stays cached until then.
        if (depth && func != depth_func_) {
            glDepthFunc(func);
            depth_func_ = func;
        }
        // The write mask follows ZWriteEnable whether or not the depth test is on.
        const int write = s.Get(RenderState::ZWriteEnable) != 0;
        if (write != depth_write_) {
            glDepthMask(write ? GL_TRUE : GL_FALSE);
            depth_write_ = write;
        }
    }

    static void Uniform(GLint loc, const Mat4& m) {
        if (loc >= 0) {
            // Our row-vector matrices read as GL column-major are their transposes, so
            // `M * v` in GLSL computes v x M.
            glUniformMatrix4fv(loc, 1, GL_FALSE, &m.m[0][0]);
        }
    }
    static void Uniform(GLint loc, const Color& c) {
        if (loc >= 0) {
            glUniform4f(loc, c.r, c.g, c.b, c.a);
        }
    }

    void SetCommonUniforms(const Program& p, const DeviceState& s) {
        const Mat4& world = s.Get(TransformKind::World);
        const Mat4& view = s.Get(TransformKind::View);
        const Mat4& proj = s.Get(TransformKind::Projection);
        Uniform(p.world, world);
        Uniform(p.view, view);
        Uniform(p.projection, proj);
        // world × view is computed only for a program that uses it. Row vectors multiply in world,
        // view, projection order.
        if (p.world_view_proj >= 0 || p.world_view >= 0) {
            const Mat4 world_view = world * view;
            Uniform(p.world_view, world_view);
            Uniform(p.world_view_proj, world_view * proj);
        }
        const float w = float(s.target->width()), h = float(s.target->height());
        if (p.pixel_offset >= 0) {
            // NDC spans 2 units across w pixels. At 640 pixels wide, the x shift is 2 × 0.4921875
            // / 640, about 0.001538.
            glUniform2f(p.pixel_offset, 2 * kPixelCentreShift / w, -2 * kPixelCentreShift / h);
        }
        if (p.target_size >= 0) {
            glUniform2f(p.target_size, w, h);
        }
    }

    void SetFixedFunctionUniforms(const Program& p, const DeviceState& s) {
        Uniform(p.tex_matrix[0], s.Get(TransformKind::Texture0));
        Uniform(p.tex_matrix[1], s.Get(TransformKind::Texture1));
        Uniform(p.tfactor, ColorOf(s.Get(RenderState::TextureFactor)));
        if (p.bump >= 0) {
            glUniform4f(p.bump, s.GetFloat(0, StageState::BumpEnvMat00),
                        s.GetFloat(0, StageState::BumpEnvMat01),
                        s.GetFloat(0, StageState::BumpEnvMat10),
                        s.GetFloat(0, StageState::BumpEnvMat11));
        }
        if (p.alpha_ref >= 0) {
            // Only the low byte counts: an AlphaRef of 0x1FF gives 255.
            glUniform1f(p.alpha_ref, float(s.Get(RenderState::AlphaRef) & 0xFF));
        }
        if (p.light_dir >= 0) {
            // The light shines along its direction; lighting needs the way back to it.
            const Vec3 to_light =
                Normalize(TransformNormal(s.light.direction * -1.0f, s.Get(TransformKind::View)));
            glUniform3f(p.light_dir, to_light.x, to_light.y, to_light.z);
            // A disabled light keeps its direction from s.light but contributes black diffuse,
            // specular and ambient.
            const Light off{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1}};
            const Light& l = s.light_enabled ? s.light : off;
            Uniform(p.light_diffuse, l.diffuse);
            Uniform(p.light_specular, l.specular);
            Uniform(p.light_ambient, l.ambient);
            Uniform(p.global_ambient, ColorOf(s.Get(RenderState::Ambient)));
            Uniform(p.mat_diffuse, s.material.diffuse);
            Uniform(p.mat_ambient, s.material.ambient);
            Uniform(p.mat_specular, s.material.specular);
            Uniform(p.mat_emissive, s.material.emissive);
            if (p.mat_power >= 0) {
                glUniform1f(p.mat_power, s.material.power);
            }
        }
        // Stages map to units 0, 1, …. BindTexture drops any unit from 8 up.
        for (int i = 0; i < kStages; ++i) {
            const Texture* t = s.textures[size_t(i)].get();
            BindTexture(i, IdOf(t), Sampler(s, i));
        }
    }

    void SetEffectUniforms(const Program& p, const EffectBinding& e) {
        int unit = 0;
        // Stops at the shorter of params and the program's locations. values must hold at least as
        // many entries as params.
        for (size_t i = 0; i < e.params.size() && i < p.params.size(); ++i) {
            const EffectParamDef& def = e.params[i];
            const ParamValue& v = e.values[i];
            const GLint loc = p.params[i];
            switch (def.type) {
                case ParamType::Float:
                case ParamType::Vector:
                    if (loc >= 0) {
                        // Counts of 1–3 use matching calls. Any other count, 0 included, sends 4
                        // floats.
                        switch (def.floats) {
                            case 1:
                                glUniform1fv(loc, 1, v.f);
                                break;
                            case 2:
                                glUniform2fv(loc, 1, v.f);
                                break;
                            case 3:
                                glUniform3fv(loc, 1, v.f);
                                break;
                            default:
                                glUniform4fv(loc, 1, v.f);
                                break;
                        }
                    }
                    break;
                case ParamType::Matrix:
                    if (loc >= 0) {
                        glUniformMatrix4fv(loc, 1, GL_FALSE, v.f);
                    }
                    break;
                case ParamType::Texture: {
                    const uint32_t filter = uint32_t(def.filter);
                    const uint32_t address = uint32_t(def.address);
                    // Units are counted in definition order here exactly as in CreateProgram, so
                    // each texture lands on the unit its sampler was given. Effect textures never
                    // use a mip filter.
                    BindTexture(
                        unit++, IdOf(v.texture.get()),
                        SamplerFor(filter, filter, uint32_t(Filter::None), address, address));
                    break;
                }
            }
        }
    }

    GLuint Sampler(const DeviceState& s, int i) {
        return SamplerFor(s.Get(i, SamplerState::MinFilter), s.Get(i, SamplerState::MagFilter),
                          s.Get(i, SamplerState::MipFilter), s.Get(i, SamplerState::AddressU),
                          s.Get(i, SamplerState::AddressV));
    }

    // Sampler objects for every combination in use, made on first use and kept.
    GLuint SamplerFor(uint32_t min, uint32_t mag, uint32_t mip, uint32_t u, uint32_t v) {
        // Out-of-range values are replaced: filters by 0 and addresses by 1, giving three choices
        // each and 243 slots. min 2, mag 2, mip 1, u 1 and v 3 give ((((2·3+2)·3+1)·3+0)·3+2) =
        // 227.
        auto clamp3 = [](uint32_t x, uint32_t lo) { return x < lo || x > lo + 2 ? lo : x; };
        min = clamp3(min, 0);
        mag = clamp3(mag, 0);
        mip = clamp3(mip, 0);
        u = clamp3(u, 1);
        v = clamp3(v, 1);
        const size_t index = (((min * 3 + mag) * 3 + mip) * 3 + (u - 1)) * 3 + (v - 1);
        GLuint& id = samplers_[index];
        if (id) {
            return id;
        }
        glGenSamplers(1, &id);
        ++stats_.samplers;
        const bool lin_min = Filter(min) == Filter::Linear;
        GLenum min_filter = lin_min ? GL_LINEAR : GL_NEAREST;
        // A mip filter that is neither Point nor Linear keeps the plain minification filter.
        if (Filter(mip) == Filter::Point) {
            min_filter = lin_min ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        } else if (Filter(mip) == Filter::Linear) {
            min_filter = lin_min ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        }
        glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, GLint(min_filter));
        glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER,
                            Filter(mag) == Filter::Linear ? GL_LINEAR : GL_NEAREST);
        // Any address outside the switch wraps with GL_REPEAT.
        auto wrap = [](uint32_t a) {
            switch (Address(a)) {
                case Address::Mirror:
                    return GL_MIRRORED_REPEAT;
                case Address::Clamp:
                    return GL_CLAMP_TO_EDGE;
                case Address::Wrap:
                    break;
            }
            return GL_REPEAT;
        };
        glSamplerParameteri(id, GL_TEXTURE_WRAP_S, wrap(u));
        glSamplerParameteri(id, GL_TEXTURE_WRAP_T, wrap(v));
        return id;
    }

    // No texture, or one whose texels the device does not hold, samples white.
    GLuint IdOf(const Texture* t) const {
        const GlTexture* gl = GlOf(t);
        return gl ? gl->id() : white_;
    }

    // The texture cache lives in GlCore so that a deleted GlTexture can clear its entries. The
    // sampler cache is the renderer's own.
    void BindTexture(int unit, GLuint texture, GLuint sampler) {
        auto& bound = core_->bound_textures;
        if (unit >= int(bound.size())) {
            return;
        }
        if (bound[size_t(unit)] != texture) {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, texture);
            bound[size_t(unit)] = texture;
        }
        if (bound_samplers_[size_t(unit)] != sampler) {
            glBindSampler(GLuint(unit), sampler);
            bound_samplers_[size_t(unit)] = sampler;
        }
    }

    void BindVertices(const DeviceState& s, const VertexLayout& layout) {
        const GLuint vb = GlOf(s.stream->backend())->id();
        // Attribute pointers are rebuilt only when the buffer, format or offset changes. The
        // stream offset is added to each attribute's byte offset.
        if (vb != bound_vb_ || s.format != bound_format_ || s.stream_offset != bound_offset_) {
            bound_vb_ = vb;
            bound_format_ = s.format;
            bound_offset_ = s.stream_offset;
            glBindBuffer(GL_ARRAY_BUFFER, vb);
            const GLsizei stride = layout.stride;
            auto at = [&s](int offset) {
                return reinterpret_cast<const void*>(uintptr_t(s.stream_offset + uint32_t(offset)));
            };
            glEnableVertexAttribArray(0);
            // The position is always enabled, with layout.position_size floats.
            glVertexAttribPointer(0, layout.position_size, GL_FLOAT, GL_FALSE, stride, at(0));
            auto attrib = [&](GLuint index, int offset, GLint size, GLenum type, bool norm,
                              std::array<float, 4> fallback) {
                if (offset >= 0) {
                    glEnableVertexAttribArray(index);
                    glVertexAttribPointer(index, size, type, norm ? GL_TRUE : GL_FALSE, stride,
                                          at(offset));
                } else {
                    // A missing attribute reads a constant instead: normal 0, colour white,
                    // texture coordinates (0, 0).
                    glDisableVertexAttribArray(index);
                    glVertexAttrib4fv(index, fallback.data());
                }
            };
            attrib(1, layout.normal, 3, GL_FLOAT, false, {0, 0, 0, 0});
            // ARGB words are B, G, R, A in memory, which GL reads directly as BGRA.
            attrib(2, layout.color, GL_BGRA, GL_UNSIGNED_BYTE, true, {1, 1, 1, 1});
            attrib(3, layout.tex0, 2, GL_FLOAT, false, {0, 0, 0, 1});
            attrib(4, layout.tex1, 2, GL_FLOAT, false, {0, 0, 0, 1});
        }
        if (s.indices) {
            const GLuint ib = GlOf(s.indices->backend())->id();
            // The element-array binding is part of the single vertex array, so this cache holds
            // for the renderer's life.
            if (ib != bound_ib_) {
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib);
                bound_ib_ = ib;
            }
        }
    }

    std::shared_ptr<GlCore> core_;
    BackendStats stats_;
    GLuint vao_ = 0;
    GLuint white_ = 0;
    std::unordered_map<uint64_t, Program> ff_programs_;
    std::vector<Program> effect_programs_;
    // One slot for each of the 3⁵ combinations in SamplerFor, with 0 where none has been made yet.
    std::array<GLuint, 243> samplers_{};
    uint64_t last_key_ = 0;
    // Starts null, so a key of 0 is not mistaken for a hit before any lookup.
    const Program* last_ff_ = nullptr;

    // What GL has now, so unchanged state costs nothing.
    GLuint current_program_ = 0;
    // ~0u means unknown and forces the next BindTarget to bind.
    GLuint bound_target_ = ~0u;
    uint32_t viewport_w_ = 0, viewport_h_ = 0;
    // -1 means unknown, here and in depth_test_ and depth_write_, so the next draw sends the real
    // value.
    int blend_ = -1;
    GLenum blend_src_ = 0, blend_dst_ = 0, blend_op_ = 0;
    uint32_t cull_ = 0;
    int depth_test_ = -1;
    GLenum depth_func_ = 0;
    int depth_write_ = -1;
    std::array<GLuint, 8> bound_samplers_{};
    GLuint bound_vb_ = 0;
    // Count serves as an out-of-range format, so the first draw always sets up attributes.
    VertexFormat bound_format_ = VertexFormat::Count;
    // ~0u forces the first BindVertices to set up attributes.
    uint32_t bound_offset_ = ~0u;
    GLuint bound_ib_ = 0;
};

}  // namespace

std::unique_ptr<Device> CreateGlDevice(std::unique_ptr<GlContext> context, uint32_t width,
                                       uint32_t height, std::string* error, GlOptions options) {
    if (!context || !context->MakeCurrent()) {
        if (error) {
            *error = "OpenGL: no current context";
        }
        return nullptr;
    }
    // epoxy reports the version as 10 × major + minor, so 32 is written as "3.2".
    if (epoxy_gl_version() < 33) {
        if (error) {
            *error = "OpenGL: version 3.3 core is needed, the context has " +
                     std::to_string(epoxy_gl_version() / 10) + "." +
                     std::to_string(epoxy_gl_version() % 10);
        }
        return nullptr;
    }
    auto core = std::make_shared<GlCore>();
    core->context = std::move(context);
    core->s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    // Clip control needs the option and either GL 4.5 or GL_ARB_clip_control. Otherwise shaders
    // flip y and depth themselves.
    core->clip_control = options.clip_control && (epoxy_gl_version() >= 45 ||
                                                  epoxy_has_gl_extension("GL_ARB_clip_control"));
    return std::make_unique<Device>(std::make_unique<GlRenderer>(core), width, height);
}

}  // namespace vellumo::gfx
