/*
 * Background music: Play, Restart and Stop each take a new generation from the shared MusicStream
 * and queue a command for a decoding thread. That thread opens the file, decodes it chunk by chunk
 * and writes the frames into the stream's ring as fast as the mixer drains it. Only the newest
 * waiting command is kept. When a file that produced sound runs out, the thread marks the stream
 * ended, and TakeEvent reports that as completion. WaitUntilBuffered blocks until the thread has
 * gone idle with no command waiting.
 */
#include "platform/audio/music.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/audio/levels.h"
#include "platform/audio/wav_music.h"
#include "platform/log/warn.h"
#include "platform/media/ffmpeg_module.h"

namespace vellumo {

MusicSource MusicSource::FromBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
    MusicSource source;
    source.bytes = std::move(bytes);
    return source;
}

MusicSource MusicSource::FromFile(std::filesystem::path path) {
    MusicSource source;
    source.path = std::move(path);
    return source;
}

namespace {

// A WAV file in memory (the common embedded kind) is ours to decode; everything else is
// FFmpeg's. Without the FFmpeg module those stay silent, which is said once.
std::unique_ptr<AudioFileDecoder> OpenAudioFile(const MusicSource& source, std::uint32_t rate) {
    if (auto wav = WavMusic::Open(source.bytes, rate))
        return wav;
    std::string error;
    const FfmpegFunctions* ffmpeg = Ffmpeg(&error);
    if (ffmpeg == nullptr) {
        WarnOnce("ffmpeg module", "background music cannot play: " + error);
        return nullptr;
    }
    return ffmpeg->open_audio_file(source, rate);
}

}  // namespace

class MusicPlayer::Decoder {
public:
    struct Command {
        enum Kind { kPlay, kRestart, kStop };
        Kind kind = kStop;
        MusicSource source;
        std::uint64_t generation = 0;
    };

    explicit Decoder(Mixer mixer)
        : mixer_(std::move(mixer)), stream_(std::make_shared<MusicStream>()) {
        mixer_.Attach(stream_);
        // The stream is attached before the thread starts, and it is detached only in the
        // destructor after the thread has joined.
        thread_ = std::jthread([this] { Run(); });
    }

