// The run-time side of the resource manager: the device objects made from its tables.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "archive/archive_reader.h"
#include "archive/damaged_document.h"
#include "archive/resource_buffer.h"
#include "archive/text.h"
#include "platform/gfx/effect_table.h"
#include "platform/log/not_played.h"
#include "platform/log/warn.h"
#include "resources/doc_res_manager.h"

namespace vellumo {

namespace {

// The pointer CurrentDocResManager returns. A manager's destructor clears it when it points at
// that manager.
VL_DocResManager* g_current_manager = nullptr;

// The extension from the last "." on, lower-cased in ASCII.
vl_string Extension(const vl_string& name) {
    // For example, "Photo.JPG" gives ".jpg" and "a.b.DLL" gives ".dll". A name without a dot gives
    // an empty string.
    const auto dot = name.rfind(u'.');
    vl_string ext = dot == vl_string::npos ? vl_string() : name.substr(dot);
    for (char16_t& c : ext) {
        // Only ASCII A to Z are changed; every other character stays as it is.
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
    }
    return ext;
}

bool NamesModule(const VL_LinkKey& key) {
    // A key with no name, or one ending in ".dll" in any case, counts as a module link. These are
    // the only keys GetTextureSet looks up by itself.
    return key.name.empty() || Extension(key.name) == u".dll";
}

// The resource file a module link stands for: its id and module, no bytes.
VL_ResourceFile FileOfLink(const VL_LinkKey& key) {
    VL_ResourceFile file;
    // The key's value becomes the resource id and its name the module. The data is left empty for
    // a cache lookup to fill.
    file.resource_id = static_cast<std::int32_t>(key.value);
    file.module = key.name;
    return file;
}

std::string Describe(const VL_LinkKey& key) {
    // For example, name "x.dll" with value 7 gives "x.dll #7". Warnings use it both as text and as
    // part of their once-only keys.
    return ToUtf8(key.name) + " #" + std::to_string(key.value);
}

void TakeSize(VL_TextureSet& set, const VL_TextureEntry& entry) {
    set.width = entry.width;
    set.height = entry.height;
    set.aspect = entry.aspect;
}

constexpr std::uint32_t kTargetPairSize = 512;

// A link the document names that nothing answers to: said once per run. A link that names
// nothing at all is no omission.
void ReportMissing(NotPlayedKind kind, const VL_LinkKey& key) {
    if (key.name.empty() && key.value == 0)
        return;
    ReportNotPlayed(kind, Describe(key));
}

}  // namespace

VL_DocResManager* CurrentDocResManager() {
    return g_current_manager;
}

void SetCurrentDocResManager(VL_DocResManager* manager) {
    g_current_manager = manager;
}

// --- VL_TargetPair ---

void VL_TargetPair::Create(gfx::Device& device, std::uint32_t width, std::uint32_t height) {
    // The size is stored even when the call stops early, so Make and later calls can build the
    // targets at this size.
    width_ = width;
    height_ = height;
    // A held pair keeps no textures until Make clears `held_`, and a zero side makes nothing.
    if (held_ || width == 0 || height == 0)
        return;
    if (HasTargetsOfSize(width, height)) {
        // Made again at its size (the image layer asks at every slide's set-up): the targets
        // stay, with what they hold, rather than cost two of the driver's allocations and a
        // stall at each slide change. Items that draw through a pair clear it first; text
        // is drawn once into its target and stays.
        current_ = textures_[index_];
        return;
    }
    Release();
    textures_[0] = device.CreateRenderTarget(width, height);
    textures_[1] = device.CreateRenderTarget(width, height);
    // `index_` survives Release, so the same slot becomes current again after the textures are
    // made anew.
    current_ = textures_[index_];
    // When creation succeeded, the stored size becomes that of the texture actually made.
    if (current_) {
        width_ = current_->width();
        height_ = current_->height();
    }
}

void VL_TargetPair::CreateFromTexture(gfx::Device& device,
                                      const std::shared_ptr<gfx::Texture>& texture,
                                      std::uint32_t width, std::uint32_t height) {
    Create(device, width, height);
    // Without a picture, or without a current target (held, zero size or failed creation), the
    // pair stays as Create left it.
    if (!texture || !current_)
        return;
    // The requested size replaces the size Create took from the texture.
    width_ = width;
    height_ = height;
    // A stretched copy of the picture into the current target: a quad drawn with the
    // texture, the device's state put back afterwards.
    const auto saved_target = device.GetRenderTarget();
    // Everything changed below is captured first so that it can all be restored at the end.
    const gfx::DeviceState saved_state = device.state();
    device.SetRenderTarget(current_);
    // If the vertex buffer cannot be made, the target is still left cleared to opaque black.
    device.Clear(gfx::ClearFlags::Target, 0xFF000000, 1.0f, 0);
    struct Vertex {
        float x, y, z, rhw;
        std::uint32_t colour;
        float u, v;
    };
    const float w = static_cast<float>(current_->width()),
                h = static_cast<float>(current_->height());
    // The vertices are pre-transformed (rhw 1) and offset by half a pixel so texel centres meet
    // pixel centres. UVs from 0 to 1 cover the whole picture, so it is stretched over w by h.
    const Vertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                            {w - 0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                            {-0.5f, h - 0.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                            {w - 0.5f, h - 0.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
    if (auto buffer = device.CreateVertexBuffer(sizeof(quad))) {
        auto bytes = buffer->Lock();
        std::memcpy(bytes.data(), quad, sizeof(quad));
        buffer->Unlock();
        // Blending and depth testing are off so the copy replaces the cleared black instead of
        // mixing with it or being rejected.
        device.SetRenderState(gfx::RenderState::AlphaBlendEnable, 0u);
        device.SetRenderState(gfx::RenderState::ZEnable, 0u);
        device.SetTexture(0, texture);
        // SelectArg1 with the texture as argument takes colour and alpha straight from the
        // picture, ignoring the vertex colour.
        device.SetTextureStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::SelectArg1);
        device.SetTextureStageState(0, gfx::StageState::ColorArg1, gfx::TextureArg::Texture);
        device.SetTextureStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::SelectArg1);
        device.SetTextureStageState(0, gfx::StageState::AlphaArg1, gfx::TextureArg::Texture);
        device.SetSamplerState(0, gfx::SamplerState::MinFilter, gfx::Filter::Linear);
        device.SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::Filter::Linear);
        device.SetVertexFormat(gfx::VertexFormat::RhwColorTex);
        device.SetStreamSource(buffer);
        device.BeginScene();
        // Four vertices as a triangle strip make two triangles covering the target.
        device.DrawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
        device.EndScene();
    }
    // Each state set above is put back from the snapshot. The render target goes last, so nothing
    // else is drawn into the pair.
    device.SetTexture(0, saved_state.textures[0]);
    for (auto s : {gfx::StageState::ColorOp, gfx::StageState::ColorArg1, gfx::StageState::AlphaOp,
                   gfx::StageState::AlphaArg1})
        device.SetTextureStageState(0, s, saved_state.Get(0, s));
    for (auto s : {gfx::SamplerState::MinFilter, gfx::SamplerState::MagFilter})
        device.SetSamplerState(0, s, saved_state.Get(0, s));
    for (auto s : {gfx::RenderState::AlphaBlendEnable, gfx::RenderState::ZEnable})
        device.SetRenderState(s, saved_state.Get(s));
    device.SetVertexFormat(saved_state.format);
    device.SetStreamSource(saved_state.stream, saved_state.stream_offset);
    device.SetRenderTarget(saved_target);
}

std::shared_ptr<gfx::Texture> VL_TargetPair::Swap(gfx::Device& device) {
    const std::shared_ptr<gfx::Texture> before = current_;
    // Toggles between the two slots: 0 becomes 1 and 1 becomes 0.
    index_ = index_ == 0 ? 1 : 0;
    current_ = textures_[index_];
    // Without a texture in the new slot (released or held), nothing is set or cleared, but the
    // index still flips.
    if (current_) {
        device.SetRenderTarget(current_);
        device.Clear(gfx::ClearFlags::Target, 0xFF000000, 1.0f, 0);
    }
    // The caller gets the texture that held the picture so far, to sample from while drawing into
    // the new current one.
    return before;
}

void VL_TargetPair::BeginRender(gfx::Device& device) {
    // The old target is saved even when there is no current texture, so EndRender still restores
    // it.
    saved_target_ = device.GetRenderTarget();
    if (current_)
        device.SetRenderTarget(current_);
}

void VL_TargetPair::EndRender(gfx::Device& device) {
    // EndRender without a saved target leaves the device's target unchanged.
    if (saved_target_)
        device.SetRenderTarget(saved_target_);
    saved_target_.reset();
}

bool VL_TargetPair::HasTargetsOfSize(std::uint32_t width, std::uint32_t height) const {
    // Only true when both textures exist at exactly this size. One missing or differing texture
    // makes Create replace both.
    return std::all_of(std::begin(textures_), std::end(textures_), [&](const auto& texture) {
        return texture && texture->width() == width && texture->height() == height;
    });
}

void VL_TargetPair::Release() {
    // The index, size and held flag stay, so a later Create makes the same slot current.
    current_.reset();
    textures_[0].reset();
    textures_[1].reset();
}

void VL_TargetPair::HoldBack() {
    Release();
    held_ = true;
}

void VL_TargetPair::Make(gfx::Device& device, const std::shared_ptr<gfx::Texture>& texture) {
    // `held_` is cleared first because Create stops early while it is set.
    held_ = false;
    CreateFromTexture(device, texture, width_, height_);
}

std::shared_ptr<gfx::Texture> VL_TargetPair::Swap() {
    gfx::Device* device = gfx::CurrentDevice();
    // Without a current device nothing changes, not even the index, and null is returned.
    return device ? Swap(*device) : nullptr;
}

void VL_TargetPair::BeginRender() {
    if (gfx::Device* device = gfx::CurrentDevice())
        BeginRender(*device);
}

void VL_TargetPair::EndRender() {
    if (gfx::Device* device = gfx::CurrentDevice())
        EndRender(*device);
}

// --- VL_DocResManager, run time ---

VL_DocResManager::VL_DocResManager() = default;

VL_DocResManager::~VL_DocResManager() {
    // Effects and fonts are told of the loss and pair textures are released before the manager
    // goes. The global is cleared only when it points at this manager.
    ReleaseDeviceObjects();
    if (g_current_manager == this)
        g_current_manager = nullptr;
}

void VL_DocResManager::SetModuleSearch(std::shared_ptr<const ModuleSearch> search) {
    cache_.SetModuleSearch(std::move(search));
}

gfx::Device* VL_DocResManager::TargetDevice() const {
    // `loading_device_` takes precedence only while LoadDeviceObjects runs; otherwise the current
    // device is used.
    return loading_device_ ? loading_device_ : gfx::CurrentDevice();
}

ResourceFileList& VL_DocResManager::EnsureFileData(const VL_LinkKey& key) {
    // operator[] makes an empty list for an unknown key, which callers then fill or leave empty.
    return file_data_[key];
}

void VL_DocResManager::LoadDeviceObjects(gfx::Device* device) {
    loading_device_ = device;
    // The guard clears `loading_device_` on every exit from LoadDeviceObjects, exceptions
    // included, so later calls fall back to the current device.
    struct Reset {
        gfx::Device*& device;
        ~Reset() { device = nullptr; }
    } reset{loading_device_};
    gfx::Device* target = TargetDevice();

    // The image files and GUID images move into the run-time tables: their bytes are held
    // once, and the pictures live on the device. Embedded pictures are decoded ahead on
    // other processors while this thread makes the textures.
    const auto decodes_ahead = [target](const VL_ResourceFile& file) {
        // Only files the cache decodes from their own bytes go to the prefetch, and only when
        // there is a device to make textures on.
        return target && VL_MediaCache::DecodesEmbeddedBytes(file);
    };
    std::vector<SharedBytes> embedded;
    std::set<VL_LinkKey> held;
    for (auto& [key, files] : image_files_) {
        // The files leave `image_files_` but its keys stay, with empty lists, so the second loop
        // walks the same keys in the same order.
        ResourceFileList& data = file_data_[key];
        data = std::move(files);
        // An empty list never counts as all embedded, so a set without files is never releasable.
        const bool all_embedded = !data.empty() && std::all_of(data.begin(), data.end(),
                                                               VL_MediaCache::DecodesEmbeddedBytes);
        if (all_embedded)
            releasable_.insert(key);
        // On demand, a set whose every header reads waits for its first request.
        if (on_demand_ && target && all_embedded) {
            std::vector<gfx::ImageHeader> headers;
            for (const VL_ResourceFile& file : data) {
                if (auto header = gfx::PeekImage(file.data))
                    headers.push_back(*header);
            }
            // Every header must read. A single failure sends the whole set down the normal
            // decoding path below.
            if (headers.size() == data.size()) {
                VL_TextureSet& set = texture_sets_[key];
                // Any earlier contents of the set are dropped before the held textures are added.
                set = {};
                held.insert(key);
                for (const gfx::ImageHeader& header : headers) {
                    set.textures.push_back(
                        target->CreateHeldTexture(header.width, header.height, header.format));
                    set.width = header.width;
                    set.height = header.height;
                    // Aspect is height over width: 1920 by 1080 gives 0.5625. The last file's
                    // header decides the set's size.
                    set.aspect =
                        static_cast<float>(header.height) / static_cast<float>(header.width);
                }
                // A held set adds nothing to `embedded`, which keeps the prefetch order matched to
                // the second loop.
                continue;
            }
        }
        for (const VL_ResourceFile& file : data) {
            if (decodes_ahead(file))
                embedded.push_back(file.data);
        }
    }
    // `embedded` lists the pictures in the same key and file order, under the same test, as the
    // second loop's decodes_ahead calls. That is why `next_decoded` can take them one after
    // another.
    ImagePrefetch decoded(std::move(embedded), decode_workers_);
    std::size_t next_decoded = 0;
    for (const auto& [key, moved_out] : image_files_) {
        VL_TextureSet& set = texture_sets_[key];
        const ResourceFileList& data = file_data_[key];
        // Held sets took no prefetch slots, so they are skipped here without advancing
        // `next_decoded`.
        if (held.contains(key)) {
            // A sequence keeps its times whether it is made or held back.
            if (data.size() > 1) {
                const auto times = frame_times_.find(key);
                set.frame_times = times != frame_times_.end() ? times->second : FrameTimeList{};
            }
            continue;
        }
        // One slot per file. A file that yields no texture leaves its slot null.
        set.textures.assign(data.size(), nullptr);
        for (std::size_t i = 0; i < data.size(); ++i) {
            const VL_TextureEntry entry =
                decodes_ahead(data[i])
                    ? cache_.CreateTextureEntry(target, data[i], decoded.Take(next_decoded++))
                    : cache_.CreateTextureEntry(target, data[i]);
            set.textures[i] = entry.texture;
            // Every file overwrites the size, so the set ends with the last file's size.
            TakeSize(set, entry);
        }
        // Only a sequence gets frame times. A sequence without a stored entry gets an empty list.
        if (data.size() > 1) {
            const auto times = frame_times_.find(key);
            set.frame_times = times != frame_times_.end() ? times->second : FrameTimeList{};
        }
    }
    // The entries are cleared only after both loops are done with the keys.
    image_files_.clear();
    for (const auto& [key, files] : stored_files_)
        file_data_.try_emplace(key, files);
    for (const auto& [guid, image] : guid_images_)
        guid_textures_[guid] =
            CreateTextureFromBlock(target, image.image.data, ToUtf8(GuidToString(guid))).texture;
    guid_images_.clear();
}

VL_TextureSet& VL_DocResManager::GetTextureSet(const VL_FileLink3& link) {
    return GetTextureSet(link.Key());
}

VL_TextureSet& VL_DocResManager::GetTextureSet(const VL_LinkKey& key) {
    // operator[] makes an empty set for a new key, so a reference can always be returned.
    VL_TextureSet& set = texture_sets_[key];
    // This comes before the emptiness test so a held-back set is made first. While recording, a
    // held-back set is returned as it is.
    NoteOrMake(key);
    if (!set.Empty())
        return set;
    ResourceFileList& data = EnsureFileData(key);
    if (!NamesModule(key))
        return set;  // a file the document did not carry: never read from disk here
    const VL_ResourceFile file = FileOfLink(key);
    // The module's file is recorded once, so GetFileData and writing see the link's file.
    if (data.empty())
        data.push_back(file);
    const VL_TextureEntry entry = cache_.CreateTextureEntry(TargetDevice(), file);
    // A picture found nowhere leaves the set empty, which is how items learn it is missing.
    if (entry.texture) {
        set.textures = {entry.texture};
        TakeSize(set, entry);
    }
    return set;
}

// --- Pictures on demand ---

void VL_DocResManager::NoteOrMake(const VL_LinkKey& key) {
    // Recording takes precedence: while uses are noted, a held-back set is never made here.
    if (recorded_uses_)
        recorded_uses_->pictures.insert(key);
    else if (HeldBack(key))
        MakeTextureSets(std::span(&key, 1));
}

bool VL_DocResManager::HeldBack(const VL_LinkKey& key) const {
    const auto it = texture_sets_.find(key);
    if (it == texture_sets_.end())
        return false;
    // True when any texture object exists without texels. A set of only nulls, or an empty set, is
    // not held back.
    return std::any_of(it->second.textures.begin(), it->second.textures.end(),
                       [](const auto& texture) { return texture && !texture->Resident(); });
}

std::size_t VL_DocResManager::PicturesOnDevice() const {
    std::size_t count = 0;
    // Only releasable sets are counted, so GUID textures, module pictures and sets with other
    // files are left out.
    for (const VL_LinkKey& key : releasable_) {
        if (const auto it = texture_sets_.find(key); it != texture_sets_.end()) {
            count +=
                std::count_if(it->second.textures.begin(), it->second.textures.end(),
                              [](const auto& texture) { return texture && texture->Resident(); });
        }
    }
    return count;
}

const VL_TextureSet* VL_DocResManager::PeekTextureSet(const VL_LinkKey& key) const {
    const auto it = texture_sets_.find(key);
    return it != texture_sets_.end() ? &it->second : nullptr;
}

void VL_DocResManager::ReleaseTextureSet(const VL_LinkKey& key) {
    // Only sets made from embedded bytes can be made again from those bytes; any other set is left
    // as it is.
    if (!releasable_.contains(key))
        return;
    const auto it = texture_sets_.find(key);
    if (it == texture_sets_.end())
        return;
    for (const auto& texture : it->second.textures) {
        if (texture)
            texture->Evict();
    }
    // A picture being decoded ahead for the set stays: it is put on the device when taken.
}

void VL_DocResManager::CollectHeld(std::span<const VL_LinkKey> keys,
                                   std::vector<std::pair<VL_LinkKey, std::size_t>>& pictures,
                                   std::vector<SharedBytes>& sources) const {
    for (const VL_LinkKey& key : keys) {
        const auto set = texture_sets_.find(key);
        const auto data = file_data_.find(key);
        // A key is skipped if it has no set, has no file data, or is not releasable.
        if (set == texture_sets_.end() || data == file_data_.end() || !releasable_.contains(key))
            continue;
        const auto& textures = set->second.textures;
        // The index is bounded by both lists, so a set and its data of different lengths cannot
        // overrun either.
        for (std::size_t i = 0; i < textures.size() && i < data->second.size(); ++i) {
            // Only textures waiting for texels are collected; resident textures and null slots are
            // skipped.
            if (textures[i] && !textures[i]->Resident()) {
                pictures.emplace_back(key, i);
                sources.push_back(data->second[i].data);
            }
        }
    }
}

void VL_DocResManager::MakeResident(const VL_LinkKey& key, std::size_t file,
                                    const ImagePrefetch::Result& decoded) {
    gfx::Device* device = TargetDevice();
    const auto set = texture_sets_.find(key);
    // Without a device, for an unknown key, or for an index past the set's textures, nothing is
    // done.
    if (!device || set == texture_sets_.end() || file >= set->second.textures.size())
        return;
    const std::shared_ptr<gfx::Texture>& texture = set->second.textures[file];
    // A texture that already has its texels, perhaps from an earlier take, is not filled twice.
    if (!texture || texture->Resident())
        return;
    if (!decoded.image) {
        // The header read, the picture does not: the texture stays without texels and
        // samples white.
        WarnOnce("held picture:" + Describe(key),
                 Describe(key) + ": image cannot be read: " + decoded.error);
        return;
    }
    device->MakeResident(*texture, *decoded.image);
}

void VL_DocResManager::MakeTextureSets(std::span<const VL_LinkKey> keys) {
    // What is ahead is taken in its order; a picture of `keys` among them ends the wait.
    if (ahead_.prefetch) {
        std::size_t last_wanted = 0;
        bool wanted = false;
        // Finds the last untaken prefetch position whose key is among `keys`.
        for (std::size_t i = ahead_.taken; i < ahead_.pictures.size(); ++i) {
            if (std::find(keys.begin(), keys.end(), ahead_.pictures[i].first) != keys.end()) {
                last_wanted = i;
                wanted = true;
            }
        }
        // Takes everything up to and including that position, even other keys' pictures, because
        // the prefetch hands results out in order. For example, with ahead [A0, B0, C0], nothing
        // taken and keys {B}, A0 and B0 are taken and C0 stays ahead.
        for (; wanted && ahead_.taken <= last_wanted; ++ahead_.taken) {
            const auto& [key, file] = ahead_.pictures[ahead_.taken];
            MakeResident(key, file, ahead_.prefetch->Take(ahead_.taken));
        }
    }
    std::vector<std::pair<VL_LinkKey, std::size_t>> pictures;
    std::vector<SharedBytes> sources;
    // Pictures just taken from ahead are resident now, so only those still waiting are collected.
    CollectHeld(keys, pictures, sources);
    if (pictures.empty())
        return;
    // The rest are decoded on a new prefetch, and each Take waits for its picture.
    ImagePrefetch decoded(std::move(sources), decode_workers_);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        MakeResident(pictures[i].first, pictures[i].second, decoded.Take(i));
}

void VL_DocResManager::DecodeAhead(std::span<const VL_LinkKey> keys) {
    // The earlier prefetch is replaced. Its untaken pictures stay held back until requested or
    // decoded again.
    ahead_ = {};
    std::vector<SharedBytes> sources;
    CollectHeld(keys, ahead_.pictures, sources);
    if (sources.empty())
        return;
    ahead_.prefetch = std::make_unique<ImagePrefetch>(std::move(sources), decode_workers_,
                                                      ImagePrefetch::Start::Always);
}

void VL_DocResManager::TakeDecodedAhead() {
    if (!ahead_.prefetch)
        return;
    // Stops at the first picture not yet ready, keeping the in-order taking that MakeTextureSets
    // relies on.
    while (ahead_.taken < ahead_.pictures.size() && ahead_.prefetch->Ready(ahead_.taken)) {
        const auto& [key, file] = ahead_.pictures[ahead_.taken];
        MakeResident(key, file, ahead_.prefetch->Take(ahead_.taken));
        ++ahead_.taken;
    }
    // Once every picture is taken the prefetch goes, so MakeTextureSets skips the ahead step.
    if (ahead_.taken == ahead_.pictures.size())
        ahead_ = {};
}

std::vector<VL_TextureSet*> VL_DocResManager::GetTextureSets(
    const std::vector<const VL_FileLink3*>& links) {
    std::vector<VL_TextureSet*> sets;
    sets.reserve(links.size());
    for (const VL_FileLink3* link : links)
        sets.push_back(link ? &GetTextureSet(*link) : nullptr);
    return sets;
}

VL_TextureSet& VL_DocResManager::GetSequenceTextureSet(const VL_FileLink3& link) {
    const VL_LinkKey key = link.Key();
    VL_TextureSet& set = texture_sets_[key];
    NoteOrMake(key);
    // A set with textures is returned at once. An empty set is looked up again on every request.
    if (!set.Empty())
        return set;
    ResourceFileList& data = EnsureFileData(key);
    // The sequence is one VLX resource of the link's module, under the key's value as id.
    const std::vector<std::uint8_t> bytes = cache_.FindModuleResource(
        key.name, kResourceTypeVlx, static_cast<std::uint32_t>(key.value));
    if (!bytes.empty()) {
        // Frame times, then the frames as resource files. A damaged resource gives what was
        // read before the damage and nothing more.
        FrameTimeList times;
        ResourceFileList frames;
        try {
            // Layout: a 32-bit count of frame times and the times, then a 32-bit count of frames
            // and the files.
            ResourceBuffer buffer(bytes);
            VL_IOF_R<ResourceBuffer> ar(buffer);
            std::uint32_t count = 0;
            ar.Read(count, "frame time count");
            for (std::uint32_t i = 0; i < count; ++i) {
                float time = 0;
                ar.Read(time, "frame time");
                times.push_back(time);
            }
            ar.Read(count, "frame count");
            for (std::uint32_t i = 0; i < count; ++i) {
                VL_ResourceFile file;
                ar.Read(file, "frame");
                frames.push_back(std::move(file));
            }
        } catch (const DamagedDocument& e) {
            // Once per sequence: a set left empty is read again whenever it is asked for.
            WarnOnce("sequence:" + Describe(key),
                     Describe(key) + ": damaged image sequence: " + e.what());
        }
        // Times and frames read before any damage are still kept.
        set.frame_times = std::move(times);
        for (auto& frame : frames)
            data.push_back(std::move(frame));
    }
    gfx::Device* device = TargetDevice();
    // Reported only with a device and only when neither the module nor the document has anything
    // for the key.
    if (bytes.empty() && data.empty() && device)
        ReportMissing(NotPlayedKind::ModuleResource, key);
    // `data` may already hold the document's files for this key. Every file in it is turned into a
    // texture, and those already in the list come first.
    set.textures.assign(data.size(), nullptr);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const VL_TextureEntry entry = cache_.CreateTextureEntry(device, data[i]);
        set.textures[i] = entry.texture;
        TakeSize(set, entry);
    }
    return set;
}

