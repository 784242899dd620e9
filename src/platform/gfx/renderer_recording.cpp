/*
 * Implements a renderer that draws nothing and instead logs each device call as one line of text
 * in a shared Recording. Its buffers drop uploads, and its textures keep their uploaded bytes so
 * that a download returns them. Note turns every Call into a RecordedCall through Describe, and
 * attaches the device state for draws and clears. Draw then writes the effect name and parameter
 * values onto whichever call was recorded last, so it relies on the draw having been noted first.
 * CreateRecordingDevice connects the renderer to a Device and then empties the recording.
 */
#include <algorithm>
#include <bit>
#include <cstdio>
#include <sstream>

#include "platform/gfx/recording.h"
#include "platform/gfx/renderer.h"

namespace vellumo::gfx {

// Linear search that returns the first parameter with that name, or null if none matches; the
// pointer is good only while params is left unchanged.
const RecordedParam* RecordedCall::Param(std::string_view name) const {
    for (const RecordedParam& p : params) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

std::vector<std::string> Recording::Texts() const {
    return Texts("");
}

// Keeps recording order; Texts() passes an empty prefix, which starts_with matches for every call.
std::vector<std::string> Recording::Texts(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const RecordedCall& c : calls) {
        if (c.text.starts_with(prefix)) {
            out.push_back(c.text);
        }
    }
    return out;
}

namespace {

// Streams every part into one ostringstream with a fold, so numbers use default stream formatting
// (a float 0.5 prints as "0.5").
template <typename... Parts>
std::string Join(const Parts&... parts) {
    std::ostringstream out;
    ((out << parts), ...);
    return out.str();
}

// Fixed-width upper-case hex, e.g. 255 gives "0x000000FF"; the 16-byte buffer holds those 10
// characters plus the terminator.
std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

class NullBuffer final : public BackendBuffer {
public:
    void Upload(uint32_t, std::span<const uint8_t>) override {}
};

// Keeps what was uploaded, so that locking a filled texture reads it back as on a device.
class NullTexture final : public BackendTexture {
public:
    void Upload(std::span<const uint8_t> texels) override {
        texels_.assign(texels.begin(), texels.end());
    }
    // Fails when the requested size differs from the stored bytes, which includes a texture never
    // uploaded and asked for a nonzero size.
    bool Download(std::span<uint8_t> texels) override {
        if (texels_.size() != texels.size()) {
            return false;
        }
        std::copy(texels_.begin(), texels_.end(), texels.begin());
        return true;
    }

private:
    std::vector<uint8_t> texels_;
};

// Prints each kind's fields in its own layout; a kind value outside the listed cases falls through
// to "?".
std::string Describe(const Call& c) {
    switch (c.kind) {
        case CallKind::RenderState: {
            const auto s = RenderState(c.a);
            // Only these two render states print their value in hex; every other state prints in
            // decimal.
            if (s == RenderState::TextureFactor || s == RenderState::Ambient) {
                return Join("SetRenderState ", NameOf(s), " ", Hex(c.b));
            }
            return Join("SetRenderState ", NameOf(s), " ", c.b);
        }
        case CallKind::SamplerState:
            return Join("SetSamplerState ", c.a, " ", NameOf(SamplerState(c.b)), " ", c.c);
        case CallKind::StageState: {
            const auto s = StageState(c.b);
            // Depends on enumerator order, taking BumpEnvMat00 through BumpEnvMat11 inclusive;
            // their value carries float bits, so bit_cast makes 0x3F800000 print as 1.
            if (s >= StageState::BumpEnvMat00 && s <= StageState::BumpEnvMat11) {
                return Join("SetTextureStageState ", c.a, " ", NameOf(s), " ",
                            std::bit_cast<float>(c.c));
            }
            return Join("SetTextureStageState ", c.a, " ", NameOf(s), " ", c.c);
        }
        case CallKind::Transform:
            return Join("SetTransform ", NameOf(TransformKind(c.a)));
        case CallKind::Light:
            return "SetLight";
        case CallKind::LightEnable:
            return Join("LightEnable ", c.a);
        case CallKind::Material:
            return "SetMaterial";
        case CallKind::VertexFormat:
            return Join("SetVertexFormat ", NameOf(VertexFormat(c.a)));
        case CallKind::Stream:
            return c.a ? Join("SetStreamSource ", c.b) : "SetStreamSource none";
        case CallKind::Indices:
            return c.a ? "SetIndices" : "SetIndices none";
        case CallKind::Texture:
            return Join("SetTexture ", c.a, " ", c.b ? "texture" : "none");
        case CallKind::RenderTarget:
            return c.a ? "SetRenderTarget texture" : "SetRenderTarget back buffer";
        case CallKind::Clear:
            return Join("Clear ", c.a, " ", Hex(c.b));
        case CallKind::BeginScene:
            return "BeginScene";
        case CallKind::EndScene:
            return "EndScene";
        case CallKind::Draw:
            return Join("DrawPrimitive ", NameOf(Primitive(c.a)), " ", c.b, " ", c.c);
        case CallKind::DrawIndexed:
            return Join("DrawIndexedPrimitive ", NameOf(Primitive(c.a)), " ", c.b, " ", c.c);
        case CallKind::Present:
            return "Present";
        case CallKind::EffectBegin:
            return "Effect Begin";
        case CallKind::EffectBeginPass:
            return Join("Effect BeginPass ", c.a);
        case CallKind::EffectCommit:
            return "Effect CommitChanges";
        case CallKind::EffectEndPass:
            return "Effect EndPass";
        case CallKind::EffectEnd:
            return "Effect End";
    }
    return "?";
}

class RecordingRenderer final : public Renderer {
public:
    explicit RecordingRenderer(std::shared_ptr<Recording> recording)
        : recording_(std::move(recording)) {}

