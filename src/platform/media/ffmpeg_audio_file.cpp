#include "platform/media/ffmpeg_parts.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vellumo {

namespace {

// The containers that audio files come in. Anything else (playlists, concatenation lists,
// streaming manifests) could make FFmpeg reach for other files or the network.
constexpr const char* kAudioContainers =
    "mp3,ogg,wav,asf,flac,aac,mov,mp4,m4a,matroska,webm,aiff,au,caf,w64,wv,ape,mpc,mp2,ac3";

constexpr int kIoBufferSize = 32 * 1024;
// Packets in a row that the decoder refuses before a damaged file counts as ended.
constexpr int kMaxDecodeErrors = 64;

// Where FFmpeg's reads go: the embedded bytes, or a file we opened ourselves (so that a path
// is never taken for a URL or a protocol).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int Read(std::uint8_t* buffer, int size) = 0;
    virtual std::int64_t Seek(std::int64_t offset, int whence) = 0;

    static int ReadThunk(void* opaque, std::uint8_t* buffer, int size) {
        return static_cast<ByteSource*>(opaque)->Read(buffer, size);
    }
    static std::int64_t SeekThunk(void* opaque, std::int64_t offset, int whence) {
        return static_cast<ByteSource*>(opaque)->Seek(offset, whence & ~AVSEEK_FORCE);
    }
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
        : bytes_(std::move(bytes)) {}

    int Read(std::uint8_t* buffer, int size) override {
        const std::size_t left = bytes_->size() - position_;
        if (left == 0)
            return AVERROR_EOF;
        const std::size_t count = std::min(left, static_cast<std::size_t>(size));
        std::memcpy(buffer, bytes_->data() + position_, count);
        position_ += count;
        return static_cast<int>(count);
    }

    std::int64_t Seek(std::int64_t offset, int whence) override {
        const auto size = static_cast<std::int64_t>(bytes_->size());
        std::int64_t target = 0;
        switch (whence) {
            case AVSEEK_SIZE:
                return size;
            case SEEK_SET:
                target = offset;
                break;
            case SEEK_CUR:
                target = static_cast<std::int64_t>(position_) + offset;
                break;
            case SEEK_END:
                target = size + offset;
                break;
            default:
                return AVERROR(EINVAL);
        }
        if (target < 0 || target > size)
            return AVERROR(EINVAL);
        position_ = static_cast<std::size_t>(target);
        return target;
    }

private:
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    std::size_t position_ = 0;
};

class FileSource final : public ByteSource {
public:
    // Only a regular file opens; a FIFO or device named by a document would block or never
    // end. O_NONBLOCK keeps even the open from waiting on a FIFO.
    static std::unique_ptr<FileSource> Open(const std::filesystem::path& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return nullptr;
        auto source = std::unique_ptr<FileSource>(new FileSource(fd));
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
            return nullptr;
        return source;
    }

    ~FileSource() override { ::close(fd_); }

    int Read(std::uint8_t* buffer, int size) override {
        for (;;) {
            const ssize_t count = ::read(fd_, buffer, static_cast<std::size_t>(size));
            if (count > 0)
                return static_cast<int>(count);
            if (count == 0)
                return AVERROR_EOF;
            if (errno != EINTR)
                return AVERROR(errno);
        }
    }

    std::int64_t Seek(std::int64_t offset, int whence) override {
        if (whence == AVSEEK_SIZE) {
            struct stat info {};
            return ::fstat(fd_, &info) == 0 ? info.st_size : AVERROR(errno);
        }
        const off_t at = ::lseek(fd_, offset, whence);
        return at < 0 ? AVERROR(errno) : at;
    }

private:
    explicit FileSource(int fd) : fd_(fd) {}
    int fd_;
};

// Nested files are never opened: a container that asks for one gets an error.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

