#include "scene/slide_show.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "archive/class_registry.h"
#include "platform/gfx/device.h"
#include "platform/memory/heap.h"
#include "resources/doc_res_manager.h"

namespace vellumo {

VL_SlideShow_Light::VL_SlideShow_Light() = default;
VL_SlideShow_Light::~VL_SlideShow_Light() = default;

// Both lists are read one element at a time: a damaged count fails at the end of the bytes.
void VL_SlideShow_Light::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    std::uint32_t count = 0;
    {
        ScopedGroup group(ar, "slides");
        ar.Read(count, "count");
        slides.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            slides.push_back(ReadObject<VL_SlideContainer>(ar));
        }
    }
    {
        ScopedGroup group(ar, "audio files");
        ar.Read(count, "count");
        audio_files.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            auto audio_file = std::make_shared<VL_AudioFile>();
            ReadKnownRecord(ar, *audio_file);
            audio_files.push_back(std::move(audio_file));
        }
    }
}

void VL_SlideShow_Light::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    {
        ScopedGroup group(ar, "slides");
        ar.Write(static_cast<std::uint32_t>(slides.size()), "count");
        for (const auto& slide : slides)
            slide->WriteRecord(ar);
    }
    {
        ScopedGroup group(ar, "audio files");
        ar.Write(static_cast<std::uint32_t>(audio_files.size()), "count");
        for (const auto& audio_file : audio_files)
            audio_file->WriteRecord(ar);
    }
}

// ---- Playing ----

float FadeFactor(float a, float fade_in, float display_time, float fade_out) {
    if (a < fade_in)
        return (fade_in - a) / fade_in;
    if (a > fade_in + display_time)
        return fade_out > 0 ? (a - fade_in - display_time) / fade_out : 1.0f;
    return 0.0f;
}

std::uint32_t FadeAlpha(float factor) {
    const float alpha = std::trunc(factor * 255.0f);
    if (!std::isfinite(alpha))
        return 0;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(alpha)) & 0xFFu;
}

void VL_SlideShow_Light::Prepare() {
    VL_DocResManager* manager = CurrentDocResManager();
    const bool on_demand = manager != nullptr && manager->OnDemand();
    slide_uses_.assign(on_demand ? slides.size() : 0, {});
    for (std::size_t i = 0; i < slides.size(); ++i) {
        VL_ResourceUses uses;
        struct Recording {
            VL_DocResManager* manager;
            ~Recording() {
                if (manager)
                    manager->RecordUses(nullptr);
            }
        } recording{on_demand ? manager : nullptr};
        if (on_demand)
            manager->RecordUses(&uses);
        slides[i]->Prepare();
        if (on_demand) {
            slide_uses_[i].pictures.assign(uses.pictures.begin(), uses.pictures.end());
            slide_uses_[i].target_pairs.assign(uses.target_pairs.begin(), uses.target_pairs.end());
        }
    }
    if (!slides.empty())
        ShowResources(0, slides.size() > 1 ? 1 : 0);
}

std::span<const VL_LinkKey> VL_SlideShow_Light::SlidePictures(std::size_t index) const {
    if (index >= slide_uses_.size())
        return {};
    return slide_uses_[index].pictures;
}

void VL_SlideShow_Light::ShowResources(std::size_t playing, std::size_t next) {
    VL_DocResManager* manager = CurrentDocResManager();
    if (manager == nullptr || slide_uses_.size() != slides.size() || playing >= slides.size() ||
        next >= slides.size())
        return;
    const auto uses = [](const auto& list, const auto& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    };
    const SlideUses& now = slide_uses_[playing];
    const SlideUses& then = slide_uses_[next];
    // Let go first, so that what the slides done and the slides coming use is not held at
    // once. Pairs are quick to make and never drawn before their slide: only the playing
    // slide's are kept.
    for (std::size_t i = 0; i < slide_uses_.size(); ++i) {
        if (i == playing)
            continue;
        for (const Guid& guid : slide_uses_[i].target_pairs) {
            if (!uses(now.target_pairs, guid))
                manager->HoldBackTargetPair(guid);
        }
        if (i == next)
            continue;
        for (const VL_LinkKey& key : slide_uses_[i].pictures) {
            if (!uses(now.pictures, key) && !uses(then.pictures, key))
                manager->ReleaseTextureSet(key);
        }
    }
    manager->MakeTextureSets(now.pictures);
    manager->MakeTargetPairs(now.target_pairs);
    manager->DecodeAhead(then.pictures);
    ReturnFreeHeapPages();
}

void VL_SlideShow_Light::SetPicturePosition(std::int32_t position) {
    for (const auto& slide : slides)
        slide->SetPicturePosition(position);
}

// The show opens on a fully visible first slide: its timing starts one fade-in ago.
void VL_SlideShow_Light::Start(float time) {
    current_slide_ = slides.front();
    current_index_ = 0;
    slide_start_ = time - static_cast<float>(current_slide_->fade_in.Value());
    next_index_ = 1;
    current_slide_->SetUp();
}

std::optional<ShowPosition> VL_SlideShow_Light::Position() const {
    const auto at = std::find(slides.begin(), slides.end(), current_slide_);
    if (current_slide_ == nullptr || at == slides.end())
        return std::nullopt;
    return ShowPosition{std::size_t(at - slides.begin()), slide_start_, next_index_};
}

