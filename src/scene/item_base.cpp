/*
 * Implements scene items' records, copying by writing a record and reading it back, and a picture
 * area kept both in pixels and as fractions of the image size in CurrentImageMetrics. Callbacks on
 * the four edges turn pixel edits into fractions, and ApplyFractions turns fractions into pixels.
 * Results depend on which unit's metrics are current. AdvanceClock keeps a speed-scaled item
 * clock.
 */
#include "scene/item_base.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "archive/class_registry.h"
#include "archive/text.h"
#include "params/random.h"
#include "scene/image_metrics.h"
#include "scene/render_object.h"

namespace vellumo {

// Version 1 records carry only the name; the timeline follows from version 2.
void VL_ABObj_Constructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    ar.Read(name, "name");
    if (version > 1)
        ReadKnownRecord(ar, timeline);
}

void VL_ABObj_Constructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    ar.Write(name, "name");
    timeline.WriteRecord(ar);
}

std::unique_ptr<VL_ABObj_Constructor> VL_ABObj_Constructor::Clone() const {
    // The record names the concrete class, so the copy is read back as that class. The flag is not
    // stored, so it is copied by hand below.
    VL_IOF_W writer;
    WriteRecord(writer);
    ResourceBuffer buffer(writer.Bytes());
    VL_IOF_R<ResourceBuffer> reader(buffer);
    std::unique_ptr<VL_ABObj_Constructor> copy;
    try {
        copy = ReadObject<VL_ABObj_Constructor>(reader);
    } catch (const DamagedDocument& error) {
        // Rethrown as std::logic_error, which is the error the header documents for an
        // unregistered class.
        throw std::logic_error(std::string("an item cannot be copied: ") + error.what());
    }
    copy->flag = flag;
    // A copy's area follows its fractions at the image size of the moment.
    if (auto* view = dynamic_cast<VL_ViewObjCtrl*>(copy.get()))
        view->ApplyFractions();
    return copy;
}

std::unique_ptr<VL_ABObj> VL_ABObj_Constructor::CreateRenderObject() const {
    return std::make_unique<InertRenderObject>(Clone());
}

VL_ViewObjCtrl::VL_ViewObjCtrl() {
    // The edges are set before the callbacks are attached, so this first set cannot rewrite the
    // fractions from truncated pixels.
    ApplyFractions();
    AttachArea();
}

VL_ViewObjCtrl::VL_ViewObjCtrl(const VL_ViewObjCtrl& other)
    : VL_ABObj_Constructor(other),
      speed(other.speed),
      stored_flag(other.stored_flag),
      fraction_left(other.fraction_left),
      fraction_right(other.fraction_right),
      fraction_top(other.fraction_top),
      fraction_bottom(other.fraction_bottom) {
    // Only the position is copied. The edges come from the fractions below, and the clock members
    // keep their defaults.
    area.x.Set(other.area.x.Value());
    area.y.Set(other.area.y.Value());
    ApplyFractions();
    AttachArea();
}

void VL_ViewObjCtrl::AttachArea() {
    area_link_.Attach(area.left, &VL_ViewObjCtrl::OnLeftChanged);
    area_link_.Attach(area.right, &VL_ViewObjCtrl::OnRightChanged);
    area_link_.Attach(area.top, &VL_ViewObjCtrl::OnTopChanged);
    area_link_.Attach(area.bottom, &VL_ViewObjCtrl::OnBottomChanged);
}

namespace {

// Before any picture is placed the image size is 0: the fractions then stay as they are.
void FollowPixels(float& fraction, std::int32_t pixels, float image_size) {
    if (image_size > 0)
        fraction = static_cast<float>(pixels) / image_size;
}

// Truncates toward zero and clamps to ±2e9 so that the int conversion stays in range; NaN or
// infinity gives 0.
std::int32_t ToPixels(float fraction, float image_size) {
    const float pixels = std::trunc(fraction * image_size);
    return std::isfinite(pixels) ? static_cast<std::int32_t>(std::clamp(pixels, -2e9f, 2e9f)) : 0;
}

}  // namespace

