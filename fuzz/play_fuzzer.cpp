// libFuzzer target that plays what it reads: a raw document or a Windows module holding one
// is read, its resources are loaded and its slides prepared on the recording back end, and
// the show plays frames at fixed steps long enough to switch slides (the fades and display
// times are cut to at most a second each). A document that does not read is the reading
// fuzzer's concern; once it reads, only DamagedDocument may leave the player, as the scene
// driver allows. Anything else (a crash, another exception, sanitizer reports, a leak, a
// hang, a huge allocation) is a fault of ours.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

#include "archive/damaged_document.h"
#include "document/document.h"
#include "params/random.h"
#include "platform/gfx/device.h"
#include "platform/gfx/recording.h"
#include "platform/log/not_played.h"
#include "platform/log/warn.h"
#include "platform/modules/pe_resources.h"
#include "resources/doc_res_manager.h"
#include "scene/slide_show.h"

namespace vellumo {
namespace {

constexpr std::uint32_t kWidth = 160, kHeight = 90;
// 30 steps of a third of a second: three slides of at most three seconds each, and a
// wrap back to the first with three or fewer.
constexpr int kFrames = 30;
constexpr float kStep = 1.0f / 3.0f;
// Slides are prepared at load, every one; a mutated count must not make one input slow.
constexpr std::size_t kMaxSlides = 8;

void Discard(std::string_view, void*) {}

// Fades and display time of at most a second, so a few frames see every transition.
void ShortenTimes(VL_SlideShow_Light& show) {
    if (show.slides.size() > kMaxSlides)
        show.slides.resize(kMaxSlides);
    for (const auto& slide : show.slides) {
        if (!slide)
            continue;
        for (auto* seconds : {&slide->fade_in, &slide->fade_out, &slide->display_time})
            seconds->Set(std::min<std::uint32_t>(seconds->Value(), 1));
    }
}

// The device and the process-wide current objects for one input, let go in any case.
struct PlayingState {
    std::shared_ptr<gfx::Recording> recording = std::make_shared<gfx::Recording>();
    std::unique_ptr<gfx::Device> device = gfx::CreateRecordingDevice(kWidth, kHeight, recording);

    PlayingState() { gfx::SetCurrentDevice(device.get()); }
    ~PlayingState() {
        SetCurrentDocResManager(nullptr);
        gfx::SetCurrentDevice(nullptr);
    }
};

void Play(SceneDocument& document) {
    PlayingState state;
    // Module links fall back on the built-in pack only: the disk is not searched.
    document.resources->SetModuleSearch(std::make_shared<ModuleSearch>());
    document.resources->SetDecodeWorkers(0);
    // As the player loads: pictures made slide by slide, so that path meets damaged ones too.
    document.resources->SetOnDemand(true);
    SetCurrentDocResManager(document.resources.get());
    document.resources->LoadDeviceObjects(state.device.get());

    VL_SlideShow_Light& show = *document.slide_show;
    ShortenTimes(show);
    show.Prepare();
    show.SetPicturePosition(2);
    for (int k = 0; k < kFrames; ++k) {
        state.recording->Clear();
        show.Advance(float(k) * kStep);
        state.device->BeginScene();
        show.Draw(false);
        state.device->EndScene();
        state.device->Present();
    }
}

}  // namespace
}  // namespace vellumo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vellumo;
    // Lines about content not played or counts clamped are expected here; the run is quiet,
    // and every input starts with nothing said and the same random numbers.
    SetWarnSink(&Discard, nullptr);
    ResetWarnOnce();
    ForgetNotPlayed();
    Srand(1);

    std::span<const std::uint8_t> bytes(data, size);
    SceneDocument document;
    try {
        if (LooksLikeModule(bytes)) {
            const PeResources module(bytes);
            const auto resource = module.Find(kResourceTypeVlx, 107);
            if (!resource)
                return 0;
            bytes = *resource;
        }
        document = ReadDocument(bytes);
    } catch (const DamagedDocument&) {
        return 0;
    } catch (const DamagedModule&) {
        return 0;
    }
    try {
        Play(document);
    } catch (const DamagedDocument&) {
        // Damage inside media found while preparing: the player reports it as such.
    }
    return 0;
}
