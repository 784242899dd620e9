/*
 * Sends every line the player writes to stderr through one mutex and one WriteLine, which adds the
 * prefix and either hands the line to a test sink or writes it with its newline in a single call.
 * WarnOnce and BoundedCount remember what they said in two separate sets. ShowProgress leaves a
 * line open that the next WriteLine or EndProgress closes.
 */
#include "platform/log/warn.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace vellumo {

namespace {

struct WarnState {
    std::mutex mutex;
    // std::less<> lets find take a string_view without building a std::string.
    std::set<std::string, std::less<>> said;
    std::set<std::string, std::less<>> counts_said;  // by what was counted
    WarnSink sink = nullptr;
    void* sink_context = nullptr;
    bool progress_shown = false;  // a progress line stands unfinished on the terminal
};

// Process-wide: stderr is.
WarnState& State() {
    static WarnState state;
    return state;
}

void WriteLine(WarnState& state, std::string_view text) {
    std::string line = "vellumo: ";
    line.append(text);
    if (state.sink != nullptr) {
        // A sink gets the prefixed line without a newline, and the progress state is left
        // untouched.
        state.sink(line, state.sink_context);
        return;
    }
    line.push_back('\n');
    // An open progress line is ended first, so this line starts on a line of its own.
    if (state.progress_shown) {
        line.insert(0, "\n");
        state.progress_shown = false;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void Warn(std::string_view text) {
    WarnState& state = State();
    std::lock_guard lock(state.mutex);
    WriteLine(state, text);
}

void WarnUsage(std::string_view text) {
    // One string with an embedded newline goes out in Warn's single write; its second line carries
    // no prefix.
    Warn(std::string(text) + "\nTry 'vellumo --help'.");
}

bool WarnOnce(std::string_view key, std::string_view text) {
    WarnState& state = State();
    std::lock_guard lock(state.mutex);
    // Looked up before inserting: a key said already costs no allocation, every frame.
    if (state.said.find(key) != state.said.end())
        return false;
    state.said.emplace(key);
    WriteLine(state, text);
    return true;
}

void ShowProgress(std::string_view text) {
    WarnState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.sink != nullptr || ::isatty(STDERR_FILENO) == 0)
        return;
    std::string line = "\rvellumo: ";
    line.append(text);
    line.append("\033[K");  // clears what a longer line before left
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    state.progress_shown = true;
}

void EndProgress() {
    WarnState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.progress_shown)
        return;
    std::fputc('\n', stderr);
    std::fflush(stderr);
    state.progress_shown = false;
}

void ResetWarnOnce() {
    WarnState& state = State();
    std::lock_guard lock(state.mutex);
    state.said.clear();
    state.counts_said.clear();
}

void SetWarnSink(WarnSink sink, void* context) {
    WarnState& state = State();
    std::lock_guard lock(state.mutex);
    state.sink = sink;
    state.sink_context = context;
}

std::uint32_t BoundedCount(std::uint64_t count, std::uint32_t ceiling, std::string_view what) {
    // Counts within the ceiling return without taking the lock.
    if (count <= ceiling)
        return static_cast<std::uint32_t>(count);
    WarnState& state = State();
    std::lock_guard lock(state.mutex);
    // A damaged count comes back every frame: once said, it costs a lookup and nothing more.
    if (state.counts_said.find(what) == state.counts_said.end()) {
        state.counts_said.emplace(what);
        WriteLine(state, std::string(what) + " " + std::to_string(count) + " is above " +
                             std::to_string(ceiling) + "; using " + std::to_string(ceiling));
    }
    return ceiling;
}

}  // namespace vellumo
