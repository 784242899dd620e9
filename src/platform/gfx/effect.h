#pragma once

// Effects: the documents carry effects compiled for another platform. An Effect stands in
// for one of them, answering to its technique and parameter names with our own programs.
// Names an effect lacks are ignored, as the original's lookups by name were.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gfx/resources.h"
#include "platform/gfx/types.h"
#include "platform/math/matrix.h"

namespace vellumo::gfx {

class Device;
struct EffectDef;
struct EffectPassDef;
struct EffectBinding;

enum class ParamType : uint8_t { Float, Vector, Matrix, Texture };

// The current value of one parameter; floats beyond the parameter's size are ignored.
struct ParamValue {
    float f[16] = {};
    std::shared_ptr<Texture> texture;
};

// An effect belongs to the device that made it and must not outlive it, as on the original.
class Effect {
public:
    // The effect whose names the compiled bytes carry; null when none of ours matches.
    static std::shared_ptr<Effect> FromBytes(Device& device, std::span<const uint8_t> bytes);
    // The effect a resource module names by id (our own built-in pack stands in for it).
    static std::shared_ptr<Effect> FromModule(Device& device, std::string_view module, uint32_t id);
    // Our program for the items of `item_class` (null when the class has none), whatever the
    // bytes the document carries for it. `declared` says whether those bytes name the
    // program's techniques and parameters; no bytes at all count as declared.
    static std::shared_ptr<Effect> ForClass(Device& device, std::string_view item_class,
                                            std::span<const uint8_t> bytes, bool& declared);
    ~Effect();

    std::string_view name() const;

    bool SetTechnique(std::string_view technique);
    std::string_view technique() const;
    bool SetFloat(std::string_view param, float value);
    bool SetFloatArray(std::string_view param, std::span<const float> values);
    bool SetMatrix(std::string_view param, const Mat4& value);
    bool SetTexture(std::string_view param, std::shared_ptr<Texture> texture);

    // Passes of the current technique.
    uint32_t Begin();
    void BeginPass(uint32_t pass);
    // Values set inside a pass reach the draws after CommitChanges, as on the original.
    void CommitChanges();
    void EndPass();
    void End();

    // Nothing of ours is lost with the device; kept so callers follow the original sequence.
    void OnLostDevice();
    void OnResetDevice();

private:
    Effect(Device& device, const EffectDef& def);
    int Find(std::string_view param, ParamType type) const;
    // The pass, or its variant without the optional texture when that texture is unset.
    const EffectPassDef& ProgramPass(const EffectPassDef& pass) const;

    Device& device_;
    const EffectDef& def_;
    size_t technique_ = 0;
    bool in_pass_ = false;
    std::vector<ParamValue> pending_;
    std::vector<ParamValue> bound_;
    std::unique_ptr<EffectBinding> binding_;
    // The states the open pass changed and their values before it.
    static constexpr size_t kMaxPassStates = 8;
    std::array<std::pair<RenderState, uint32_t>, kMaxPassStates> saved_states_{};
    size_t saved_count_ = 0;
};

}  // namespace vellumo::gfx
