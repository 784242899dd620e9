/*
 * Implements the effect family. The base item fetches its effect from the current resource manager
 * by link and by this item's stored class name, and it fetches textures by image link. Each level
 * writes its own header and fields and then the record of the class it derives from, and it reads
 * them back in that order. The static effect builds its render object from a copy of itself,
 * handing ownership of the copy to a VL_FXObj.
 */
#include "particles/fx_particle_system.h"

#include <stdexcept>

#include "archive/item.h"
#include "archive/text.h"
#include "particles/fx_obj.h"
#include "platform/gfx/effect.h"
#include "resources/doc_res_manager.h"
#include "scene/image_metrics.h"

namespace vellumo {

std::unique_ptr<VL_ABObj> VL_FXParticleSystemCtrl::CreateRenderObject() const {
    return CreateSpriteArrayObject();
}

void VL_FXParticleSystemCtrl::LoadEffect() {
    // Cleared first, so a missing manager leaves no effect rather than an earlier one.
    loaded_effect_.reset();
    if (VL_DocResManager* manager = CurrentDocResManager())
        loaded_effect_ = manager->GetEffect(effect, ToUtf8(StoredClassName(*this)));
}

std::shared_ptr<gfx::Texture> VL_FXParticleSystemCtrl::LinkTexture(const VL_ImageFileLink& link) {
    VL_DocResManager* manager = CurrentDocResManager();
    if (manager == nullptr || link.IsEmpty())
        return nullptr;
    const VL_TextureSet& set = manager->GetTextureSet(link);
    // An empty set, or a frame index past its end, gives null.
    return set.frame_index < set.textures.size() ? set.textures[set.frame_index] : nullptr;
}

void VL_FXParticleSystemCtrl::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    effect.ReadValue(ar, "effect");
    ReadKnownRecord(ar, static_cast<VL_BaseSpriteProp&>(*this));
}

void VL_FXParticleSystemCtrl::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    effect.WriteValue(ar, "effect");
    VL_BaseSpriteProp::WriteRecord(ar);
}

void VL_BaseFXCtrl::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ReadKnownRecord(ar, static_cast<VL_FXParticleSystemCtrl&>(*this));
}

void VL_BaseFXCtrl::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_FXParticleSystemCtrl::WriteRecord(ar);
}

VL_StatBaseFXCtrl::VL_StatBaseFXCtrl() {
    const auto& metrics = CurrentImageMetrics();
    // Example: an image of 1920 by 1080 puts the position at (960, 540, 0).
    position.Set({metrics.image_width * 0.5f, metrics.image_height * 0.5f, 0});
}

std::unique_ptr<VL_ABObj> VL_StatBaseFXCtrl::CreateRenderObject() const {
    std::unique_ptr<VL_ABObj_Constructor> copy = Clone();
    auto* item = dynamic_cast<VL_StatBaseFXCtrl*>(copy.get());
    // Until the check passes, the unique pointer still owns the copy and frees it if the exception
    // is thrown.
    if (item == nullptr)
        throw std::logic_error("a static effect's copy is not a static effect");
    copy.release();
    return std::make_unique<VL_FXObj>(std::unique_ptr<VL_StatBaseFXCtrl>(item));
}

void VL_StatBaseFXCtrl::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    position.ReadValue(ar, "position");
    // A version 1 record has no values, so both stay 0.
    if (version > 1) {
        first_value.ReadValue(ar, "first value");
        second_value.ReadValue(ar, "second value");
    }
    ReadKnownRecord(ar, static_cast<VL_BaseFXCtrl&>(*this));
}

void VL_StatBaseFXCtrl::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    position.WriteValue(ar, "position");
    first_value.WriteValue(ar, "first value");
    second_value.WriteValue(ar, "second value");
    VL_BaseFXCtrl::WriteRecord(ar);
}

}  // namespace vellumo
