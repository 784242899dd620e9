/*
 * Turns SIGTERM and SIGINT into a call of wake on a watcher thread. The handler writes the signal
 * number as one byte to a pipe, and the thread reads bytes until it gets a zero or the pipe ends.
 */
#include "host/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace vellumo {

namespace {

// The write end of the pipe: the one thing a handler may touch. Process-wide because a
// signal handler has no other way to reach it.
volatile std::sig_atomic_t g_signal_fd = -1;

void OnSignal(int signal) {
    // errno is restored because write may change it under the interrupted code.
    const int saved = errno;
    const char byte = char(signal);
    if (g_signal_fd >= 0) {
        [[maybe_unused]] auto n = write(g_signal_fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> wake) : wake_(std::move(wake)) {
    if (pipe2(pipe_, O_CLOEXEC) != 0) {
        return;
    }
    g_signal_fd = pipe_[1];
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    watcher_ = std::thread([this] {
        char byte = 0;
        while (true) {
            const auto n = read(pipe_[0], &byte, 1);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0 || byte == 0) {  // 0: the destructor's stop byte
                return;
            }
            requested_ = true;
            wake_();
        }
    });
}

TerminationSignals::~TerminationSignals() {
    if (pipe_[1] < 0) {
        return;
    }
    // Default handlers return before the pipe closes, so no handler writes to a closed descriptor.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    g_signal_fd = -1;
    const char stop = 0;
    // Signal numbers are never zero, so this byte only stops the thread.
    [[maybe_unused]] auto n = write(pipe_[1], &stop, 1);
    if (watcher_.joinable()) {
        watcher_.join();
    }
    close(pipe_[0]);
    close(pipe_[1]);
}

}  // namespace vellumo
