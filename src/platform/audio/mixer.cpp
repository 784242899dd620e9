#include "platform/audio/mixer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/audio/levels.h"

namespace vellumo {

namespace detail {

// A sound buffer's samples and state. The samples are fixed at creation. What the frame loop
// sets and asks every frame (play state, levels, rewinds) is atomic, so neither thread ever
// waits for the other over it; the play position belongs to the audio thread alone.
struct Voice {
    std::vector<float> frames;  // interleaved left/right, -1..1, at the source rate
    std::size_t frame_count = 0;
    double step = 1.0;  // source frames per output frame

    // Bit 0 playing, bit 1 looping, the rest a count of Play and Stop calls: the audio thread
    // ends a once-through play only if no call came in between (compare and exchange).
    std::atomic<std::uint32_t> play_state{0};
    std::atomic<bool> rewind{false};  // asked by the frame loop, done by the audio thread
    std::atomic<std::int32_t> volume{0};
    std::atomic<std::int32_t> pan{0};
    std::atomic<float> volume_gain{1.0f};
    std::atomic<std::uint64_t> pan_gains{Pack(StereoGains{})};  // both gains in one word

    static std::uint64_t Pack(StereoGains gains) { return std::bit_cast<std::uint64_t>(gains); }
    StereoGains Gains() const {
        return std::bit_cast<StereoGains>(pan_gains.load(std::memory_order_relaxed));
    }

    double position = 0.0;  // the audio thread's
};

static_assert(std::atomic<std::uint64_t>::is_always_lock_free &&
              std::atomic<float>::is_always_lock_free);

constexpr std::uint32_t kPlaying = 1, kLooping = 2, kCall = 4;

// The mixer's shared state. The lists of voices and streams change only when buffers are
// made or let go and streams attached or detached (at load, not per frame), under `lists`.
struct MixerState {
    explicit MixerState(std::uint32_t output_rate) : rate(output_rate) {}

    const std::uint32_t rate;
    std::mutex lists;
    std::vector<std::shared_ptr<Voice>> voices;
    std::vector<std::shared_ptr<MusicStream>> streams;
    std::atomic<std::int32_t> master_level{0};
    std::atomic<float> master_gain{1.0f};
    std::atomic<std::uint64_t> render_waits{0};
    std::vector<float> accumulator;  // the audio thread's; grows, never shrinks
};

}  // namespace detail

namespace {

using detail::kCall;
using detail::kLooping;
using detail::kPlaying;
using detail::Voice;

// Converts the sample bytes of a playable format to interleaved stereo floats. Mono goes to
// both sides; of more channels the first two, front left and right, play; a partial frame at
// the end is dropped.
std::vector<float> ConvertSamples(const WaveFormat& format, SampleEncoding encoding,
                                  std::span<const std::uint8_t> samples) {
    const std::size_t frame_bytes = FrameBytes(format);
    const std::size_t sample_bytes = frame_bytes / format.channels;
    const std::size_t frames = samples.size() / frame_bytes;
    std::vector<float> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const std::uint8_t* frame = samples.data() + i * frame_bytes;
        const float left = ReadSample(encoding, frame);
        const float right =
            format.channels >= 2 ? ReadSample(encoding, frame + sample_bytes) : left;
        out[i * 2] = left;
        out[i * 2 + 1] = right;
    }
    return out;
}

// Adds one voice into the accumulator, resampling by linear interpolation.
// Ends the play that was mixed (`state`), unless a Play or Stop came since.
void EndPlay(Voice& voice, std::uint32_t state) {
    voice.play_state.compare_exchange_strong(state, state & ~kPlaying);
}

void MixVoice(Voice& voice, std::uint32_t state, float master_gain, float* accumulator,
              std::size_t frames) {
    const bool looping = (state & kLooping) != 0;
    if (voice.frame_count == 0) {
        // Nothing to play: a once-through sound is over at once; a looping one stays silent.
        if (!looping)
            EndPlay(voice, state);
        return;
    }
    const float gain = master_gain * voice.volume_gain.load(std::memory_order_relaxed);
    const StereoGains pan = voice.Gains();
    const float left_gain = gain * pan.left;
    const float right_gain = gain * pan.right;
    const float* data = voice.frames.data();
    const std::size_t count = voice.frame_count;
    const double length = static_cast<double>(count);
    double position = voice.position;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto index = static_cast<std::size_t>(position);
        const auto fraction = static_cast<float>(position - static_cast<double>(index));
        std::size_t next = index + 1;
        if (next >= count)
            next = looping ? 0 : index;
        const float left = data[index * 2] + (data[next * 2] - data[index * 2]) * fraction;
        const float right =
            data[index * 2 + 1] + (data[next * 2 + 1] - data[index * 2 + 1]) * fraction;
        accumulator[i * 2] += left * left_gain;
        accumulator[i * 2 + 1] += right * right_gain;
        position += voice.step;
        if (position >= length) {
            if (!looping) {
                EndPlay(voice, state);
                position = 0.0;
                break;
            }
            position = std::fmod(position, length);
        }
    }
    voice.position = position;
}

}  // namespace

SoundBuffer::SoundBuffer(std::shared_ptr<detail::MixerState> mixer,
                         std::shared_ptr<detail::Voice> voice)
    : mixer_(std::move(mixer)), voice_(std::move(voice)) {}

