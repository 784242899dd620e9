#include "platform/gfx/effect.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/device.h"
#include "platform/gfx/effect_table.h"

namespace vellumo::gfx {

namespace {

bool Contains(std::span<const uint8_t> bytes, std::string_view text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end(), [](uint8_t a, char b) {
               return a == static_cast<uint8_t>(b);
           }) != bytes.end();
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::shared_ptr<Effect> Effect::FromBytes(Device& device, std::span<const uint8_t> bytes) {
    // Compiled effects keep their technique and parameter names as plain strings; the entry
    // whose whole signature appears is the effect the bytes were compiled from. The longest
    // signature wins so that an effect extending another is not mistaken for it.
    const EffectDef* best = nullptr;
    for (const EffectDef& def : EffectTable()) {
        const bool all = std::all_of(def.signature.begin(), def.signature.end(),
                                     [&](std::string_view s) { return Contains(bytes, s); });
        if (all && !def.signature.empty() &&
            (!best || def.signature.size() > best->signature.size())) {
            best = &def;
        }
    }
    if (!best) {
        return nullptr;
    }
    return std::shared_ptr<Effect>(new Effect(device, *best));
}

std::shared_ptr<Effect> Effect::FromModule(Device& device, std::string_view module, uint32_t id) {
    // An empty link names no module resource, even though an effect documents carry
    // themselves sits in the table under no module.
    if (module.empty() || id == 0) {
        return nullptr;
    }
    for (const EffectDef& def : EffectTable()) {
        if (def.resource_id == id && EqualsIgnoreCase(def.module, module)) {
            return std::shared_ptr<Effect>(new Effect(device, def));
        }
    }
    return nullptr;
}

std::shared_ptr<Effect> Effect::ForClass(Device& device, std::string_view item_class,
                                         std::span<const uint8_t> bytes, bool& declared) {
    const EffectDef* def = EffectOfClass(item_class);
    if (def == nullptr)
        return nullptr;
    declared = bytes.empty() || std::all_of(def->signature.begin(), def->signature.end(),
                                            [&](std::string_view s) { return Contains(bytes, s); });
    return std::shared_ptr<Effect>(new Effect(device, *def));
}

Effect::Effect(Device& device, const EffectDef& def)
    : device_(device),
      def_(def),
      pending_(def.params.size()),
      bound_(def.params.size()),
      binding_(std::make_unique<EffectBinding>()) {
    // A pass's program is built the first time the pass begins: a document makes every
    // effect of every slide at load, and compiling them all then (with the software
    // rasteriser, a compiler run per program) held back the first frame and the memory
    // of passes that may never be drawn.
}

Effect::~Effect() {
    if (in_pass_) {
        EndPass();
    }
}

std::string_view Effect::name() const {
    return def_.name;
}

std::string_view Effect::technique() const {
    return def_.techniques.empty() ? std::string_view() : def_.techniques[technique_].name;
}

bool Effect::SetTechnique(std::string_view technique) {
    for (size_t i = 0; i < def_.techniques.size(); ++i) {
        if (def_.techniques[i].name == technique) {
            technique_ = i;
            return true;
        }
    }
    return false;
}

int Effect::Find(std::string_view param, ParamType type) const {
    for (size_t i = 0; i < def_.params.size(); ++i) {
        const ParamType have = def_.params[i].type;
        const bool floats_match = (type == ParamType::Float || type == ParamType::Vector) &&
                                  (have == ParamType::Float || have == ParamType::Vector);
        if (def_.params[i].name == param && (have == type || floats_match)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool Effect::SetFloat(std::string_view param, float value) {
    return SetFloatArray(param, std::span(&value, 1));
}

bool Effect::SetFloatArray(std::string_view param, std::span<const float> values) {
    const int i = Find(param, ParamType::Vector);
    if (i < 0) {
        return false;
    }
    const size_t n = std::min<size_t>(values.size(), def_.params[size_t(i)].floats);
    std::copy_n(values.begin(), n, pending_[size_t(i)].f);
    return true;
}

bool Effect::SetMatrix(std::string_view param, const Mat4& value) {
    const int i = Find(param, ParamType::Matrix);
    if (i < 0) {
        return false;
    }
    std::memcpy(pending_[size_t(i)].f, value.m, sizeof value.m);
    return true;
}

bool Effect::SetTexture(std::string_view param, std::shared_ptr<Texture> texture) {
    const int i = Find(param, ParamType::Texture);
    if (i < 0) {
        return false;
    }
    pending_[size_t(i)].texture = std::move(texture);
    return true;
}

const EffectPassDef& Effect::ProgramPass(const EffectPassDef& pass) const {
    // Without its optional texture a pass runs its variant that does not sample it: the
    // same picture, one lookup less per pixel.
    if (pass.without_texture == nullptr) {
        return pass;
    }
    const int i = Find(pass.optional_texture, ParamType::Texture);
    return i >= 0 && pending_[size_t(i)].texture == nullptr ? *pass.without_texture : pass;
}

uint32_t Effect::Begin() {
    device_.renderer().Note({CallKind::EffectBegin}, device_.state());
    return def_.techniques.empty()
               ? 0
               : static_cast<uint32_t>(def_.techniques[technique_].passes.size());
}

void Effect::BeginPass(uint32_t pass) {
    if (def_.techniques.empty() || pass >= def_.techniques[technique_].passes.size()) {
        return;
    }
    const EffectTechniqueDef& t = def_.techniques[technique_];
    bound_ = pending_;
    *binding_ = EffectBinding{device_.EffectProgram(ProgramPass(t.passes[pass]), def_),
                              def_.name,
                              t.name,
                              pass,
                              def_.params,
                              bound_};
    in_pass_ = true;
    device_.renderer().Note({CallKind::EffectBeginPass, pass}, device_.state());
    saved_count_ = 0;
    for (const EffectPassState& s : t.passes[pass].states) {
        if (saved_count_ == kMaxPassStates) {
            break;
        }
        saved_states_[saved_count_++] = {s.state, device_.GetRenderState(s.state)};
        device_.SetRenderState(s.state, s.value);
    }
    device_.SetEffectPass(binding_.get());
}

void Effect::CommitChanges() {
    if (in_pass_) {
        std::copy(pending_.begin(), pending_.end(), bound_.begin());
        device_.renderer().Note({CallKind::EffectCommit}, device_.state());
    }
}

void Effect::EndPass() {
    if (in_pass_) {
        in_pass_ = false;
        for (size_t i = saved_count_; i-- > 0;) {
            device_.SetRenderState(saved_states_[i].first, saved_states_[i].second);
        }
        saved_count_ = 0;
        device_.SetEffectPass(nullptr);
        device_.renderer().Note({CallKind::EffectEndPass}, device_.state());
    }
}

void Effect::End() {
    device_.renderer().Note({CallKind::EffectEnd}, device_.state());
}

void Effect::OnLostDevice() {}
void Effect::OnResetDevice() {}

}  // namespace vellumo::gfx
