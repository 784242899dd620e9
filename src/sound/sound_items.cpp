/*
 * Reads, writes and plays sound items. VL_Sound_Ctrl stores volume and pan ahead of the item base
 * record. Its CreateRenderObject clones the item, loads the sound into the clone and wraps it in a
 * VL_Sound. For VL_WAV_Constructor, loading sets the timeline to the WAV's length and makes a
 * mixer buffer. While enabled, VL_Sound calls UpdateSound every frame, which starts or stops that
 * buffer from the timeline's phase.
 */
#include "sound/sound_items.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "archive/text.h"
#include "platform/audio/mixer.h"
#include "platform/audio/wav.h"
#include "platform/log/warn.h"
#include "resources/doc_res_manager.h"
#include "sound/sound_device.h"

namespace vellumo {

namespace {

// The level is kept within ±10000 hundredths of a decibel. The input is 64-bit, so volume × 50
// cannot overflow for any uint32 value.
std::int32_t ClampLevel(std::int64_t hundredths) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(hundredths, -10000, 10000));
}

}  // namespace

void VL_Sound_Ctrl::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    volume.ReadValue(ar, "volume");
    pan.ReadValue(ar, "pan");
    if (version < 3) {
        // Before the item base carried a timeline, sound items kept their own visibility
        // mode and pause limits (in seconds); they move into the timeline. An item base
        // record that carries a timeline, read next, replaces them.
        std::int32_t legacy_mode = 0;
        std::uint32_t legacy_pause_min = 0;
        std::uint32_t legacy_pause_max = 0;
        ar.Read(legacy_mode, "timeline mode");
        ar.Read(legacy_pause_min, "pause minimum");
        ar.Read(legacy_pause_max, "pause maximum");
        timeline.mode.Set(legacy_mode);
        // Seconds become the timeline's hundredths: a 3 s pause is stored as 300.
        timeline.invisible_min.Set(legacy_pause_min * 100);
        timeline.invisible_max.Set(legacy_pause_max * 100);
    }
    // The order matches WriteRecord: volume, pan, then the base record.
    ReadKnownRecord(ar, static_cast<VL_ABObj_Constructor&>(*this));
}

void VL_Sound_Ctrl::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    volume.WriteValue(ar, "volume");
    pan.WriteValue(ar, "pan");
    VL_ABObj_Constructor::WriteRecord(ar);
}

std::int32_t VL_Sound_Ctrl::BufferVolume() const {
    // For example, volume 60 gives 3000 − 5000 = −2000, and volume 400 gives 15000, which is
    // clamped to 10000.
    return ClampLevel(std::int64_t{volume.Value()} * 50 - 5000);
}

std::int32_t VL_Sound_Ctrl::BufferPan() const {
    // For example, pan 75 gives 2500.
    return ClampLevel(std::int64_t{pan.Value()} * 100 - 5000);
}

std::unique_ptr<VL_ABObj> VL_Sound_Ctrl::CreateRenderObject() const {
    std::unique_ptr<VL_ABObj_Constructor> copy = Clone();
    // Clone returns the base type; a copy of another type would have no LoadSound, and VL_Sound
    // could not take it.
    auto* sound = dynamic_cast<VL_Sound_Ctrl*>(copy.get());
    if (sound == nullptr)
        throw std::logic_error("a sound item's copy is not a sound item");
    // Ownership passes from copy to item without a second delete: the pointer is released first,
    // then the same pointer is adopted.
    copy.release();
    std::unique_ptr<VL_Sound_Ctrl> item(sound);
    item->LoadSound();
    return std::make_unique<VL_Sound>(std::move(item));
}

void VL_WAV_Constructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    sound.ReadValue(ar, "sound");
    ReadKnownRecord(ar, static_cast<VL_Sound_Ctrl&>(*this));
}

void VL_WAV_Constructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    sound.WriteValue(ar, "sound");
    VL_Sound_Ctrl::WriteRecord(ar);
}

}  // namespace vellumo

