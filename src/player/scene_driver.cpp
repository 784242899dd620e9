#include "player/scene_driver.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "archive/damaged_document.h"
#include "archive/text.h"
#include "assets/builtin_pack.h"
#include "platform/gfx/device.h"
#include "platform/log/not_played.h"
#include "platform/log/warn.h"
#include "platform/memory/heap.h"
#include "player/content_check.h"
#include "player/document_file.h"
#include "player/player_audio.h"
#include "resources/doc_res_manager.h"
#include "resources/media_cache.h"
#include "scene/slide_show.h"
#include "scene/state_writer.h"

namespace vellumo {

namespace {

constexpr std::uint32_t kSplashResourceId = 5;

// The splash's vertices: pre-transformed position, diffuse colour, one texture coordinate.
struct SplashVertex {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(SplashVertex) == 28);

std::shared_ptr<ModuleSearch> MakeSearch(const DocumentSource& source) {
    auto search = std::make_shared<ModuleSearch>();
    for (const auto& folder : source.module_dirs)
        search->AddFolder(folder);
    if (!source.IsBuiltInDemo()) {
        search->SetDocumentFolder(source.path.parent_path().empty() ? std::filesystem::path(".")
                                                                    : source.path.parent_path());
    }
    return search;
}

}  // namespace

SceneDriver::SceneDriver(DocumentSource source, PlayerSettings settings)
    : source_(std::move(source)), settings_(settings) {
    auto search = MakeSearch(source_);
    // A screensaver or module file is the executable's own module: its splash stands before
    // the built-in one. Whether the file is one is known once it is opened.
    if (!source_.IsBuiltInDemo()) {
        if (const DocumentFile* file = File(); file && file->IsModule())
            search->SetOwnModule(source_.path);
    }
    // The pack's pictures are painted on the other processor while the device starts and
    // the document is read.
    if (search->UsesBuiltInPack())
        assets::StartPaintingAhead(source_.IsBuiltInDemo() ? assets::PaintAhead::Everything
                                                           : assets::PaintAhead::Splash);
    search_ = std::move(search);
}

SceneDriver::~SceneDriver() {
    // The current manager must not outlive the slots that own the managers.
    for (auto& slot : slots_) {
        if (slot.resource_manager && CurrentDocResManager() == slot.resource_manager.get())
            SetCurrentDocResManager(nullptr);
        if (&CurrentScreenContext() == &slot.screen_context)
            SetCurrentScreenContext(nullptr);
        if (&CurrentImageMetrics() == &slot.image_metrics)
            SetCurrentImageMetrics(nullptr);
    }
    if (device_ && gfx::CurrentDevice() == device_)
        gfx::SetCurrentDevice(nullptr);
}

const DocumentFile* SceneDriver::File() {
    if (!file_tried_) {
        file_tried_ = true;
        // Lines about content that is not played name the document.
        SetDocumentLabel(source_.IsBuiltInDemo() ? std::string("demo") : PathForLine(source_.path));
        try {
            file_ = DocumentFile::Open(source_);
        } catch (const DocumentLoadError& e) {
            Fail(e.what());
        }
    }
    return file_.get();
}

void SceneDriver::Fail(std::string message) {
    if (error_)
        return;  // the first failure is the one the user is told about
    error_ = kErrorLoadingMedia;
    error_message_ = std::move(message);
    Warn(error_message_);
}

void SceneDriver::SelectRenderUnit(int unit, gfx::Device& device) {
    if (unit < 0 || unit >= kSlotCount)
        throw std::out_of_range("render unit " + std::to_string(unit) + " has no scene slot");
    current_ = &slots_[unit];
    device_ = &device;
    gfx::SetCurrentDevice(&device);
    SetCurrentScreenContext(&current_->screen_context);
    SetCurrentImageMetrics(&current_->image_metrics);
    if (current_->resource_manager)
        SetCurrentDocResManager(current_->resource_manager.get());
}

void SceneDriver::RenderScene(float time) {
    if (!current_ || !device_ || error_)
        return;
    SceneSlot& slot = *current_;
    if (slot.loaded) {
        if (!slot.slide_show)
            return;
        gfx::Device& device = *device_;
        slot.slide_show->Advance(time);
        device.BeginScene();
        slot.slide_show->Draw(false);
        device.EndScene();
    } else if (slot.splash_drawn) {
        LoadSlot(slot);
    } else {
        DrawSplash(slot);
    }
}

std::string SceneDriver::StateJson(int unit, float time) const {
    StateWriter out;
    out.Number("time", time);
    const SceneSlot& slot = slots_.at(unit);
    const auto* show = slot.slide_show.get();
    const auto& slide = show ? show->CurrentSlide() : nullptr;
    if (!slide)
        return out.Finish();
    const auto at = std::find(show->slides.begin(), show->slides.end(), slide);
    out.BeginObject("slide");
    out.Integer("index", at - show->slides.begin());
    out.String("name", ToUtf8(slide->name.Value()));
    out.BeginObject("layer");
    out.String("class", ToUtf8(StoredClassName(*slide->image_layer)));
    slide->image_layer->WriteState(out);
    return out.Finish();
}

void SceneDriver::DrawSplash(SceneSlot& slot) {
    gfx::Device& device = *device_;
    if (!slot.own_resources)
        slot.own_resources = std::make_unique<VL_MediaCache>(search_);
    // Made again every time, as the quad is: a splash drawn after a device change must not
    // use the old device's texture.
    slot.own_resources->Clear();
    slot.splash.texture = slot.own_resources->LoadOwnTexture(&device, kSplashResourceId, false);
    slot.splash.format = gfx::VertexFormat::RhwColorTex;
    slot.splash.primitive = gfx::Primitive::TriangleStrip;
    slot.splash.primitive_count = 2;
    slot.splash.vertices = device.CreateVertexBuffer(4 * sizeof(SplashVertex));

    // A centred square two thirds of the height high.
    const float w = float(device.BackBufferWidth()), h = float(device.BackBufferHeight());
    const float side = 2.0f * h / 3.0f;
    const float left = (w - side) / 2.0f, top = (h - side) / 2.0f;
    const std::uint32_t white = 0xFFFFFFFF;
    const SplashVertex quad[4] = {{left, top + side, 0, 1, white, 0, 1},
                                  {left, top, 0, 1, white, 0, 0},
                                  {left + side, top + side, 0, 1, white, 1, 1},
                                  {left + side, top, 0, 1, white, 1, 0}};
    if (slot.splash.vertices) {
        auto bytes = slot.splash.vertices->Lock();
        std::memcpy(bytes.data(), quad, sizeof(quad));
        slot.splash.vertices->Unlock();
    }

    device.BeginScene();
    device.Clear(gfx::ClearFlags::Target, 0x00000000, 1, 0);
    device.SetSamplerState(0, gfx::SamplerState::MinFilter, gfx::Filter::Linear);
    device.SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::Filter::Linear);
    device.SetTexture(0, slot.splash.texture);
    device.SetVertexFormat(slot.splash.format);
    device.SetStreamSource(slot.splash.vertices);
    if (slot.splash.vertices)
        device.DrawPrimitive(slot.splash.primitive, 0, slot.splash.primitive_count);
    device.EndScene();
    slot.splash_drawn = true;
}

