/*
 * Keeps each parameter's list of observing controllers and tells them of changes, and reads and
 * writes the plain value types that parameters store. Notify first lets the parameter recompute
 * its derived values, then calls the controllers. The destructor detaches any controller still
 * listed, so it stops pointing at the parameter.
 */
#include "params/media_param.h"

#include <algorithm>

namespace vellumo {

MediaParam::~MediaParam() {
    // Controllers that outlive the parameter must not reach back into it.
    for (auto* controller : controllers_)
        controller->Detach();
}

void MediaParam::Notify(MediaControl* source) {
    OnValueChanged();
    // By index: a controller may attach or detach others while it is being called.
    for (std::size_t i = 0; i < controllers_.size(); ++i) {
        // Skipping the source keeps a controller that set the value from hearing its own change.
        if (controllers_[i] != source)
            controllers_[i]->OnParamChanged(source);
    }
}

void MediaParam::AddController(MediaControl* controller) {
    controllers_.push_back(controller);
}

void MediaParam::RemoveController(MediaControl* controller) {
    // std::erase drops every copy of the pointer, so a controller added twice leaves in one call.
    std::erase(controllers_, controller);
}

void ReadStored(VL_IOF_Virtual& ar, std::int32_t& value, std::string_view field) {
    ar.Read(value, field);
}
void ReadStored(VL_IOF_Virtual& ar, std::uint32_t& value, std::string_view field) {
    ar.Read(value, field);
}
void ReadStored(VL_IOF_Virtual& ar, Point& value, std::string_view field) {
    ar.Read(value, field);
}
void ReadStored(VL_IOF_Virtual& ar, vl_string& value, std::string_view field) {
    ar.Read(value, field);
}
void ReadStored(VL_IOF_Virtual& ar, Vec3& value, std::string_view field) {
    // A Vec3 is stored as a named group of three fields, x, y and z, not as one value.
    ScopedGroup group(ar, field);
    ar.Read(value.x, "x");
    ar.Read(value.y, "y");
    ar.Read(value.z, "z");
}

void WriteStored(VL_IOF_Virtual& ar, const std::int32_t& value, std::string_view field) {
    ar.Write(value, field);
}
void WriteStored(VL_IOF_Virtual& ar, const std::uint32_t& value, std::string_view field) {
    ar.Write(value, field);
}
void WriteStored(VL_IOF_Virtual& ar, const Point& value, std::string_view field) {
    ar.Write(value, field);
}
void WriteStored(VL_IOF_Virtual& ar, const vl_string& value, std::string_view field) {
    ar.Write(value, field);
}
void WriteStored(VL_IOF_Virtual& ar, const Vec3& value, std::string_view field) {
    ScopedGroup group(ar, field);
    ar.Write(value.x, "x");
    ar.Write(value.y, "y");
    ar.Write(value.z, "z");
}

}  // namespace vellumo