namespace vellumo {

std::unique_ptr<VL_ABObj_Constructor> VL_WAV_Constructor::Clone() const {
    std::unique_ptr<VL_ABObj_Constructor> copy = VL_ABObj_Constructor::Clone();
    // After the base clone, the copy points at the same SoundBuffer as this item.
    if (auto* wav = dynamic_cast<VL_WAV_Constructor*>(copy.get()))
        wav->buffer_ = buffer_;
    return copy;
}

void VL_WAV_Constructor::LoadSound() {
    // The old buffer is dropped first, so a load that fails leaves this item with no buffer
    // instead of the old sound.
    buffer_.reset();
    played_this_stretch_ = false;
    VL_DocResManager* manager = CurrentDocResManager();
    if (manager == nullptr)
        return;
    const VL_ResourceFile file = manager->GetFileData(sound);
    const std::optional<WavData> wav = ParseWav(file.data);
    if (!wav)
        return;  // not a RIFF "WAVE" file: no format, no samples, no sound

    // The item shows for exactly as long as its sound lasts, with no fades, so that the
    // random cycle's visible stretch is one playing and its invisible stretch the pause.
    const std::uint32_t length = WavLengthHundredths(wav->format, wav->samples.size());
    // For example, a 2.5 s sound sets both visible limits to 250, so every visible stretch lasts
    // exactly 250 hundredths.
    timeline.visible_max.Set(length);
    timeline.visible_min.Set(length);
    timeline.fade_out.Set(0);
    timeline.fade_in.Set(timeline.fade_out.Value());

    Mixer* mixer = CurrentSoundMixer();
    // Without a mixer the timeline has already been set, so the item keeps its sound's timing
    // while it stays silent.
    if (mixer == nullptr)
        return;
    if (const std::string why = WhyNotPlayable(wav->format); !why.empty()) {
        // Said once per kind of recording; the buffer stays silent for the sound's length.
        WarnOnce("wav:" + why, "sound \"" + ToUtf8(sound.Name()) + "\" cannot play: " + why +
                                   "; it stays silent");
    }
    // Volume and pan reach the buffer only here, when it is made.
    buffer_ = mixer->CreateBuffer(wav->format, wav->samples);
    buffer_->SetVolume(BufferVolume());
    buffer_->SetPan(BufferPan());
}

void VL_WAV_Constructor::StopSound() {
    played_this_stretch_ = false;
    if (buffer_)
        buffer_->Stop();
}

void VL_WAV_Constructor::UpdateSound(float /*local_time*/) {
    if (!buffer_)
        return;
    const int phase = timeline.Phase();
    // Leaving the visible phase clears the once-per-stretch flag, so the next visible stretch may
    // play again.
    if (phase != kPhaseVisible)
        played_this_stretch_ = false;
    const SoundStatus status = buffer_->Status();
    if (status.playing) {
        // Only a looping buffer is stopped, and only once the item is invisible; a sound played
        // once runs to its end.
        if (phase == kPhaseInvisible && status.looping)
            buffer_->Stop();
        return;
    }
    if (phase != kPhaseVisible)
        return;
    const std::int32_t mode = timeline.mode.Value();
    const bool looping = mode == VL_TimeLineControl::kAlways;
    // In any mode other than the random cycle, a sound played once that ends while the item is
    // still visible starts again on the next frame.
    if (mode == VL_TimeLineControl::kRandomCycle && played_this_stretch_)
        return;
    // Rewind comes first, so a sound that has run to its end plays from the beginning.
    buffer_->Rewind();
    buffer_->Play(looping);
    played_this_stretch_ = true;
}

VL_Sound::VL_Sound(std::unique_ptr<VL_Sound_Ctrl> item)
    : VL_ABObj(std::move(item)), sound_(static_cast<VL_Sound_Ctrl*>(&Item())) {}

void VL_Sound::SetEnabled(bool enabled) {
    // The sound is stopped before the base is disabled; because Update skips UpdateSound while
    // disabled, a stopped sound stays stopped.
    if (!enabled)
        sound_->StopSound();
    VL_ABObj::SetEnabled(enabled);
}

void VL_Sound::Update(float local_time) {
    if (Enabled())
        sound_->UpdateSound(local_time);
}

}  // namespace vellumo