std::shared_ptr<gfx::Effect> VL_DocResManager::GetEffect(const VL_FileLink3& link) {
    const VL_LinkKey key = link.Key();
    // Only a non-null effect is cached, so a failure is tried again on the next request.
    if (auto it = effects_.find(key); it != effects_.end() && it->second)
        return it->second;
    gfx::Device* device = TargetDevice();
    // Without a device, null is returned and no file data is recorded.
    if (!device)
        return nullptr;
    ResourceFileList& data = EnsureFileData(key);
    // Stored bytes come first when the document carries them. Otherwise the module's RT_RCDATA
    // bytes, possibly empty, are recorded as the link's file.
    if (data.empty()) {
        VL_ResourceFile file = FileOfLink(key);
        file.data = cache_.FindModuleResource(key.name, kResourceTypeRcData,
                                              static_cast<std::uint32_t>(key.value));
        data.push_back(std::move(file));
    }
    std::shared_ptr<gfx::Effect> effect = CreateEffect(device, data.front().data);
    // Bytes none of our programs answers to, or none at all: the program the module id names.
    if (!effect)
        effect = gfx::Effect::FromModule(*device, ToUtf8(key.name),
                                         static_cast<std::uint32_t>(key.value));
    // Only a made effect is kept; a missing one is reported once per run.
    if (effect)
        effects_[key] = effect;
    else
        ReportMissing(NotPlayedKind::Effect, key);
    return effect;
}

