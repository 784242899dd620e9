#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "archive/guid.h"
#include "archive/item.h"
#include "archive/values.h"
#include "platform/gfx/device.h"
#include "resources/file_link.h"
#include "resources/image_prefetch.h"
#include "resources/media_cache.h"

namespace vellumo {

// The files of one link: one file, or the frames of an image sequence in order.
using ResourceFileList = std::vector<VL_ResourceFile>;
// The frame times of an image sequence, one per frame.
using FrameTimeList = std::vector<float>;

// An image kept under a GUID; stored documents leave the name empty and the flag true.
struct VL_GuidImage {
    Guid guid;
    vl_string name;
    bool flag = true;
    VL_DataBlock image;

    friend bool operator==(const VL_GuidImage&, const VL_GuidImage&) = default;
};

// The textures of one link: one per file, or the frames of an image sequence with their
// times. A set without textures means the image is not available. The last two members
// belong to the playback of a sequence; the manager never changes them.
struct VL_TextureSet {
    std::vector<std::shared_ptr<gfx::Texture>> textures;
    FrameTimeList frame_times;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float aspect = 1.0f;
    float last_switch_time = 0.0f;
    std::uint32_t frame_index = 0;

    bool Empty() const { return textures.empty(); }
};

// Two render-target textures (A8R8G8B8, one level) that items draw through in turn: one
// holds the picture so far while the other is drawn into.
class VL_TargetPair {
public:
    // Stores the size; with a zero side it stops there and keeps its textures. Otherwise
    // makes the one at the current index current: textures it already has at that size are
    // kept with what they hold, others are made anew.
    void Create(gfx::Device& device, std::uint32_t width, std::uint32_t height);
    // Create, then copy the top level of `texture` (when there is one) into the current
    // texture, stretched.
    void CreateFromTexture(gfx::Device& device, const std::shared_ptr<gfx::Texture>& texture,
                           std::uint32_t width, std::uint32_t height);
    // Makes the other texture current, sets it as render target 0, clears it to opaque
    // black and returns the texture that was current before.
    std::shared_ptr<gfx::Texture> Swap(gfx::Device& device);
    // Remembers the device's render target and draws into the current texture.
    void BeginRender(gfx::Device& device);
    // Sets back the remembered render target.
    void EndRender(gfx::Device& device);
    void Release();
    // Lets the textures go and keeps the size: until Make, the pair stays without textures
    // and Create and CreateFromTexture only store the size they are given.
    void HoldBack();
    // Ends holding back: CreateFromTexture at the stored size.
    void Make(gfx::Device& device, const std::shared_ptr<gfx::Texture>& texture);
    bool Held() const { return held_; }

    // The same on the current device (nothing when there is none).
    std::shared_ptr<gfx::Texture> Swap();
    void BeginRender();
    void EndRender();

    const std::shared_ptr<gfx::Texture>& Current() const { return current_; }
    const std::shared_ptr<gfx::Texture>& Texture(int index) const { return textures_[index]; }
    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    int Index() const { return index_; }

private:
    bool HasTargetsOfSize(std::uint32_t width, std::uint32_t height) const;

    std::shared_ptr<gfx::Texture> current_;
    std::shared_ptr<gfx::Texture> textures_[2];
    std::shared_ptr<gfx::Texture> saved_target_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    int index_ = 0;
    bool held_ = false;
};

// What a slide draws with that can be made when it plays and let go when it is done.
struct VL_ResourceUses {
    std::set<VL_LinkKey> pictures;
    std::set<Guid> target_pairs;
};

// The font object itself comes with text rendering: the manager only stores fonts under
// their GUID, passes on the device notifications and replaces a font on request.
class VL_Font {
public:
    virtual ~VL_Font() = default;
    virtual void OnLostDevice() {}
    virtual void OnResetDevice() {}
};

struct VL_FontRequest {
    std::int32_t height = 0;
    std::uint32_t weight = 0;
    bool italic = false;
    vl_string face;
};

// Makes a font on a device; the text layer installs one on each manager.
using VL_FontFactory =
    std::function<std::shared_ptr<VL_Font>(gfx::Device& device, const VL_FontRequest& request)>;

// The document's resource manager: every piece of binary media the document carries, in the
// four tables of its record, each in key order (link keys by name in code units then value,
// GUIDs bytewise over their 16-byte layout), and the device objects made from them
// (textures, effects, meshes, fonts, target pairs), each made once and shared by every
// item that names the same link or GUID. Device objects are made on the current device.
class VL_DocResManager : public VL_IOF_Item {
public:
    VL_DocResManager();
    ~VL_DocResManager() override;
    VL_DocResManager(const VL_DocResManager&) = delete;
    VL_DocResManager& operator=(const VL_DocResManager&) = delete;

    static constexpr std::u16string_view kClassName = u"VL_DocResManager";
    static constexpr std::uint32_t kVersion = 3;

    using FileTable = std::map<VL_LinkKey, ResourceFileList>;
    using FrameTimeTable = std::map<VL_LinkKey, FrameTimeList>;
    using GuidImageTable = std::map<Guid, VL_GuidImage>;

