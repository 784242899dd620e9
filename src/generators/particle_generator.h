#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "params/media_color.h"
#include "params/media_param.h"
#include "params/scaled_param.h"
#include "platform/math/vector.h"
#include "resources/doc_res_manager.h"
#include "resources/file_link.h"
#include "scene/item_base.h"

namespace vellumo {

class VL_ABRender;
class VL_ParticlesObj;

// The root of the generator items. Unlike the particle systems they have no area, speed or
// clock of an area item: they derive straight from the item base and keep their own clocks.
class VL_ParticleGenerator : public VL_ABObj_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_ParticleGenerator";
    static constexpr std::uint32_t kVersion = 1;

    VL_ParticleGenerator() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;
};

// A generator drawn with a list of pictures through an optional effect, in up to two
// colours. It never draws itself: its render object (a VL_ParticlesObj) owns a copy, loads
// the copy's pictures and effect, and has the copy step and draw the meshes it holds.
class VL_TexParticleGenerator : public VL_ParticleGenerator {
public:
    static constexpr std::u16string_view kClassName = u"VL_TexParticleGenerator";
    static constexpr std::uint32_t kVersion = 2;

    VL_TexParticleGenerator() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // A copy in a new VL_ParticlesObj, initialised for it.
    std::unique_ptr<VL_ABObj> CreateRenderObject() const override;

    virtual void DrawGenerator(VL_ABRender& /*renderer*/, VL_ParticlesObj& /*object*/) {}
    // `time` is the item's local time in seconds.
    virtual void StepGenerator(float /*time*/, VL_ParticlesObj& /*object*/) {}
    // Loads the pictures and the effect; the generators then set up their meshes.
    virtual void InitRenderObject(VL_ParticlesObj& object);
    virtual bool HitTest(float /*x*/, float /*y*/) const { return false; }
    // Blend modes 1 and 2 read the picture drawn so far.
    virtual bool NeedsBackground() const;

    // The texture of picture i at its set's frame index; null when there is none.
    std::shared_ptr<gfx::Texture> PictureTexture(std::size_t i) const;
    // The loaded set of picture i; null past the list.
    const VL_TextureSet* LoadedPicture(std::size_t i) const;
    VL_TextureSet* LoadedPicture(std::size_t i);
    gfx::Effect* LoadedEffect() const { return loaded_effect_.get(); }
    VL_ParticlesObj* RenderObject() const { return render_object_; }

    std::vector<VL_ImageFileLink> pictures;  // mesh i is drawn with picture i
    VL_HLSLEffectFile effect;
    MediaColor primary_colour{0};
    UINTSclaleTo<std::uint8_t> primary_opacity{2.55f, 0.0f, 0};  // percent to alpha byte
    MediaColor secondary_colour{0};
    UINTSclaleTo<std::uint8_t> secondary_opacity{2.55f, 0.0f, 0};
    MediaParamT<std::int32_t> blend_mode{0};  // 1 or 2 draw over the background
    MediaParamT<std::int32_t> flip_vertical{0};
    MediaParamT<std::int32_t> flip_horizontal{0};

private:
    std::vector<VL_TextureSet> loaded_pictures_;  // copies, one per link, in link order
    std::shared_ptr<gfx::Effect> loaded_effect_;
    VL_ParticlesObj* render_object_ = nullptr;
};

// A textured generator placed at an origin point.
class VL_StaticGenerator : public VL_TexParticleGenerator {
public:
    static constexpr std::u16string_view kClassName = u"VL_StaticGenerator";
    static constexpr std::uint32_t kVersion = 1;

    VL_StaticGenerator() = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    MediaParamT<Vec3> origin;  // scene pixels
};

}  // namespace vellumo
