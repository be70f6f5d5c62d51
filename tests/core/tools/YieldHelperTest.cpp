/*
 * Drives the deferral helpers through a Host that the test steps by hand, so each expected frame
 * number is exact. The helpers are given no host and find the current one, which is why the
 * fixture owns it and why the last test, a plain TEST, can run without any. Deferred actions
 * append their name and frame to a shared list, and tests compare that list before and after
 * stepping. Waiting routines are checked separately, by nesting them in a probe routine that notes
 * the frame in which it resumed.
 */
#include "core/tools/YieldHelper.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"

namespace QXGame {
namespace {

using Platform::GameObjectRef;
using Platform::Host;
using Platform::Routine;

class YieldHelperTest : public ::testing::Test {
protected:
    Host host;
    // Frame in which each action ran, by name.
    std::vector<std::pair<std::string, int64_t>> ran;

    // The frame is read when the action runs, not when it is recorded. The lambda keeps a pointer
    // to the fixture, so it may only run while the fixture lives.
    YieldHelper::Action Record(std::string name) {
        return [this, name] { ran.emplace_back(name, host.Time().frameCount); };
    }
    int64_t Frame() const { return host.Time().frameCount; }
};

// Both helpers must behave alike; they share one implementation, and these run against each.
template <class Helper>
class YieldHelperTwinTest : public YieldHelperTest {};
using Helpers = ::testing::Types<YieldHelper, YieldHepler>;
// The base class depends on the template argument in these tests, so fixture members must be
// reached through `this->`.
TYPED_TEST_SUITE(YieldHelperTwinTest, Helpers);

// One step first makes the calling frame 1, so both actions are due in frame 2, in the order of
// the calls. The two-frame form is expected there as well, not in frame 3.
TYPED_TEST(YieldHelperTwinTest, BothFrameDeferralsRunTogetherInTheNextStep) {
    this->host.Step();
    const int64_t called = this->Frame();
    TypeParam::CallAfterOneFrame(this->Record("one"));
    TypeParam::CallAfterTwoFrames(this->Record("two"));
    EXPECT_TRUE(this->ran.empty());  // never inside the call
    this->host.Step();
    ASSERT_EQ(this->ran.size(), 2u);
    EXPECT_EQ(this->ran[0], (std::pair<std::string, int64_t>{"one", called + 1}));
    EXPECT_EQ(this->ran[1], (std::pair<std::string, int64_t>{"two", called + 1}));
    // Three more frames would bring out a repeated or late run; the zero count shows that both
    // routines have ended.
    this->host.StepFrames(3);
    EXPECT_EQ(this->ran.size(), 2u);
    EXPECT_EQ(this->host.Scheduler().Count(), 0);
}

// The second action is neither queued nor swapped in for the first: three frames pass and only
// "first" has run.
TYPED_TEST(YieldHelperTwinTest, SingletonDeferralDropsTheSecondWhilePending) {
    TypeParam::CallAfterOneFrameSingleton(this->Record("first"));
    TypeParam::CallAfterOneFrameSingleton(this->Record("second"));
    this->host.StepFrames(3);
    ASSERT_EQ(this->ran.size(), 1u);
    EXPECT_EQ(this->ran[0].first, "first");
    // Once the first has run the tag is free again.
    TypeParam::CallAfterOneFrameSingleton(this->Record("third"));
    this->host.Step();
    ASSERT_EQ(this->ran.size(), 2u);
    EXPECT_EQ(this->ran[1].first, "third");
}

TYPED_TEST(YieldHelperTwinTest, CancelObjectDeactivatedBeforeThePredicateNeverRuns) {
    auto& scene = this->host.Scene();
    GameObjectRef kept = scene.Create("Kept");
    GameObjectRef hidden = scene.Create("Hidden");
    GameObjectRef destroyed = scene.Create("Destroyed");
    bool ready = false;
    // Holds `ready` by reference, so the one assignment further down releases all three waits at
    // once.
    auto pred = [&ready] { return ready; };
    TypeParam::CallUntilTrue(pred, this->Record("kept"), kept);
    TypeParam::CallUntilTrue(pred, this->Record("hidden"), hidden);
    TypeParam::CallUntilTrue(pred, this->Record("destroyed"), destroyed);
    this->host.Step();
    hidden->SetActive(false);
    scene.Destroy(destroyed);
    // This step must come between hiding and showing again. The predicate is still false here, so
    // the hidden and destroyed waits end by cancellation and not by running their action.
    this->host.Step();
    ready = true;
    hidden->SetActive(true);  // too late: the routine has already ended
    this->host.StepFrames(3);
    ASSERT_EQ(this->ran.size(), 1u);
    EXPECT_EQ(this->ran[0].first, "kept");
}

// The ad manager's twin differs only here: its cancel-object form hands back nothing.
static_assert(std::is_void_v<decltype(YieldHepler::CallUntilTrue(YieldHelper::Predicate{}, YieldHelper::Action{},
                                                                 GameObjectRef{}))>);
// The call inside decltype is not evaluated, so no routine starts and no host is needed; a changed
// return type stops the build.
static_assert(std::is_same_v<decltype(YieldHelper::CallUntilTrue(YieldHelper::Predicate{}, YieldHelper::Action{},
                                                                 GameObjectRef{})),
                             Platform::RoutineHandle>);

// Even a predicate that is true from the start defers its action: called in frame 1, it runs in
// frame 2. The single check shows that the predicate is asked once in that span, counting the call
// itself.
TEST_F(YieldHelperTest, CallUntilTrueRunsAtTheNextStepAtTheEarliest) {
    host.Step();
    const int64_t called = Frame();
    int checks = 0;
    auto handle = YieldHelper::CallUntilTrue(
        [&checks] {
            ++checks;
            return true;
        },
        Record("already"));
    YieldHelper::CallUntilTrue(nullptr, Record("null"));  // a missing predicate counts as true
    EXPECT_TRUE(handle.Valid());
    EXPECT_TRUE(ran.empty());
    host.Step();
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0], (std::pair<std::string, int64_t>{"already", called + 1}));
    EXPECT_EQ(ran[1], (std::pair<std::string, int64_t>{"null", called + 1}));
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(host.Scheduler().IsRunning(handle));
}

