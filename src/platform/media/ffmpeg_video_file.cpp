/*
 * Encodes RGBA pictures and 16-bit stereo sound into a video clip with FFmpeg. The constructor
 * picks the container from the clip's file name. It then chooses and opens a video encoder and,
 * when the spec asks for sound, a sound encoder, and writes the header to a temporary file; any
 * failure throws VideoError. AddFrame converts each picture to the encoder's pixel format, and
 * AddSound gathers samples until whole codec frames are ready. Finish drains both encoders, writes
 * the trailer, syncs the temporary file and renames it to the clip's name. State holds everything,
 * and its destructor deletes the temporary file unless Finish completed.
 */
#include "platform/media/ffmpeg_parts.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <vector>

#include "platform/files/path_for_line.h"

namespace vellumo {

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// FFmpeg's free functions take a pointer to the pointer, so each deleter passes the address of its
// own copy.
struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using ScalePtr = std::unique_ptr<SwsContext, ScaleFree>;

// avformat_query_codec gives 1 when the container can store the codec, 0 when it cannot and a
// negative value when unsure; only 1 counts.
bool ContainerTakes(const AVOutputFormat* format, AVCodecID id) {
    return avformat_query_codec(format, id, FF_COMPLIANCE_NORMAL) == 1;
}

// H.264 through libx264 where the container takes it, then MPEG-4 part 2, then whatever
// the container names as its own.
const AVCodec* ChooseVideoCodec(const AVOutputFormat* format) {
    // libx264 is looked up by name and may be absent from the installed FFmpeg; H.264 is not tried
    // with any other encoder at this step.
    if (ContainerTakes(format, AV_CODEC_ID_H264)) {
        if (const AVCodec* x264 = avcodec_find_encoder_by_name("libx264"))
            return x264;
    }
    if (ContainerTakes(format, AV_CODEC_ID_MPEG4)) {
        if (const AVCodec* mpeg4 = avcodec_find_encoder(AV_CODEC_ID_MPEG4))
            return mpeg4;
    }
    // The container's own default codec may have no installed encoder, which also gives null.
    if (format->video_codec != AV_CODEC_ID_NONE)
        return avcodec_find_encoder(format->video_codec);
    return nullptr;
}

const AVCodec* ChooseSoundCodec(const AVOutputFormat* format) {
    if (ContainerTakes(format, AV_CODEC_ID_AAC)) {
        if (const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC))
            return aac;
    }
    if (format->audio_codec != AV_CODEC_ID_NONE)
        return avcodec_find_encoder(format->audio_codec);
    return nullptr;
}

// Sample layouts we convert our 16-bit frames into ourselves.
bool CanFill(AVSampleFormat f) {
    return f == AV_SAMPLE_FMT_FLTP || f == AV_SAMPLE_FMT_FLT || f == AV_SAMPLE_FMT_S16 ||
           f == AV_SAMPLE_FMT_S16P;
}

AVSampleFormat ChooseSampleFormat(const AVCodec* codec) {
    // A codec that lists no formats is given packed 16-bit; NONE below makes OpenSound fail with
    // an error naming the codec.
    if (codec->sample_fmts == nullptr)
        return AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (CanFill(*f))
            return *f;
    }
    return AV_SAMPLE_FMT_NONE;
}

int ChooseSampleRate(const AVCodec* codec) {
    constexpr int kWanted = 48000;
    if (codec->supported_samplerates == nullptr)
        return kWanted;
    // Keeps the listed rate nearest 48000, the first one on a tie; the list ends at 0. For {44100,
    // 32000}, 44100 is 3900 away and 32000 is 16000 away, so 44100 is chosen.
    int best = 0;
    for (const int* r = codec->supported_samplerates; *r != 0; ++r) {
        if (*r == kWanted)
            return kWanted;
        if (best == 0 || std::abs(*r - kWanted) < std::abs(best - kWanted))
            best = *r;
    }
    return best;
}

AVPixelFormat ChoosePixelFormat(const AVCodec* codec) {
    if (codec->pix_fmts == nullptr)
        return AV_PIX_FMT_YUV420P;
    for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f) {
        if (*f == AV_PIX_FMT_YUV420P)
            return *f;
    }
    // When 4:2:0 is not listed, the codec's first format is used.
    return codec->pix_fmts[0];
}