std::shared_ptr<gfx::Effect> VL_DocResManager::GetEffect(const VL_FileLink3& link,
                                                         std::string_view asking_class) {
    const VL_LinkKey key = link.Key();
    // A class with no program of its own takes the plain path.
    if (gfx::EffectOfClass(asking_class) == nullptr)
        return GetEffect(link);
    gfx::Device* device = TargetDevice();
    if (!device)
        return nullptr;
    // A nonzero id that names one of our programs takes the plain path, which finds and caches
    // that program.
    if (key.value != 0 &&
        gfx::Effect::FromModule(*device, ToUtf8(key.name), static_cast<std::uint32_t>(key.value)))
        return GetEffect(link);
    // The cache is keyed by class and link, so two classes sharing one link each get their own
    // program.
    auto slot = std::make_pair(std::string(asking_class), key);
    if (auto it = class_effects_.find(slot); it != class_effects_.end())
        return it->second;
    std::span<const std::uint8_t> bytes;
    // A link that names nothing passes no bytes, and no empty file-data entry is made for it.
    if (!(key.name.empty() && key.value == 0)) {
        const ResourceFileList& data = EnsureFileData(key);
        if (!data.empty())
            bytes = data.front().data;
    }
    bool declared = true;
    std::shared_ptr<gfx::Effect> effect =
        gfx::Effect::ForClass(*device, asking_class, bytes, declared);
    if (!declared)
        WarnOnce("effect names:" + Describe(key) + ":" + std::string(asking_class),
                 "effect " + Describe(key) + " of a " + std::string(asking_class) +
                     " item does not declare the names of our " + std::string(effect->name()) +
                     " program; drawn with it anyway");
    // Unlike the plain path, the answer is kept whatever it is, so ForClass runs once per class
    // and key.
    class_effects_[slot] = effect;
    return effect;
}