void VL_ViewObjCtrl::OnLeftChanged(std::int32_t value) {
    // Example: left set to 960 at image width 1920 stores fraction 0.5.
    FollowPixels(fraction_left, value, CurrentImageMetrics().image_width);
}
void VL_ViewObjCtrl::OnRightChanged(std::int32_t value) {
    FollowPixels(fraction_right, value, CurrentImageMetrics().image_width);
}
void VL_ViewObjCtrl::OnTopChanged(std::int32_t value) {
    FollowPixels(fraction_top, value, CurrentImageMetrics().image_height);
}
void VL_ViewObjCtrl::OnBottomChanged(std::int32_t value) {
    FollowPixels(fraction_bottom, value, CurrentImageMetrics().image_height);
}

void VL_ViewObjCtrl::ApplyFractions() {
    const auto& metrics = CurrentImageMetrics();
    // The callbacks recompute each fraction from its pixels, so take all four first.
    const float left = fraction_left, right = fraction_right;
    const float top = fraction_top, bottom = fraction_bottom;
    // Example at width 1366: fraction 0.25 gives 341 pixels, and the callback then stores 341/1366
    // ≈ 0.2496.
    area.left.Set(ToPixels(left, metrics.image_width));
    area.right.Set(ToPixels(right, metrics.image_width));
    area.top.Set(ToPixels(top, metrics.image_height));
    area.bottom.Set(ToPixels(bottom, metrics.image_height));
}

// The field order must match WriteRecord. Speed exists from version 2, and the base record is read
// last, ending the chain.
void VL_ViewObjCtrl::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    area.ReadValue(ar, "area");
    ar.Read(fraction_left, "fraction left");
    ar.Read(fraction_right, "fraction right");
    ar.Read(fraction_top, "fraction top");
    ar.Read(fraction_bottom, "fraction bottom");
    ar.Read(stored_flag, "flag");
    if (version > 1)
        speed.ReadValue(ar, "speed");
    ReadKnownRecord(ar, static_cast<VL_ABObj_Constructor&>(*this));
}

void VL_ViewObjCtrl::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    area.WriteValue(ar, "area");
    ar.Write(fraction_left, "fraction left");
    ar.Write(fraction_right, "fraction right");
    ar.Write(fraction_top, "fraction top");
    ar.Write(fraction_bottom, "fraction bottom");
    ar.Write(stored_flag, "flag");
    speed.WriteValue(ar, "speed");
    VL_ABObj_Constructor::WriteRecord(ar);
}

// Example: last time 1.0, new time 1.5, speed 50 gives step 0.5, clamped step 0.1, and scaled step
// 0.2 × 1.0 = 0.2 added to the scaled time. Because of fabs, a backward jump counts as forward.
std::uint32_t VL_ViewObjCtrl::AdvanceClock(float time) {
    const float step = std::fabs(time - last_time_);
    clamped_step_ = std::min(step, 0.1f);
    scaled_step_ = std::min(step, 0.2f) * (static_cast<float>(speed.Value()) * 0.02f);
    scaled_time_ += scaled_step_;
    last_time_ = time;
    return speed.Value();
}

// Uses the fractions rather than the stored pixels, so the range is not truncated; with image size
// 0, both bounds are 0.
Vec3 VL_ViewObjCtrl::RandomPoint() const {
    const auto& metrics = CurrentImageMetrics();
    const float x =
        RandomRange(fraction_left * metrics.image_width, fraction_right * metrics.image_width);
    const float y =
        RandomRange(fraction_top * metrics.image_height, fraction_bottom * metrics.image_height);
    return {x, y, 0};
}

std::array<Vec3, 4> VL_ViewObjCtrl::GetAreaQuad() const {
    const auto& metrics = CurrentImageMetrics();
    const float left = fraction_left * metrics.image_width;
    const float right = fraction_right * metrics.image_width;
    const float top = fraction_top * metrics.image_height;
    const float bottom = fraction_bottom * metrics.image_height;
    return {Vec3{left, top, 0}, Vec3{right, top, 0}, Vec3{left, bottom, 0}, Vec3{right, bottom, 0}};
}

bool VL_ViewObjCtrl::HitTest(float, float) const {
    return false;
}

}  // namespace vellumo