void VL_SlideShow_Light::ResumeAt(const ShowPosition& position) {
    if (position.slide >= slides.size())
        return;
    current_index_ = position.slide;
    current_slide_ = slides[current_index_];
    slide_start_ = position.slide_start;
    next_index_ = position.next_index < slides.size() ? position.next_index : 0;
    ShowResources(current_index_, next_index_);
    current_slide_->SetUp();
}

void VL_SlideShow_Light::MakeFadeOverlay() {
    gfx::Device* device = gfx::CurrentDevice();
    if (device == nullptr)
        return;
    auto overlay = std::make_unique<ScreenQuad>();
    if (MakeColouredScreenQuad(*device, static_cast<float>(device->BackBufferWidth()),
                               static_cast<float>(device->BackBufferHeight()), 0x00000000u,
                               *overlay)) {
        fade_overlay_ = std::move(overlay);
    }
}

void VL_SlideShow_Light::Advance(float time) {
    if (slides.empty())
        return;
    if (current_slide_ == nullptr) {
        Start(time);
    } else if (slides.size() >= 2) {
        const float fade_in = static_cast<float>(current_slide_->fade_in.Value());
        const float show = static_cast<float>(current_slide_->display_time.Value());
        const float fade_out = static_cast<float>(current_slide_->fade_out.Value());
        if (time - slide_start_ > fade_in + show + fade_out) {
            current_slide_->SetSoundsEnabled(false);
            // A slide that is done gives back its layer's targets; its SetUp makes them again
            // when it comes round, so a long show holds those of one slide, not of all.
            current_slide_->ReleaseDeviceResources();
            current_index_ = next_index_ < slides.size() ? next_index_ : 0;
            current_slide_ = slides[current_index_];
            slide_start_ = time;
            next_index_ = next_index_ + 1 < slides.size() ? next_index_ + 1 : 0;
            ShowResources(current_index_, next_index_ < slides.size() ? next_index_ : 0);
            current_slide_->SetUp();
        }
        const float a = time - slide_start_;
        overlay_alpha_ =
            FadeAlpha(FadeFactor(a, static_cast<float>(current_slide_->fade_in.Value()),
                                 static_cast<float>(current_slide_->display_time.Value()),
                                 static_cast<float>(current_slide_->fade_out.Value())));
    }
    if (!slide_uses_.empty()) {
        if (VL_DocResManager* manager = CurrentDocResManager())
            manager->TakeDecodedAhead();
    }
    if (fade_overlay_ == nullptr)
        MakeFadeOverlay();
    if (fade_overlay_ != nullptr)
        SetScreenQuadColour(*fade_overlay_, overlay_alpha_ << 24);
    // The camera keeps the frame time; the items' timelines count from the slide's start, so
    // a time window shows at the same moment of its slide on every pass of the show.
    current_slide_->Advance(time, time - slide_start_);
}

void VL_SlideShow_Light::Draw(bool flag) {
    if (current_slide_ == nullptr) {
        // Nothing to show: black, not whatever the target held.
        if (gfx::Device* device = gfx::CurrentDevice())
            device->Clear(gfx::ClearFlags::Target, 0xFF000000u, 1.0f, 0);
        return;
    }
    VL_2D_Light& layer = *current_slide_->image_layer;
    if (!layer.BeginFrame())
        return;
    const int readers = current_slide_->OffscreenReaderCount();
    if (readers > 0)
        layer.BeginOffscreen();
    layer.RenderBackground(flag);
    layer.RenderItems(current_slide_->visual_objects, readers);
    layer.RenderOverlay(flag);
    // A fully transparent overlay changes no pixel; skipping it saves a full-screen blend,
    // which is most of a frame's cost on a CPU renderer. The states it leaves stay the same,
    // so the next frame's picture and borders blend alike whether or not a fade ran.
    if (overlay_alpha_ != 0)
        layer.DrawColouredQuad(fade_overlay_.get());
    else if (fade_overlay_ != nullptr)
        layer.LeaveColouredQuadStates();
    layer.EndFrame();
}

void VL_SlideShow_Light::ReleaseDeviceResources() {
    for (const auto& slide : slides)
        slide->ReleaseDeviceResources();
    // Made again at the next frame, on the device and at the size there are then.
    fade_overlay_.reset();
}

void VL_SlideShow_Light::RestartCurrentSlide() {
    if (current_slide_ == nullptr)
        return;
    // The back buffer may have a new size (the render scale changed): the picture is placed
    // for it again.
    if (current_index_ < slide_uses_.size()) {
        if (VL_DocResManager* manager = CurrentDocResManager())
            manager->MakeTextureSets(slide_uses_[current_index_].pictures);
    }
    VL_2D_Light& layer = *current_slide_->image_layer;
    if (const gfx::Device* device = gfx::CurrentDevice())
        layer.Resize(static_cast<std::int32_t>(device->BackBufferWidth()),
                     static_cast<std::int32_t>(device->BackBufferHeight()));
    layer.RestoreDeviceObjects();
}

}  // namespace vellumo
