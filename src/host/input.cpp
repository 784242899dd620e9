#include "host/input.h"

namespace vellumo {

bool InputTracker::OnInput(InputKind kind, int x, int y) {
    if (role_ == WindowRole::Foreign) {
        return false;
    }
    // A test window ignores all of these; so does a plain window.
    if (role_ == WindowRole::Plain || mode_ == SaverMode::Test) {
        return false;
    }
    if (kind == InputKind::MouseMove) {
        if (x == last_x_ && y == last_y_) {
            return false;
        }
        last_x_ = x;
        last_y_ = y;
        return ++mouse_moves_ > 5 && EndsOnInput();
    }
    return EndsOnInput();
}

}  // namespace vellumo
