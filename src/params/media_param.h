#pragma once

#include <string_view>
#include <vector>

#include "archive/archive.h"
#include "params/media_control.h"
#include "platform/math/vector.h"

namespace vellumo {

// The base of every stored, editable item value: holds the controllers to notify on change.
// The controllers are not owned: they are members of the parameter or of its item. A copy
// starts with no controllers; they belong to the original.
class MediaParam {
public:
    MediaParam() = default;
    MediaParam(const MediaParam&) {}
    MediaParam& operator=(const MediaParam&) { return *this; }
    virtual ~MediaParam();

    // Recomputes derived values, then calls every controller but `source`, in list order.
    void Notify(MediaControl* source = nullptr);

    void AddController(MediaControl* controller);
    void RemoveController(MediaControl* controller);
    std::size_t ControllerCount() const { return controllers_.size(); }

protected:
    // Derived values (a scaled result) follow the value here, before any controller hears.
    virtual void OnValueChanged() {}

private:
    std::vector<MediaControl*> controllers_;
};

// Reading and writing a value in its stored form, for the value types parameters hold.
void ReadStored(VL_IOF_Virtual& ar, std::int32_t& value, std::string_view field);
void ReadStored(VL_IOF_Virtual& ar, std::uint32_t& value, std::string_view field);
void ReadStored(VL_IOF_Virtual& ar, Point& value, std::string_view field);
void ReadStored(VL_IOF_Virtual& ar, vl_string& value, std::string_view field);
void ReadStored(VL_IOF_Virtual& ar, Vec3& value, std::string_view field);
void WriteStored(VL_IOF_Virtual& ar, const std::int32_t& value, std::string_view field);
void WriteStored(VL_IOF_Virtual& ar, const std::uint32_t& value, std::string_view field);
void WriteStored(VL_IOF_Virtual& ar, const Point& value, std::string_view field);
void WriteStored(VL_IOF_Virtual& ar, const vl_string& value, std::string_view field);
void WriteStored(VL_IOF_Virtual& ar, const Vec3& value, std::string_view field);

// A parameter holding one value of type T.
template <class T>
class MediaParamTB : public MediaParam {
public:
    MediaParamTB() = default;
    explicit MediaParamTB(T value) : value_(std::move(value)) {}
    MediaParamTB(const MediaParamTB& other) : MediaParam(other), value_(other.value_) {}
    // Assigning copies the value and notifies, as copying an item does.
    MediaParamTB& operator=(const MediaParamTB& other) {
        value_ = other.value_;
        Notify();
        return *this;
    }

    const T& Value() const { return value_; }

    // Stores a different value and notifies every controller but `source`; an equal value
    // changes nothing and notifies nobody.
    void Set(const T& value, MediaControl* source = nullptr) {
        if (value == value_)
            return;
        value_ = value;
        Notify(source);
    }

    // A stored value arrives through Set. An empty stored string keeps the current text.
    void ReadValue(VL_IOF_Virtual& ar, std::string_view field) {
        T stored = value_;
        ReadStored(ar, stored, field);
        Set(stored);
    }
    void WriteValue(VL_IOF_Virtual& ar, std::string_view field) const {
        WriteStored(ar, value_, field);
    }

private:
    T value_{};
};

// The editor gives every edited parameter an undo controller; the player never undoes, so
// the edited parameters are the plain ones.
template <class T>
using MediaParamT = MediaParamTB<T>;

}  // namespace vellumo
