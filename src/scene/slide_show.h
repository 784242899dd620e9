#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "archive/guid.h"
#include "archive/item.h"
#include "resources/file_link.h"
#include "scene/screen_quad.h"
#include "scene/slide_container.h"
#include "sound/audio_file.h"

namespace vellumo {

// Where a running show is: the slide on screen (its index), when its timing began and which
// slide follows it. A show loaded again (on a new device) goes on from here.
struct ShowPosition {
    std::size_t slide = 0;
    float slide_start = 0;
    std::uint32_t next_index = 1;
};

// The document root: the slides, shown one after another, and the background audio files,
// played one after another.
//
// Playing: each slide shows for its fade-in, display time and fade-out, fading from and to
// black through a full-screen overlay; then the next one is set up, in document order, and
// after the last the first again. A show of one slide never fades; a show without slides
// shows black.
class VL_SlideShow_Light : public VL_IOF_Item {
public:
    static constexpr std::u16string_view kClassName = u"VL_SlideShow_Light";
    static constexpr std::uint32_t kVersion = 1;

    VL_SlideShow_Light();
    ~VL_SlideShow_Light() override;
    VL_SlideShow_Light(const VL_SlideShow_Light&) = delete;
    VL_SlideShow_Light& operator=(const VL_SlideShow_Light&) = delete;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // --- Playing ---

    // Every slide, once after loading. With a manager that makes pictures on demand, each
    // slide's pictures are noted as it is prepared; those of the first slide are made and
    // the next one's decoded ahead.
    void Prepare();
    // Hands the user's picture position (0 Stretch, 1 Fit, 2 Fill) to every slide's layer.
    void SetPicturePosition(std::int32_t position);
    // Absolute time t in seconds: picks and fades slides (a slide that ends lets its layer's
    // device objects go), moves the camera, updates every render object of the current slide.
    // On demand, a slide that starts has its pictures made, the next one's decoded ahead,
    // and the pictures of slides neither playing nor next let go.
    void Advance(float time);
    // The picture, the items from last to first, the borders, the fade overlay. The player
    // passes false: the target is cleared first.
    void Draw(bool flag);
    // On device loss: every slide's layer lets its device objects go.
    void ReleaseDeviceResources();
    // The current slide's layer is placed for the back buffer's size (which may have
    // changed) and restores its device states; its pictures are made if any were let go.
    void RestartCurrentSlide();

    // Empty before the show starts.
    std::optional<ShowPosition> Position() const;
    // Sets up the slide at `position` instead of starting from the first; the next Advance
    // goes on from there. Nothing for a position past the slides.
    void ResumeAt(const ShowPosition& position);

    const std::shared_ptr<VL_SlideContainer>& CurrentSlide() const { return current_slide_; }
    float SlideStart() const { return slide_start_; }
    std::uint32_t NextIndex() const { return next_index_; }
    // The overlay's alpha (0 transparent .. 255 black) set by the last Advance.
    std::uint32_t OverlayAlpha() const { return overlay_alpha_; }
    const ScreenQuad* FadeOverlay() const { return fade_overlay_.get(); }
    // The image links slide `index` asked for while it was prepared; empty unless its
    // pictures are made on demand.
    std::span<const VL_LinkKey> SlidePictures(std::size_t index) const;

    std::vector<std::shared_ptr<VL_SlideContainer>> slides;
    std::vector<std::shared_ptr<VL_AudioFile>> audio_files;

private:
    void Start(float time);
    void MakeFadeOverlay();
    // The pictures and target pairs of slide `playing` made, the pictures of slide `next`
    // decoded ahead, what only the others use let go. Nothing unless the pictures are made
    // on demand.
    void ShowResources(std::size_t playing, std::size_t next);

    std::shared_ptr<VL_SlideContainer> current_slide_;
    float slide_start_ = 0;
    std::uint32_t next_index_ = 1;
    std::uint32_t overlay_alpha_ = 0;
    std::unique_ptr<ScreenQuad> fade_overlay_;
    std::size_t current_index_ = 0;
    // What a slide asked for when it was prepared (on demand only).
    struct SlideUses {
        std::vector<VL_LinkKey> pictures;
        std::vector<Guid> target_pairs;
    };
    std::vector<SlideUses> slide_uses_;
};

// The darkness of the fade overlay, a seconds into a slide's timing: from 1 down to 0 over
// the fade-in, 0 for the display time, up to 1 over the fade-out. A fade of length 0 is
// never divided by.
float FadeFactor(float a, float fade_in, float display_time, float fade_out);
// The overlay's alpha for a factor: f × 255, truncated, low 8 bits kept.
std::uint32_t FadeAlpha(float factor);

}  // namespace vellumo
