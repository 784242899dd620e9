/*
 * Holds the current mixer in one file-level pointer, which is null until it is first set.
 */
#include "sound/sound_device.h"

namespace vellumo {

namespace {
Mixer* current_mixer = nullptr;
}  // namespace

Mixer* CurrentSoundMixer() {
    return current_mixer;
}

void SetCurrentSoundMixer(Mixer* mixer) {
    current_mixer = mixer;
}

}  // namespace vellumo
