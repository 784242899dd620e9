/*
 * Turns resource files into device textures and meshes and keeps what it makes.
 * ModuleSearch::Locate finds a module file by its base name: first in the added folders, then in
 * the document folder. ResourceModule maps that file and looks resources up by the low 16 bits of
 * their id. VL_MediaCache opens each module once, remembering misses too. It keeps textures per
 * path, per module and id, or per lowered module name and id, falling back from the module's bytes
 * to the file's embedded bytes to the built-in pack. Clear drops device objects but keeps modules;
 * SetModuleSearch drops the modules.
 */
#include "resources/media_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "archive/text.h"
#include "assets/builtin_pack.h"
#include "platform/log/not_played.h"
#include "platform/log/warn.h"
#include "platform/mesh/xfile_mesh.h"
#include "platform/modules/mapped_file.h"

namespace vellumo {

namespace {

// Only A to Z are folded, so non-ASCII letters that differ in case never compare equal.
char16_t LowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

vl_string LowerAscii(std::u16string_view text) {
    vl_string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char16_t c) { return LowerAscii(c); });
    return out;
}

// Links name modules by file name; anything before the last separator is the authoring
// machine's folder and is dropped, so a link can never reach outside the search folders.
std::u16string_view BaseName(std::u16string_view name) {
    // Both separators count, so "C:\x/foo.dll" gives "foo.dll"; a name ending in a separator gives
    // an empty name, which Locate rejects.
    const auto slash = name.find_last_of(u"\\/");
    return slash == std::u16string_view::npos ? name : name.substr(slash + 1);
}

// The file in `folder` whose name equals `name` without regard to case: an exact match
// first, else the first in name order, so the choice does not depend on the directory.
std::optional<std::filesystem::path> FindInFolder(const std::filesystem::path& folder,
                                                  const std::string& name) {
    // The error_code overloads make an unreadable folder give nullopt instead of throwing.
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    if (ec)
        return std::nullopt;
    const vl_string wanted = LowerAscii(FromUtf8(name));
    std::optional<std::filesystem::path> best;
    // An error while stepping ends the scan and returns the best match found so far.
    for (; it != end; it.increment(ec)) {
        if (ec)
            break;
        const std::string candidate = it->path().filename().string();
        // The name is compared first; entries that match but are not regular files (or cannot be
        // checked) are skipped.
        if (LowerAscii(FromUtf8(candidate)) != wanted || !it->is_regular_file(ec))
            continue;
        // An exact byte match wins at once, wherever it falls in the listing.
        if (candidate == name)
            return it->path();
        // Among case-only matches the smallest by byte order wins, e.g. for "foo.dll", "FOO.DLL"
        // beats "Foo.dll".
        if (!best || candidate < best->filename().string())
            best = it->path();
    }
    return best;
}

void Report(std::string_view what, std::string_view why) {
    Warn(std::string(what) + ": " + std::string(why));
}

// An empty module name reads as "own resource #5" for id 5.
std::string Describe(std::u16string_view module, std::uint32_t id) {
    return (module.empty() ? std::string("own resource") : ToUtf8(module)) + " #" +
           std::to_string(id);
}

}  // namespace

// --- ResourceModule ---

struct ResourceModule::Data {
    MappedFile file;
    PeResources resources;
    // `file` is declared before `resources`, so it is mapped before the resource tree parses its
    // bytes.
    explicit Data(MappedFile f) : file(std::move(f)), resources(file.Bytes()) {}
};

ResourceModule::~ResourceModule() = default;

std::shared_ptr<const ResourceModule> ResourceModule::Open(const std::filesystem::path& path) {
    try {
        // The constructor is private, hence `new` instead of make_shared; any throw from mapping
        // or parsing becomes null with one reported line.
        auto module = std::shared_ptr<ResourceModule>(new ResourceModule());
        module->path_ = path;
        module->data_ = std::make_unique<Data>(MappedFile(path));
        return module;
    } catch (const std::exception& e) {
        Report(path.string(), std::string("not a usable module: ") + e.what());
        return nullptr;
    }
}

std::optional<std::span<const std::uint8_t>> ResourceModule::Find(const ResourceType& type,
                                                                  std::uint32_t id) const {
    try {
        // Only the low 16 bits select the resource, so id 0x10005 finds resource 5; a throw while
        // walking a damaged tree becomes nullopt with a line naming the module's path.
        return data_->resources.Find(type, id & 0xFFFF);
    } catch (const std::exception& e) {
        Report(path_.string(),
               std::string("damaged resource #") + std::to_string(id & 0xFFFF) + ": " + e.what());
        return std::nullopt;
    }
}

// --- ModuleSearch ---

