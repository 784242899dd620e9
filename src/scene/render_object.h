#pragma once

#include <cstdint>
#include <memory>

#include "platform/math/vector.h"

namespace vellumo {

class VL_ABObj_Constructor;
class VL_ABRender;

// The run-time object of one scene item: the slide updates it with the item's local time
// every frame and has it draw itself through the image layer's render services. It owns a
// private copy of its item, so two render objects of one item share nothing.
class VL_ABObj {
public:
    explicit VL_ABObj(std::unique_ptr<VL_ABObj_Constructor> item);
    virtual ~VL_ABObj();
    VL_ABObj(const VL_ABObj&) = delete;
    VL_ABObj& operator=(const VL_ABObj&) = delete;

    virtual void Render(VL_ABRender& renderer) = 0;
    // The image size changed; objects that keep pixel areas recompute them.
    virtual void OnAreaChanged() = 0;
    virtual void SetEnabled(bool enabled) { enabled_ = enabled; }
    // True for objects that read everything drawn before them (brushes in FX mode, glows).
    virtual bool NeedsBackground() const { return false; }
    virtual int Category() const { return 3; }
    virtual bool HitTest(Vec3 /*point*/) const { return false; }
    // Asks the item about this object.
    int QueryItem();
    // Advances the object to the item's local time.
    virtual void Update(float local_time) = 0;

    bool Enabled() const { return enabled_; }
    VL_ABObj_Constructor& Item() { return *item_; }
    const VL_ABObj_Constructor& Item() const { return *item_; }

protected:
    std::uint32_t value_ = 0;
    std::unique_ptr<VL_ABObj_Constructor> item_;  // never null
    bool enabled_ = true;
};

// The render object of an item whose family draws nothing yet: its timeline keeps running
// (the slide advances it) and it draws nothing, so a document with such items plays the rest
// of its scene unchanged. Making one says once per run that the item's class is not played;
// a class stops being reported when it gets a render object of its own.
class InertRenderObject final : public VL_ABObj {
public:
    explicit InertRenderObject(std::unique_ptr<VL_ABObj_Constructor> item);

    void Render(VL_ABRender&) override {}
    void OnAreaChanged() override {}
    void Update(float local_time) override { last_local_time_ = local_time; }

    float LastLocalTime() const { return last_local_time_; }

private:
    float last_local_time_ = 0;
};

}  // namespace vellumo