// One side of the encoded picture: even (4:2:0 needs it), at least 2.
int EvenSide(std::uint32_t side) {
    // 1921 becomes 1920, and 1 becomes 0 and then 2.
    return std::max(2, static_cast<int>(side & ~1u));
}

// Everything one clip needs, held through a pointer by FfmpegVideoFile. container is a raw pointer
// freed in the destructor's body; the encoder, scaler, frame and packet members free themselves
// after that body runs.
struct State {
    std::filesystem::path path;       // the clip's name
    std::filesystem::path temporary;  // where it is written until Finish
    VideoSpec spec;

    AVFormatContext* container = nullptr;
    AVStream* video_stream = nullptr;
    AVStream* sound_stream = nullptr;
    CodecContextPtr video;
    CodecContextPtr sound;
    ScalePtr scale;
    FramePtr picture;
    FramePtr sound_frame;
    PacketPtr packet;
    // Pts of the next picture in the video time base 1/fps, so it counts pictures; next_sample
    // counts sample frames the same way.
    std::int64_t next_picture = 0;
    std::int64_t next_sample = 0;
    std::vector<std::int16_t> pending_sound;  // interleaved frames not yet a whole codec frame
    bool header_written = false;
    bool finished = false;

    // Also runs when the constructor throws, since state_ is already built. It closes the output
    // without a trailer and deletes the temporary file unless Finish completed; the clip's own
    // name is not touched then.
    ~State() {
        if (container != nullptr) {
            if (container->pb != nullptr)
                avio_closep(&container->pb);
            avformat_free_context(container);
        }
        if (!finished && !temporary.empty())
            ::unlink(temporary.c_str());
    }

    // Codes below zero add FFmpeg's text for them; callers pass 0 when the failure has no FFmpeg
    // error code.
    [[noreturn]] void Fail(const std::string& what, int code) const {
        throw VideoError(PathForLine(path) + ": " + what + (code < 0 ? ": " + AvError(code) : ""));
    }

    void OpenVideo(const AVCodec* codec) {
        video.reset(avcodec_alloc_context3(codec));
        if (!video)
            throw std::bad_alloc();
        video->width = EvenSide(spec.width);
        video->height = EvenSide(spec.height);
        // A time base of 1/fps lets pts count frames. At 30 fps, gop_size is 60, so key frames are
        // at most two seconds apart.
        video->time_base = AVRational{1, static_cast<int>(spec.fps)};
        video->framerate = AVRational{static_cast<int>(spec.fps), 1};
        video->pix_fmt = ChoosePixelFormat(codec);
        video->gop_size = static_cast<int>(spec.fps) * 2;
        video->thread_count = 1;  // one thread: the same frames always give the same bytes
        video->flags |= AV_CODEC_FLAG_BITEXACT;
        // Containers that want codec headers up front get them as extradata; the flag must be set
        // before avcodec_open2, which fills that data in.
        if (container->oformat->flags & AVFMT_GLOBALHEADER)
            video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (codec->id == AV_CODEC_ID_H264) {
            // These are libx264 options and their results are ignored, so an H.264 encoder without
            // them keeps its defaults.
            av_opt_set(video->priv_data, "preset", "veryfast", 0);
            av_opt_set(video->priv_data, "crf", "20", 0);
        } else {
            // Four bits per pixel per second: 1280x720 gives 3,686,400 bit/s.
            video->bit_rate = static_cast<std::int64_t>(video->width) * video->height * 4;
        }
        if (const int e = avcodec_open2(video.get(), codec, nullptr); e < 0)
            Fail(std::string("cannot open the video encoder ") + codec->name, e);
        video_stream = avformat_new_stream(container, nullptr);
        if (video_stream == nullptr)
            throw std::bad_alloc();
        video_stream->time_base = video->time_base;
        video_stream->avg_frame_rate = video->framerate;
        // Copied after avcodec_open2 so that the stream carries the encoder's extradata.
        if (const int e = avcodec_parameters_from_context(video_stream->codecpar, video.get());
            e < 0)
            Fail("cannot set up the video stream", e);

        picture.reset(av_frame_alloc());
        if (!picture)
            throw std::bad_alloc();
        picture->format = video->pix_fmt;
        picture->width = video->width;
        picture->height = video->height;
        if (const int e = av_frame_get_buffer(picture.get(), 0); e < 0)
            Fail("cannot make a video frame", e);
        // Scales from the spec's size to the even encoded size while converting: a 641x481 RGBA
        // picture becomes 640x480 in the chosen format.
        scale.reset(sws_getContext(static_cast<int>(spec.width), static_cast<int>(spec.height),
                                   AV_PIX_FMT_RGBA, video->width, video->height, video->pix_fmt,
                                   SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr,
                                   nullptr));
        if (!scale)
            Fail("cannot convert RGBA frames for the video encoder", 0);
    }

