#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "archive/item.h"
#include "params/controllers.h"
#include "params/media_rectangle.h"
#include "params/timeline.h"
#include "platform/math/vector.h"

namespace vellumo {

class VL_ABObj;

// The document-side base of every scene item: its display name and its timeline. Its record
// ends the record chain of every item.
class VL_ABObj_Constructor : public VL_IOF_Item {
public:
    static constexpr std::u16string_view kClassName = u"VL_ABObj_Constructor";
    static constexpr std::uint32_t kVersion = 2;

    VL_ABObj_Constructor() = default;
    VL_ABObj_Constructor(const VL_ABObj_Constructor&) = default;
    VL_ABObj_Constructor& operator=(const VL_ABObj_Constructor&) = default;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // Restarts the timeline's visibility cycle, as a slide does when it starts.
    virtual void ResetAnimation() { timeline.ResetStates(); }

    // A new, independent copy of the item: same flag, name, timeline values and parameters,
    // with its clocks starting afresh. Made by writing the item's record and reading it back
    // through the family's registry, so every class of the family copies whole without a
    // copy of its own; a family may override it. Throws std::logic_error for a class that is
    // not registered.
    virtual std::unique_ptr<VL_ABObj_Constructor> Clone() const;
    // The run-time object that plays this item; it owns a Clone. Families without run-time
    // behaviour yet get an InertRenderObject: the item's timeline runs, nothing is drawn.
    virtual std::unique_ptr<VL_ABObj> CreateRenderObject() const;
    virtual int QueryFromRenderObject(VL_ABObj& /*object*/) { return 0; }

    bool flag = true;  // not stored; nothing in the player clears it
    vl_string name;
    VL_TimeLineControl timeline;
};

// The base of items that occupy an area of the picture. The area is kept in pixels of the
// image and, in step with it, as fractions of the image size last published in
// ImageMetrics; the item also keeps its own speed-scaled clock.
class VL_ViewObjCtrl : public VL_ABObj_Constructor {
public:
    static constexpr std::u16string_view kClassName = u"VL_ViewObjCtrl";
    static constexpr std::uint32_t kVersion = 2;

    VL_ViewObjCtrl();
    // A copy keeps speed, flag and fractions; its area follows the fractions at the image
    // size of the moment, and its clock starts at 0.
    VL_ViewObjCtrl(const VL_ViewObjCtrl& other);
    VL_ViewObjCtrl& operator=(const VL_ViewObjCtrl&) = delete;

    void ReadFields(VL_IOF_Virtual& ar, std::uint32_t version);
    void WriteRecord(VL_IOF_Virtual& ar) const override;

    // Advances the item clock by the frame step (at most 0.2 s) scaled by the speed; returns
    // the speed value.
    std::uint32_t AdvanceClock(float time);
    // A random point of the area, in image pixels.
    Vec3 RandomPoint() const;
    // Sets the area's pixels from the fractions and the current image size.
    void ApplyFractions();
    // The area's corners from the fractions: top-left, top-right, bottom-left, bottom-right.
    virtual std::array<Vec3, 4> GetAreaQuad() const;
    virtual bool HitTest(float x, float y) const;

    float ScaledStep() const { return scaled_step_; }
    float ScaledTime() const { return scaled_time_; }
    float ClampedStep() const { return clamped_step_; }

    MediaRectangle area;
    MediaParamT<std::uint32_t> speed{50};
    bool stored_flag = false;
    float fraction_left = 0, fraction_right = 1, fraction_top = 0, fraction_bottom = 1;

private:
    void AttachArea();
    void OnLeftChanged(std::int32_t value);
    void OnRightChanged(std::int32_t value);
    void OnTopChanged(std::int32_t value);
    void OnBottomChanged(std::int32_t value);

    float scaled_step_ = 0;
    float scaled_time_ = 0;
    float clamped_step_ = 0;
    // Declared after the area it watches, so that it goes first.
    VL_ControlSet<VL_ViewObjCtrl> area_link_{*this};
    float last_time_ = 0;
};

}  // namespace vellumo
