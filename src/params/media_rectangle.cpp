/*
 * Reads and writes rectangles and quads field by field inside a named group. Each field goes
 * through its own parameter, so a loaded value that differs notifies that field's controllers.
 * Rectangles also test points against their edges.
 */
#include "params/media_rectangle.h"

namespace vellumo {

bool MediaRectangle::Contains(float px, float py) const {
    // Edges are inclusive: with left 0 and right 9, px 9 is inside and 9.5 is not. With left above
    // right, no point is inside.
    return !(static_cast<float>(left.Value()) > px || static_cast<float>(right.Value()) < px ||
             static_cast<float>(top.Value()) > py || static_cast<float>(bottom.Value()) < py);
}

void MediaRectangle::ReadValue(VL_IOF_Virtual& ar, std::string_view field) {
    ScopedGroup group(ar, field);
    left.ReadValue(ar, "left");
    right.ReadValue(ar, "right");
    top.ReadValue(ar, "top");
    bottom.ReadValue(ar, "bottom");
    x.ReadValue(ar, "x");
    y.ReadValue(ar, "y");
}

void MediaRectangle::WriteValue(VL_IOF_Virtual& ar, std::string_view field) const {
    ScopedGroup group(ar, field);
    left.WriteValue(ar, "left");
    right.WriteValue(ar, "right");
    top.WriteValue(ar, "top");
    bottom.WriteValue(ar, "bottom");
    x.WriteValue(ar, "x");
    y.WriteValue(ar, "y");
}

namespace {
// Indexed by corner position; the four names match the four entries of corners.
constexpr std::string_view kCornerNames[4] = {"corner0", "corner1", "corner2", "corner3"};
}

void MediaQuad::ReadValue(VL_IOF_Virtual& ar, std::string_view field) {
    ScopedGroup group(ar, field);
    for (std::size_t i = 0; i < corners.size(); ++i)
        corners[i].ReadValue(ar, kCornerNames[i]);
}

void MediaQuad::WriteValue(VL_IOF_Virtual& ar, std::string_view field) const {
    ScopedGroup group(ar, field);
    for (std::size_t i = 0; i < corners.size(); ++i)
        corners[i].WriteValue(ar, kCornerNames[i]);
}

}  // namespace vellumo