    // Version 1 holds the image files and frame times; 2 adds the stored files; 3 the GUID
    // images. The tests are for equality, so 0 and versions above 3 read all four tables.
    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    // Always version 3: image files, frame times, stored files, GUID images.
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // The images the document embeds, by link: their textures are made while loading.
    const FileTable& ImageFiles() const { return image_files_; }
    // The frame times of the image sequences among the image files.
    const FrameTimeTable& FrameTimes() const { return frame_times_; }
    // Other media the document carries for its links: effects, meshes, sounds.
    const FileTable& StoredFiles() const { return stored_files_; }
    // Images kept under a GUID (the lake's bump map, for one).
    const GuidImageTable& GuidImages() const { return guid_images_; }

    // Each adds an entry unless its key is present, as reading does: the first entry of a
    // key stays. Returns whether the entry was added.
    bool AddImageFiles(VL_LinkKey key, ResourceFileList files);
    bool AddFrameTimes(VL_LinkKey key, FrameTimeList times);
    bool AddStoredFiles(VL_LinkKey key, ResourceFileList files);
    bool AddGuidImage(VL_GuidImage image);

    // --- Run time ---

    // Where modules are looked up; the player sets it before loading the device objects.
    void SetModuleSearch(std::shared_ptr<const ModuleSearch> search);
    VL_MediaCache& MediaCache() { return cache_; }

    // The loading step after reading: the textures of the image files (and their frame
    // times), the stored files as file data, the textures of the GUID images. Made on
    // `device`, or the current device when null. The image files move into the file data
    // and the GUID images are let go once they are textures, so no picture is held twice;
    // writing a loaded document goes through `RegisterLinkForWriting` as items do.
    void LoadDeviceObjects(gfx::Device* device = nullptr);
    // The threads that decode embedded pictures during `LoadDeviceObjects` besides the
    // loading thread (0: it decodes them all itself).
    void SetDecodeWorkers(unsigned workers) { decode_workers_ = workers; }

    // --- Pictures on demand ---
    //
    // A document's pictures are made when they are about to be drawn and let go when they
    // are done, so that a long show holds the pictures of two slides, not of all. With on
    // demand set before LoadDeviceObjects, an embedded picture whose header reads is held
    // back: its set gets a texture object of the picture's size and format without texels
    // on the device (gfx::Texture::Resident), which items may keep; a request for the set
    // (GetTextureSet) makes it, unless uses are being recorded.

    void SetOnDemand(bool on) { on_demand_ = on; }
    bool OnDemand() const { return on_demand_; }
    // The textures of the document's own pictures that hold texels now: their number follows
    // the slides playing and next.
    std::size_t PicturesOnDevice() const;
    // Whether the set of `key` has a texture waiting for its texels.
    bool HeldBack(const VL_LinkKey& key) const;
    // The set of `key` as it is, made or not; null when there is none. Never loads.
    const VL_TextureSet* PeekTextureSet(const VL_LinkKey& key) const;
    // Lets the device textures of a set of embedded pictures go; the set keeps its texture
    // objects and sizes and is made again on request. Nothing for any other set.
    void ReleaseTextureSet(const VL_LinkKey& key);
    // Makes the held-back sets among `keys` now: pictures decoded ahead are taken (waited
    // for when still decoding), the rest decoded here and on the decoding workers.
    void MakeTextureSets(std::span<const VL_LinkKey> keys);
    // Starts decoding the held-back pictures of `keys` on the decoding workers (replacing
    // what was ahead before); TakeDecodedAhead and MakeTextureSets put them on the device.
    void DecodeAhead(std::span<const VL_LinkKey> keys);
    // Puts the pictures decoded ahead that are ready on the device. Never waits.
    void TakeDecodedAhead();
    // While `uses` is set, the keys of the image sets and the GUIDs of the target pairs
    // asked for are added to it; a held-back set is handed out as it is and a new pair is
    // held back: a slide being prepared notes what it draws with without making it. Null
    // ends the recording.
    void RecordUses(VL_ResourceUses* uses) { recorded_uses_ = uses; }
    // Lets the textures of the pair of `guid` go, keeping its size; it stays without them,
    // through device resets, until MakeTargetPairs. Nothing when there is no such pair.
    void HoldBackTargetPair(const Guid& guid);
    // Makes the held-back pairs among `guids`, from their GUID's picture where there is one.
    void MakeTargetPairs(std::span<const Guid> guids);

