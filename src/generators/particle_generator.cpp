/*
 * Reads and writes the record chain of the generator classes and builds their render objects. Each
 * level writes its header and fields, then its base's record; reading mirrors this by handing the
 * base to ReadKnownRecord after its own fields. CreateRenderObject puts a clone of the item into a
 * VL_ParticlesObj and calls InitRenderObject on it. That call loads copies of the picture texture
 * sets and the effect from the current document resource manager, and PictureTexture picks a frame
 * from those copies.
 */
#include "generators/particle_generator.h"

#include <stdexcept>

#include "archive/text.h"
#include "generators/particles_obj.h"

namespace vellumo {

void VL_ParticleGenerator::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ReadKnownRecord(ar, static_cast<VL_ABObj_Constructor&>(*this));
}

void VL_ParticleGenerator::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_ABObj_Constructor::WriteRecord(ar);
}

void VL_TexParticleGenerator::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    // One link at a time: a damaged count fails at the end of the bytes.
    std::uint32_t count = 0;
    ar.Read(count, "picture count");
    // Cleared first so reading into a used item replaces its list instead of appending to it.
    pictures.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        VL_ImageFileLink picture;
        picture.ReadValue(ar, "picture");
        pictures.push_back(std::move(picture));
    }
    effect.ReadValue(ar, "effect");
    primary_colour.ReadValue(ar, "primary colour");
    primary_opacity.ReadValue(ar, "primary opacity");
    secondary_colour.ReadValue(ar, "secondary colour");
    secondary_opacity.ReadValue(ar, "secondary opacity");
    blend_mode.ReadValue(ar, "blend mode");
    // Version 1 records have no flip fields; they are reset so values from an earlier read do not
    // survive.
    if (version > 1) {
        flip_vertical.ReadValue(ar, "flip vertical");
        flip_horizontal.ReadValue(ar, "flip horizontal");
    } else {
        flip_vertical.Set(0);
        flip_horizontal.Set(0);
    }
    // The base record comes after this level's fields, in the same order WriteRecord produces.
    ReadKnownRecord(ar, static_cast<VL_ParticleGenerator&>(*this));
}

void VL_TexParticleGenerator::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    ar.Write(static_cast<std::uint32_t>(pictures.size()), "picture count");
    for (const auto& picture : pictures)
        picture.WriteValue(ar, "picture");
    effect.WriteValue(ar, "effect");
    primary_colour.WriteValue(ar, "primary colour");
    primary_opacity.WriteValue(ar, "primary opacity");
    secondary_colour.WriteValue(ar, "secondary colour");
    secondary_opacity.WriteValue(ar, "secondary opacity");
    blend_mode.WriteValue(ar, "blend mode");
    flip_vertical.WriteValue(ar, "flip vertical");
    flip_horizontal.WriteValue(ar, "flip horizontal");
    VL_ParticleGenerator::WriteRecord(ar);
}

std::unique_ptr<VL_ABObj> VL_TexParticleGenerator::CreateRenderObject() const {
    // The clone, not this item, becomes the render object's generator, so its stepping state is
    // kept apart from the scene item.
    std::unique_ptr<VL_ABObj_Constructor> copy = Clone();
    auto* generator = dynamic_cast<VL_TexParticleGenerator*>(copy.get());
    if (generator == nullptr)
        throw std::logic_error("a generator's copy is not a generator");
    // Released only after the type check has passed, so the throw above still frees the clone.
    copy.release();
    auto object =
        std::make_unique<VL_ParticlesObj>(std::unique_ptr<VL_TexParticleGenerator>(generator));
    generator->InitRenderObject(*object);
    return object;
}

void VL_TexParticleGenerator::InitRenderObject(VL_ParticlesObj& object) {
    // Set before the manager check, so the object is recorded even when nothing can be loaded.
    render_object_ = &object;
    loaded_pictures_.clear();
    loaded_effect_.reset();
    VL_DocResManager* manager = CurrentDocResManager();
    // Without a current manager both stay empty: LoadedPicture and PictureTexture return null for
    // every index.
    if (manager == nullptr)
        return;
    std::vector<const VL_FileLink3*> links;
    links.reserve(pictures.size());
    for (const VL_ImageFileLink& picture : pictures)
        links.push_back(&picture);
    for (const VL_TextureSet* set : manager->GetTextureSets(links))
        loaded_pictures_.push_back(set != nullptr ? *set : VL_TextureSet{});
    // Effects the document carries are matched by the asking item's class.
    loaded_effect_ = manager->GetEffect(effect, ToUtf8(StoredClassName(*this)));
}

bool VL_TexParticleGenerator::NeedsBackground() const {
    return blend_mode.Value() == 1 || blend_mode.Value() == 2;
}

const VL_TextureSet* VL_TexParticleGenerator::LoadedPicture(std::size_t i) const {
    return i < loaded_pictures_.size() ? &loaded_pictures_[i] : nullptr;
}

VL_TextureSet* VL_TexParticleGenerator::LoadedPicture(std::size_t i) {
    return i < loaded_pictures_.size() ? &loaded_pictures_[i] : nullptr;
}

std::shared_ptr<gfx::Texture> VL_TexParticleGenerator::PictureTexture(std::size_t i) const {
    const VL_TextureSet* set = LoadedPicture(i);
    if (set == nullptr || set->textures.empty())
        return nullptr;
    // A frame index past the textures (more frame times than files) wraps round them.
    return set->textures[set->frame_index % set->textures.size()];
}

void VL_StaticGenerator::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    // The origin comes before the textured record, in the order WriteRecord writes it.
    origin.ReadValue(ar, "origin");
    ReadKnownRecord(ar, static_cast<VL_TexParticleGenerator&>(*this));
}

void VL_StaticGenerator::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    origin.WriteValue(ar, "origin");
    VL_TexParticleGenerator::WriteRecord(ar);
}

}  // namespace vellumo
