/*
 * Tests how a parameter and the controllers watching it stay linked. Set notifies attached
 * controllers only when the value really changes, in the order they were attached, and skips the
 * control that made the change. The destruction of either side unlinks the other, and a copy takes
 * only the value. VL_ControlSet binds an owner's member functions as callbacks and calls each one
 * as soon as it is attached.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "params/controllers.h"
#include "params/media_param.h"

namespace vellumo {
namespace {

// Records every call it gets, and can change its parameter as a controller does.
class RecordingControl : public MediaControlT<MediaParamT<int>> {
public:
    // The log is held by reference, so the vector must outlive the control; every test declares it
    // first for that reason.
    RecordingControl(std::string name, std::vector<std::string>& log) : name_(name), log_(log) {}
    void OnParamChanged(MediaControl* source) override {
        // A change made through another control's Change arrives with that control as source and
        // logs " from source". A direct Set or Notify arrives with nullptr and logs the bare name.
        log_.push_back(name_ + (source == nullptr ? "" : " from source"));
    }
    // Passes this as the source, so the parameter skips this control and hands it to every other
    // one.
    void Change(int value) { Parameter()->Set(value, this); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

TEST(MediaParam, EqualValueNotifiesNobody) {
    std::vector<std::string> log;
    MediaParamT<int> param(5);
    RecordingControl control("a", log);
    control.AttachTo(param);
    // Setting 5 over an existing 5 notifies nobody; only the move to 6 below reaches the control.
    param.Set(5);
    EXPECT_TRUE(log.empty());
    param.Set(6);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST(MediaParam, NotifiesInListOrderAndSkipsTheSource) {
    std::vector<std::string> log;
    MediaParamT<int> param;
    RecordingControl first("first", log), second("second", log), third("third", log);
    first.AttachTo(param);
    second.AttachTo(param);
    third.AttachTo(param);
    // The change made by second reaches first and then third, in attach order, and never second
    // itself.
    second.Change(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first from source", "third from source"}));
    log.clear();
    // Notify has no source, so it reaches every controller, including second.
    param.Notify();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));
}

TEST(MediaParam, ControllerLeavesTheListWhenDestroyed) {
    std::vector<std::string> log;
    MediaParamT<int> param;
    {
        RecordingControl gone("gone", log);
        gone.AttachTo(param);
        EXPECT_EQ(param.ControllerCount(), 1u);
    }
    // The control's destructor removed it from the list, so the Set below reaches nobody.
    EXPECT_EQ(param.ControllerCount(), 0u);
    param.Set(3);
    EXPECT_TRUE(log.empty());
}

TEST(MediaParam, ControllerForgetsAParameterDestroyedFirst) {
    std::vector<std::string> log;
    RecordingControl survivor("survivor", log);
    {
        MediaParamT<int> param;
        survivor.AttachTo(param);
    }
    // The parameter's destructor cleared the control's link, so the control's own destructor finds
    // nothing left to detach.
    EXPECT_EQ(survivor.Parameter(), nullptr);  // and its destructor touches nothing
}

TEST(MediaParam, CopyKeepsTheValueButNotTheControllers) {
    std::vector<std::string> log;
    MediaParamT<int> param(4);
    RecordingControl control("a", log);
    control.AttachTo(param);
    // The copy gets 4 but no controllers, so its Set(9) leaves the log empty.
    MediaParamT<int> copy(param);
    EXPECT_EQ(copy.Value(), 4);
    EXPECT_EQ(copy.ControllerCount(), 0u);
    copy.Set(9);
    EXPECT_TRUE(log.empty());
}

// An owner in the shape of the items that keep derived values with callback controllers.
struct Owner {
    void OnWidth(int value) { widths.push_back(value); }
    void OnAnything() { ++changes; }

    MediaParamT<int> width{640};
    MediaParamT<int> height{480};
    std::vector<int> widths;
    int changes = 0;
    // Declared last, so it is built after the parameters and vectors its callbacks use and
    // destroyed before them, because C++ destroys members in reverse order.
    VL_ControlSet<Owner> controls{*this};
};

TEST(VL_ControlSet, AttachingCallsTheOwnerAtOnceWithTheCurrentValue) {
    Owner owner;
    // Attach calls OnWidth at once with 640; the second Set(800) repeats the value and adds
    // nothing.
    owner.controls.Attach(owner.width, &Owner::OnWidth);
    EXPECT_EQ(owner.widths, std::vector<int>{640});
    owner.width.Set(800);
    owner.width.Set(800);
    EXPECT_EQ(owner.widths, (std::vector<int>{640, 800}));
}

TEST(VL_ControlSet, ArgumentlessCallbacksFireOnEveryChange) {
    Owner owner;
    owner.controls.Attach(owner.height, &Owner::OnAnything);
    // The 1 comes from the call made at attach; each real change then adds one more.
    EXPECT_EQ(owner.changes, 1);
    owner.height.Set(1);
    owner.height.Set(2);
    EXPECT_EQ(owner.changes, 3);
}

TEST(VL_ControlSet, DestroyingTheSetDetachesItsControllers) {
    MediaParamT<int> outside(1);
    {
        Owner owner;
        // The parameter lives outside the owner, so only the set's destruction can take the
        // controller off its list.
        owner.controls.Attach(outside, &Owner::OnWidth);
        EXPECT_EQ(outside.ControllerCount(), 1u);
    }
    EXPECT_EQ(outside.ControllerCount(), 0u);
    outside.Set(2);  // would reach a destroyed owner if the controller had stayed
}

}  // namespace
}  // namespace vellumo