void ModuleSearch::AddFolder(std::filesystem::path folder) {
    folders_.push_back(std::move(folder));
}

void ModuleSearch::SetDocumentFolder(std::filesystem::path folder) {
    document_folder_ = std::move(folder);
}

void ModuleSearch::SetOwnModule(std::filesystem::path file) {
    own_module_ = std::move(file);
}

std::optional<std::filesystem::path> ModuleSearch::Locate(std::u16string_view module) const {
    // The own module may itself be unset, which gives nullopt.
    if (module.empty())
        return own_module_;
    const std::u16string_view base = BaseName(module);
    // These names would refer to a folder itself or its parent, never to a module file.
    if (base.empty() || base == u"." || base == u"..")
        return std::nullopt;
    const std::string name = ToUtf8(base);
    // The first folder holding a match wins; the document folder is tried only after every added
    // folder.
    for (const auto& folder : folders_) {
        if (auto found = FindInFolder(folder, name))
            return found;
    }
    if (document_folder_)
        return FindInFolder(*document_folder_, name);
    return std::nullopt;
}

// --- VL_MediaCache ---

VL_MediaCache::VL_MediaCache(std::shared_ptr<const ModuleSearch> search) {
    SetModuleSearch(std::move(search));
}

void VL_MediaCache::SetModuleSearch(std::shared_ptr<const ModuleSearch> search) {
    // A null search becomes a default ModuleSearch (no folders, pack on); the opened modules and
    // remembered misses came from the old search, so they are dropped.
    search_ = search ? std::move(search) : std::make_shared<const ModuleSearch>();
    modules_.clear();
}

std::shared_ptr<const ResourceModule> VL_MediaCache::GetModule(std::u16string_view name) {
    // The key is the lowered base name, so "Dir\Foo.DLL" and "foo.dll" share one entry.
    const vl_string key = LowerAscii(BaseName(name));
    if (auto it = modules_.find(key); it != modules_.end())
        return it->second;
    std::shared_ptr<const ResourceModule> module;
    if (auto path = search_->Locate(name))
        module = ResourceModule::Open(*path);
    // A null module is stored too, so a missing module is searched for only once per search.
    modules_.emplace(key, module);
    return module;
}

std::vector<std::uint8_t> VL_MediaCache::FindModuleResource(std::u16string_view module,
                                                            const ResourceType& type,
                                                            std::uint32_t id) {
    // Module bytes are copied out, so the result does not depend on the mapping staying open.
    if (auto found = GetModule(module)) {
        if (auto bytes = found->Find(type, id))
            return {bytes->begin(), bytes->end()};
    }
    // The pack holds pictures (type VLX) only; effects come from the program table.
    if (search_->UsesBuiltInPack() && std::holds_alternative<std::u16string_view>(type)) {
        // The pack is looked up by base name and id, and only for a type given by name.
        const auto bytes = assets::FindBuiltInResource(BaseName(module), id);
        return {bytes.begin(), bytes.end()};
    }
    return {};
}

namespace {

// A texture entry from a decoded picture, or one line on stderr under `what` (when it names
// something) saying why there is none.
VL_TextureEntry EntryFromDecoded(gfx::Device& device, const ImagePrefetch::Result& decoded,
                                 std::string_view what) {
    VL_TextureEntry entry;
    // The default entry has a null texture, 0 by 0, and aspect 1.
    if (!decoded.image) {
        if (!what.empty())
            Report(what, "image cannot be read: " + decoded.error);
        return entry;
    }
    entry.texture = gfx::CreateTextureFromImage(device, *decoded.image, false, std::string(what));
    if (entry.texture) {
        entry.width = decoded.image->width;
        entry.height = decoded.image->height;
        // Height over width, e.g. 800 by 600 gives 0.75.
        entry.aspect = static_cast<float>(entry.height) / static_cast<float>(entry.width);
    }
    return entry;
}

}  // namespace

VL_TextureEntry CreateTextureFromMemory(gfx::Device* device, std::span<const std::uint8_t> bytes,
                                        std::string_view what) {
    // A null device or no bytes gives an empty entry without any line on stderr.
    if (!device || bytes.empty())
        return {};
    ImagePrefetch::Result decoded;
    decoded.image = gfx::DecodeImage(bytes, &decoded.error);
    return EntryFromDecoded(*device, decoded, what);
}

VL_TextureEntry CreateTextureFromBlock(gfx::Device* device, const SharedBytes& bytes,
                                       std::string_view what) {
    VL_TextureEntry entry = CreateTextureFromMemory(device, bytes, what);
    // The pages are released whether or not the decode succeeded.
    bytes.ReleasePages();
    return entry;
}

bool VL_MediaCache::DecodesEmbeddedBytes(const VL_ResourceFile& file) {
    return !file.name.empty() && !file.data.empty();
}