    // The set of an image link, made on first request (module links only: a file path the
    // document did not carry gives an empty set and the disk is not touched).
    VL_TextureSet& GetTextureSet(const VL_FileLink3& link);
    VL_TextureSet& GetTextureSet(const VL_LinkKey& key);
    std::vector<VL_TextureSet*> GetTextureSets(const std::vector<const VL_FileLink3*>& links);
    // An image sequence kept as one VLX resource of a module: frame times, then the files.
    VL_TextureSet& GetSequenceTextureSet(const VL_FileLink3& link);
    // Stored bytes first, then the module's RT_RCDATA resource, then our effect for the
    // module id. A failure is not kept, so the next request tries again.
    std::shared_ptr<gfx::Effect> GetEffect(const VL_FileLink3& link);
    // The effect an item of `asking_class` draws with. A link to one of our programs by
    // module id gives that program; otherwise the class's own program stands in for the
    // bytes the document carries (said once when they do not declare its names) or for no
    // effect at all. A class without a program of its own asks as GetEffect(link).
    std::shared_ptr<gfx::Effect> GetEffect(const VL_FileLink3& link, std::string_view asking_class);
    // Stored bytes first, then the module's VLX resource. Null buffers when there is none.
    VL_MeshEntry GetMesh(const VL_FileLink3& link, std::uint32_t stride = 32);
    // The first file of the link's data (module bytes loaded for module links); an empty
    // file when there is none.
    VL_ResourceFile GetFileData(const VL_FileLink3& link);
    // Turns embedded frames into a link whose set holds one texture per file; the files
    // become the link's data, the times its frame times. Needs at least one file.
    VL_FileLink3 CreateTextureSetFromFiles(const ResourceFileList& files,
                                           const FrameTimeList& times);
    VL_FileLink3 CreateTextureSetFromFile(const VL_ResourceFile& file);
    // The texture of a GUID image; null when the document has none.
    std::shared_ptr<gfx::Texture> GetGuidTexture(const Guid& guid);
    // The pair of a GUID, made at 512 x 512 from the GUID's texture on first request
    // (held back at that size while uses are recorded).
    VL_TargetPair& GetTargetPair(const Guid& guid);
    // Forgets the pair kept under `guid` and its textures; nothing when there is none.
    void ReleaseTargetPair(const Guid& guid);
    // Replaces the font of the GUID by a new one; null without a factory or device.
    std::shared_ptr<VL_Font> GetFont(const Guid& guid, std::int32_t height, std::uint32_t weight,
                                     bool italic, std::u16string_view face);
    void SetFontFactory(VL_FontFactory factory) { font_factory_ = std::move(factory); }

    // After a device reset: effects and fonts are told, target pairs made again.
    void OnDeviceRestored();
    // Before a device reset or the end: effects and fonts are told, pair textures released.
    void ReleaseDeviceObjects();

    // Before an image link is written: its frame times and files go to the stored tables.
    void RegisterLinkForWriting(const VL_FileLink3& link);
    // Before an effect, mesh or sound link is written: its files go to the stored files.
    void RegisterFileForWriting(const VL_FileLink3& link);

    // The run-time data of a link (files and loaded module bytes), for tests and tools.
    const FileTable& FileData() const { return file_data_; }

private:
    gfx::Device* TargetDevice() const;
    ResourceFileList& EnsureFileData(const VL_LinkKey& key);
    // A request for the set of `key`: noted while uses are recorded, else made when held.
    void NoteOrMake(const VL_LinkKey& key);
    // Gives the held textures of `key`'s set their texels from `decoded`, one per file.
    void MakeResident(const VL_LinkKey& key, std::size_t file,
                      const ImagePrefetch::Result& decoded);
    // The pictures of the held-back sets among `keys`: (key, file index) and their bytes.
    void CollectHeld(std::span<const VL_LinkKey> keys,
                     std::vector<std::pair<VL_LinkKey, std::size_t>>& pictures,
                     std::vector<SharedBytes>& sources) const;

    VL_MediaCache cache_;
    gfx::Device* loading_device_ = nullptr;  // while LoadDeviceObjects runs
    unsigned decode_workers_ = ImagePrefetch::DefaultWorkers();

    FileTable image_files_;
    FrameTimeTable frame_times_;
    FileTable stored_files_;
    GuidImageTable guid_images_;

    std::map<VL_LinkKey, VL_TextureSet> texture_sets_;
    std::map<VL_LinkKey, VL_MeshEntry> meshes_;
    std::map<Guid, VL_TargetPair> target_pairs_;
    std::map<VL_LinkKey, std::shared_ptr<gfx::Effect>> effects_;
    std::map<std::pair<std::string, VL_LinkKey>, std::shared_ptr<gfx::Effect>> class_effects_;
    std::map<Guid, std::shared_ptr<VL_Font>> fonts_;
    FileTable file_data_;
    std::map<Guid, std::shared_ptr<gfx::Texture>> guid_textures_;
    VL_FontFactory font_factory_;

    bool on_demand_ = false;
    // Sets made from embedded pictures alone: they can be let go and made again.
    std::set<VL_LinkKey> releasable_;
    VL_ResourceUses* recorded_uses_ = nullptr;
    // The pictures being decoded ahead, in the prefetch's order, and how many were taken.
    // Last, so that its workers stop before the bytes they read go.
    struct Ahead {
        std::vector<std::pair<VL_LinkKey, std::size_t>> pictures;
        std::unique_ptr<ImagePrefetch> prefetch;
        std::size_t taken = 0;
    };
    Ahead ahead_;
};

// The manager of the render unit being drawn: the loader sets it after reading a document,
// the scene driver whenever it selects a unit. Not owned.
VL_DocResManager* CurrentDocResManager();
void SetCurrentDocResManager(VL_DocResManager* manager);

}  // namespace vellumo
