#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "params/media_param.h"
#include "resources/file_link.h"
#include "scene/item_base.h"
#include "scene/render_object.h"

namespace vellumo {

class SoundBuffer;

// The base of sound items: the volume and pan a sound plays with. Its render object is a
// VL_Sound, which asks the item every frame whether to play.
class VL_Sound_Ctrl : public VL_ABObj_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_Sound_Ctrl";
    static constexpr std::uint32_t kVersion = 3;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // A VL_Sound for a copy of the item, whose sound is loaded at once.
    std::unique_ptr<VL_ABObj> CreateRenderObject() const override;

    // Makes the item's sound buffer (replacing any earlier one).
    virtual void LoadSound() = 0;
    virtual void StopSound() = 0;
    // Decides whether to start or stop, from the timeline's phase.
    virtual void UpdateSound(float local_time) = 0;

    // The buffer's volume and pan in hundredths of a decibel: volume x 50 - 5000 (100 plays
    // as recorded, 0 at -5000) and pan x 100 - 5000 (0 full left, 50 centre, 100 full right).
    std::int32_t BufferVolume() const;
    std::int32_t BufferPan() const;

    MediaParamT<std::uint32_t> volume{100};  // 0..100: −5000 to 0 hundredths of a decibel
    MediaParamT<std::uint32_t> pan{50};      // 0 full left, 50 centre, 100 full right
};

// A WAV sound from the document's resources, played while its slide shows it.
class VL_WAV_Constructor : public VL_Sound_Ctrl {
public:
    static constexpr std::u16string_view kClassName = u"VL_WAV_Constructor";
    static constexpr std::uint32_t kVersion = 1;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // A copy shares the buffer, as copies of the item always have.
    std::unique_ptr<VL_ABObj_Constructor> Clone() const override;

    // Reads the WAV from the current resource manager: its length becomes the timeline's
    // visible time (both fades 0), and the buffer is made in the current sound mixer at the
    // item's volume and pan. Bytes that are not a RIFF "WAVE" file, or no sound mixer (sound
    // off), leave the item without a buffer: it stays silent. A recording the mixer cannot
    // play (a compressed one) gets a silent buffer and one line on stderr per kind.
    void LoadSound() override;
    void StopSound() override;
    // Playing: a looping sound stops when the timeline hides the item; a sound played once
    // runs to its end. Not playing: when the item is fully visible it starts from the
    // beginning, looping while the timeline shows the item always (mode 0), once otherwise.
    // In the random cycle a sound played once starts once per visible stretch, so a sound
    // that ends a moment before its stretch does is not started a second time.
    void UpdateSound(float local_time) override;

    const std::shared_ptr<SoundBuffer>& Buffer() const { return buffer_; }

    VL_FileLink3 sound;

private:
    std::shared_ptr<SoundBuffer> buffer_;
    bool played_this_stretch_ = false;
};

// The render object of a sound item: it draws nothing; while its slide is on screen (active)
// it lets its item decide every frame whether to play, and switching it off stops the sound.
class VL_Sound final : public VL_ABObj {
public:
    explicit VL_Sound(std::unique_ptr<VL_Sound_Ctrl> item);

    void Render(VL_ABRender&) override {}
    void OnAreaChanged() override {}
    void SetEnabled(bool enabled) override;
    void Update(float local_time) override;

    VL_Sound_Ctrl& Sound() { return *sound_; }

private:
    VL_Sound_Ctrl* sound_;  // the item the base owns, by its own type
};

}  // namespace vellumo
