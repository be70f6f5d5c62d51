// The Host's frame: the order of work, frame time, stepping helpers and phase handlers.
#include <gtest/gtest-spi.h>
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

// Steps a Host frame by frame and checks what ran, in which order, and what its clock shows. The
// fixture supplies the Host along with its scene, timers, scheduler and time; tests register
// callbacks or inject events first, step, then read an event log or the counters. Recreate
// replaces the Host with one built from other options, so anything borrowed from the Host has to
// be fetched after that call. The last test builds its own Host and watch, because it has to
// observe a failure that the fixture would otherwise report.
class HostTest : public Testing::HostFixture {};

class PhaseProbe : public Component {
public:
    // Only the address of the log is stored, so the log must exist for as long as this component
    // can be called.
    explicit PhaseProbe(EventLog& log) : _log(&log) {}

protected:
    void Update() override { _log->Add("Update"); }
    void LateUpdate() override { _log->Add("LateUpdate"); }
    void OnDestroy() override { _log->Add("OnDestroy"); }
    void OnApplicationPause(bool paused) override { _log->Add(paused ? "component-pause" : "component-resume"); }

private:
    EventLog* _log;
};

// Each phase gets a handler that logs the phase's name, which turns the names into position marks
// for the built-in work. In the result "timer" stands before "RealTimeTimers" and "routine" before
// "Routines", so a phase does its own work first and then calls its handlers.
TEST_F(HostTest, OneFrameRunsItsWorkInTheFixedPhaseOrder) {
    EventLog log;
    for (int p = 0; p < kFramePhaseCount; ++p) {
        // The cast relies on the phases being numbered without gaps from 0 to kFramePhaseCount -
        // 1.
        const auto phase = static_cast<FramePhase>(p);
        // The phase is captured by value because the loop variable is gone by the time the handler
        // runs.
        GetHost().AddPhaseHandler(phase, [&log, phase] { log.Add(FramePhaseName(phase)); });
    }
    // A second handler on the same phase shows that handlers run in the order they were added.
    GetHost().AddPhaseHandler(FramePhase::Procedures, [&] { log.Add("Procedures2"); });
    GetHost().Lifecycle().AddPauseListener([&](bool paused) { log.Add(paused ? "listener-pause" : "listener-resume"); });
    GameObjectRef probe = GetScene().Create("Probe");
    probe->AddComponent<PhaseProbe>(log);
    StepFrames(1);  // the probe has started
    log.Clear();

    // Zero background seconds deliver the pause without moving real time on, so the timer below
    // depends on its own delay alone.
    GetHost().Lifecycle().InjectPause(0.0);
    GetTimers().After(0.0, [&] { log.Add("timer"); });
    GetScheduler().Start([&]() -> Routine {
        co_yield Wait::NextFrame();
        log.Add("routine");
    });
    // Added after the warm-up frame, which would otherwise have destroyed the probe too early. A
    // destroy asked for as late as EndOfFrame is still carried out in that frame, so OnDestroy
    // comes last.
    GetHost().AddPhaseHandler(FramePhase::EndOfFrame, [&] { GetScene().Destroy(probe); });
    StepFrames(1);
    EXPECT_EQ(log.events, (Strings{"listener-pause", "component-pause", "Input", "FrameworkCompletions", "Procedures",
                                   "Procedures2", "Update", "LateUpdate", "Behaviours", "timer", "RealTimeTimers",
                                   "routine", "Routines", "Tweens", "Network", "EndOfFrame", "OnDestroy"}));
}