void SceneDriver::LoadSlot(SceneSlot& slot) {
    slot.loaded = true;
    const DocumentFile* file = File();
    if (!file)
        return;
    try {
        SceneDocument document = file->Read();
        slot.resource_manager = std::move(document.resources);
        slot.resource_manager->SetModuleSearch(search_);
        SetCurrentDocResManager(slot.resource_manager.get());
        // Pictures are made slide by slide as the show reaches them.
        slot.resource_manager->SetOnDemand(pictures_on_demand_);
        slot.resource_manager->LoadDeviceObjects(device_);
        slot.slide_show = std::move(document.slide_show);
        slot.slide_show->Prepare();
        ReportLayersNotPlayed(*slot.slide_show);
        slot.slide_show->SetPicturePosition(static_cast<std::int32_t>(settings_.picture_position));
        const auto joining = JoiningPosition(slot);
        if (joining)
            slot.slide_show->ResumeAt(*joining);
        slot.music.clear();
        for (const auto& audio_file : slot.slide_show->audio_files)
            slot.music.push_back(MusicSourceOf(*audio_file));
        if (joining) {
            slot.playlist_cursor = left_playlist_cursor_;
            OnMediaEvent(kMediaEventComplete);
        } else {
            StartPlaylist(slot);
        }
        // The sound items' master level from the user's volume and mute.
        if (audio_) {
            RereadSoundSettings();
            audio_->ApplyLevels(settings_.sound_volume, settings_.mute_sound != 0);
        }
    } catch (const DocumentLoadError& e) {
        Fail(e.what());
    } catch (const DamagedDocument& e) {
        Fail(file->Name() + ": " + e.what());
    } catch (...) {
        // Anything else is no fault of the document (a failed allocation, a programming
        // error): it goes on to the frame loop, which reports it as what it is.
        Unload(slot);
        throw;
    }
    if (error_)
        Unload(slot);  // a unit whose load failed shows nothing of it
}