    std::unique_ptr<BackendBuffer> CreateBuffer(bool, uint32_t) override {
        return std::make_unique<NullBuffer>();
    }
    std::unique_ptr<BackendTexture> CreateTexture(const TextureDesc&) override {
        return std::make_unique<NullTexture>();
    }
    uint32_t CreateProgram(const EffectPassDef&, std::span<const EffectParamDef>) override {
        // Ids count up from 1 for each renderer; no program data is kept.
        return ++programs_;
    }
    void Clear(const DeviceState&, uint32_t, uint32_t, float, uint32_t) override {}
    void Draw(const DeviceState&, const DrawCall& call) override {
        // Does nothing when no effect is bound or nothing has been recorded yet.
        if (call.effect && !recording_->calls.empty()) {
            RecordedCall& r = recording_->calls.back();
            r.effect =
                Join(call.effect->effect, "/", call.effect->technique, "/", call.effect->pass);
            const EffectBinding& e = *call.effect;
            // Pairs parameters with values by index and stops at the shorter list.
            for (size_t i = 0; i < e.params.size() && i < e.values.size(); ++i) {
                RecordedParam p{std::string(e.params[i].name), {}, e.values[i].texture};
                if (e.params[i].type != ParamType::Texture) {
                    // Matrices always copy 16 floats and other non-texture types copy their
                    // declared count; texture parameters keep only the texture field set above.
                    const size_t n =
                        e.params[i].type == ParamType::Matrix ? 16 : e.params[i].floats;
                    p.floats.assign(e.values[i].f, e.values[i].f + n);
                }
                r.params.push_back(std::move(p));
            }
        }
    }
    void Present(const Texture&) override {}
    // An all-zero image of the target's size at 4 bytes a pixel, e.g. 2x2 gives 16 bytes; widening
    // to size_t first keeps the product from wrapping at 32 bits.
    Image ReadPixels(const Texture& target) override {
        Image image{target.width(), target.height(), {}};
        image.rgba.assign(size_t(target.width()) * target.height() * 4, 0);
        return image;
    }

    void Note(const Call& call, const DeviceState& state) override {
        // Only draws and clears get the device state; every other call keeps nullopt.
        RecordedCall r{Describe(call), std::nullopt, {}, {}};
        if (call.kind == CallKind::Draw || call.kind == CallKind::DrawIndexed ||
            call.kind == CallKind::Clear) {
            r.state = state;
        }
        recording_->calls.push_back(std::move(r));
    }

private:
    std::shared_ptr<Recording> recording_;
    uint32_t programs_ = 0;
};

}  // namespace

std::unique_ptr<Device> CreateRecordingDevice(uint32_t width, uint32_t height,
                                              std::shared_ptr<Recording> recording) {
    auto device =
        std::make_unique<Device>(std::make_unique<RecordingRenderer>(recording), width, height);
    // Runs after the Device is built, so anything noted during construction, and whatever the
    // recording held before, is discarded.
    recording->Clear();
    return device;
}

}  // namespace vellumo::gfx