TEST_F(YieldHelperTest, CallUntilTrueWaitsForThePredicateAndCanBeStopped) {
    int turnsTrueAt = 5;
    YieldHelper::CallUntilTrue([&] { return Frame() >= turnsTrueAt; }, Record("waited"));
    auto stopped = YieldHelper::CallUntilTrue([] { return false; }, Record("stopped"));
    // Four steps reach frame 4, one short of the predicate's 5. The other wait is stopped here,
    // before the step in which the first one fires.
    host.StepFrames(4);
    EXPECT_TRUE(ran.empty());
    host.Scheduler().Stop(stopped);
    host.Step();
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], (std::pair<std::string, int64_t>{"waited", 5}));
    host.StepFrames(3);
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(YieldHelperTest, CallAfterOnSecondsCountsScaledTime) {
    YieldHelper::CallAfterOnSeconds(Record("half"), 0.5f);
    // 0.45 s stays below the 0.5 s delay and the next 0.1 s makes 0.55 s. The margin of about 0.05
    // s on either side keeps frame rounding from deciding the result.
    host.StepFor(0.45);
    EXPECT_TRUE(ran.empty());
    host.StepFor(0.1);
    EXPECT_EQ(ran.size(), 1u);

    host.Time().timeScale = 0.0f;
    YieldHelper::CallAfterOnSeconds(Record("frozen"), 0.1f);
    // Two real seconds at scale 0 add nothing to the 0.1 s delay. It goes on counting once the
    // scale is back at 1.
    host.StepFor(2.0);
    EXPECT_EQ(ran.size(), 1u);
    host.Time().timeScale = 1.0f;
    host.StepFor(0.2);
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[1].first, "frozen");
}

// A null action still starts a routine, hence the count of 3, and the null singleton holds the
// tag, so "dropped" is refused although nothing was going to run.
TEST_F(YieldHelperTest, NullActionsStillTakeTheirSteps) {
    YieldHelper::CallAfterOneFrame(nullptr);
    YieldHelper::CallAfterOneFrameSingleton(nullptr);
    YieldHelper::CallUntilTrue([] { return true; }, nullptr);
    EXPECT_EQ(host.Scheduler().Count(), 3);
    // The singleton tag stays busy until the routine has taken its step.
    YieldHelper::CallAfterOneFrameSingleton(Record("dropped"));
    host.Step();
    EXPECT_EQ(host.Scheduler().Count(), 0);
    EXPECT_TRUE(ran.empty());
}