VL_MeshEntry VL_DocResManager::GetMesh(const VL_FileLink3& link, std::uint32_t stride) {
    const VL_LinkKey key = link.Key();
    // Only a mesh with a vertex buffer is cached; anything else is loaded again on the next
    // request.
    if (auto it = meshes_.find(key); it != meshes_.end() && it->second.vertex_buffer)
        return it->second;
    gfx::Device* device = TargetDevice();
    if (!device)
        return {};
    ResourceFileList& data = EnsureFileData(key);
    if (data.empty()) {
        VL_ResourceFile file = FileOfLink(key);
        file.data = cache_.FindModuleResource(key.name, kResourceTypeVlx,
                                              static_cast<std::uint32_t>(key.value));
        // The missing resource is reported, and the empty file is still recorded as the link's
        // data.
        if (file.data.empty())
            ReportMissing(NotPlayedKind::ModuleResource, key);
        data.push_back(std::move(file));
    }
    VL_MeshEntry entry = LoadMesh(device, data.front().data, stride, Describe(key));
    // A failed load is returned but not kept.
    if (entry.vertex_buffer)
        meshes_[key] = entry;
    return entry;
}

VL_ResourceFile VL_DocResManager::GetFileData(const VL_FileLink3& link) {
    const VL_LinkKey key = link.Key();
    ResourceFileList& data = EnsureFileData(key);
    // Unlike GetTextureSet, an empty name does not count as a module here; only a ".dll" name
    // does.
    if (data.empty() && !key.name.empty() && Extension(key.name) == u".dll") {
        VL_ResourceFile file = FileOfLink(key);
        file.data = cache_.FindModuleResource(key.name, kResourceTypeVlx,
                                              static_cast<std::uint32_t>(key.value));
        data.push_back(std::move(file));
    }
    // Returns a copy of the first file, or an empty file when the link has no data.
    return data.empty() ? VL_ResourceFile{} : data.front();
}

