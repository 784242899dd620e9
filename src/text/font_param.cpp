/*
 * Reads and writes the four font fields inside one named archive group, in the same order both
 * ways; a read calls Notify once, only after all four are in place.
 */
#include "text/font_param.h"

namespace vellumo {

void FontMediaParam::ReadValue(VL_IOF_Virtual& ar, std::string_view field) {
    ScopedGroup group(ar, field);
    ar.Read(height, "height");
    ar.Read(weight, "weight");
    ar.Read(italic, "italic");
    ar.Read(face_name, "face name");
    Notify();
}

void FontMediaParam::WriteValue(VL_IOF_Virtual& ar, std::string_view field) const {
    ScopedGroup group(ar, field);
    ar.Write(height, "height");
    ar.Write(weight, "weight");
    ar.Write(italic, "italic");
    ar.Write(face_name, "face name");
}

}  // namespace vellumo
