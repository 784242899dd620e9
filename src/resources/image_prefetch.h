#pragma once

// Decoding the pictures a document carries ahead of the loading thread. The loading thread
// takes the results in order and makes the textures (the device is single-threaded); worker
// threads decode the pictures after the one it waits for, and while it waits it decodes too.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "archive/shared_bytes.h"
#include "platform/gfx/image.h"

namespace vellumo {

class ImagePrefetch {
public:
    struct Result {
        std::optional<gfx::DecodedImage> image;
        std::string error;  // why `image` is empty
    };

    // The workers one load uses besides the loading thread: one fewer than the processors,
    // at most three.
    static unsigned DefaultWorkers();

    // When the workers start. A load takes its pictures at once and decodes alongside them,
    // so a worker is worth starting only when the taking thread has pictures of its own
    // left; pictures wanted later (the next slide's) are decoded while the taker draws.
    enum class Start { WhenWorthIt, Always };

    // With no workers every picture is decoded by `Take` itself. A source that is a view
    // lets its pages go once decoded.
    ImagePrefetch(std::vector<SharedBytes> sources, unsigned workers,
                  Start start = Start::WhenWorthIt);
    ~ImagePrefetch();
    ImagePrefetch(const ImagePrefetch&) = delete;
    ImagePrefetch& operator=(const ImagePrefetch&) = delete;

    std::size_t Size() const { return sources_.size(); }
    // The decoded picture of source `index`; taken once each, in increasing order.
    Result Take(std::size_t index);
    // Whether source `index` is decoded and not taken yet: Take would not wait. Never waits.
    bool Ready(std::size_t index);

private:
    enum class Slot : std::uint8_t { Waiting, Decoding, Done, Taken };

    // Claims the next waiting source when it lies within the window; under `mutex_`.
    bool Claim(std::size_t* index);
    // Decodes a claimed source and publishes the result; takes `lock` and gives it back.
    void Decode(std::size_t index, std::unique_lock<std::mutex>& lock);
    void Work();

    std::vector<SharedBytes> sources_;
    std::vector<Result> results_;
    std::vector<Slot> slots_;
    std::size_t next_ = 0;   // the first source not yet claimed
    std::size_t taken_ = 0;  // the next index `Take` expects
    // How far decoding may run ahead of the taking, which bounds the pictures held at once.
    std::size_t window_;
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::jthread> workers_;
};

}  // namespace vellumo