VL_FileLink3 VL_DocResManager::CreateTextureSetFromFiles(const ResourceFileList& files,
                                                         const FrameTimeList& times) {
    // With no files, a default link is returned and nothing is made.
    if (files.empty())
        return {};
    // The link, and so the set's key, comes from the first file.
    VL_FileLink3 link(files.front());
    const VL_LinkKey key = link.Key();
    VL_TextureSet& set = texture_sets_[key];
    // A set that already has textures is not made again, but its frame times are still replaced.
    if (set.Empty()) {
        ResourceFileList& data = EnsureFileData(key);
        gfx::Device* device = TargetDevice();
        for (const VL_ResourceFile& file : files) {
            const VL_TextureEntry entry = cache_.CreateTextureEntry(device, file);
            set.textures.push_back(entry.texture);
            TakeSize(set, entry);
            data.push_back(file);
        }
    }
    set.frame_times = times;
    return link;
}

VL_FileLink3 VL_DocResManager::CreateTextureSetFromFile(const VL_ResourceFile& file) {
    VL_FileLink3 link(file);
    const VL_LinkKey key = link.Key();
    ResourceFileList& data = EnsureFileData(key);
    // The file is recorded once even when this is called repeatedly.
    if (std::find(data.begin(), data.end(), file) == data.end())
        data.push_back(file);
    const VL_TextureEntry entry = cache_.CreateTextureEntry(TargetDevice(), file);
    VL_TextureSet& set = texture_sets_[key];
    // Any textures the set had are replaced by this single one.
    set.textures = {entry.texture};
    TakeSize(set, entry);
    return link;
}

