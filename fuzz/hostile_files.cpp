#include "hostile_files.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/wav.h"
#include "platform/audio/wav_music.h"
#include "platform/gfx/image.h"
#include "platform/mesh/xfile_mesh.h"
#include "platform/modules/pe_resources.h"

namespace vellumo::fuzzing {

void ReadImage(std::span<const std::uint8_t> bytes) {
    const auto header = gfx::PeekImage(bytes);
    std::string error;
    const auto decoded = gfx::DecodeImage(bytes, &error);
    if (!decoded)
        return;
    // A picture held back until its slide comes is sized from its header alone: a header
    // that reads must give the size the decoder makes.
    if (header && (header->width != decoded->width || header->height != decoded->height))
        std::abort();
    const gfx::Image image = gfx::ToImage(*decoded);
    (void)gfx::ScaleImage(image, 7, 5);
}

void ReadWav(std::span<const std::uint8_t> bytes) {
    if (const auto wav = ParseWav(bytes)) {
        (void)WhyNotPlayable(wav->format);
        (void)FrameBytes(wav->format);
        (void)WavLengthHundredths(wav->format, wav->samples.size());
    }
    Mixer mixer(44100);
    const auto buffer = mixer.CreateBufferFromWav(bytes);
    buffer->Play(true);
    std::array<std::int16_t, 2 * 300> out;
    for (int k = 0; k < 3; ++k)
        mixer.Render(out);
    buffer->Stop();
    buffer->Rewind();
    buffer->Play(false);
    mixer.Render(out);

    // As background music, decoded a piece at a time at another rate: a few pieces, and
    // the end of a short file.
    if (auto music = WavMusic::Open(
            std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()), 48000)) {
        std::vector<float> frames;
        for (int k = 0; k < 4 && music->DecodeSome(frames); ++k) {
        }
    }
}

void ReadModule(std::span<const std::uint8_t> bytes) {
    try {
        const PeResources module(bytes);
        // A document (107), pictures and stored files by name, effects by number.
        for (const std::uint32_t id : {1u, 5u, 6u, 105u, 107u, 0x1FFFFu})
            (void)module.Find(kResourceTypeVlx, id);
        (void)module.Find(kResourceTypeRcData, 1);
        (void)module.Find(std::uint16_t{23}, 100);
    } catch (const DamagedModule&) {
    }
}

void ReadXFile(std::span<const std::uint8_t> bytes) {
    std::string error;
    (void)mesh::LoadXFile(bytes, &error);
}

}  // namespace vellumo::fuzzing
