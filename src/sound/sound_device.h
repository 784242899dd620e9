#pragma once

namespace vellumo {

class Mixer;

// The process's sound device: the mixer that sound items make their buffers in. The player
// sets it when it opens its audio output and clears it when the output goes; while it is
// null (sound off for this run, headless rendering) sound items make no buffers and stay
// silent.
Mixer* CurrentSoundMixer();
void SetCurrentSoundMixer(Mixer* mixer);

}  // namespace vellumo