VL_TextureEntry VL_MediaCache::CreateTextureEntry(gfx::Device* device, const VL_ResourceFile& file,
                                                  const ImagePrefetch::Result& decoded) {
    // No device gives an empty entry and no report.
    return device ? EntryFromDecoded(*device, decoded, ToUtf8(file.name)) : VL_TextureEntry{};
}

VL_TextureEntry VL_MediaCache::CreateTextureEntry(gfx::Device* device,
                                                  const VL_ResourceFile& file) {
    if (!device)
        return {};
    // As in ResourceModule::Find, only the low 16 bits are used.
    const std::uint32_t id = static_cast<std::uint32_t>(file.resource_id) & 0xFFFF;
    if (!file.name.empty()) {
        if (DecodesEmbeddedBytes(file))
            return CreateTextureFromBlock(device, file.data, ToUtf8(file.name));
        const std::string path = ToUtf8(file.name);
        // Keyed by the exact path string; a file that is missing or fails to load leaves its empty
        // entry in place, so it is not tried again until Clear.
        auto [it, added] = file_textures_.try_emplace(path);
        if (added) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(path, ec)) {
                std::uint32_t w = 0, h = 0;
                it->second.texture = gfx::CreateTextureFromFile(*device, path, false, &w, &h);
                if (it->second.texture) {
                    it->second.width = w;
                    it->second.height = h;
                    // A zero width would divide by zero, so the aspect falls back to 1.
                    it->second.aspect = w ? static_cast<float>(h) / static_cast<float>(w) : 1.0f;
                }
            }
        }
        return it->second;
    }

    // A module resource: the module's picture first, then the copy the document carries,
    // then our own pack.
    const std::string what = Describe(file.module, id);
    // Returns whether the pack has the picture.
    auto from_pack = [&](VL_TextureEntry& entry) {
        // When the entry already has a texture the pack is not consulted and the result is false.
        if (entry.texture || !search_->UsesBuiltInPack())
            return false;
        const auto bytes = assets::FindBuiltInResource(BaseName(file.module), id);
        if (!bytes.empty()) {
            VL_TextureEntry made = CreateTextureFromMemory(device, bytes, what);
            if (made.texture)
                entry = made;
        }
        // This reports whether the pack had bytes, even when they could not be decoded.
        return !bytes.empty();
    };
    // A picture in none of the three places is said once; one that is there but cannot be
    // read has had its line already.
    auto found_nowhere = [&](bool in_module, bool in_pack) {
        // One line only when the module, the document and the pack all lack the picture.
        if (!in_module && file.data.empty() && !in_pack)
            ReportNotPlayed(NotPlayedKind::ModuleResource, what);
    };
    if (auto module = GetModule(file.module)) {
        // The raw pointer stays valid because modules_ holds the module until SetModuleSearch
        // clears it.
        auto [it, added] = module_textures_.try_emplace(ModuleKey{module.get(), id});
        if (added) {
            const auto bytes = module->Find(kResourceTypeVlx, id);
            if (bytes)
                it->second = CreateTextureFromMemory(device, *bytes, what);
            // A missing or unreadable module copy falls back to the file's bytes; empty bytes just
            // give an empty entry.
            if (!it->second.texture)
                it->second = CreateTextureFromBlock(device, file.data, what);
            found_nowhere(bytes.has_value(), from_pack(it->second));
        }
        return it->second;
    }
    // With no module found, entries are keyed by the lowered base name and id instead.
    auto [it, added] = named_textures_.try_emplace(NamedKey{LowerAscii(BaseName(file.module)), id});
    if (added) {
        // Without a module the entry keeps the size of the original's default screen when
        // nothing can be made.
        it->second.width = 800;
        it->second.height = 600;
        VL_TextureEntry made = CreateTextureFromBlock(device, file.data, what);
        if (made.texture)
            it->second = made;
        found_nowhere(false, from_pack(it->second));
    }
    return it->second;
}

std::shared_ptr<gfx::Texture> VL_MediaCache::LoadOwnTexture(gfx::Device* device, std::uint32_t id,
                                                            bool mipmaps) {
    if (!device)
        return nullptr;
    // An empty module name looks in the own module first, then in the pack when the search allows
    // it.
    const std::vector<std::uint8_t> bytes = FindModuleResource(u"", kResourceTypeVlx, id);
    if (bytes.empty())
        return nullptr;
    // Unlike the entry functions, mipmaps can be chosen here and no size is kept.
    auto texture = gfx::CreateTextureFromMemory(*device, bytes, mipmaps, nullptr, nullptr);
    if (!texture)
        Report(Describe(u"", id), "image cannot be read");
    return texture;
}