    void OpenSound(const AVCodec* codec) {
        const AVSampleFormat format = ChooseSampleFormat(codec);
        if (format == AV_SAMPLE_FMT_NONE)
            Fail(std::string("the sound encoder ") + codec->name +
                     " takes no sample format we write",
                 0);
        sound.reset(avcodec_alloc_context3(codec));
        if (!sound)
            throw std::bad_alloc();
        sound->sample_fmt = format;
        sound->sample_rate = ChooseSampleRate(codec);
        av_channel_layout_default(&sound->ch_layout, 2);
        sound->bit_rate = 160000;
        sound->time_base = AVRational{1, sound->sample_rate};
        sound->thread_count = 1;
        sound->flags |= AV_CODEC_FLAG_BITEXACT;
        if (container->oformat->flags & AVFMT_GLOBALHEADER)
            sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (const int e = avcodec_open2(sound.get(), codec, nullptr); e < 0)
            Fail(std::string("cannot open the sound encoder ") + codec->name, e);
        sound_stream = avformat_new_stream(container, nullptr);
        if (sound_stream == nullptr)
            throw std::bad_alloc();
        sound_stream->time_base = sound->time_base;
        if (const int e = avcodec_parameters_from_context(sound_stream->codecpar, sound.get());
            e < 0)
            Fail("cannot set up the sound stream", e);
        sound_frame.reset(av_frame_alloc());
        if (!sound_frame)
            throw std::bad_alloc();
    }

    int SoundFrameSize() const {
        const bool variable = sound->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
        // Uses the fixed frame size the codec reports, such as AAC's 1024; variable-size codecs,
        // and those reporting none, get 1024-frame chunks.
        return sound->frame_size > 0 && !variable ? sound->frame_size : 1024;
    }

    // Sends `frame` (null: drain) and writes every packet the encoder gives back.
    void Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
        if (const int e = avcodec_send_frame(codec, frame); e < 0)
            Fail("the encoder refused a frame", e);
        for (;;) {
            const int e = avcodec_receive_packet(codec, packet.get());
            // EAGAIN means the encoder wants more input, and EOF follows a drain with null; either
            // one ends this call.
            if (e == AVERROR(EAGAIN) || e == AVERROR_EOF)
                return;
            if (e < 0)
                Fail("the encoder failed", e);
            // Packets carry codec time, and the muxer may have changed the stream's time base
            // while writing the header. If it were 1/15360, pts 3 at 1/30 would become 1536.
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (const int w = av_interleaved_write_frame(container, packet.get()); w < 0)
                Fail("cannot write", w);
        }
    }

    // Converts `count` frames of pending sound into one codec frame and encodes it.
    void EncodeSound(int count) {
        AVFrame* f = sound_frame.get();
        // Drops the previous buffers, which the encoder may still hold, so each call fills a fresh
        // buffer; the fields below must be set before av_frame_get_buffer.
        av_frame_unref(f);
        f->format = sound->sample_fmt;
        f->nb_samples = count;
        f->sample_rate = sound->sample_rate;
        if (const int e = av_channel_layout_copy(&f->ch_layout, &sound->ch_layout); e < 0)
            Fail("cannot make a sound frame", e);
        if (const int e = av_frame_get_buffer(f, 0); e < 0)
            Fail("cannot make a sound frame", e);
        const std::int16_t* in = pending_sound.data();
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < 2; ++c) {
                const std::int16_t s = in[i * 2 + c];
                // -32768 becomes -1.0, and 32767 becomes just under 1.0.
                const float v = static_cast<float>(s) / 32768.0f;
                switch (sound->sample_fmt) {
                    case AV_SAMPLE_FMT_FLTP:
                        reinterpret_cast<float*>(f->data[c])[i] = v;
                        break;
                    case AV_SAMPLE_FMT_FLT:
                        reinterpret_cast<float*>(f->data[0])[i * 2 + c] = v;
                        break;
                    case AV_SAMPLE_FMT_S16P:
                        reinterpret_cast<std::int16_t*>(f->data[c])[i] = s;
                        break;
                    default:  // AV_SAMPLE_FMT_S16
                        reinterpret_cast<std::int16_t*>(f->data[0])[i * 2 + c] = s;
                        break;
                }
            }
        }
        // Two 1024-frame chunks leave next_sample at 2048 for the third.
        f->pts = next_sample;
        next_sample += count;
        // Each frame is two interleaved values.
        pending_sound.erase(pending_sound.begin(), pending_sound.begin() + count * 2);
        Encode(sound.get(), sound_stream, f);
    }
};