std::shared_ptr<gfx::Texture> VL_DocResManager::GetGuidTexture(const Guid& guid) {
    // operator[] records a null entry for a GUID without an image, and that null is returned.
    return guid_textures_[guid];
}

VL_TargetPair& VL_DocResManager::GetTargetPair(const Guid& guid) {
    // An existing pair is returned as it is and is only noted while recording.
    auto [it, added] = target_pairs_.try_emplace(guid);
    if (recorded_uses_)
        recorded_uses_->target_pairs.insert(guid);
    if (added) {
        // Held back first, so CreateFromTexture only stores the 512 by 512 size.
        if (recorded_uses_)
            it->second.HoldBack();
        if (gfx::Device* device = TargetDevice())
            it->second.CreateFromTexture(*device, GetGuidTexture(guid), kTargetPairSize,
                                         kTargetPairSize);
    }
    return it->second;
}

void VL_DocResManager::HoldBackTargetPair(const Guid& guid) {
    if (const auto it = target_pairs_.find(guid); it != target_pairs_.end())
        it->second.HoldBack();
}

void VL_DocResManager::MakeTargetPairs(std::span<const Guid> guids) {
    gfx::Device* device = TargetDevice();
    if (device == nullptr)
        return;
    for (const Guid& guid : guids) {
        if (const auto it = target_pairs_.find(guid);
            it != target_pairs_.end() && it->second.Held())
            it->second.Make(*device, GetGuidTexture(guid));
    }
}