SoundBuffer::~SoundBuffer() {
    const std::lock_guard lock(mixer_->lists);
    std::erase(mixer_->voices, voice_);
}

void SoundBuffer::SetVolume(std::int32_t hundredths) {
    const std::int32_t volume = std::clamp(hundredths, kSilentHundredths, 0);
    voice_->volume_gain.store(GainFromHundredths(volume), std::memory_order_relaxed);
    voice_->volume.store(volume, std::memory_order_relaxed);
}

void SoundBuffer::SetPan(std::int32_t pan) {
    const std::int32_t clamped = std::clamp(pan, -10000, 10000);
    voice_->pan_gains.store(Voice::Pack(PanGains(clamped)), std::memory_order_relaxed);
    voice_->pan.store(clamped, std::memory_order_relaxed);
}

std::int32_t SoundBuffer::Volume() const {
    return voice_->volume.load(std::memory_order_relaxed);
}

std::int32_t SoundBuffer::Pan() const {
    return voice_->pan.load(std::memory_order_relaxed);
}

void SoundBuffer::Play(bool looping) {
    std::uint32_t state = voice_->play_state.load();
    while (!voice_->play_state.compare_exchange_weak(
        state, ((state + kCall) & ~(kPlaying | kLooping)) | kPlaying | (looping ? kLooping : 0))) {
    }
}

void SoundBuffer::Stop() {
    std::uint32_t state = voice_->play_state.load();
    while (!voice_->play_state.compare_exchange_weak(state,
                                                     (state + kCall) & ~(kPlaying | kLooping))) {
    }
}

void SoundBuffer::Rewind() {
    voice_->rewind.store(true);
}

SoundStatus SoundBuffer::Status() const {
    const std::uint32_t state = voice_->play_state.load();
    const bool playing = (state & kPlaying) != 0;
    return {playing, playing && (state & kLooping) != 0};
}

std::uint32_t SoundBuffer::FrameCount() const {
    return static_cast<std::uint32_t>(voice_->frame_count);
}

Mixer::Mixer(std::uint32_t output_rate)
    : state_(std::make_shared<detail::MixerState>(std::max<std::uint32_t>(output_rate, 1))) {}

std::uint32_t Mixer::Rate() const {
    return state_->rate;
}

std::shared_ptr<SoundBuffer> Mixer::CreateBuffer(const WaveFormat& format,
                                                 std::span<const std::uint8_t> samples) {
    auto voice = std::make_shared<Voice>();
    if (const auto encoding = PlayableEncoding(format)) {
        voice->frames = ConvertSamples(format, *encoding, samples);
        voice->frame_count = voice->frames.size() / 2;
        voice->step = static_cast<double>(format.samples_per_sec) / state_->rate;
    }
    {
        const std::lock_guard lock(state_->lists);
        state_->voices.push_back(voice);
    }
    return std::make_shared<SoundBuffer>(state_, std::move(voice));
}

std::shared_ptr<SoundBuffer> Mixer::CreateBufferFromWav(std::span<const std::uint8_t> wav_file) {
    const auto wav = ParseWav(wav_file);
    if (!wav)
        return CreateBuffer(WaveFormat{}, {});
    return CreateBuffer(wav->format, wav->samples);
}

void Mixer::SetMasterLevel(std::int32_t hundredths) {
    const std::int32_t level = std::clamp(hundredths, kSilentHundredths, 0);
    state_->master_gain.store(GainFromHundredths(level), std::memory_order_relaxed);
    state_->master_level.store(level, std::memory_order_relaxed);
}

std::int32_t Mixer::MasterLevel() const {
    return state_->master_level.load(std::memory_order_relaxed);
}

void Mixer::Attach(std::shared_ptr<MusicStream> stream) {
    const std::lock_guard lock(state_->lists);
    state_->streams.push_back(std::move(stream));
}

void Mixer::Detach(const std::shared_ptr<MusicStream>& stream) {
    const std::lock_guard lock(state_->lists);
    std::erase(state_->streams, stream);
}

std::uint64_t Mixer::RenderWaits() const {
    return state_->render_waits.load(std::memory_order_relaxed);
}

void Mixer::Render(std::span<std::int16_t> interleaved) {
    const std::size_t frames = interleaved.size() / 2;
    std::unique_lock lock(state_->lists, std::try_to_lock);
    if (!lock.owns_lock()) {
        state_->render_waits.fetch_add(1, std::memory_order_relaxed);
        lock.lock();
    }
    auto& accumulator = state_->accumulator;
    if (accumulator.size() < frames * 2)
        accumulator.resize(frames * 2);
    std::fill_n(accumulator.begin(), frames * 2, 0.0f);
    const float master_gain = state_->master_gain.load(std::memory_order_relaxed);
    for (const auto& voice : state_->voices) {
        if (voice->rewind.exchange(false))
            voice->position = 0.0;
        const std::uint32_t play_state = voice->play_state.load();
        if (play_state & kPlaying)
            MixVoice(*voice, play_state, master_gain, accumulator.data(), frames);
    }
    for (const auto& stream : state_->streams)
        stream->MixInto(accumulator.data(), frames);
    for (std::size_t i = 0; i < frames * 2; ++i) {
        const float scaled = std::nearbyint(accumulator[i] * 32768.0f);
        interleaved[i] = static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
    }
    if (interleaved.size() % 2 != 0)
        interleaved.back() = 0;
}

}  // namespace vellumo
