/*
 * Declares the two factories that the entry point places in its FfmpegFunctions table: one opens
 * an audio source for decoding at a given rate, and the other starts a video clip and may throw
 * VideoError.
 */
#pragma once

// The module's parts, which its entry point hands out.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/media/ffmpeg_module.h"

namespace vellumo {

std::unique_ptr<AudioFileDecoder> OpenFfmpegAudioFile(const MusicSource& source,
                                                      std::uint32_t rate);
std::unique_ptr<VideoFileWriter> CreateFfmpegVideoFile(const std::filesystem::path& path,
                                                       const VideoSpec& spec,
                                                       MakeTemporary make_temporary);

}  // namespace vellumo
