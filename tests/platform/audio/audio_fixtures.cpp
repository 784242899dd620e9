/*
 * Builds audio test inputs as byte vectors: hand-assembled WAV files, raw little-endian integer
 * and float samples, and sines encoded through FFmpeg into a container held in memory. The byte
 * writers Put16, Put32 and PutTag underlie MakeWav and the sample converters. EncodeSine opens an
 * encoder and a muxer and routes the muxer's output to a MemorySink through its Write and Seek
 * callbacks. It then feeds frames, flushes the encoder and writes the trailer, while the Encoding
 * holder frees the FFmpeg objects it holds on every return. Render fills a buffer of two samples
 * per frame from a Mixer.
 */
#include "audio_fixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

namespace vellumo::testing {
namespace {

// Writes the low 16 bits little-endian and drops any higher bits, so 0x1234 gives 0x34 then 0x12.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low half first, so 0x11223344 comes out as 44 33 22 11.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Copies exactly four characters, so `tag` must hold at least four.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// An in-memory, seekable output for the muxer, so that it can go back and write the
// header fields (such as the MP3 length tag) it only knows at the end.
struct MemorySink {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;

    // After a seek back, this overwrites bytes in place; past the end, it grows the vector first.
    // Returning `size` reports every byte as accepted.
    static int Write(void* opaque, std::uint8_t* data, int size) {
        auto* sink = static_cast<MemorySink*>(opaque);
        const std::size_t end = sink->position + static_cast<std::size_t>(size);
        if (sink->bytes.size() < end)
            sink->bytes.resize(end);
        std::memcpy(sink->bytes.data() + sink->position, data, static_cast<std::size_t>(size));
        sink->position = end;
        return size;
    }

    // AVSEEK_SIZE asks for the total size and is answered without moving. A target past the end is
    // accepted; the next Write resizes the vector, which fills the gap with zero bytes. Only a
    // negative target fails.
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
        auto* sink = static_cast<MemorySink*>(opaque);
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE)
            return static_cast<std::int64_t>(sink->bytes.size());
        std::int64_t target = offset;
        if (whence == SEEK_CUR)
            target += static_cast<std::int64_t>(sink->position);
        else if (whence == SEEK_END)
            target += static_cast<std::int64_t>(sink->bytes.size());
        if (target < 0)
            return AVERROR(EINVAL);
        sink->position = static_cast<std::size_t>(target);
        return target;
    }
};

