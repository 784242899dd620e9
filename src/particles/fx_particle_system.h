#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "params/media_param.h"
#include "particles/sprite_prop.h"
#include "platform/math/vector.h"
#include "resources/file_link.h"

namespace vellumo {

namespace gfx {
class Effect;
class Texture;
}  // namespace gfx

class VL_ABRender;

// A particle system drawn through an effect file instead of fixed-function blending.
class VL_FXParticleSystemCtrl : public VL_ParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_FXParticleSystemCtrl";
    static constexpr std::uint32_t kVersion = 1;

    VL_FXParticleSystemCtrl() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    std::unique_ptr<VL_ABObj> CreateRenderObject() const override;
    // Takes the effect of the link from the current resource manager, matched to our program
    // by this item's class, in place of any loaded before. Called by the render object on
    // the copy it plays.
    virtual void LoadEffect();
    // Null until loaded, or when nothing answers to the link.
    gfx::Effect* LoadedEffect() const { return loaded_effect_.get(); }

    VL_HLSLEffectFile effect;

protected:
    // The texture at the frame index of an image link's set; null without one.
    static std::shared_ptr<gfx::Texture> LinkTexture(const VL_ImageFileLink& link);

private:
    std::shared_ptr<gfx::Effect> loaded_effect_;
};

// The base of the static effect family; it adds no field, only a record level.
class VL_BaseFXCtrl : public VL_FXParticleSystemCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_BaseFXCtrl";
    static constexpr std::uint32_t kVersion = 1;

    VL_BaseFXCtrl() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;
};

// One effect sprite standing at a stored position, whose subclass sets the effect's
// parameters every frame.
class VL_StatBaseFXCtrl : public VL_BaseFXCtrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_StatBaseFXCtrl";
    static constexpr std::uint32_t kVersion = 2;

    // The position starts at the centre of the image size published at construction.
    VL_StatBaseFXCtrl();

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // Drawn by VL_FXObj: its sprites through the loaded effect.
    std::unique_ptr<VL_ABObj> CreateRenderObject() const override;
    // Sets the technique and parameters of the loaded effect (present when called) right
    // before the sprites are drawn through it.
    virtual void PrepareEffect(gfx::Effect& effect, VL_ABRender& renderer) = 0;

    MediaParamT<Vec3> position;  // scene pixels
    // No behaviour of their own; the text item keeps its texture height and width here.
    MediaParamT<std::uint32_t> first_value{0};
    MediaParamT<std::uint32_t> second_value{0};
};

}  // namespace vellumo