void VL_DocResManager::ReleaseTargetPair(const Guid& guid) {
    target_pairs_.erase(guid);
    // The GUID's texture goes too, so a later pair for this GUID is made without the picture.
    guid_textures_.erase(guid);
}

std::shared_ptr<VL_Font> VL_DocResManager::GetFont(const Guid& guid, std::int32_t height,
                                                   std::uint32_t weight, bool italic,
                                                   std::u16string_view face) {
    // The old font is dropped first, so a failure leaves the GUID without a font.
    fonts_.erase(guid);
    gfx::Device* device = TargetDevice();
    if (!font_factory_ || !device)
        return nullptr;
    auto font = font_factory_(*device, VL_FontRequest{height, weight, italic, vl_string(face)});
    if (font)
        fonts_[guid] = font;
    return font;
}

void VL_DocResManager::OnDeviceRestored() {
    for (auto& [key, effect] : effects_) {
        if (effect)
            effect->OnResetDevice();
    }
    for (auto& [slot, effect] : class_effects_) {
        if (effect)
            effect->OnResetDevice();
    }
    if (gfx::Device* device = TargetDevice()) {
        for (auto& [guid, pair] : target_pairs_)
            pair.CreateFromTexture(*device, GetGuidTexture(guid), pair.Width(), pair.Height());
    }
    for (auto& [guid, font] : fonts_) {
        if (font)
            font->OnResetDevice();
    }
}