// Owns the FFmpeg objects of one encode, so each early return in EncodeSine releases them. The I/O
// buffer is freed before its context.
struct Encoding {
    ~Encoding() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format)
            avformat_free_context(format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
    AVCodecContext* codec = nullptr;
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // Belongs to `format` and is released with it, so the destructor does not free it.
    AVStream* stream = nullptr;

    // Pulls every packet the encoder has ready. EAGAIN (needs more input) and EOF (fully flushed)
    // both count as success. Timestamps move from the codec's 1/rate time base to the stream's,
    // which the muxer may have changed in avformat_write_header.
    bool Drain() {
        for (;;) {
            const int got = avcodec_receive_packet(codec, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return false;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
    }
};

}  // namespace

std::vector<std::uint8_t> MakeWav(const WavFields& fields, std::span<const std::uint8_t> data) {
    // Bytes per frame, e.g. 2 channels of 16 bits give 4.
    const std::uint32_t block = fields.channels * fields.bits / 8;
    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    // Counts everything after this field: "WAVE", the fmt header and body, and the data header and
    // bytes. With fmt_size 16 and 100 data bytes, that is 4+8+16+8+100 = 136.
    Put32(out, static_cast<std::uint32_t>(4 + 8 + fields.fmt_size + 8 + data.size()));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, fields.fmt_size);
    Put16(out, fields.format_tag);
    Put16(out, fields.channels);
    Put32(out, fields.rate);
    // A nonzero byte_rate is written as given, even when it disagrees with the other fields.
    Put32(out, fields.byte_rate != 0 ? fields.byte_rate : fields.rate * block);
    Put16(out, block);
    Put16(out, fields.bits);
    std::uint32_t written = 16;
    // The extension needs both the 0xFFFE tag and room for 40 bytes. Otherwise any space beyond 16
    // is zero-filled, so fmt_size 18 carries an extension size of 0.
    if (fields.format_tag == 0xFFFE && fields.fmt_size >= 40) {
        Put16(out, 22);  // the extension's size
        Put16(out, fields.valid_bits != 0 ? fields.valid_bits : fields.bits);
        Put32(out, fields.channels == 1 ? 0x4u : 0x3u);  // front centre; front left and right
        Put32(out, fields.sub_format);  // the sub-format GUID: tag, then the audio suffix
        for (const std::uint8_t b :
             {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
            out.push_back(b);
        written = 40;
    }
    // A fmt_size below 16 adds no padding and removes none of the 16 bytes already written.
    for (std::uint32_t i = written; i < fields.fmt_size; ++i)
        out.push_back(0);
    PutTag(out, "data");
    Put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<std::uint8_t> PcmOfWidth(std::span<const double> samples, int bytes) {
    std::vector<std::uint8_t> out;
    for (const double s : samples) {
        if (bytes == 1) {
            out.push_back(static_cast<std::uint8_t>(std::lround(128.0 + s * 128.0)));
            continue;
        }
        const double scale = std::ldexp(1.0, 8 * bytes - 1);
        const auto value = std::min(static_cast<std::int64_t>(std::llround(s * scale)),
                                    static_cast<std::int64_t>(scale) - 1);
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
    }
    return out;
}

std::vector<std::uint8_t> Float32(std::span<const double> samples) {
    std::vector<std::uint8_t> out;
    for (const double s : samples) {
        std::uint32_t bits = 0;
        const float f = static_cast<float>(s);
        // Copying reinterprets the float's bits, and Put32 then fixes little-endian order whatever
        // the host's order is.
        std::memcpy(&bits, &f, 4);
        Put32(out, bits);
    }
    return out;
}

std::vector<std::uint8_t> Float64(std::span<const double> samples) {
    std::vector<std::uint8_t> out;
    for (const double s : samples) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &s, 8);
        // Low word first, so all eight bytes come out little-endian.
        Put32(out, static_cast<std::uint32_t>(bits));
        Put32(out, static_cast<std::uint32_t>(bits >> 32));
    }
    return out;
}

std::vector<std::uint8_t> Pcm16(std::span<const std::int16_t> samples) {
    std::vector<std::uint8_t> out;
    for (const std::int16_t s : samples)
        Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::vector<std::uint8_t> ConstantPcm16(std::size_t frames, int channels, std::int16_t value) {
    // Interleaved, so the count is frames times channels.
    const std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(channels), value);
    return Pcm16(samples);
}

std::vector<std::uint8_t> EncodeSine(const std::string& container, const std::string& encoder,
                                     int rate, std::size_t samples, double frequency,
                                     double amplitude, int channels) {
    // Every failure below also yields an empty vector, not just a missing encoder.
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder.c_str());
    if (!codec)
        return {};
    Encoding e;
    MemorySink sink;
    e.codec = avcodec_alloc_context3(codec);
    e.codec->sample_rate = rate;
    av_channel_layout_default(&e.codec->ch_layout, channels);
    // Starts from the first listed format, then switches to planar float if the encoder lists it.
    // Anything else is rejected because each channel plane is filled as floats.
    e.codec->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (*f == AV_SAMPLE_FMT_FLTP)
            e.codec->sample_fmt = *f;
    }
    if (e.codec->sample_fmt != AV_SAMPLE_FMT_FLTP)
        return {};
    // For example, 44100 Hz stereo gives 128000, and 22050 Hz mono gives 32000.
    e.codec->bit_rate = (rate >= 44100 ? 64000 : 32000) * channels;
    e.codec->time_base = {1, rate};
    if (avformat_alloc_output_context2(&e.format, nullptr, container.c_str(), nullptr) < 0)
        return {};
    // Containers that want codec headers out of band get them in the stream's extradata.
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER)
        e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e.codec, codec, nullptr) < 0)
        return {};
    e.stream = avformat_new_stream(e.format, nullptr);
    if (!e.stream || avcodec_parameters_from_context(e.stream->codecpar, e.codec) < 0)
        return {};
    e.stream->time_base = {1, rate};
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(4096));
    e.io =
        avio_alloc_context(buffer, 4096, 1, &sink, nullptr, &MemorySink::Write, &MemorySink::Seek);
    e.format->pb = e.io;
    if (avformat_write_header(e.format, nullptr) < 0)
        return {};

    e.packet = av_packet_alloc();
    e.frame = av_frame_alloc();
    // Encoders accepting a short or variable final frame get exactly the remaining samples; others
    // get a full frame padded with silence.
    const bool small_last = (codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME |
                                                    AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) != 0;
    // A frame_size of 0 means any size is accepted, and 1024 is used. For example, 2500 samples at
    // 1152 without a short last frame give 1152, 1152, then 196 samples plus 956 of silence.
    const std::size_t frame_size = e.codec->frame_size > 0 ? e.codec->frame_size : 1024;
    for (std::size_t done = 0; done < samples;) {
        std::size_t count = std::min(frame_size, samples - done);
        const std::size_t filled = count;
        if (!small_last)
            count = frame_size;  // the rest of the last frame is silence
        av_frame_unref(e.frame);
        e.frame->nb_samples = static_cast<int>(count);
        e.frame->format = e.codec->sample_fmt;
        e.frame->sample_rate = rate;
        av_channel_layout_copy(&e.frame->ch_layout, &e.codec->ch_layout);
        if (av_frame_get_buffer(e.frame, 0) < 0)
            return {};
        for (int c = 0; c < channels; ++c) {
            auto* out = reinterpret_cast<float*>(e.frame->data[c]);
            for (std::size_t i = 0; i < count; ++i) {
                // Time comes from the absolute sample index, so the sine's phase carries on
                // unbroken across frames.
                const double t = static_cast<double>(done + i) / rate;
                const double value = amplitude * std::sin(2 * std::numbers::pi * frequency * t);
                out[i] = i < filled ? static_cast<float>(value) : 0.0f;
            }
        }
        // Measured in samples, which matches the codec's 1/rate time base.
        e.frame->pts = static_cast<std::int64_t>(done);
        if (avcodec_send_frame(e.codec, e.frame) < 0 || !e.Drain())
            return {};
        // Advances by real samples only, so padding never counts toward `samples`.
        done += filled;
    }
    // A null frame switches the encoder to flushing, and Drain then runs until EOF.
    if (avcodec_send_frame(e.codec, nullptr) < 0 || !e.Drain())
        return {};
    if (av_write_trailer(e.format) < 0)
        return {};
    // Pushes what is still in the 4096-byte I/O buffer into the sink before its bytes are taken.
    avio_flush(e.io);
    return std::move(sink.bytes);
}

std::vector<std::int16_t> Render(Mixer& mixer, std::size_t frames) {
    // Two samples per frame.
    std::vector<std::int16_t> out(frames * 2);
    mixer.Render(out);
    return out;
}

}  // namespace vellumo::testing