TEST_F(HostTest, FrameTimeScaledUnscaledRealAndFixedSteps) {
    HostOptions options = Testing::TestHostOptions();
    options.fixedDeltaTime = 0.1f;
    Recreate(options);
    // Taken after Recreate, so that it refers to the new Host's time.
    GameTime& t = GetTime();
    EXPECT_EQ(t.frameCount, 0);
    t.timeScale = 0.5f;
    GetHost().Step(0.5f);
    EXPECT_EQ(t.frameCount, 1);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 0.5f);
    EXPECT_FLOAT_EQ(t.deltaTime, 0.25f);
    EXPECT_DOUBLE_EQ(t.time, 0.25);
    EXPECT_DOUBLE_EQ(t.unscaledTime, 0.5);
    EXPECT_DOUBLE_EQ(t.realtimeSinceStartup, 0.5);
    EXPECT_EQ(t.fixedStepsThisFrame, 2) << "0.25 s of scaled time holds two steps of 0.1 s";
    GetHost().Step(0.1f);  // 0.05 left over + 0.05
    EXPECT_EQ(t.fixedStepsThisFrame, 1);
    // The total runs on across frames: 2 steps from the first frame and 1 from the second.
    EXPECT_EQ(t.fixedStepCount, 3);

    t.timeScale = 0.0f;
    GetHost().Step(1.0f);
    EXPECT_FLOAT_EQ(t.deltaTime, 0.0f);
    // Scaled time stands at 0.25 + 0.05 and the frame at scale zero adds nothing, while unscaled
    // time below takes the full second: 0.5 + 0.1 + 1.0 = 1.6.
    EXPECT_NEAR(t.time, 0.3, 1e-6);
    EXPECT_EQ(t.fixedStepsThisFrame, 0);
    EXPECT_NEAR(t.unscaledTime, 1.6, 1e-6);

    // Nonsense frame times and scales count as zero.
    t.timeScale = -3.0f;
    GetHost().Step(1.0f);
    EXPECT_FLOAT_EQ(t.deltaTime, 0.0f);
    t.timeScale = 1.0f;
    GetHost().Step(-1.0f);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 0.0f);
    // Five calls to Step were made, and the one with a negative time still counts as a frame.
    EXPECT_EQ(t.frameCount, 5);
}

TEST_F(HostTest, StepForRunUntilAndStepFrames) {
    // One second is exactly 60 steps of the test's frame length; rounding while the steps are
    // summed must not add a 61st.
    GetHost().StepFor(1.0);
    EXPECT_EQ(Frame(), 60);
    GetHost().StepFor(0.001);  // at least that much: one whole step
    EXPECT_EQ(Frame(), 61);
    GetHost().StepFor(0.0);
    EXPECT_EQ(Frame(), 61);

    // Going from frame 61 to 65 takes 4 of the 10 steps allowed, and stepping stops as soon as the
    // condition holds.
    EXPECT_TRUE(GetHost().RunUntil([&] { return Frame() >= 65; }, 10));
    EXPECT_EQ(Frame(), 65);
    EXPECT_TRUE(GetHost().RunUntil([] { return true; }, 0)) << "checked before stepping";
    // A condition that stays false uses up the whole limit: 3 steps, from frame 65 to 68.
    EXPECT_FALSE(GetHost().RunUntil([] { return false; }, 3));
    EXPECT_EQ(Frame(), 68);
    GetHost().StepFrames(2);
    EXPECT_EQ(Frame(), 70);
}

TEST_F(HostTest, CurrentIsTheNewestLiveHost) {
    Host* fixtureHost = &GetHost();
    EXPECT_EQ(Host::Current(), fixtureHost);
    {
        // Held by pointer so that the two hosts can be destroyed in an order of the test's
        // choosing.
        auto a = std::make_unique<Host>(Testing::TestHostOptions());
        EXPECT_EQ(Host::Current(), a.get());
        auto b = std::make_unique<Host>(Testing::TestHostOptions());
        EXPECT_EQ(Host::Current(), b.get());
        // Destroying the older host must leave the newer one current. When b goes as well, Current
        // has to pass over the dead a and return to the fixture's host.
        a.reset();  // out of order
        EXPECT_EQ(Host::Current(), b.get());
        b.reset();
    }
    EXPECT_EQ(Host::Current(), fixtureHost);
}

TEST_F(HostTest, HandlersAddedOrRemovedDuringAFrameTakeEffectSafely) {
    EventLog log;
    // Serves as a run-once flag: the handler sets it to -1 on its first call, so the second frame
    // adds no further handler.
    int lateId = 0;
    GetHost().AddPhaseHandler(FramePhase::Procedures, [&] {
        log.Add("first");
        if (lateId == 0) {
            GetHost().RemovePhaseHandler(lateId = -1);  // unknown id: nothing
            // Added to the very phase being run, so the handler list grows while it is being
            // walked.
            GetHost().AddPhaseHandler(FramePhase::Procedures, [&] { log.Add("added"); });
        }
    });
    const int doomed = GetHost().AddPhaseHandler(FramePhase::Tweens, [&] { log.Add("doomed"); });
    // Behaviours comes before Tweens in the frame, so the removal is in time. In the second frame
    // the same call meets an id that is already gone and changes nothing.
    GetHost().AddPhaseHandler(FramePhase::Behaviours, [&] { GetHost().RemovePhaseHandler(doomed); });
    StepFrames(1);
    EXPECT_EQ(log.events, Strings{"first"}) << "added waits for the next pass; doomed was removed before its phase";
    StepFrames(1);
    EXPECT_EQ(log.events, (Strings{"first", "first", "added"}));
    EXPECT_FALSE(GetHost().RemovePhaseHandler(doomed));
}

