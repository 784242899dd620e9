#pragma once

// Which input ends the screensaver, by mode.

#include "host/command_line.h"

namespace vellumo {

enum class InputKind {
    KeyDown,
    ButtonDown,  // left, right or middle
    MouseMove,
    Deactivated,  // the saver's windows lost the focus to another program
    Suspend,
};

// How the saver's windows are shown: by a SaverMode, in a plain window (--window), or in a
// window that a daemon gave us.
enum class WindowRole { Saver, Plain, Foreign };

class InputTracker {
public:
    InputTracker(WindowRole role, SaverMode mode) : role_(role), mode_(mode) {}

    // True when this input ends the run. Mouse moves count only at a new position; the
    // first move always counts (the remembered position starts at -1, -1), and the sixth
    // counted move ends.
    bool OnInput(InputKind kind, int x = 0, int y = 0);

    int MouseMoves() const { return mouse_moves_; }
    // Where the pointer rests when the saver starts: a window appearing under it reports
    // that position, which is no move.
    void SetRestingPosition(int x, int y) {
        last_x_ = x;
        last_y_ = y;
    }

private:
    // Full screen ends on input; a test window only by closing it, a preview when its
    // parent goes; a daemon's window belongs to the daemon, which ends us by a signal.
    bool EndsOnInput() const { return role_ == WindowRole::Saver && mode_ == SaverMode::Full; }

    WindowRole role_;
    SaverMode mode_;
    int last_x_ = -1, last_y_ = -1;
    int mouse_moves_ = 0;
};

}  // namespace vellumo