    ~Decoder() {
        {
            const std::lock_guard lock(mutex_);
            // quit_ is set under the lock so that the thread's wait predicate cannot miss it.
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
        // Detaching after the join means the thread never writes into a stream the mixer has let
        // go.
        mixer_.Detach(stream_);
    }

    void Request(Command command) {
        {
            const std::lock_guard lock(mutex_);
            // Each request supersedes those still waiting; a restart of a file not yet
            // started is that file's start.
            if (command.kind == Command::kRestart && !commands_.empty() &&
                commands_.back().kind == Command::kPlay) {
                command.kind = Command::kPlay;
                // The waiting Play's source is kept, so the restart plays that file rather than
                // current_.
                command.source = commands_.back().source;
            }
            commands_.clear();
            commands_.push_back(std::move(command));
        }
        wake_.notify_all();
    }

    MusicStream& Stream() { return *stream_; }

    void WaitUntilBuffered() {
        std::unique_lock lock(mutex_);
        // The idle count is taken before waiting, so only an idle pass that comes after this call
        // ends the wait.
        const std::uint64_t epoch = idle_epoch_;
        // kick_ wakes a thread that is sleeping with nothing to do, so it passes through the idle
        // step again and bumps the epoch.
        kick_ = true;
        wake_.notify_all();
        idle_.wait(lock, [&] { return idle_epoch_ > epoch && commands_.empty(); });
    }

private:
    void Run() {
        for (;;) {
            std::optional<Command> command;
            {
                std::unique_lock lock(mutex_);
                // The thread is idle only when no command is waiting and no work is possible,
                // either because the ring is full or because nothing is loaded.
                if (commands_.empty() && !CanWork()) {
                    ++idle_epoch_;
                    idle_.notify_all();
                    const auto woken = [&] { return quit_ || kick_ || !commands_.empty(); };
                    if (file_ || end_pending_ || pending_offset_ < pending_.size()) {
                        // Waiting for room: the ring drains at the mixer's pace, so look
                        // again a little later.
                        wake_.wait_for(lock, std::chrono::milliseconds(10), woken);
                    } else {
                        wake_.wait(lock, woken);  // nothing to decode until asked
                    }
                    // This is cleared after any wake, whether it came from a kick, a command or
                    // the timeout.
                    kick_ = false;
                }
                if (quit_)
                    return;
                if (!commands_.empty()) {
                    command = std::move(commands_.front());
                    commands_.pop_front();
                }
            }
            // Commands are handled before decoding, so a new request cuts into the current file at
            // the next chunk.
            if (command)
                Handle(*command);
            else if (CanWork())
                Work();
        }
    }

    bool CanWork() const {
        // The end marker counts as work once every pending frame has reached the ring, even when
        // the ring is full.
        if (end_pending_ && pending_.size() == pending_offset_)
            return true;
        return (file_ || pending_.size() > pending_offset_) && stream_->FreeFrames() > 0;
    }

    void Handle(const Command& command) {
        // Every command first drops the current file and any leftover frames; a Stop ends right
        // here.
        file_.reset();
        pending_.clear();
        pending_offset_ = 0;
        end_pending_ = false;
        frames_written_ = 0;
        if (command.kind == Command::kStop)
            return;
        if (command.kind == Command::kPlay)
            current_ = command.source;
        // For a restart this reopens current_, the source of the last Play.
        file_ = OpenAudioFile(current_, mixer_.Rate());
        // The stream is reset to the command's generation only when the file opens; with no file
        // the thread simply goes idle.
        if (file_)
            stream_->Reset(command.generation);
    }

    void Work() {
        if (pending_offset_ < pending_.size()) {
            const std::span<const float> rest(pending_.data() + pending_offset_,
                                              pending_.size() - pending_offset_);
            const std::size_t written = stream_->Write(rest);
            // Write returns a count of frames, while pending_ holds two floats per frame. With 300
            // floats pending and 100 frames written, the offset moves on by 200.
            pending_offset_ += written * 2;
            frames_written_ += written;
            // The ring is full, so the rest stays in pending_ for the next pass.
            if (pending_offset_ < pending_.size())
                return;
        }
        pending_.clear();
        pending_offset_ = 0;
        if (end_pending_) {
            // A file that gave no sound at all is treated like one that cannot be opened:
            // no finished event, so a list of one such file does not restart it over and over.
            if (frames_written_ != 0)
                stream_->MarkEnded();
            end_pending_ = false;
            return;
        }
        // A false return means the file is exhausted. Any frames it just decoded still go out on
        // later passes before the end is marked.
        if (file_ && !file_->DecodeSome(pending_)) {
            file_.reset();
            end_pending_ = true;
        }
    }

    Mixer mixer_;
    std::shared_ptr<MusicStream> stream_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Command> commands_;
    bool quit_ = false;
    bool kick_ = false;
    std::uint64_t idle_epoch_ = 0;

    // The decoding thread's own state.
    MusicSource current_;
    std::unique_ptr<AudioFileDecoder> file_;
    std::vector<float> pending_;  // decoded frames not yet in the ring
    std::size_t pending_offset_ = 0;
    bool end_pending_ = false;
    std::size_t frames_written_ = 0;  // of the file that plays

    std::jthread thread_;  // last: starts after everything above exists
};

MusicPlayer::MusicPlayer(Mixer mixer) : decoder_(std::make_unique<Decoder>(std::move(mixer))) {}

MusicPlayer::~MusicPlayer() = default;

void MusicPlayer::Play(MusicSource source) {
    // The generation is taken on the caller's thread and carried in the command, and Handle later
    // passes it to Reset.
    const std::uint64_t generation = decoder_->Stream().Begin();
    decoder_->Request({Decoder::Command::kPlay, std::move(source), generation});
}

void MusicPlayer::Restart() {
    const std::uint64_t generation = decoder_->Stream().Begin();
    decoder_->Request({Decoder::Command::kRestart, {}, generation});
}

void MusicPlayer::Stop() {
    const std::uint64_t generation = decoder_->Stream().Begin();
    decoder_->Request({Decoder::Command::kStop, {}, generation});
}

void MusicPlayer::SetLevel(std::int32_t hundredths) {
    // The level is clamped to the range from silence to 0, so the music is never louder than
    // recorded.
    decoder_->Stream().SetLevel(std::clamp(hundredths, kSilentHundredths, 0));
}

std::int32_t MusicPlayer::Level() const {
    return decoder_->Stream().Level();
}

int MusicPlayer::TakeEvent() {
    // A finished file is the only event; otherwise the result is kNoMediaEvent.
    return decoder_->Stream().TakeFinished() ? kMediaEventComplete : kNoMediaEvent;
}

void MusicPlayer::WaitUntilBuffered() {
    decoder_->WaitUntilBuffered();
}

}  // namespace vellumo
