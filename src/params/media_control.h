#pragma once

namespace vellumo {

class MediaParam;

// An observer of one parameter, called whenever the parameter's value changes, except when
// it caused the change itself.
class MediaControl {
public:
    virtual ~MediaControl() = default;

    // Forget the parameter; it is going away or the controller moves elsewhere.
    virtual void Detach() {}
    virtual void OnParamChanged(MediaControl* source) = 0;

protected:
    MediaControl() = default;
    MediaControl(const MediaControl&) = default;
    MediaControl& operator=(const MediaControl&) = default;
};

}  // namespace vellumo
