/*
 * Lists what of a document this player cannot play yet. ReportLayersNotPlayed reports each slide
 * whose image layer has a stored class name that does not play. CheckDocument silences warnings,
 * clears the not-played list, and loads the document through a SceneDriver on a 320x180 recording
 * device. It draws up to three frames and returns what was met on the way.
 */
#include "player/content_check.h"

#include <memory>
#include <string_view>

#include "archive/text.h"
#include "lights/register_lights.h"
#include "platform/gfx/device.h"
#include "platform/gfx/recording.h"
#include "platform/log/warn.h"
#include "player/document_file.h"
#include "scene/slide_show.h"

namespace vellumo {

namespace {

void Discard(std::string_view, void*) {}

// Lines that would go to stderr are dropped while it lives.
struct QuietWarnings {
    QuietWarnings() { SetWarnSink(&Discard, nullptr); }
    // Resets the sink to null, not to the one before, so a nested QuietWarnings ends the outer
    // one's silence early.
    ~QuietWarnings() { SetWarnSink(nullptr, nullptr); }
    QuietWarnings(const QuietWarnings&) = delete;
    QuietWarnings& operator=(const QuietWarnings&) = delete;
};

}  // namespace

void ReportLayersNotPlayed(const VL_SlideShow_Light& show) {
    for (const auto& slide : show.slides) {
        if (!slide || !slide->image_layer)
            continue;
        const vl_string name = StoredClassName(*slide->image_layer);
        if (!LayerClassPlays(name))
            ReportNotPlayed(NotPlayedKind::LayerClass, ToUtf8(name));
    }
}

std::vector<NotPlayed> CheckDocument(const DocumentSource& source) {
    // Its destructor also runs when a DocumentLoadError leaves, so warnings come back either way.
    const QuietWarnings quiet;
    // Cleared first, so the list returned holds only what this document meets.
    ForgetNotPlayed();
    auto recording = std::make_shared<gfx::Recording>();
    const auto device = gfx::CreateRecordingDevice(320, 180, recording);
    SceneDriver driver(source, PlayerSettings{});
    // The splash, the load, the first frame of the first slide.
    for (int frame = 0; frame < 3 && !driver.Error(); ++frame) {
        // Each frame starts from an empty recording, so recorded commands never pile up across
        // frames.
        recording->Clear();
        driver.SelectRenderUnit(0, *device);
        driver.RenderScene(0.0f);
    }
    if (driver.Error())
        throw DocumentLoadError(driver.ErrorMessage());
    return NotPlayedSoFar();
}

}  // namespace vellumo
