#pragma once

// The moving message box of error mode: 300 x 150 in the middle of each saver window's area,
// drifting a tenth of the area's width and a twentieth of its height per second and turning
// back at the edges. In a preview the box is the whole area and stays put.

namespace vellumo {

struct MessageBoxMotion {
    float x = 0, y = 0, width = 0, height = 0;
    float velocity_x = 0, velocity_y = 0;
    bool started = false;

    // The first step: place the box in an area of area_width x area_height.
    void Start(float area_width, float area_height, bool preview);
    // A later step, `elapsed` seconds after the previous one. True when the box's whole-pixel
    // rectangle changed, so its window has to be drawn again.
    bool Step(float area_width, float area_height, float elapsed);
};

}  // namespace vellumo
