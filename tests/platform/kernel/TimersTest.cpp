// Real-time delayed calls: rhythm of looped timers, cancelling, owners and background time.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/kernel/Host.h"
#include "support/HostFixture.h"

namespace QXGame::Platform {
namespace {

// Checks real-time callbacks by stepping a Host and recording the frame, the real time or the
// order in which they fire. After and Every return an id for later queries and cancelling, and
// callbacks run while the Host steps. Small steps test exact timing, while one long step or a
// spell in the background makes several firings due at once.
class TimersTest : public Testing::HostFixture {};

TEST_F(TimersTest, LoopedSixtySecondTimerFiresAtSixtyOneTwentyAndOneEightySecondsOfRealTime) {
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        Recreate(Testing::TestHostOptions());
        GetTime().timeScale = scale;  // real time does not care about game speed
        std::vector<int64_t> frames;
        GetTimers().Every(60.0, [&] { frames.push_back(Frame()); });
        // At 60 frames a second, 60 s is 3600 frames, so firings fall on frames 3600, 7200 and
        // 10800. The extra second lets the third one happen well before a fourth is due.
        StepSeconds(181.0);
        EXPECT_EQ(frames, (std::vector<int64_t>{3600, 7200, 10800}));
    }
}

TEST_F(TimersTest, OneShotFiresOnceAndCancelWorksUntilThen) {
    int fired = 0, cancelled = 0;
    TimerId once = GetTimers().After(1.0, [&] { ++fired; });
    TimerId never = GetTimers().After(1.0, [&] { ++cancelled; });
    EXPECT_NEAR(GetTimers().RemainingSeconds(once), 1.0, 1e-9);
    EXPECT_TRUE(GetTimers().Cancel(never));
    // Cancel reports whether it removed a pending timer, so a second call with the same id returns
    // false.
    EXPECT_FALSE(GetTimers().Cancel(never));
    StepFrames(59);
    EXPECT_EQ(fired, 0);
    StepFrames(1);
    EXPECT_EQ(fired, 1);
    StepSeconds(5.0);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(GetTimers().IsPending(once));
    EXPECT_FALSE(GetTimers().Cancel(once)) << "a fired one-shot is no longer pending";
    // A negative value marks a timer that is no longer pending, as opposed to one that is due now.
    EXPECT_LT(GetTimers().RemainingSeconds(once), 0.0);
    EXPECT_EQ(GetTimers().Count(), 0);
}

TEST_F(TimersTest, LoopedTimerCanCancelItselfFromItsCallback) {
    int fired = 0;
    TimerId id;
    id = GetTimers().Every(0.5, [&] {
        // Cancels the timer from within its own firing. Three seconds would otherwise allow about
        // six calls, and the timer must not be put back for another round afterwards. The id is
        // captured by reference because Every returns it only after the lambda is made.
        if (++fired == 2) GetTimers().Cancel(id);
    });
    StepSeconds(3.0);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(GetTimers().IsPending(id));
}

TEST_F(TimersTest, TimerOfADestroyedOwnerIsDroppedAnInactiveOwnerStillGetsIt) {
    GameObjectRef doomed = GetScene().Create("Doomed");
    GameObjectRef sleeping = GetScene().Create("Sleeping");
    // Inactivity alone does not drop a timer, unlike a routine, which ends when its owner is
    // inactive.
    sleeping->SetActive(false);
    int doomedFired = 0, sleepingFired = 0;
    GetTimers().After(1.0, [&] { ++doomedFired; }, doomed);
    GetTimers().After(1.0, [&] { ++sleepingFired; }, sleeping);
    GetScene().Destroy(doomed);
    StepSeconds(2.0);
    EXPECT_EQ(doomedFired, 0);
    EXPECT_EQ(sleepingFired, 1);
}

TEST_F(TimersTest, BackgroundTimeFiresALoopedTimerOnceAndKeepsItsRhythm) {
    std::vector<double> at;
    GetTimers().Every(60.0, [&] { at.push_back(GetTime().realtimeSinceStartup); });
    StepSeconds(1.0);
    // The firings due at 60, 120, 180, 240 and 300 s merge into one on return. The next due time
    // stays on the original grid at 360 s instead of moving to about 361.
    BackgroundFor(300.0);  // back at about 301 s of real time
    ASSERT_EQ(at.size(), 1u) << "missed intervals are not caught up one by one";
    EXPECT_GT(at[0], 300.0);
    StepSeconds(58.0);  // about 359 s
    EXPECT_EQ(at.size(), 1u);
    StepSeconds(2.0);  // past 360 s
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[1], 360.0, 1.0 / 60.0);
}

TEST_F(TimersTest, DueTimersFireInDueOrderAndNewOnesWaitForTheNextPhase) {
    std::vector<std::string> order;
    GetTimers().After(0.2, [&] { order.push_back("late"); });
    GetTimers().After(0.1, [&] {
        order.push_back("early");
        GetTimers().After(0.0, [&] { order.push_back("spawned@" + std::to_string(Frame())); });
    });
    GetTimers().After(0.1, [&] { order.push_back("early2"); });
    // One half-second frame makes all three timers due together. They fire by due time, and the
    // two at 0.1 s in the order they were added; the zero-delay timer added by a callback waits
    // for frame 2.
    GetHost().Step(0.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "early2", "late"}));
    StepFrames(1);
    EXPECT_EQ(order.back(), "spawned@2");
}

// A callback may cancel or add timers of the same phase; far-off timers stay pending and report
// their remaining time.
TEST_F(TimersTest, CallbackCancellingTimersDueInTheSamePhaseAndFarTimersStayPending) {
    std::vector<std::string> order;
    TimerId far = GetTimers().After(3600.0, [&] { order.push_back("far"); });
    TimerId victim;
    TimerId looped;
    GetTimers().After(0.1, [&] {
        order.push_back("first");
        // Both calls return true: the victim is due in this phase but has not fired, and the
        // looped timer has fired at 0.05 s yet stays pending for its next round.
        EXPECT_TRUE(GetTimers().Cancel(victim));
        EXPECT_TRUE(GetTimers().Cancel(looped));
    });
    victim = GetTimers().After(0.1, [&] { order.push_back("victim"); });
    looped = GetTimers().Every(0.05, [&] { order.push_back("looped"); });
    GetTimers().After(0.2, [&] { order.push_back("last"); });
    EXPECT_EQ(GetTimers().Count(), 5);
    GetHost().Step(0.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"looped", "first", "last"})) << "due order: 0.05, 0.1, 0.2";
    EXPECT_EQ(GetTimers().Count(), 1);
    EXPECT_TRUE(GetTimers().IsPending(far));
    EXPECT_NEAR(GetTimers().RemainingSeconds(far), 3599.5, 1e-3);
    EXPECT_FALSE(GetTimers().Cancel(victim));
    // Gives the cancelled loop time for many more rounds, so an unchanged size shows that it is
    // gone.
    StepSeconds(10.0);
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(TimersTest, ThrowingCallbackIsLoggedAndOtherTimersStillFire) {
    AllowUncaughtExceptions();
    ScopedLogCapture capture;
    int good = 0;
    // Added first with the same delay, so it throws before the good callback gets its turn in that
    // phase.
    GetTimers().After(0.0, [] { throw std::runtime_error("timer broke"); });
    GetTimers().After(0.0, [&] { ++good; });
    StepFrames(1);
    EXPECT_EQ(good, 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Uncaught exception in real-time timer: timer broke"));
}

}  // namespace
}  // namespace QXGame::Platform
