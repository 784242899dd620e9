/*
 * Decodes a list of encoded images ahead of use on background threads and hands the results out in
 * index order. Workers and the taking thread share one mutex guarding the slot states and the
 * counters next_ (next index to claim) and taken_ (first index not yet taken). Claims stop window_
 * indices past taken_. Take must be called with non-decreasing indices, and while its picture is
 * not ready it decodes the next claimable one itself instead of idling.
 */
#include "resources/image_prefetch.h"

#include <algorithm>
#include <new>

namespace vellumo {

unsigned ImagePrefetch::DefaultWorkers() {
    const unsigned processors = std::thread::hardware_concurrency();
    // Leaves one processor free and caps the count at three: 8 processors give 3 workers, 2 give
    // 1, and 1 gives 0.
    return processors > 1 ? std::min(processors - 1, 3u) : 0u;
}

ImagePrefetch::ImagePrefetch(std::vector<SharedBytes> sources, unsigned workers, Start start)
    : sources_(std::move(sources)),
      results_(sources_.size()),
      slots_(sources_.size(), Slot::Waiting),
      window_(2 * (std::size_t{workers} + 1)) {
    // Unless Start::Always, at most one worker per two sources is started; with 3 sources and 3
    // workers only 1 starts.
    const std::size_t worth = start == Start::Always ? sources_.size() : sources_.size() / 2;
    workers = static_cast<unsigned>(std::min<std::size_t>(workers, worth));
    for (unsigned i = 0; i < workers; ++i)
        workers_.emplace_back([this] { Work(); });
}

ImagePrefetch::~ImagePrefetch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    workers_.clear();  // joins
}

bool ImagePrefetch::Claim(std::size_t* index) {
    if (next_ >= sources_.size() || next_ >= taken_ + window_)
        return false;
    *index = next_++;
    slots_[*index] = Slot::Decoding;
    return true;
}

void ImagePrefetch::Decode(std::size_t index, std::unique_lock<std::mutex>& lock) {
    // Decoding runs unlocked so other threads can claim and take meanwhile.
    lock.unlock();
    Result result;
    try {
        result.image = gfx::DecodeImage(sources_[index], &result.error);
        sources_[index].ReleasePages();
    } catch (const std::bad_alloc&) {
        result.image.reset();
        result.error = "out of memory while decoding";
    }
    lock.lock();
    results_[index] = std::move(result);
    slots_[index] = Slot::Done;
    changed_.notify_all();
}

void ImagePrefetch::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        std::size_t index = 0;
        bool claimed = false;
        // A worker exits once stopping is set or every index has been claimed.
        changed_.wait(lock, [&] {
            return stopping_ || next_ >= sources_.size() || (claimed = Claim(&index));
        });
        if (!claimed)
            return;
        Decode(index, lock);
    }
}

bool ImagePrefetch::Ready(std::size_t index) {
    std::lock_guard lock(mutex_);
    return index < slots_.size() && slots_[index] == Slot::Done;
}

ImagePrefetch::Result ImagePrefetch::Take(std::size_t index) {
    std::unique_lock lock(mutex_);
    if (index < taken_ || index >= sources_.size())
        return {std::nullopt, "picture taken out of order"};
    taken_ = index;
    for (;;) {
        if (slots_[index] == Slot::Done)
            break;
        // Rather than wait, decode what comes next: this one first when nobody has it.
        std::size_t claimed = 0;
        if (Claim(&claimed)) {
            Decode(claimed, lock);
            continue;
        }
        changed_.wait(lock);
    }
    slots_[index] = Slot::Taken;
    taken_ = index + 1;
    changed_.notify_all();
    return std::move(results_[index]);
}

}  // namespace vellumo