// Runs `wait` inside a routine and reports the frame at which the routine went on after it
// (-1 while it has not; 0 when it went on inside the Start call, before any step).
struct WaitProbe {
    int64_t doneAt = -1;
    // The routine keeps the raw pointers across its suspension, so probe and host must outlive its
    // last resumption. The wait itself is moved in and belongs to the routine.
    static Routine Run(Routine wait, WaitProbe* probe, Host* host) {
        // The outer routine resumes only after the inner one has ended, so the next line sees the
        // frame in which the wait finished.
        co_yield std::move(wait);
        probe->doneAt = host->Time().frameCount;
    }
};

TEST_F(YieldHelperTest, ZeroWaitsEndWithoutWaitingAFrame) {
    WaitProbe seconds, frames, negative;
    host.Scheduler().Start(WaitProbe::Run(YieldHelper::WaitForSeconds(0.0f, false), &seconds, &host));
    host.Scheduler().Start(WaitProbe::Run(YieldHelper::WaitForFrame(0), &frames, &host));
    host.Scheduler().Start(WaitProbe::Run(YieldHelper::WaitForFrame(-2), &negative, &host));
    // Frame 0 means the wait ended inside Start, as no step has been taken; -1 would mean it is
    // still suspended. A negative frame count behaves like zero.
    EXPECT_EQ(seconds.doneAt, 0);
    EXPECT_EQ(frames.doneAt, 0);
    EXPECT_EQ(negative.doneAt, 0);
}

TEST_F(YieldHelperTest, WaitForFrameWaitsThatManyFrames) {
    WaitProbe probe;
    host.Scheduler().Start(WaitProbe::Run(YieldHelper::WaitForFrame(3), &probe, &host));
    host.StepFrames(2);
    EXPECT_EQ(probe.doneAt, -1);
    host.Step();
    EXPECT_EQ(probe.doneAt, 3);
}

TEST_F(YieldHelperTest, WaitForSecondsFollowsTheChosenClockUnderTimeScaleZero) {
    host.Step();  // so the wait starts in a frame with a delta of its own
    host.Time().timeScale = 0.0f;
    WaitProbe real, scaled;
    host.Scheduler().Start(WaitProbe::Run(YieldHelper::WaitForSeconds(1.0f, true), &real, &host));
    host.Scheduler().Start(WaitProbe::Run(YieldHelper::WaitForSeconds(1.0f, false), &scaled, &host));
    // The wait began in frame 1, so 57 more frames give 58 deltas, about 0.97 s: not yet a full
    // second.
    host.StepFrames(57);
    EXPECT_EQ(real.doneAt, -1);
    host.StepFrames(4);
    // About one second of frames: 60 deltas of 1/60 s, one of them the starting frame's.
    EXPECT_GE(real.doneAt, 59);
    EXPECT_LE(real.doneAt, 62);
    // Ten more real seconds leave the scaled wait where it was. By now the frame count is 662, so
    // a finish after the scale is restored lies above 600.
    host.StepFrames(600);
    EXPECT_EQ(scaled.doneAt, -1);
    host.Time().timeScale = 1.0f;
    host.StepFor(1.1);
    EXPECT_GT(scaled.doneAt, 600);
}

// Both deferrals are dropped, one logged error for each, and the handle that comes back is
// invalid.
TEST(YieldHelperNoHostTest, DeferralWithoutAHostIsDroppedWithAnError) {
    ASSERT_EQ(Host::Current(), nullptr);
    Platform::ScopedLogCapture capture;
    bool ran = false;
    YieldHelper::CallAfterOneFrame([&ran] { ran = true; });
    EXPECT_FALSE(YieldHelper::CallUntilTrue(nullptr, [&ran] { ran = true; }).Valid());
    EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 2);
    EXPECT_TRUE(capture.Contains("no host"));
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace QXGame
