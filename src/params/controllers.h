#pragma once

#include <memory>
#include <vector>

#include "params/media_control.h"
#include "params/media_param.h"

namespace vellumo {

// A controller bound to one parameter of type P. It leaves the parameter's list when it is
// destroyed, and forgets the parameter when the parameter goes first.
template <class P>
class MediaControlT : public MediaControl {
public:
    MediaControlT() = default;
    MediaControlT(const MediaControlT&) = delete;
    MediaControlT& operator=(const MediaControlT&) = delete;
    ~MediaControlT() override {
        if (parameter_ != nullptr)
            parameter_->RemoveController(this);
    }

    void Detach() override { parameter_ = nullptr; }
    void OnParamChanged(MediaControl*) override {}

    // Moves the controller to `parameter`'s list, leaving the one it was on.
    void AttachTo(P& parameter) {
        if (parameter_ != nullptr)
            parameter_->RemoveController(this);
        parameter_ = &parameter;
        parameter_->AddController(this);
    }
    P* Parameter() const { return parameter_; }

private:
    P* parameter_ = nullptr;
};

// Calls owner->*callback(value) whenever the watched parameter changes.
template <class T, class Owner>
class VL_FunLightCtrl final : public MediaControlT<MediaParamTB<T>> {
public:
    using Callback = void (Owner::*)(T);
    VL_FunLightCtrl(Owner& owner, Callback callback) : owner_(owner), callback_(callback) {}

    void OnParamChanged(MediaControl*) override {
        if (auto* parameter = this->Parameter())
            (owner_.*callback_)(parameter->Value());
    }

private:
    Owner& owner_;
    Callback callback_;
};

// Calls owner->*callback() whenever the watched parameter changes.
template <class Owner>
class VL_FunLightCtrl2 final : public MediaControlT<MediaParam> {
public:
    using Callback = void (Owner::*)();
    VL_FunLightCtrl2(Owner& owner, Callback callback) : owner_(owner), callback_(callback) {}

    void OnParamChanged(MediaControl*) override {
        if (Parameter() != nullptr)
            (owner_.*callback_)();
    }

private:
    Owner& owner_;
    Callback callback_;
};

// The owner's holder of its callback controllers. Declare it after the parameters it
// watches: it is then destroyed first, and its controllers leave those parameters' lists.
template <class Owner>
class VL_ControlSet {
public:
    explicit VL_ControlSet(Owner& owner) : owner_(owner) {}
    VL_ControlSet(const VL_ControlSet&) = delete;
    VL_ControlSet& operator=(const VL_ControlSet&) = delete;

    // Watches `parameter`, and calls the owner at once with its current value.
    template <class T>
    void Attach(MediaParamTB<T>& parameter, void (Owner::*callback)(T)) {
        Adopt(std::make_unique<VL_FunLightCtrl<T, Owner>>(owner_, callback), parameter);
    }
    void Attach(MediaParam& parameter, void (Owner::*callback)()) {
        Adopt(std::make_unique<VL_FunLightCtrl2<Owner>>(owner_, callback), parameter);
    }

private:
    template <class Controller, class P>
    void Adopt(std::unique_ptr<Controller> controller, P& parameter) {
        controller->AttachTo(parameter);
        controller->OnParamChanged(nullptr);
        controllers_.push_back(std::move(controller));
    }

    Owner& owner_;
    std::vector<std::unique_ptr<MediaControl>> controllers_;
};

}  // namespace vellumo