void SceneDriver::Unload(SceneSlot& slot) {
    slot.slide_show.reset();
    if (CurrentDocResManager() == slot.resource_manager.get())
        SetCurrentDocResManager(nullptr);
    slot.resource_manager.reset();
}

std::optional<ShowPosition> SceneDriver::JoiningPosition(const SceneSlot& loaded) const {
    // Every unit plays the same show on the same clock, so any running one tells.
    for (const SceneSlot& slot : slots_) {
        if (&slot != &loaded && slot.slide_show) {
            if (auto position = slot.slide_show->Position())
                return position;
        }
    }
    return left_at_;
}

void SceneDriver::OnDeviceDestroyed() {
    if (!current_)
        return;
    SceneSlot& slot = *current_;
    if (slot.slide_show) {
        if (auto position = slot.slide_show->Position()) {
            left_at_ = position;
            left_playlist_cursor_ = slot.playlist_cursor;
        }
    }
    Unload(slot);
    slot.splash = ScreenQuad{};
    if (slot.own_resources)
        slot.own_resources->Clear();
    slot.loaded = slot.splash_drawn = false;
}

void SceneDriver::OnDeviceLost() {
    if (audio_)
        audio_->Suspend();
    if (current_ && current_->slide_show)
        current_->slide_show->ReleaseDeviceResources();
}

void SceneDriver::OnDeviceReset() {
    // The music that device loss stopped goes on with the next file of the list.
    if (audio_ && audio_->Suspended()) {
        audio_->Resume();
        OnMediaEvent(kMediaEventComplete);
    }
    // What the slides released comes back for the slide on screen now, not only when the
    // next slide starts.
    if (current_ && current_->slide_show && !current_->slide_show->slides.empty())
        current_->slide_show->RestartCurrentSlide();
    ReturnFreeHeapPages();
}

void SceneDriver::OnMediaEvent(int code) {
    if (code != kMediaEventComplete || !current_ || !current_->slide_show)
        return;
    SceneSlot& slot = *current_;
    const std::size_t count = slot.music.size();
    if (slot.playlist_cursor >= count) {
        // A list of one file plays it again from its beginning; a longer one starts over.
        if (count == 1) {
            if (audio_)
                audio_->Music().Restart();
            return;
        }
        slot.playlist_cursor = 0;
    }
    if (slot.playlist_cursor < count)
        StartFileAtCursor(slot);
}

void SceneDriver::StartPlaylist(SceneSlot& slot) {
    slot.playlist_cursor = 0;
    if (!slot.music.empty())
        StartFileAtCursor(slot);
}

void SceneDriver::StartFileAtCursor(SceneSlot& slot) {
    if (audio_) {
        audio_->Music().Play(slot.music[slot.playlist_cursor]);
        RereadSoundSettings();
        audio_->ApplyLevels(settings_.sound_volume, settings_.mute_sound != 0);
    }
    ++slot.playlist_cursor;
}

void SceneDriver::RereadSoundSettings() {
    if (sound_settings_reader_)
        settings_ = sound_settings_reader_(settings_);
}

void SceneDriver::SetSoundSettingsReader(SoundSettingsReader reader) {
    sound_settings_reader_ = std::move(reader);
}

void SceneDriver::SetAudio(std::unique_ptr<PlayerAudio> audio) {
    audio_ = std::move(audio);
    if (audio_)
        audio_->ApplyLevels(settings_.sound_volume, settings_.mute_sound != 0);
}

void SceneDriver::PollMediaEvents() {
    if (!audio_)
        return;
    audio_->PollOutput();
    // Events are few (one per file played); the bound only guards against a flood.
    for (int i = 0; i < 8; ++i) {
        const int code = audio_->Music().TakeEvent();
        if (code == kNoMediaEvent)
            return;
        OnMediaEvent(code);
    }
}

void SceneDriver::SetSoundSettings(std::uint32_t volume, bool mute) {
    settings_.sound_volume = std::min<std::uint32_t>(volume, 100);
    settings_.mute_sound = mute ? 1 : 0;
    if (audio_)
        audio_->ApplyLevels(settings_.sound_volume, mute);
}

}  // namespace vellumo
