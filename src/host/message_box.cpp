/*
 * Places the box, then moves it each step by velocity times elapsed seconds, flipping a velocity
 * before it would carry the box past an edge.
 */
#include "host/message_box.h"

namespace vellumo {

void MessageBoxMotion::Start(float area_width, float area_height, bool preview) {
    started = true;
    if (preview) {
        x = 0;
        y = 0;
        width = area_width;
        height = area_height;
        velocity_x = velocity_y = 0;
        return;
    }
    width = 300;
    height = 150;
    // In a 1920 x 1080 area the box starts at 810, 465 and moves 192 and 54 pixels a second.
    x = (area_width - width) / 2;
    y = (area_height - height) / 2;
    velocity_x = area_width / 10;
    velocity_y = area_height / 20;
}

bool MessageBoxMotion::Step(float area_width, float area_height, float elapsed) {
    // Turn back when moving on would cross the edge that the box is heading for.
    if ((velocity_x > 0 && x + width + velocity_x * elapsed > area_width) ||
        (velocity_x < 0 && x + velocity_x * elapsed < 0)) {
        velocity_x = -velocity_x;
    }
    if ((velocity_y > 0 && y + height + velocity_y * elapsed > area_height) ||
        (velocity_y < 0 && y + velocity_y * elapsed < 0)) {
        velocity_y = -velocity_y;
    }
    const int old_x = int(x), old_y = int(y);
    x += velocity_x * elapsed;
    y += velocity_y * elapsed;
    // Whole-pixel positions are compared, so sub-pixel drift reports no change.
    return int(x) != old_x || int(y) != old_y;
}

}  // namespace vellumo
