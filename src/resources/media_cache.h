#pragma once

// Media loading: resource modules found on disk, the textures, meshes and module handles a
// manager has made, and the rules that turn a resource file into a device object.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/values.h"
#include "platform/gfx/device.h"
#include "platform/math/vector.h"
#include "platform/modules/pe_resources.h"
#include "resources/image_prefetch.h"

namespace vellumo {

// One Windows module (DLL or screensaver) read as data: its file mapped and its resource
// tree parsed. Never loaded or run.
class ResourceModule {
public:
    // Null (and one line on stderr) when the file cannot be mapped or is not a module.
    static std::shared_ptr<const ResourceModule> Open(const std::filesystem::path& path);

    // The bytes of a resource (type VLX by name or RT_RCDATA, id by its low 16 bits); empty
    // when the module has none or the path to it is damaged (reported once on stderr).
    std::optional<std::span<const std::uint8_t>> Find(const ResourceType& type,
                                                      std::uint32_t id) const;
    const std::filesystem::path& Path() const { return path_; }

    ~ResourceModule();

private:
    ResourceModule() = default;
    struct Data;
    std::filesystem::path path_;
    std::unique_ptr<Data> data_;
};

// Where a module name is looked up, in order: the folders the user names (--modules), then
// the folder of the document or screensaver file; names compare without regard to case.
// The screensaver file itself stands for the executable's own module. The built-in resource
// pack answers last, for what none of these holds.
class ModuleSearch {
public:
    // Folders are searched in the order they are added.
    void AddFolder(std::filesystem::path folder);
    void SetDocumentFolder(std::filesystem::path folder);
    // The screensaver (or module) file whose resources are the executable's own (5, 2, 107).
    void SetOwnModule(std::filesystem::path file);
    // On by default; tests turn it off to see what the disk alone gives.
    void SetUseBuiltInPack(bool use) { use_pack_ = use; }

    const std::vector<std::filesystem::path>& Folders() const { return folders_; }
    const std::optional<std::filesystem::path>& DocumentFolder() const { return document_folder_; }
    const std::optional<std::filesystem::path>& OwnModule() const { return own_module_; }
    bool UsesBuiltInPack() const { return use_pack_; }

    // The path of the module file of that name (an empty name: the own module), or nothing.
    std::optional<std::filesystem::path> Locate(std::u16string_view module) const;

private:
    std::vector<std::filesystem::path> folders_;
    std::optional<std::filesystem::path> document_folder_;
    std::optional<std::filesystem::path> own_module_;
    bool use_pack_ = true;
};

// A texture made from an image, with the source image's size.
struct VL_TextureEntry {
    std::shared_ptr<gfx::Texture> texture;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Height divided by width; 1.0 when nothing was loaded.
    float aspect = 1.0f;
};

// A mesh ready to draw: position + normal + uv vertices (stride bytes apart) and 16-bit
// indices, three per face, with the bounding sphere of the vertices.
struct VL_MeshEntry {
    std::shared_ptr<gfx::VertexBuffer> vertex_buffer;
    std::shared_ptr<gfx::IndexBuffer> index_buffer;
    std::uint32_t vertex_count = 0;
    std::uint32_t face_count = 0;
    float radius = 0.0f;
    Vec3 center{};
};

// The textures, meshes and modules one manager has made or opened, so that each is made
// once per manager (and so per device).
class VL_MediaCache {
public:
    explicit VL_MediaCache(std::shared_ptr<const ModuleSearch> search = nullptr);

    void SetModuleSearch(std::shared_ptr<const ModuleSearch> search);
    const ModuleSearch& Search() const { return *search_; }

    // The module of that name (empty: the executable's own), opened on first use; null when
    // no folder holds it. A miss is remembered: modules do not appear while playing.
    std::shared_ptr<const ResourceModule> GetModule(std::u16string_view name);

    // Bytes of a module resource, looked up in the module found on disk, then in the
    // built-in pack when the search allows it. Empty when neither holds it.
    std::vector<std::uint8_t> FindModuleResource(std::u16string_view module,
                                                 const ResourceType& type, std::uint32_t id);

    // A texture entry for a resource file: embedded bytes for a named file (or the file at
    // its path); for a module resource the module's copy first, then the file's own bytes,
    // then the built-in pack. Made once per path, module and id.
    VL_TextureEntry CreateTextureEntry(gfx::Device* device, const VL_ResourceFile& file);
    // Whether a file's texture is made from its embedded bytes alone, so that they can be
    // decoded ahead and given to the overload below.
    static bool DecodesEmbeddedBytes(const VL_ResourceFile& file);
    // The same for such a file, from its bytes decoded ahead.
    VL_TextureEntry CreateTextureEntry(gfx::Device* device, const VL_ResourceFile& file,
                                       const ImagePrefetch::Result& decoded);
    // A texture from the executable's own resources (the screensaver file, then the pack).
    std::shared_ptr<gfx::Texture> LoadOwnTexture(gfx::Device* device, std::uint32_t id,
                                                 bool mipmaps);
    // The executable's 512 x 512 grey noise (resource 2), with mipmaps, made once.
    std::shared_ptr<gfx::Texture> GetNoiseTexture(gfx::Device* device);
    // A mesh entry for a resource file: a module's copy (kept), else the file's bytes.
    VL_MeshEntry CreateMeshEntry(gfx::Device* device, const VL_ResourceFile& file,
                                 std::uint32_t stride);

    // Drops every device object (not the modules); the next request makes them again.
    void Clear();

private:
    using ModuleKey = std::pair<const ResourceModule*, std::uint32_t>;
    using NamedKey = std::pair<vl_string, std::uint32_t>;

    std::shared_ptr<const ModuleSearch> search_;
    std::map<std::uint32_t, std::shared_ptr<gfx::Texture>> own_textures_;
    std::map<std::string, VL_TextureEntry> file_textures_;
    std::map<ModuleKey, VL_TextureEntry> module_textures_;
    std::map<NamedKey, VL_TextureEntry> named_textures_;
    std::map<NamedKey, VL_MeshEntry> mesh_lists_;
    std::map<vl_string, std::shared_ptr<const ResourceModule>> modules_;
};

// A texture entry from image bytes (JPEG, PNG, BMP, DDS); a null texture when they cannot
// be read. Width, height and aspect are the image's.
VL_TextureEntry CreateTextureFromMemory(gfx::Device* device, std::span<const std::uint8_t> bytes,
                                        std::string_view what = {});
// The same from a document's block; a view's pages go again once it is decoded, since
// only the next decode reads them.
VL_TextureEntry CreateTextureFromBlock(gfx::Device* device, const SharedBytes& bytes,
                                       std::string_view what = {});

// A mesh entry from X-file bytes (text, binary or compressed): vertices of position,
// normal and uv written `stride` bytes apart (at least 32), normals recomputed, 16-bit
// indices. An empty entry (and one line on stderr) when the bytes are not a usable mesh.
VL_MeshEntry LoadMesh(gfx::Device* device, std::span<const std::uint8_t> bytes,
                      std::uint32_t stride, std::string_view what = {});

// An effect from compiled effect bytes; null when none of ours answers to them.
std::shared_ptr<gfx::Effect> CreateEffect(gfx::Device* device, std::span<const std::uint8_t> bytes);

}  // namespace vellumo
