/*
 * Keeps the document label and the list of what was reported as not played under one mutex, so
 * each kind and name is reported once and can be listed later. ReportNotPlayed checks and records
 * inside the lock, then hands the finished line to WarnOnce after releasing it, so this mutex and
 * WarnOnce's are never held together.
 */
#include "platform/log/not_played.h"

#include <algorithm>
#include <mutex>

#include "platform/log/warn.h"

namespace vellumo {

namespace {

struct NotPlayedState {
    std::mutex mutex;
    std::string label;
    std::vector<NotPlayed> said;
};

// Process-wide, as stderr is: a run plays one document.
NotPlayedState& State() {
    static NotPlayedState state;
    return state;
}

}  // namespace

void SetDocumentLabel(std::string label) {
    NotPlayedState& state = State();
    std::lock_guard lock(state.mutex);
    state.label = std::move(label);
}

std::string DocumentLabel() {
    NotPlayedState& state = State();
    std::lock_guard lock(state.mutex);
    return state.label;
}

std::string NotPlayedText(const NotPlayed& what) {
    const std::string quoted = "'" + what.name + "'";
    switch (what.kind) {
        case NotPlayedKind::ItemClass:
            return quoted + " items are not played yet";
        case NotPlayedKind::LayerClass:
            return quoted +
                   " slides show their picture; the layer's own effect is not "
                   "played yet";
        case NotPlayedKind::Effect:
            return "effect " + quoted + " is not available; its items draw without it";
        case NotPlayedKind::ModuleResource:
            return "module resource " + quoted + " cannot be found";
    }
    // Reached only for a kind outside the enumerators.
    return quoted;
}

void ReportNotPlayed(NotPlayedKind kind, std::string_view name) {
    NotPlayed what{kind, std::string(name)};
    std::string line;
    {
        NotPlayedState& state = State();
        std::lock_guard lock(state.mutex);
        // A duplicate needs both the same kind and the same name, so one name reported under two
        // kinds is kept twice.
        if (std::find(state.said.begin(), state.said.end(), what) != state.said.end())
            return;
        state.said.push_back(what);
        line = state.label.empty() ? NotPlayedText(what) : state.label + ": " + NotPlayedText(what);
    }
    // The key carries the kind's number, so WarnOnce also tells kinds apart. ForgetNotPlayed
    // leaves WarnOnce's keys alone, so a name reported again afterwards is listed anew but its
    // line prints only after ResetWarnOnce.
    WarnOnce("not played " + std::to_string(int(kind)) + " " + what.name, line);
}

std::vector<NotPlayed> NotPlayedSoFar() {
    NotPlayedState& state = State();
    std::lock_guard lock(state.mutex);
    return state.said;
}

void ForgetNotPlayed() {
    NotPlayedState& state = State();
    std::lock_guard lock(state.mutex);
    state.said.clear();
}

}  // namespace vellumo
