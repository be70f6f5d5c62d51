// App life cycle, input and device stand-ins as the game sees them through the Host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/Host.h"
#include "support/HostFixture.h"

namespace QXGame::Platform {
namespace {

using Testing::EventLog;
using Strings = std::vector<std::string>;

// Injects pause, resume, quit and key events into a Host, steps it, and checks who was told, when,
// and what the clocks show. An injected event waits for the next frame's Input phase; there the
// registered listeners hear it first and the enabled components after them. Time spent in the
// background moves real time and the wall clock on, but not game time. The tests share no state
// beyond the fixture's Host, and each reads its results after stepping.
class LifecycleTest : public Testing::HostFixture {};

class AppListener : public Component {
public:
    explicit AppListener(EventLog& log) : _log(&log) {}

protected:
    void OnApplicationPause(bool paused) override { _log->Add(paused ? "c-pause" : "c-resume"); }
    void OnApplicationQuit() override { _log->Add("c-quit"); }

private:
    EventLog* _log;
};

TEST_F(LifecycleTest, PauseAndResumeArriveInTheNextInputPhaseAndMoveRealTimeOn) {
    EventLog log;
    Lifecycle& life = GetHost().Lifecycle();
    life.AddPauseListener([&](bool paused) {
        // Each entry carries the frame number and the wall-clock milliseconds since the test's
        // start time, so one string pins both when the event came and what the clock showed.
        log.Add(std::string(paused ? "pause" : "resume") + "@" + std::to_string(Frame()) + " wall+" +
                std::to_string(GetHost().NowUnixMs() - Testing::kTestStartUnixMs));
    });
    GetScene().Create("App")->AddComponent<AppListener>(log);
    GetScene().Create("Off")->AddComponent<AppListener>(log)->SetEnabled(false);  // disabled: not told
    StepFrames(59);  // 59 frames: 983 ms of real time

    life.InjectPause(3600.0);
    EXPECT_FALSE(life.IsPaused()) << "nothing happens before the next frame";
    StepFrames(1);
    EXPECT_TRUE(life.IsPaused());
    life.InjectResume();
    StepFrames(1);
    EXPECT_FALSE(life.IsPaused());
    // The pause comes after 60 frames, at 1000 ms. At the resume the clock shows 61/60 s, cut to
    // 1016 ms, plus 3,600,000 ms of background time, so that time has been added before the
    // listeners are called.
    EXPECT_EQ(log.events, (Strings{"pause@60 wall+1000", "c-pause", "resume@61 wall+3601016", "c-resume"}));
    EXPECT_DOUBLE_EQ(life.LastBackgroundSeconds(), 3600.0);
    EXPECT_NEAR(GetTime().realtimeSinceStartup, 3600.0 + 61.0 / 60.0, 1e-6);
    // Unscaled game time counts the 61 frames and leaves out the background hour, unlike the real
    // time above.
    EXPECT_NEAR(GetTime().unscaledTime, 61.0 / 60.0, 1e-6);

    // Pause and resume injected together arrive in one frame, in order.
    log.Clear();
    life.InjectPause(10.0);
    life.InjectResume();
    StepFrames(1);
    // Two events reach both the listener and the enabled component, which makes four entries;
    // index 2 is the listener's resume.
    EXPECT_EQ(log.events.size(), 4u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the wall-clock part open.
    EXPECT_EQ(log.events[2].rfind("resume@62", 0), 0u);
    // The total adds up both stays in the background, 3600 + 10.
    EXPECT_DOUBLE_EQ(life.TotalBackgroundSeconds(), 3610.0);
}

TEST_F(LifecycleTest, RealTimeWaitsAndTimersSeeTheBackgroundTime) {
    bool waited = false, timed = false;
    GetScheduler().Start([&]() -> Routine {
        co_yield Wait::RealSeconds(30.0f);
        waited = true;
    });
    GetTimers().After(30.0, [&] { timed = true; });
    bool scaled = false;
    GetScheduler().Start([&]() -> Routine {
        co_yield Wait::Seconds(30.0f);
        scaled = true;
    });
    // Sixty seconds are well past the 30 that each wait asks for, so the waits on real time end
    // while the one on scaled time has hardly begun.
    BackgroundFor(60.0);
    EXPECT_TRUE(waited);
    EXPECT_TRUE(timed);
    EXPECT_FALSE(scaled) << "game time does not run in the background";
}

TEST_F(LifecycleTest, UnmatchedEventsAreIgnoredAndQuitIsDeliveredOnce) {
    ScopedLogCapture capture;
    EventLog log;
    Lifecycle& life = GetHost().Lifecycle();
    int pauses = 0;
    const int id = life.AddPauseListener([&](bool) { ++pauses; });
    life.AddQuitListener([&] { log.Add("quit"); });
    GetScene().Create("App")->AddComponent<AppListener>(log);
    // No pause has come yet, so this resume has nothing to end and only leaves a warning. Of the
    // two pauses below, the second is dropped in the same way.
    life.InjectResume();
    life.InjectPause(1.0);
    life.InjectPause(1.0);
    StepFrames(1);
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "resume while not paused ignored"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "pause while already paused ignored"));
    // Removed before the resume, so the count must stay at 1 although the component still hears
    // the event.
    life.RemoveListener(id);
    life.InjectResume();
    life.InjectQuit();
    // The repeated request adds no second "quit" or "c-quit" to the log.
    life.InjectQuit();
    StepFrames(1);
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(life.QuitRequested());
    EXPECT_EQ(log.events, (Strings{"c-pause", "c-resume", "quit", "c-quit"}));
}

TEST_F(LifecycleTest, InjectedKeysAreDownForOneFrameAndTheInputSwitchHolds) {
    InputSwitch& input = GetHost().Input();
    input.InjectKeyDown(KeyCode::Escape);
    // Injecting alone does not press the key; it counts as down from the next frame on.
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Escape));
    bool seenInBehaviours = false;
    // Looks from inside the frame, where game code would, and keeps the result in a flag for the
    // check after the step.
    GetHost().AddPhaseHandler(FramePhase::Behaviours, [&] { seenInBehaviours |= GetHost().Input().GetKeyDown(KeyCode::Escape); });
    StepFrames(1);
    EXPECT_TRUE(seenInBehaviours);
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Return));
    StepFrames(1);
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(input.Enabled());
    // Unlike a key press, the switch is not reset by the frame that follows.
    input.SetEnabled(false);
    StepFrames(1);
    EXPECT_FALSE(GetHost().Input().Enabled());
}

}  // namespace
}  // namespace QXGame::Platform