// The clip's encoders and container, written to a temporary file until Finish.
class FfmpegVideoFile final : public VideoFileWriter {
public:
    FfmpegVideoFile(const std::filesystem::path& path, const VideoSpec& spec,
                    MakeTemporary make_temporary);

    std::uint32_t SoundRate() const override;
    std::string VideoCodecName() const override;
    std::string SoundCodecName() const override;
    void AddFrame(std::span<const std::uint8_t> rgba) override;
    void AddSound(std::span<const std::int16_t> interleaved) override;
    void Finish() override;

private:
    std::unique_ptr<State> state_;
};

FfmpegVideoFile::FfmpegVideoFile(const std::filesystem::path& path, const VideoSpec& spec,
                                 MakeTemporary make_temporary)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.path = path;
    s.spec = spec;
    // A zero fps would put a zero in the time base.
    if (spec.width == 0 || spec.height == 0 || spec.fps == 0)
        s.Fail("a clip needs a size and a frame rate", 0);

    const std::string name = path.filename().string();
    // Only the name is examined: clip.mkv gives Matroska, and a name without a known extension
    // fails.
    if (const int e = avformat_alloc_output_context2(&s.container, nullptr, nullptr, name.c_str());
        e < 0 || s.container == nullptr) {
        s.Fail("cannot tell the video format from the name (try .mp4, .mkv or .webm)", 0);
    }
    s.container->flags |= AVFMT_FLAG_BITEXACT;  // no library versions or dates in the file
    const AVCodec* video_codec = ChooseVideoCodec(s.container->oformat);
    if (video_codec == nullptr)
        s.Fail(std::string("no installed video encoder writes ") + s.container->oformat->name, 0);
    s.packet.reset(av_packet_alloc());
    if (!s.packet)
        throw std::bad_alloc();
    // Both encoders open before the temporary file is made, so a clip that cannot be encoded
    // leaves no file behind.
    s.OpenVideo(video_codec);
    if (spec.sound) {
        const AVCodec* sound_codec = ChooseSoundCodec(s.container->oformat);
        if (sound_codec == nullptr)
            s.Fail(std::string("no installed sound encoder writes ") + s.container->oformat->name,
                   0);
        s.OpenSound(sound_codec);
    }

    // temporary is set only once make_temporary returns; if it throws, temporary stays empty and
    // the destructor deletes nothing.
    s.temporary = make_temporary(path);
    // The file: prefix keeps avio_open from taking a temporary name that begins like a protocol,
    // such as a:b, for one.
    const std::string url = "file:" + s.temporary.string();
    if (const int e = avio_open(&s.container->pb, url.c_str(), AVIO_FLAG_WRITE); e < 0)
        s.Fail("cannot write", e);
    if (const int e = avformat_write_header(s.container, nullptr); e < 0)
        s.Fail("cannot write the clip's header", e);
    s.header_written = true;
}