std::shared_ptr<gfx::Texture> VL_MediaCache::GetNoiseTexture(gfx::Device* device) {
    // Kept under id 2; a failed load leaves null, so it is tried again on the next call.
    auto& noise = own_textures_[2];
    if (!noise)
        noise = LoadOwnTexture(device, 2, true);
    return noise;
}

VL_MeshEntry LoadMesh(gfx::Device* device, std::span<const std::uint8_t> bytes,
                      std::uint32_t stride, std::string_view what) {
    VL_MeshEntry entry;
    // A zero stride would place every vertex at byte 0, so it is rejected.
    if (!device || bytes.empty() || stride == 0)
        return entry;
    std::string error;
    const auto mesh = mesh::LoadXFile(bytes, &error);
    if (!mesh) {
        Report(what.empty() ? "mesh" : what, error);
        return entry;
    }
    const auto vertex_count = static_cast<std::uint32_t>(mesh->vertices.size());
    entry.vertex_count = vertex_count;
    entry.face_count = mesh->FaceCount();
    entry.center = mesh->center;
    entry.radius = mesh->radius;
    entry.index_buffer = device->CreateIndexBuffer(entry.face_count * 3);
    if (entry.index_buffer) {
        auto indices = entry.index_buffer->Lock();
        // The copy stops at whichever is shorter, the buffer or the mesh's indices.
        std::copy_n(mesh->indices.begin(), std::min(indices.size(), mesh->indices.size()),
                    indices.begin());
        entry.index_buffer->Unlock();
    }
    entry.vertex_buffer = device->CreateVertexBuffer(vertex_count * stride);
    if (entry.vertex_buffer) {
        auto bytes_out = entry.vertex_buffer->Lock();
        // Each vertex copies at most one MeshVertex and starts at stride times its index, e.g.
        // byte 48·i for stride 48; the loop stops at the first vertex that would not fit.
        const std::size_t each = std::min<std::size_t>(stride, sizeof(mesh::MeshVertex));
        for (std::uint32_t i = 0;
             i < vertex_count && (std::size_t(i) * stride + each) <= bytes_out.size(); ++i)
            std::memcpy(bytes_out.data() + std::size_t(i) * stride, &mesh->vertices[i], each);
        entry.vertex_buffer->Unlock();
    }
    return entry;
}

VL_MeshEntry VL_MediaCache::CreateMeshEntry(gfx::Device* device, const VL_ResourceFile& file,
                                            std::uint32_t stride) {
    const std::uint32_t id = static_cast<std::uint32_t>(file.resource_id) & 0xFFFF;
    const std::string what = file.name.empty() ? Describe(file.module, id) : ToUtf8(file.name);
    // Only meshes from a module are kept; keyed by module and id so two modules' meshes of
    // the same id stay apart.
    const NamedKey key{LowerAscii(BaseName(file.module)), id};
    // Every request checks the kept meshes first, though only module meshes are ever stored.
    if (auto it = mesh_lists_.find(key); it != mesh_lists_.end())
        return it->second;
    if (file.name.empty()) {
        if (auto module = GetModule(file.module)) {
            VL_MeshEntry entry;
            if (auto bytes = module->Find(kResourceTypeVlx, id))
                entry = LoadMesh(device, *bytes, stride, what);
            // Only a mesh with a vertex buffer is kept, so failures are tried again next time.
            if (entry.vertex_buffer)
                mesh_lists_.emplace(key, entry);
            // Once a module is found its result is final: the file's bytes are not tried.
            return entry;
        }
    }
    // A named file without bytes is read from disk on every call and never kept.
    if (file.data.empty() && !file.name.empty()) {
        std::error_code ec;
        // A path that is not a regular file gives an empty entry without a report.
        if (!std::filesystem::is_regular_file(what, ec))
            return {};
        try {
            const MappedFile mapped(what);
            return LoadMesh(device, mapped.Bytes(), stride, what);
        } catch (const std::exception& e) {
            Report(what, e.what());
            return {};
        }
    }
    // Otherwise the embedded bytes are used; empty bytes give an empty entry.
    return LoadMesh(device, file.data, stride, what);
}

void VL_MediaCache::Clear() {
    // The modules_ map is left alone, so modules and remembered misses survive Clear.
    own_textures_.clear();
    file_textures_.clear();
    module_textures_.clear();
    named_textures_.clear();
    mesh_lists_.clear();
}

std::shared_ptr<gfx::Effect> CreateEffect(gfx::Device* device,
                                          std::span<const std::uint8_t> bytes) {
    // A null device or empty bytes gives null before any effect is looked for.
    if (!device || bytes.empty())
        return nullptr;
    return gfx::Effect::FromBytes(*device, bytes);
}

}  // namespace vellumo
