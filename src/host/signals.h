#pragma once

// SIGTERM and SIGINT end the saver cleanly: the handler only writes one byte to a pipe; a
// small thread reads it and wakes the frame loop, which ends and exits with 0.

#include <atomic>
#include <functional>
#include <thread>

namespace vellumo {

class TerminationSignals {
public:
    // `wake` runs on the watching thread after a signal; it must be thread-safe.
    explicit TerminationSignals(std::function<void()> wake);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    bool Requested() const { return requested_.load(); }

private:
    std::function<void()> wake_;
    std::atomic<bool> requested_{false};
    std::thread watcher_;
    int pipe_[2] = {-1, -1};
};

}  // namespace vellumo