std::uint32_t FfmpegVideoFile::SoundRate() const {
    // AddSound does no resampling, so its samples are taken to be at this rate; the rate is 0 when
    // the clip has no sound.
    return state_->sound ? static_cast<std::uint32_t>(state_->sound->sample_rate) : 0;
}

std::string FfmpegVideoFile::VideoCodecName() const {
    return avcodec_get_name(state_->video->codec_id);
}

std::string FfmpegVideoFile::SoundCodecName() const {
    return state_->sound ? avcodec_get_name(state_->sound->codec_id) : "";
}

void FfmpegVideoFile::AddFrame(std::span<const std::uint8_t> rgba) {
    State& s = *state_;
    if (rgba.size() != std::size_t(s.spec.width) * s.spec.height * 4)
        s.Fail("a frame of the wrong size was given", 0);
    // The encoder may still hold the last picture's buffer; in that case this gives a fresh one.
    if (const int e = av_frame_make_writable(s.picture.get()); e < 0)
        s.Fail("cannot make a video frame", e);
    const std::uint8_t* source[1] = {rgba.data()};
    const int stride[1] = {static_cast<int>(s.spec.width * 4)};
    sws_scale(s.scale.get(), source, stride, 0, static_cast<int>(s.spec.height), s.picture->data,
              s.picture->linesize);
    s.picture->pts = s.next_picture++;
    s.Encode(s.video.get(), s.video_stream, s.picture.get());
}

void FfmpegVideoFile::AddSound(std::span<const std::int16_t> interleaved) {
    State& s = *state_;
    if (!s.sound)
        return;
    s.pending_sound.insert(s.pending_sound.end(), interleaved.begin(), interleaved.end());
    // With a frame size of 1024, 3000 values (1500 frames) encode one chunk and leave 476 frames
    // pending.
    const int size = s.SoundFrameSize();
    while (s.pending_sound.size() >= std::size_t(size) * 2)
        s.EncodeSound(size);
}

void FfmpegVideoFile::Finish() {
    State& s = *state_;
    if (s.sound) {
        if (!s.pending_sound.empty()) {
            // The last frame is padded with silence when the codec only takes whole frames.
            const int size = s.SoundFrameSize();
            // Without this capability the chunk is padded: 300 pending frames with a frame size of
            // 1024 get 724 frames of silence. With it, all 300 go as they are.
            const bool short_last = s.sound->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
            const int count = static_cast<int>(s.pending_sound.size() / 2);
            if (!short_last && count < size)
                s.pending_sound.resize(std::size_t(size) * 2, 0);
            s.EncodeSound(short_last ? count : size);
        }
        // Sound is drained before video, and the trailer follows both.
        s.Encode(s.sound.get(), s.sound_stream, nullptr);
    }
    s.Encode(s.video.get(), s.video_stream, nullptr);
    if (const int e = av_write_trailer(s.container); e < 0)
        s.Fail("cannot write the clip's index", e);
    avio_flush(s.container->pb);
    // Write errors may be recorded in pb->error rather than returned by the calls above.
    if (const int e = s.container->pb->error; e < 0)
        s.Fail("cannot write", e);
    if (const int e = avio_closep(&s.container->pb); e < 0)
        s.Fail("cannot write", e);
    // On disk before it takes the clip's name.
    const int fd = ::open(s.temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        s.Fail("cannot write", AVERROR(error));
    }
    ::close(fd);
    // rename replaces any file already at the clip's name in one step on the same file system.
    // finished is set only after it, so a failure at any earlier point deletes the temporary file.
    if (std::rename(s.temporary.c_str(), s.path.c_str()) != 0)
        s.Fail("cannot write", AVERROR(errno));
    s.finished = true;
}

}  // namespace

std::unique_ptr<VideoFileWriter> CreateFfmpegVideoFile(const std::filesystem::path& path,
                                                       const VideoSpec& spec,
                                                       MakeTemporary make_temporary) {
    // Throws VideoError or std::bad_alloc when the clip cannot be started.
    return std::make_unique<FfmpegVideoFile>(path, spec, make_temporary);
}

}  // namespace vellumo