void VL_DocResManager::ReleaseDeviceObjects() {
    for (auto& [key, effect] : effects_) {
        if (effect)
            effect->OnLostDevice();
    }
    for (auto& [slot, effect] : class_effects_) {
        if (effect)
            effect->OnLostDevice();
    }
    // Pairs keep their size and held state, so OnDeviceRestored can make them again.
    for (auto& [guid, pair] : target_pairs_)
        pair.Release();
    for (auto& [guid, font] : fonts_) {
        if (font)
            font->OnLostDevice();
    }
}

void VL_DocResManager::RegisterLinkForWriting(const VL_FileLink3& link) {
    const VL_LinkKey key = link.Key();
    // Only a set with more than one texture, that is a sequence, writes frame times.
    if (auto set = texture_sets_.find(key);
        set != texture_sets_.end() && set->second.textures.size() > 1)
        frame_times_[key] = set->second.frame_times;
    RegisterFileForWriting(link);
}

void VL_DocResManager::RegisterFileForWriting(const VL_FileLink3& link) {
    if (link.IsEmpty())
        return;
    // The link's run-time files are copied into the stored table, replacing any earlier entry. A
    // link without file data adds nothing.
    if (auto data = file_data_.find(link.Key()); data != file_data_.end())
        stored_files_[link.Key()] = data->second;
}

}  // namespace vellumo