TEST_F(HostTest, StepInsideAFrameThrowsAndThrowingHandlersAreLogged) {
    // Without this the fixture's watch would fail the test for the exception that is let out on
    // purpose.
    AllowUncaughtExceptions();
    ScopedLogCapture capture;
    bool threw = false;
    bool laterRan = false;
    GetHost().AddPhaseHandler(FramePhase::Procedures, [&] {
        // The refusal of the nested Step is caught here, so the exception that escapes the handler
        // is the runtime_error below.
        try {
            GetHost().Step();
        } catch (const std::logic_error&) {
            threw = true;
        }
        throw std::runtime_error("handler broke");
    });
    // Added after the throwing handler, so it runs only if the exception is contained per handler
    // and does not end the phase.
    GetHost().AddPhaseHandler(FramePhase::Procedures, [&] { laterRan = true; });
    StepFrames(1);
    EXPECT_TRUE(threw);
    EXPECT_TRUE(laterRan);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Uncaught exception in phase handler of Procedures: handler broke"));
    EXPECT_FALSE(GetHost().InFrame());
    // The refused inner Step must not have counted a frame.
    EXPECT_EQ(Frame(), 1);
}

TEST_F(HostTest, OptionsReachTheirServices) {
    HostOptions options = Testing::TestHostOptions(42, Testing::kTestStartUnixMs, 480);
    options.device.screenWidth = 720;
    options.device.screenHeight = 1280;
    options.dataDir = "/tmp/agency-test";
    auto scripted = std::make_shared<ScriptedRandom>();
    scripted->ExpectInt(0, 10, 7);
    options.random = scripted;
    Recreate(options);
    EXPECT_EQ(GetHost().Zone().OffsetMinutesAt(0), 480);
    EXPECT_EQ(GetHost().Device().resolutionWidth, 720) << "the resolution starts at the native size";
    EXPECT_EQ(GetHost().DataDir(), "/tmp/agency-test");
    EXPECT_EQ(GetHost().Random().Range(0, 10), 7);
    // The offset of 480 minutes is 8 hours, so the expected hour also relies on the start time
    // lying in the first hour of a UTC day.
    EXPECT_EQ(GetHost().LocalNow().hour, 8);
    GetHost().SetRandom(std::make_shared<SeededRandom>(42));
    SeededRandom same(42);
    // Both generators are new and share a seed, so their first draws must agree. This shows that
    // SetRandom replaced the scripted source, whose single draw is already used up.
    EXPECT_EQ(GetHost().Random().Range(0, 1000000), same.Range(0, 1000000));
}

// The shared fixture's watch: a scripted draw that misses inside a routine must fail the test
// even though the kernel only logs it.
TEST(UncaughtExceptionWatchTest, ScriptedRandomMissInsideARoutineFailsTheTest) {
    // This macro passes only if its statement causes exactly one non-fatal failure whose text
    // contains the given string.
    EXPECT_NONFATAL_FAILURE(
        {
            Testing::UncaughtExceptionWatch watch;
            Host host(Testing::TestHostOptions());
            host.SetRandom(std::make_shared<ScriptedRandom>());
            host.Scheduler().Start([&host]() -> Routine {
                // Waiting one frame moves the draw into host.Step(), where the exception is caught
                // and logged for the watch to see.
                co_yield Wait::NextFrame();
                host.Random().Range(0, 3);
            });
            host.Step();
        },
        "engine log: Uncaught exception in routine: ScriptedRandom: draw #1 asked Range(0, 3) (int) but the script is empty");
}

}  // namespace
}  // namespace QXGame::Platform