struct IoContextDeleter {
    void operator()(AVIOContext* io) const {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct FormatDeleter {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct SwrDeleter {
    void operator()(SwrContext* swr) const { swr_free(&swr); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// One audio file open for decoding into interleaved stereo floats at the mixer's rate.
class OpenFile final : public AudioFileDecoder {
public:
    static std::unique_ptr<OpenFile> Open(const MusicSource& source, std::uint32_t rate) {
        auto file = std::unique_ptr<OpenFile>(new OpenFile(rate));
        if (source.bytes)
            file->source_ = std::make_unique<MemorySource>(source.bytes);
        else if (!source.path.empty())
            file->source_ = FileSource::Open(source.path);
        if (!file->source_ || !file->OpenContainer() || !file->OpenDecoder())
            return nullptr;
        return file;
    }

    // Appends the next decoded frames to `out`. False once the file has ended (its last
    // frames, if any, are appended by that call).
    bool DecodeSome(std::vector<float>& out) override {
        for (;;) {
            const int received = avcodec_receive_frame(codec_.get(), frame_.get());
            if (received == 0) {
                Convert(frame_.get(), out);
                av_frame_unref(frame_.get());
                return true;
            }
            if (received != AVERROR(EAGAIN) || draining_) {
                FlushResampler(out);
                return false;
            }
            if (av_read_frame(format_.get(), packet_.get()) < 0) {
                avcodec_send_packet(codec_.get(), nullptr);
                draining_ = true;
                continue;
            }
            if (packet_->stream_index == stream_index_) {
                const int sent = avcodec_send_packet(codec_.get(), packet_.get());
                errors_ = (sent < 0 && sent != AVERROR(EAGAIN)) ? errors_ + 1 : 0;
            }
            av_packet_unref(packet_.get());
            if (errors_ > kMaxDecodeErrors) {
                FlushResampler(out);
                return false;
            }
        }
    }

private:
    explicit OpenFile(std::uint32_t rate) : rate_(static_cast<int>(rate)) {}

    bool OpenContainer() {
        auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
        if (!buffer)
            return false;
        AVIOContext* io =
            avio_alloc_context(buffer, kIoBufferSize, 0, source_.get(), &ByteSource::ReadThunk,
                               nullptr, &ByteSource::SeekThunk);
        if (!io) {
            av_free(buffer);
            return false;
        }
        io_.reset(io);
        AVFormatContext* format = avformat_alloc_context();
        if (!format)
            return false;
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        format->format_whitelist = av_strdup(kAudioContainers);
        format->io_open = &RefuseNestedOpen;
        // On failure avformat_open_input frees the context itself.
        if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0)
            return false;
        format_.reset(format);
        return avformat_find_stream_info(format, nullptr) >= 0;
    }

    bool OpenDecoder() {
        const AVCodec* decoder = nullptr;
        stream_index_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (stream_index_ < 0 || !decoder)
            return false;
        codec_.reset(avcodec_alloc_context3(decoder));
        if (!codec_ || avcodec_parameters_to_context(codec_.get(),
                                                     format_->streams[stream_index_]->codecpar) < 0)
            return false;
        if (avcodec_open2(codec_.get(), decoder, nullptr) < 0)
            return false;
        packet_.reset(av_packet_alloc());
        frame_.reset(av_frame_alloc());
        return packet_ && frame_;
    }

    // Makes the resampler for the frame's format, or keeps the one that fits. A change of
    // format in mid-file (chained Ogg streams do this) first plays out the old resampler's
    // buffered tail. False when the frame's format makes no sense (no channels, no rate).
    bool FitResampler(const AVFrame* frame, std::vector<float>& out) {
        if (frame->ch_layout.nb_channels <= 0 || frame->sample_rate <= 0)
            return false;
        AVChannelLayout layout{};
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
        else if (av_channel_layout_copy(&layout, &frame->ch_layout) < 0)
            return false;
        const bool same = swr_ && in_format_ == frame->format && in_rate_ == frame->sample_rate &&
                          av_channel_layout_compare(&in_layout_, &layout) == 0;
        if (same) {
            av_channel_layout_uninit(&layout);
            return true;
        }
        FlushResampler(out);
        av_channel_layout_uninit(&in_layout_);
        in_layout_ = layout;
        in_format_ = frame->format;
        in_rate_ = frame->sample_rate;
        swr_.reset();
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        SwrContext* swr = nullptr;
        if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, rate_, &in_layout_,
                                static_cast<AVSampleFormat>(in_format_), in_rate_, 0, nullptr) < 0)
            return false;
        swr_.reset(swr);
        // A mono file plays at its full level on both sides, as it would on a stereo sound
        // card, rather than at the -3 dB of a centre speaker folded into two.
        static constexpr double kMonoToBoth[] = {1.0, 1.0};
        if (in_layout_.nb_channels == 1 && swr_set_matrix(swr, kMonoToBoth, 1) < 0)
            return false;
        if (swr_init(swr) < 0) {
            swr_.reset();
            return false;
        }
        return true;
    }

    void Convert(const AVFrame* frame, std::vector<float>& out) {
        if (frame->nb_samples <= 0 || !FitResampler(frame, out))
            return;
        Append(out, const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    }

    void Append(std::vector<float>& out, const std::uint8_t** input, int samples) {
        const int room = swr_get_out_samples(swr_.get(), samples);
        if (room <= 0)
            return;
        const std::size_t start = out.size();
        out.resize(start + static_cast<std::size_t>(room) * 2);
        auto* target = reinterpret_cast<std::uint8_t*>(out.data() + start);
        const int made = swr_convert(swr_.get(), &target, room, input, samples);
        out.resize(start + static_cast<std::size_t>(std::max(made, 0)) * 2);
    }

    void FlushResampler(std::vector<float>& out) {
        if (swr_)
            Append(out, nullptr, 0);
    }

    const int rate_;
    std::unique_ptr<ByteSource> source_;
    std::unique_ptr<AVIOContext, IoContextDeleter> io_;
    std::unique_ptr<AVFormatContext, FormatDeleter> format_;
    std::unique_ptr<AVCodecContext, CodecDeleter> codec_;
    std::unique_ptr<SwrContext, SwrDeleter> swr_;
    std::unique_ptr<AVPacket, PacketDeleter> packet_;
    std::unique_ptr<AVFrame, FrameDeleter> frame_;
    int stream_index_ = -1;
    bool draining_ = false;
    int errors_ = 0;
    AVChannelLayout in_layout_{};
    int in_format_ = -1;
    int in_rate_ = 0;

public:
    ~OpenFile() override { av_channel_layout_uninit(&in_layout_); }
};

}  // namespace

std::unique_ptr<AudioFileDecoder> OpenFfmpegAudioFile(const MusicSource& source,
                                                      std::uint32_t rate) {
    return OpenFile::Open(source, rate);
}

}  // namespace vellumo
