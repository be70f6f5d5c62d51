// The routine scheduler: when steps run, the waits, tag modes, owners, tokens and clean-up.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/kernel/Host.h"
#include "support/HostFixture.h"

namespace QXGame::Platform {
namespace {

using Testing::EventLog;
using Strings = std::vector<std::string>;

// Checks on which frame each coroutine step runs by driving a Host frame by frame and comparing
// logged "name@frame" entries with exact lists. A test starts routines through GetScheduler(),
// which runs a first step inside the call, then StepFrames moves the frame count on and resumes
// the routines whose wait is over. Steps supplies the log entries, while Holding keeps a
// shared_ptr whose use count tells whether a coroutine frame still exists. Table-driven tests call
// Recreate for each case, so the frame count and the scheduler begin afresh.
class SchedulerTest : public Testing::HostFixture {
protected:
    // Reads the frame count at the moment of the call, so a routine has to call it inside the step
    // being recorded; a string built before a yield would carry the older frame.
    std::string At(const std::string& name) { return name + "@" + std::to_string(GetTime().frameCount); }
};

// Logs "<name>@<frame>" before each of `waits` yields of `wait`, then "<name>-end@<frame>".
Routine Steps(EventLog& log, std::string name, const GameTime& time, WaitRequest wait, int waits) {
    // The string parameter is taken by value because the coroutine outlives the expression that
    // created it, whereas `log` and `time` are references and must outlive the routine. With waits
    // = 2 started at frame 0 and one-frame waits, the log gets name@0, name@1 and name-end@2.
    for (int i = 0; i < waits; ++i) {
        log.Add(name + "@" + std::to_string(time.frameCount));
        // Yields the same named object each round instead of moving it away, so a second round
        // still has an intact wait.
        co_yield wait;
    }
    log.Add(name + "-end@" + std::to_string(time.frameCount));
}

// Holds `probe` for as long as its frame lives.
Routine Holding(std::shared_ptr<int> probe, WaitRequest wait) {
    (void)probe;
    // The parameter copy lives in the coroutine frame, so with the test's own pointer the use
    // count is 2 while the routine exists and 1 once its frame is destroyed, even if the body
    // never ran.
    co_yield wait;
}

TEST_F(SchedulerTest, FirstStepRunsInsideStartAndEveryZeroWaitResumesAtTheNextFrame) {
    struct Case {
        const char* name;
        WaitRequest wait;
    };
    // Each wait here is already over when first looked at, or is over one frame later, so zero,
    // negative, null and true inputs all have to behave like NextFrame. FixedStep fits in because
    // the frame after the two warm-up frames completes a fixed step at the default time scale.
    const std::vector<Case> cases = {
        {"NextFrame", Wait::NextFrame()},        {"Seconds(0)", Wait::Seconds(0.0f)},
        {"Seconds(-1)", Wait::Seconds(-1.0f)},   {"RealSeconds(0)", Wait::RealSeconds(0.0f)},
        {"Frames(0)", Wait::Frames(0)},          {"Until(null)", Wait::Until(nullptr)},
        {"Until(true)", Wait::Until([] { return true; })}, {"FixedStep", Wait::FixedStep()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recreate(Testing::TestHostOptions());
        // Moves the start away from frame 0, so the expected r@2 can only come from the frame that
        // is current when Start is called.
        StepFrames(2);
        EventLog log;
        RoutineHandle h = GetScheduler().Start(Steps(log, "r", GetTime(), c.wait, 1));
        EXPECT_EQ(log.events, Strings{"r@2"}) << "only the first step runs inside Start";
        EXPECT_TRUE(GetScheduler().IsRunning(h));
        StepFrames(1);
        EXPECT_EQ(log.events, (Strings{"r@2", "r-end@3"}));
        EXPECT_FALSE(GetScheduler().IsRunning(h));
        EXPECT_EQ(GetScheduler().Count(), 0);
    }
}

// When the zero wait is yielded, its wake time equals the current time while the frame's routine
// pass is still going. If that pass picked up newly due sleepers, b would be logged at frame 1
// along with a.
TEST_F(SchedulerTest, ZeroSecondWaitYieldedInsideTheRoutinesPhaseStillWaitsAFrame) {
    EventLog log;
    GetScheduler().Start([&]() -> Routine {
        co_yield Wait::NextFrame();
        log.Add(At("a"));
        co_yield Wait::Seconds(0.0f);
        log.Add(At("b"));
    });
    StepFrames(2);
    EXPECT_EQ(log.events, (Strings{"a@1", "b@2"}));
}

// The inner routine's first step runs nested in the outer one, giving inner@1. It is then added
// while frame 1's pass is under way, and that pass must not step it again, so its second entry is
// inner@2.
TEST_F(SchedulerTest, RoutineStartedInsideAnotherStepTakesItsNextStepInALaterFrame) {
    EventLog log;
    GetScheduler().Start([&]() -> Routine {
        co_yield Wait::NextFrame();
        log.Add(At("outer"));
        GetScheduler().Start(Steps(log, "inner", GetTime(), Wait::NextFrame(), 2));
    });
    StepFrames(3);
    EXPECT_EQ(log.events, (Strings{"outer@1", "inner@1", "inner@2", "inner-end@3"}));
}

// The two logs must interleave: a and b each take one step per frame, with a first because it was
// started first. Running a to its end before b, or resuming either twice in a frame, would change
// the list.
TEST_F(SchedulerTest, RoutinesStepInStartOrderAtMostOncePerFrame) {
    EventLog log;
    GetScheduler().Start(Steps(log, "a", GetTime(), Wait::NextFrame(), 2));
    GetScheduler().Start(Steps(log, "b", GetTime(), Wait::NextFrame(), 2));
    StepFrames(2);
    EXPECT_EQ(log.events, (Strings{"a@0", "b@0", "a@1", "b@1", "a-end@2", "b-end@2"}));
}

TEST_F(SchedulerTest, DropIfBusyDropsTheNewRoutineWhileOneOfTheTagRuns) {
    EventLog log;
    auto probe = std::make_shared<int>(0);
    RoutineHandle first = GetScheduler().StartTagged("once", TagMode::DropIfBusy, Steps(log, "first", GetTime(), Wait::NextFrame(), 1));
    // The argument's coroutine frame already exists when StartTagged turns it down, so dropping
    // has to destroy that frame. If it were kept, the probe count would stay at 2.
    RoutineHandle second = GetScheduler().StartTagged("once", TagMode::DropIfBusy, Holding(probe, Wait::NextFrame()));
    EXPECT_TRUE(first.Valid());
    EXPECT_FALSE(second.Valid()) << "a dropped routine has an empty handle";
    EXPECT_EQ(probe.use_count(), 1) << "the dropped routine was destroyed unrun";
    EXPECT_TRUE(GetScheduler().IsTagBusy("once"));
    // Another tag is not affected.
    EXPECT_TRUE(GetScheduler().StartTagged("other", TagMode::DropIfBusy, Steps(log, "other", GetTime(), Wait::NextFrame(), 1)).Valid());
    // Frame 1 ends the first routine, and its tag must be free as soon as that frame is over,
    // without one more frame for tidying up.
    StepFrames(1);
    EXPECT_FALSE(GetScheduler().IsTagBusy("once"));
    // Once the tag is free again, a new routine of it runs.
    EXPECT_TRUE(GetScheduler().StartTagged("once", TagMode::DropIfBusy, Steps(log, "third", GetTime(), Wait::NextFrame(), 1)).Valid());
    StepFrames(1);
    EXPECT_EQ(log.events, (Strings{"first@0", "other@0", "first-end@1", "other-end@1", "third@1", "third-end@2"}));
}

TEST_F(SchedulerTest, QueueRunsEachRoutineBehindTheOnesAheadOfItWithTheSameTag) {
    EventLog log;
    RoutineHandle a = GetScheduler().StartTagged("q", TagMode::Queue, Steps(log, "a", GetTime(), Wait::NextFrame(), 2));
    RoutineHandle b = GetScheduler().StartTagged("q", TagMode::Queue, Steps(log, "b", GetTime(), Wait::NextFrame(), 1));
    RoutineHandle c = GetScheduler().StartTagged("q", TagMode::Queue, Steps(log, "c", GetTime(), Wait::NextFrame(), 1));
    EXPECT_EQ(log.events, Strings{"a@0"}) << "queued routines do not run inside the call";
    // A queued routine counts as running and is included in Count although its body has not begun,
    // so its handle can already be used, for instance to stop it.
    EXPECT_TRUE(GetScheduler().IsRunning(b));
    EXPECT_EQ(GetScheduler().Count(), 3);
    // While queued, DropIfBusy sees the tag as busy.
    EXPECT_FALSE(GetScheduler().StartTagged("q", TagMode::DropIfBusy, Steps(log, "x", GetTime(), Wait::NextFrame(), 1)).Valid());
    StepFrames(4);
    // b's first step runs in the frame a ended, after it; c follows b the same way.
    EXPECT_EQ(log.events, (Strings{"a@0", "a@1", "a-end@2", "b@2", "b-end@3", "c@3", "c-end@4"}));
    EXPECT_FALSE(GetScheduler().IsRunning(a) || GetScheduler().IsRunning(b) || GetScheduler().IsRunning(c));
}

TEST_F(SchedulerTest, StoppedQueuedRoutineNeverRunsAndStoppingTheRunningOneLetsTheNextStart) {
    EventLog log;
    // The ten-second wait is far longer than the test, so only the Stop call below can end this
    // routine and free its place in the queue.
    RoutineHandle a = GetScheduler().StartTagged("q", TagMode::Queue, Steps(log, "a", GetTime(), Wait::Seconds(10.0f), 1));
    RoutineHandle b = GetScheduler().StartTagged("q", TagMode::Queue, Steps(log, "b", GetTime(), Wait::NextFrame(), 1));
    GetScheduler().StartTagged("q", TagMode::Queue, Steps(log, "c", GetTime(), Wait::NextFrame(), 1));
    // Takes b out of the middle of the queue before it has run. The queue has to close up so that
    // c, not b, follows a.
    GetScheduler().Stop(b);
    StepFrames(1);
    // Ending a here does not start c inside Stop. Frame 1 is already over, so c takes its first
    // step in the next frame's pass and logs c@2 rather than c@1.
    GetScheduler().Stop(a);  // between frames
    StepFrames(2);
    EXPECT_EQ(log.events, (Strings{"a@0", "c@2", "c-end@3"}));
}

TEST_F(SchedulerTest, ScaledAndUnscaledWaitsUnderTimeScaleZero) {
    EventLog log;
    GetScheduler().Start(Steps(log, "scaled", GetTime(), Wait::Seconds(1.0f), 1));
    GetScheduler().Start(Steps(log, "real", GetTime(), Wait::RealSeconds(1.0f), 1));
    // Set before any frame passes, so the scaled sleeper has used up none of its second. Both
    // routines are already asleep, so the new scale has to apply to waits that began earlier.
    GetTime().timeScale = 0.0f;
    StepFrames(59);
    EXPECT_EQ(log.events, (Strings{"scaled@0", "real@0"}));
    StepFrames(1);  // 60 frames of 1/60 s: one real second
    EXPECT_EQ(log.events, (Strings{"scaled@0", "real@0", "real-end@60"}));
    StepFrames(600);
    EXPECT_EQ(log.events.size(), 3u) << "scaled time is frozen";
    GetTime().timeScale = 2.0f;  // half a real second of frames is one scaled second
    // 660 frames have passed, none of which moved scaled time. At scale 2 each frame adds 2/60 s,
    // so 29 frames give 58/60 s and the routine stays asleep; the 30th completes the second at
    // frame 690.
    StepFrames(29);
    EXPECT_EQ(log.events.size(), 3u);
    StepFrames(1);
    EXPECT_EQ(log.events.back(), "scaled-end@690");
}

// Routines asleep on time waits are kept by wake time, but the ones due in a frame still step
// in start order, whatever their wake time or clock, among the ones looked at every frame.
TEST_F(SchedulerTest, RoutinesDueInTheSameFrameStepInStartOrderWhateverTheirWakeTimeOrClock) {
    EventLog log;
    // All the waits that are kept come due at frame 60, though not at equal times: at 1/60 s a
    // frame, 0.995 s is 59.7 frames and 0.99 s is 59.4, and a sleeper wakes at the first whole
    // frame after that.
    GetScheduler().Start(Steps(log, "x", GetTime(), Wait::Seconds(1.0f), 1));
    GetScheduler().Start([&]() -> Routine {
        auto wait = Wait::Until([&] { return GetTime().frameCount >= 60; });
        co_yield std::move(wait);
        log.Add(At("until-end"));
    });
    GetScheduler().Start(Steps(log, "y", GetTime(), Wait::Seconds(0.995f), 1));  // wakes earlier than x's time
    RoutineHandle stopped = GetScheduler().Start(Steps(log, "stopped", GetTime(), Wait::Seconds(0.5f), 1));
    GetScheduler().Start(Steps(log, "z", GetTime(), Wait::RealSeconds(0.99f), 1));
    GetScheduler().Start(Steps(log, "w", GetTime(), Wait::Frames(60), 1));
    // Removes the sleeper with the earliest wake time, 0.5 s or frame 30. If its entry survived
    // the stop, the log would not be empty after 59 frames.
    GetScheduler().Stop(stopped);
    // Drops the entries logged by the first steps at frame 0, so the checks below see resumed
    // steps only.
    log.Clear();
    StepFrames(59);
    EXPECT_TRUE(log.events.empty()) << log.Joined();
    StepFrames(1);
    EXPECT_EQ(log.events, (Strings{"x-end@60", "until-end@60", "y-end@60", "z-end@60", "w-end@60"}));
    EXPECT_EQ(GetScheduler().Count(), 0);
}

// Started inside a step or a component's Update, a routine whose wait is already over still
// takes its next step in a later frame, after the routines started before it.
TEST_F(SchedulerTest, RoutineStartedDuringAStepOrAnUpdateWithAnOverWaitStepsNextFrameInStartOrder) {
    EventLog log;
    // Gives the test a way to start a routine from a component's Update, which runs earlier in the
    // frame than the routine pass.
    struct Starter : Component {
        std::function<void()> onUpdate;
        void Update() override {
            // Empties onUpdate before calling it, so the function runs in the first Update only
            // and later frames start no further routines.
            if (auto f = std::exchange(onUpdate, nullptr)) f();
        }
    };
    GameObjectRef go = GetScene().Create("Starter");
    auto* starter = go->AddComponent<Starter>();
    GetScheduler().Start([&]() -> Routine {
        co_yield Wait::NextFrame();
        log.Add(At("p"));
        GetScheduler().Start(Steps(log, "q", GetTime(), Wait::Seconds(0.0f), 1));
        GetScheduler().Start(Steps(log, "q2", GetTime(), Wait::RealSeconds(0.0f), 1));
        co_yield Wait::Seconds(0.0f);
        log.Add(At("p-end"));
    });
    GetScheduler().Start(Steps(log, "r", GetTime(), Wait::RealSeconds(1.0f / 60.0f), 1));
    // Runs in frame 1 before the routine pass, so u is already registered with a zero wait when
    // that pass begins. It must still sit the pass out, or u-end would appear at frame 1.
    starter->onUpdate = [&] { GetScheduler().Start(Steps(log, "u", GetTime(), Wait::Seconds(0.0f), 1)); };
    log.Clear();
    StepFrames(1);
    // q and q2 log ahead of r-end although r was started before them, because their first steps
    // run nested inside p's step, and p comes before r.
    EXPECT_EQ(log.events, (Strings{"u@1", "p@1", "q@1", "q2@1", "r-end@1"}));
    StepFrames(1);
    // Frame 2 follows start order: p from frame 0, then u from the Update in frame 1, then q and
    // q2 from p's step later in that frame.
    EXPECT_EQ(log.events, (Strings{"u@1", "p@1", "q@1", "q2@1", "r-end@1", "p-end@2", "u-end@2", "q-end@2", "q2-end@2"}));
}

// Time scale 0 freezes scaled sleepers only, a zero wait still resumes next frame, and a sleeper
// whose scale comes back wakes when its scaled time has passed.
TEST_F(SchedulerTest, TimeScaleZeroHoldsScaledSleepersOnly) {
    EventLog log;
    GetTime().timeScale = 0.0f;
    GetScheduler().Start(Steps(log, "zero", GetTime(), Wait::Seconds(0.0f), 2));
    GetScheduler().Start(Steps(log, "scaled", GetTime(), Wait::Seconds(0.5f), 1));
    GetScheduler().Start(Steps(log, "real", GetTime(), Wait::RealSeconds(0.5f), 1));
    log.Clear();
    StepFrames(2);
    EXPECT_EQ(log.events, (Strings{"zero@1", "zero-end@2"}));
    // Completes 30 frames, which is the 0.5 s of real time the unscaled sleeper waits for,
    // whatever the time scale.
    StepFrames(28);
    EXPECT_EQ(log.events.back(), "real-end@30");
    StepFrames(100);
    EXPECT_EQ(log.events.size(), 3u) << "scaled time is frozen";
    GetTime().timeScale = 1.0f;
    // Frames 1 to 130 added no scaled time, so the whole 0.5 s is still owed when the scale
    // returns to 1. That takes 30 frames: 29 are not enough, and the wake comes at frame 160.
    StepFrames(29);
    EXPECT_EQ(log.events.size(), 3u);
    StepFrames(1);
    EXPECT_EQ(log.events.back(), "scaled-end@160");
}

TEST_F(SchedulerTest, FixedStepWaitsForACompletedFixedStep) {
    EventLog log;
    GetTime().timeScale = 0.0f;
    GetScheduler().Start(Steps(log, "f", GetTime(), Wait::FixedStep(), 1));
    StepFrames(5);
    EXPECT_EQ(log.events, Strings{"f@0"}) << "no fixed step completes at time scale 0";
    GetTime().timeScale = 1.0f;
    // A single frame is enough once time moves again, since the wait depends on a fixed step being
    // completed and not on the number of frames already spent waiting.
    StepFrames(1);
    EXPECT_EQ(log.events, (Strings{"f@0", "f-end@6"}));
}

TEST_F(SchedulerTest, UntilChecksOncePerFrameFromTheNextFrameAndResumesWhenTrue) {
    int checks = 0;
    bool open = false;
    EventLog log;
    // The first step only hands the predicate to the scheduler; the scheduler then calls it while
    // the routine stays suspended, so one check per frame does not mean one resume per frame.
    GetScheduler().Start([&]() -> Routine {
        co_yield Wait::Until([&] {
            ++checks;
            return open;
        });
        log.Add(At("through"));
    });
    EXPECT_EQ(checks, 0) << "the predicate is not checked inside Start";
    StepFrames(3);
    EXPECT_EQ(checks, 3);
    open = true;
    // Frame 4 makes the fourth check, finds it true and resumes the routine, which ends. Frame 5
    // has nothing left to check, so the count stays at 4.
    StepFrames(2);
    EXPECT_EQ(checks, 4);
    EXPECT_EQ(log.events, Strings{"through@4"});
}

TEST_F(SchedulerTest, FramesWaitsThatManyFrames) {
    EventLog log;
    // The frame in which the routine starts is not counted, so a wait of 3 begun at frame 0 is
    // over at frame 3 and not at frame 2.
    GetScheduler().Start(Steps(log, "f", GetTime(), Wait::Frames(3), 1));
    StepFrames(2);
    EXPECT_EQ(log.events.size(), 1u);
    StepFrames(1);
    EXPECT_EQ(log.events, (Strings{"f@0", "f-end@3"}));
}

// Run as a nested routine, it takes its first step inside the parent's current step, and its
// NextFrame wait holds back the parent as well.
Routine Child(EventLog& log, const GameTime& time) {
    log.Add("child@" + std::to_string(time.frameCount));
    co_yield Wait::NextFrame();
    log.Add("child-end@" + std::to_string(time.frameCount));
}

TEST_F(SchedulerTest, NestedRoutineRunsToItsEndThenTheParentGoesOnInTheSameStep) {
    EventLog log;
    RoutineHandle h = GetScheduler().Start([&]() -> Routine {
        log.Add(At("parent"));
        co_yield Child(log, GetTime());
        log.Add(At("parent-after"));
        co_yield Routine{};  // an empty routine is over at once
        log.Add(At("parent-end"));
    });
    EXPECT_EQ(log.events, (Strings{"parent@0", "child@0"}));
    EXPECT_EQ(GetScheduler().Count(), 1) << "a nested routine is part of its parent";
    // This one frame resumes the child, ends it, returns to the parent, passes the empty routine
    // and ends the parent. A nested routine that finishes must not cost the parent an extra frame,
    // so everything is logged at frame 1.
    StepFrames(1);
    EXPECT_EQ(log.events, (Strings{"parent@0", "child@0", "child-end@1", "parent-after@1", "parent-end@1"}));
    EXPECT_FALSE(GetScheduler().IsRunning(h));
}

TEST_F(SchedulerTest, OwnerDeactivatedOrDestroyedEndsTheRoutine) {
    struct Case {
        const char* name;
        std::function<void(::QXGame::Platform::Scene&, GameObjectRef owner, GameObjectRef parent)> act;
        int stepsAfter;  // steps the routine still takes after the act
    };
    // Deactivation takes effect at once and counts for children too, so the next step is already
    // refused. Acting on the parent must give the same result as acting on the owner itself.
    const std::vector<Case> cases = {
        {"owner deactivated", [](auto&, GameObjectRef o, GameObjectRef) { o->SetActive(false); }, 0},
        {"parent deactivated", [](auto&, GameObjectRef, GameObjectRef p) { p->SetActive(false); }, 0},
        // A destroy lands at the end of the frame: that frame's step still sees the owner.
        {"owner destroyed", [](auto& s, GameObjectRef o, GameObjectRef) { s.Destroy(o); }, 1},
        {"parent destroyed", [](auto& s, GameObjectRef, GameObjectRef p) { s.Destroy(p); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recreate(Testing::TestHostOptions());
        GameObjectRef parent = GetScene().Create("Parent");
        GameObjectRef owner = GetScene().Create("Owner", parent);
        int ran = 0;
        RoutineHandle h = GetScheduler().StartWithOwner(owner, [&]() -> Routine {
            while (true) {
                ++ran;
                // An already-true predicate makes the routine step in every frame, so `ran` counts
                // exactly the steps it was allowed: one inside the start call and two from the
                // frames, 3 in all before the act.
                co_yield Wait::Until([] { return true; });
            }
        });
        StepFrames(2);
        EXPECT_EQ(ran, 3);
        c.act(GetScene(), owner, parent);
        StepFrames(1);
        EXPECT_EQ(ran, 3 + c.stepsAfter);
        // The destroy cases need this second frame: the first still steps the routine, taking
        // `ran` to 4, and only then does the owner go, so the end of the routine is seen here.
        StepFrames(1);
        EXPECT_FALSE(GetScheduler().IsRunning(h));
        EXPECT_EQ(ran, 3 + c.stepsAfter) << "no step runs once the owner is gone or inactive";
    }
}

// A routine asleep on a long wait with an owner ends at the first frame step at which the owner
// is inactive or gone, as if it were looked at every frame: a change made by an earlier
// routine's step is seen by the later sleepers in that same frame, and by the earlier ones in
// the next.
TEST_F(SchedulerTest, SleepingOwnedRoutineEndsInTheFirstStepThatSeesItsOwnerInactiveOrGone) {
    struct Case {
        const char* name;
        WaitRequest wait;
    };
    // 100 seconds is far beyond the few frames stepped, so only the owner check can end these
    // sleepers. Scaled and real waits are both tried because each clock's sleepers need that
    // check.
    const std::vector<Case> cases = {{"scaled", Wait::Seconds(100.0f)}, {"real", Wait::RealSeconds(100.0f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recreate(Testing::TestHostOptions());
        GameObjectRef owner = GetScene().Create("Owner");
        GameObjectRef other = GetScene().Create("Other");
        auto before = std::make_shared<int>(0);
        auto after = std::make_shared<int>(0);
        auto unowned = std::make_shared<int>(0);
        // Start order matters here: this sleeper, then the routine that deactivates the owner,
        // then a second sleeper of the same owner. In frame 2 this one is looked at while the
        // owner is still active, so it lasts until frame 3.
        RoutineHandle early = GetScheduler().StartWithOwner(owner, Holding(before, c.wait));
        GetScheduler().Start([&]() -> Routine {
            co_yield Wait::Frames(2);
            owner->SetActive(false);
        });
        RoutineHandle late = GetScheduler().StartWithOwner(owner, Holding(after, c.wait));
        // Belongs to `other`, which stays active, so this sleeper must survive the end of both
        // routines owned by `owner`.
        RoutineHandle kept = GetScheduler().StartWithOwner(other, Holding(unowned, c.wait));
        StepFrames(1);
        EXPECT_TRUE(GetScheduler().IsRunning(early) && GetScheduler().IsRunning(late));
        StepFrames(1);  // the deactivating step runs between the two sleepers
        EXPECT_TRUE(GetScheduler().IsRunning(early));
        EXPECT_FALSE(GetScheduler().IsRunning(late));
        EXPECT_EQ(after.use_count(), 1) << "its frame is destroyed";
        StepFrames(1);
        EXPECT_FALSE(GetScheduler().IsRunning(early));
        EXPECT_EQ(before.use_count(), 1);
        EXPECT_TRUE(GetScheduler().IsRunning(kept)) << "another owner's sleeper is untouched";

        // Owner gone at the end of a frame, and a deactivation undone before the next step.
        GameObjectRef doomed = GetScene().Create("Doomed");
        RoutineHandle gone = GetScheduler().StartWithOwner(doomed, Holding(before, c.wait));
        GetScene().Destroy(doomed);
        StepFrames(1);
        EXPECT_TRUE(GetScheduler().IsRunning(gone)) << "the destroy lands after this frame's step";
        StepFrames(1);
        EXPECT_FALSE(GetScheduler().IsRunning(gone));
        // The owner's state is looked at when the frame steps, not recorded at each change, so
        // switching off and on again between two frames leaves the routine running.
        other->SetActive(false);
        other->SetActive(true);
        StepFrames(1);
        EXPECT_TRUE(GetScheduler().IsRunning(kept)) << "the owner was active again at the step";
    }
}

TEST_F(SchedulerTest, OwnerInactiveWhileWaitingEndsTheRoutineEvenIfReactivatedLater) {
    GameObjectRef owner = GetScene().Create("Owner");
    bool ran = false;
    bool ready = false;
    GetScheduler().StartWithOwner(owner, [&]() -> Routine {
        co_yield Wait::Until([&] { return ready; });
        ran = true;
    });
    owner->SetActive(false);
    // This frame finds the owner inactive and ends the routine for good. Reactivating the owner
    // and making the predicate true afterwards has nothing left to resume, which the final count
    // of 0 confirms.
    StepFrames(1);
    owner->SetActive(true);
    ready = true;
    StepFrames(2);
    EXPECT_FALSE(ran);
    EXPECT_EQ(GetScheduler().Count(), 0);
}

TEST_F(SchedulerTest, OwnerAlreadyInactiveOrEmptyAtStartRunsNothing) {
    GameObjectRef owner = GetScene().Create("Owner");
    owner->SetActive(false);
    int ran = 0;
    // The co_return makes this a coroutine although it never yields. Its only effect is the
    // counter, so a single step taken in spite of the inactive or empty owner would show.
    auto body = [&]() -> Routine {
        ++ran;
        co_return;
    };
    RoutineHandle h1 = GetScheduler().StartWithOwner(owner, body);
    RoutineHandle h2 = GetScheduler().StartWithOwner(GameObjectRef{}, body);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(GetScheduler().IsRunning(h1));
    EXPECT_FALSE(GetScheduler().IsRunning(h2));
}

TEST_F(SchedulerTest, CancellationTokensEndOrWakeTheirRoutines) {
    CancellationSource chain;
    CancellationSource linked = CancellationSource::LinkedTo(chain.Token());
    EventLog log;
    int callbacks = 0;
    chain.Token().Register([&] { ++callbacks; });
    // A token given to the start call ends the routine on cancellation, so "ended-end" is never
    // logged. The routine below passes its token to the wait instead; cancelling then wakes it,
    // and the body decides what to do.
    RoutineHandle ended = GetScheduler().StartWithToken(chain.Token(), Steps(log, "ended", GetTime(), Wait::Seconds(100.0f), 1));
    GetScheduler().Start([&, token = linked.Token()]() -> Routine {
        co_yield Wait::Until([] { return false; }, token);
        log.Add(token.IsCancelled() ? At("woken-cancelled") : At("woken"));
    });
    StepFrames(3);
    EXPECT_EQ(log.events, Strings{"ended@0"});
    chain.Cancel();
    // Cancelling twice must have no further effect, so the callback registered above has still run
    // only once.
    chain.Cancel();
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(linked.IsCancelled()) << "a linked source follows its parent";
    // Cancel runs callbacks inside the call, but the waiting routine is resumed only by the next
    // frame's pass, which is why it logs frame 4.
    StepFrames(1);
    EXPECT_EQ(log.events, (Strings{"ended@0", "woken-cancelled@4"}));
    EXPECT_FALSE(GetScheduler().IsRunning(ended));
    // Registering on a cancelled token calls back at once.
    chain.Token().Register([&] { ++callbacks; });
    EXPECT_EQ(callbacks, 2);
    EXPECT_FALSE(CancellationToken{}.CanBeCancelled());
}

TEST_F(SchedulerTest, StopByHandleFromOutsideAndFromInsideItsOwnStep) {
    EventLog log;
    auto probe = std::make_shared<int>(0);
    // Suspended at its wait, this routine can be destroyed inside Stop itself, so the probe count
    // falls with no frame stepped in between.
    RoutineHandle waiting = GetScheduler().Start(Holding(probe, Wait::Seconds(100.0f)));
    EXPECT_EQ(probe.use_count(), 2);
    GetScheduler().Stop(waiting);
    EXPECT_EQ(probe.use_count(), 1) << "a stopped routine's frame is destroyed at once";
    EXPECT_FALSE(GetScheduler().IsRunning(waiting));
    GetScheduler().Stop(waiting);  // twice is harmless
    GetScheduler().Stop(RoutineHandle{});

    // Declared before the call because the lambda captures it by reference. It is assigned only
    // after Start returns, when the first step has already run, so the routine yields once before
    // it uses the handle.
    RoutineHandle self;
    self = GetScheduler().Start([&]() -> Routine {
        co_yield Wait::NextFrame();
        // The frame being executed cannot be destroyed under its own code. The stop therefore
        // takes effect at the next yield: "after-stop" is logged and "never" is not.
        GetScheduler().Stop(self);
        log.Add(At("after-stop"));  // the step runs on to its next yield
        co_yield Wait::NextFrame();
        log.Add(At("never"));
    });
    StepFrames(3);
    EXPECT_EQ(log.events, Strings{"after-stop@1"});
    EXPECT_EQ(GetScheduler().Count(), 0);
}

TEST_F(SchedulerTest, StopAllAndHostTeardownDestroyEveryFrameNestedAndQueuedOnes) {
    auto probe = std::make_shared<int>(0);
    auto nestedProbe = std::make_shared<int>(0);
    GetScheduler().Start(Holding(probe, Wait::Seconds(100.0f)));
    // The scheduler is handed the lambda, not a running coroutine, because the body reads its
    // captures through the closure, which has to live as long as the routine. Both have to be
    // released at teardown.
    GetScheduler().Start([probe, nestedProbe]() -> Routine {
        co_yield Holding(nestedProbe, Wait::Until([] { return false; }));
    });
    GetScheduler().StartTagged("q", TagMode::Queue, Holding(probe, Wait::NextFrame()));
    GetScheduler().StartTagged("q", TagMode::Queue, Holding(probe, Wait::NextFrame()));
    // Lets the first "q" routine finish and the second take its place, so the old Host is torn
    // down with a sleeper, a nested wait and a promoted queue entry alive.
    StepFrames(1);
    EXPECT_GT(probe.use_count(), 1);
    EXPECT_EQ(nestedProbe.use_count(), 3) << "the closure and the nested frame";
    Recreate(Testing::TestHostOptions());  // the old Host goes
    EXPECT_EQ(probe.use_count(), 1);
    EXPECT_EQ(nestedProbe.use_count(), 1);

    GetScheduler().Start(Holding(probe, Wait::Seconds(100.0f)));
    GetScheduler().StartTagged("q", TagMode::Queue, Holding(probe, Wait::NextFrame()));
    GetScheduler().StartTagged("q", TagMode::Queue, Holding(probe, Wait::NextFrame()));
    // No frame is stepped first, so the second "q" routine is still queued and its body has never
    // begun. StopAll has to destroy that frame too, as the use count of 1 shows.
    GetScheduler().StopAll();
    EXPECT_EQ(probe.use_count(), 1);
    EXPECT_EQ(GetScheduler().Count(), 0);
}

TEST_F(SchedulerTest, ThrowingRoutineIsEndedAndLoggedOthersGoOn) {
    AllowUncaughtExceptions();
    ScopedLogCapture capture;
    EventLog log;
    // Throws from the body in frame 1, before the next routine's turn in the same pass. That
    // other@1 is still logged shows the pass goes on after a throw.
    GetScheduler().Start([&]() -> Routine {
        co_yield Wait::NextFrame();
        throw std::runtime_error("boom");
    });
    GetScheduler().Start(Steps(log, "other", GetTime(), Wait::NextFrame(), 2));
    GetScheduler().Start([&]() -> Routine {
        // Here the exception comes from the predicate, called by the scheduler while the routine
        // is suspended, so it is caught on another path and has its own log text. The explicit
        // bool is needed because a lambda that only throws would be deduced to return void.
        co_yield Wait::Until([]() -> bool { throw std::runtime_error("bad predicate"); });
        log.Add("never");
    });
    StepFrames(3);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Uncaught exception in routine: boom"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Uncaught exception in routine wait predicate: bad predicate"));
    EXPECT_EQ(log.events, (Strings{"other@0", "other@1", "other-end@2"}));
    EXPECT_EQ(GetScheduler().Count(), 0);
}

}  // namespace
}  // namespace QXGame::Platform
