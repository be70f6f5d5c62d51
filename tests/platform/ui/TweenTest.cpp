// Single tweens on virtual time: eases, start values, delays, loops, kill and complete, targets,
// time scale, integer and angle values.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/kernel/Log.h"
#include "platform/ui/Tween.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UICanvas.h"
#include "support/HostFixture.h"

namespace QXGame::Platform {
namespace {

using Testing::EventLog;

// Checks easing curves and single tweens by moving virtual time forward in frames of known length
// and comparing the results with values worked out by hand. The curve tests call the easing
// function directly; the others use this fixture, whose getter and setter share one float while
// the callbacks write words to one log. A test makes a tween, steps the host, then compares the
// float, the log and the state of the handle. Nothing moves until a step, so a tween can still be
// configured, and its value changed, after it is made.
class TweenTest : public Testing::HostFixture {
protected:
    void Step(float dt) { GetHost().Step(dt); }
    // A tween of `value` from its current value to `end` over `seconds`, linear, logging its calls.
    Tween Logged(float end, float seconds) {
        // Getter, setter and callbacks capture the fixture, so they work on what `value` and `log`
        // hold at the time of each call, not on copies taken when the tween was made.
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, seconds)
            .SetEase(Ease::Linear)
            .OnStart([this] { log.Add("start"); })
            .OnUpdate([this] { log.Add("update"); })
            .OnStepComplete([this] { log.Add("step"); })
            .OnComplete([this] { log.Add("complete"); })
            .OnKill([this] { log.Add("kill"); });
    }
    // Tests that run several tweens on this set it back to 0 between them, because the next tween
    // reads its start from here.
    float value = 0.0f;
    EventLog log;
};

TEST(TweenEaseTest, CurvesAtSamplePoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Points that can be worked by hand: in-out quad at 0.25 is 2 * 0.25^2 = 0.125, and out-quint
    // at 0.5 is 1 - 0.5^5 = 0.96875. In and out curves mirror each other, so the two back values
    // at 0.5 add up to 1, as do the two bounce values.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},  {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::OutCirc, 0.5f, 0.8660254f},  {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.9f, 0.988125f}, {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
    // A larger overshoot goes further past the end.
    EXPECT_GT(EaseValue(Ease::OutBack, 0.6f, 10.0f), EaseValue(Ease::OutBack, 0.6f));
    // Every curve starts at exactly 0 and ends at exactly 1, and clamps time outside 0..1.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        // The loop counts through the enum's numbers, so it covers an ease placed between the two
        // ends but not one added after InOutBounce.
        const Ease ease = static_cast<Ease>(e);
        // The ends are compared exactly, unlike the samples above: a curve ending at 0.99999 would
        // leave a tween just short of its end value.
        EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f) << EaseName(ease);
        EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f) << EaseName(ease);
        EXPECT_EQ(EaseValue(ease, 1.5f), 1.0f) << EaseName(ease);
    }
}

// Tweens made together ask for the same points of a curve many times in one frame: a point's
// value may not depend on what was asked before it.
TEST(TweenEaseTest, APointGivesTheSameBitsWhateverWasAskedBefore) {
    constexpr int kCurves = static_cast<int>(Ease::InOutBounce) + 1;
    // Thousandths from 0.001 to 0.999. The ends 0 and 1 are left out because the test above pins
    // them.
    constexpr int kTimes = 999;
    // Filled curve by curve, so time i of curve e sits at e * kTimes + i - 1, the -1 because i
    // starts at 1. For e = 2 and i = 5 that is 2 * 999 + 4 = 2002.
    std::vector<float> byCurve;  // each curve over all times
    for (int e = 0; e < kCurves; ++e)
        for (int i = 1; i <= kTimes; ++i)
            byCurve.push_back(EaseValue(static_cast<Ease>(e), static_cast<float>(i) / 1000.0f));
    // Every curve at one time, then the next time, backwards: each point asked among others.
    for (int i = kTimes; i >= 1; --i)
        for (int e = kCurves - 1; e >= 0; --e) {
            // The time is computed by the same expression as in the first pass, so both calls get
            // an identical input and a difference can only come from the easing function.
            const float again = EaseValue(static_cast<Ease>(e), static_cast<float>(i) / 1000.0f);
            const float first = byCurve[static_cast<size_t>(e * kTimes + i - 1)];
            // Bits are compared because == would accept 0.0 for -0.0. ASSERT stops at the first
            // difference instead of reporting thousands.
            ASSERT_EQ(std::bit_cast<uint32_t>(again), std::bit_cast<uint32_t>(first))
                << EaseName(static_cast<Ease>(e)) << " at " << i;
        }
}

TEST_F(TweenTest, AValueTweenReadsItsStartWhenItStartsAndFollowsTheFrames) {
    Tween t = Logged(10.0f, 1.0f);
    value = 2.0f;  // changed after the tween was made: it starts from here
    EXPECT_TRUE(log.events.empty()) << "nothing moves before the Tweens phase";
    Step(0.25f);
    // A quarter of the way from 2 to 10: 2 + 8 * 0.25 = 4. A start read when the tween was made
    // would give 2.5.
    EXPECT_FLOAT_EQ(value, 4.0f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 6.0f);
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.5f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    // One update for each of the three frames. The last frame still updates before it reports the
    // step and the completion, and the kill follows because a finished tween is removed by
    // default.
    EXPECT_EQ(log.Joined(), "start update update update step complete kill");
    EXPECT_FALSE(t.IsActive());
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 10.0f);

    // Without an ease of its own a tween takes the default one (out-quad).
    value = 0.0f;
    // The returned handle is dropped and the tween still runs. Out-quad at half time gives 1 -
    // 0.5^2 = 0.75.
    Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, DelaysAndLoops) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        float delay;
        float at;
        float expected;
        int stepCompletes;
        bool active;
    };
    // Each tween runs linearly from 0 to 10 in one second per loop. At 1.25 s a yoyo is a quarter
    // into its way back, 10 - 2.5 = 7.5; at 1.5 s an incremental one adds half of a second run to
    // the first, 10 + 5 = 15.
    const Case cases[] = {
        {"delay: nothing yet", 1, LoopType::Restart, 0.5f, 0.25f, 0.0f, 0, true},
        {"delay: then on", 1, LoopType::Restart, 0.5f, 1.0f, 5.0f, 0, true},
        {"restart, second loop", 3, LoopType::Restart, 0.0f, 1.5f, 5.0f, 1, true},
        {"restart, done", 3, LoopType::Restart, 0.0f, 3.0f, 10.0f, 3, false},
        {"yoyo, on the way back", 2, LoopType::Yoyo, 0.0f, 1.25f, 7.5f, 1, true},
        {"yoyo, back at the start", 2, LoopType::Yoyo, 0.0f, 2.0f, 0.0f, 2, false},
        {"incremental", 2, LoopType::Incremental, 0.0f, 1.5f, 15.0f, 1, true},
        {"incremental, done", 2, LoopType::Incremental, 0.0f, 2.0f, 20.0f, 2, false},
        {"infinite", -1, LoopType::Restart, 0.0f, 10.25f, 2.5f, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0.0f;
        int steps = 0;
        bool started = false;
        Tween t = Tweens::To([this] { return value; }, [this](float v) { value = v; }, 10.0f, 1.0f)
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .SetDelay(c.delay)
                      .OnStart([&] { started = true; })
                      .OnStepComplete([&] { ++steps; });
        // The small margin keeps rounding from adding a frame once the target time is reached. For
        // 1.25 s the loop takes five frames, the last beginning at 1.0.
        for (float passed = 0.0f; passed + 1e-4f < c.at; passed += 0.25f) Step(0.25f);
        EXPECT_NEAR(value, c.expected, 1e-4f);
        EXPECT_EQ(steps, c.stepCompletes);
        EXPECT_EQ(t.IsActive(), c.active);
        // OnStart waits for the delay to pass: with a delay of 0.5 it has not run at 0.25 s, but
        // has at 1.0 s.
        EXPECT_EQ(started, c.at > c.delay);
        // The callbacks hold references to `steps` and `started`, which end with this iteration,
        // so a tween still running has to be stopped here. For cases already finished the call has
        // nothing to end.
        t.Kill();
    }
}

TEST_F(TweenTest, KillAndCompleteWithAndWithoutCallbacks) {
    struct Case {
        const char* name;
        void (*act)(Tween&);
        float value;
        const char* calls;
    };
    // At 0.4 s the value is 4. Kill(true) and Complete() jump to 10 and make the closing calls in
    // their usual order; Complete(false) jumps too, but still reports the kill.
    const Case cases[] = {
        {"kill where it is", [](Tween& t) { t.Kill(); }, 4.0f, "kill"},
        {"kill, completing", [](Tween& t) { t.Kill(true); }, 10.0f, "update step complete kill"},
        {"complete", [](Tween& t) { t.Complete(); }, 10.0f, "update step complete kill"},
        {"complete without callbacks", [](Tween& t) { t.Complete(false); }, 10.0f, "kill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0.0f;
        Tween t = Logged(10.0f, 1.0f);
        Step(0.4f);
        // Drops the start and update calls of the first frame, so that the log holds just what the
        // action itself causes.
        log.Clear();
        c.act(t);
        EXPECT_FLOAT_EQ(value, c.value);
        EXPECT_EQ(log.Joined(), c.calls);
        EXPECT_FALSE(t.IsActive());
        log.Clear();
        Step(0.4f);
        EXPECT_TRUE(log.events.empty()) << "a killed tween makes no more calls";
    }
    // Infinite loops cannot be completed.
    value = 0.0f;
    Tween endless = Logged(10.0f, 1.0f).SetLoops(-1);
    Step(0.5f);
    // With endless loops there is no last value to jump to, so the call leaves the tween running
    // and the value at 5.
    endless.Complete();
    EXPECT_TRUE(endless.IsActive());
    EXPECT_FLOAT_EQ(value, 5.0f);
}

TEST_F(TweenTest, TweensEndByTargetOrIdAndWithADestroyedTarget) {
    GameObject& a = *GetScene().Create("A").Get();
    GameObject& b = *GetScene().Create("B").Get();
    auto* group = b.AddComponent<CanvasGroup>();
    Tweens::LocalScale(a, 2.0f, 1.0f);
    Tweens::LocalMove(a, {5, 0, 0}, 1.0f);
    Tween fade = Tweens::Fade(b, 0.0f, 1.0f).SetId("pulse");
    EXPECT_EQ(fade.Target(), b.Ref());
    Step(0.5f);
    EXPECT_TRUE(Tweens::IsTweening(a.Ref()));
    // The scale and the move both have this node as target. The fade on the other node is not
    // counted and goes on, as the checks below show.
    EXPECT_EQ(Tweens::Kill(a.Ref()), 2);
    EXPECT_FALSE(Tweens::IsTweening(a.Ref()));
    EXPECT_TRUE(Tweens::IsTweeningId("pulse"));
    const Vec3 scaleAtKill = a.LocalScale();
    Step(0.25f);
    EXPECT_EQ(a.LocalScale(), scaleAtKill);
    // The fade was still running after the other node's tweens were killed: 0.75 s into the
    // default out-quad it has covered 1 - 0.25^2 = 0.9375 of its way.
    EXPECT_LT(group->alpha, 0.5f);
    // The second argument completes the tween before it ends, which is why alpha lands on 0 and
    // does not stop part way.
    EXPECT_EQ(Tweens::KillById("pulse", true), 1);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);

    // By subtree: the root, a child, a sequence with a tween on a grandchild; not a sibling tree
    // nor a sequence that moves nothing there.
    GameObject& child = *GetScene().Create("Child", b.Ref()).Get();
    GameObject& grandchild = *GetScene().Create("Grandchild", child.Ref()).Get();
    Tweens::LocalScale(b, 2.0f, 1.0f);
    Tweens::LocalScale(child, 2.0f, 1.0f);
    Sequence inside = Tweens::NewSequence();
    // The scale inside the sequence has no count of its own: the sequence and what it holds are
    // counted as one below.
    inside.AppendInterval(0.2f).Append(Tweens::LocalScale(grandchild, 2.0f, 1.0f));
    Tween beside = Tweens::LocalScale(a, 2.0f, 1.0f);
    Sequence elsewhere = Tweens::NewSequence();
    elsewhere.Append(Tweens::LocalMove(a, {1, 0, 0}, 1.0f));
    EXPECT_EQ(Tweens::KillUnder(child), 2);  // the child's own and the sequence
    // Just the root's own scale is left, since the call before already ended everything from the
    // child downwards.
    EXPECT_EQ(Tweens::KillUnder(b), 1);
    EXPECT_FALSE(inside.IsActive());
    EXPECT_TRUE(beside.IsActive());
    EXPECT_TRUE(elsewhere.IsActive());
    // Killing by target finds the plain scale but not the move held in `elsewhere`, although that
    // moves the same node; KillUnder does look inside sequences. The sequence is therefore ended
    // by its own handle.
    EXPECT_EQ(Tweens::Kill(a.Ref()), 1);
    elsewhere.Kill();
    EXPECT_EQ(Tweens::ActiveCount(), 0);

    // A destroyed target ends its tween quietly: OnKill only, no error.
    int completes = 0, kills = 0;
    Tweens::LocalScale(a, 3.0f, 1.0f).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    Step(0.1f);
    ScopedLogCapture lines;
    GetScene().Destroy(a.Ref());
    Step(0.1f);  // destroyed at the end of this frame
    // Destroying takes effect at the end of the previous frame, so this is the first frame that
    // begins without the target.
    Step(0.1f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(lines.Count(LogLevel::Error), 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ScaledTimeStopsWithTheTimeScaleUnscaledDoesNot) {
    float scaled = 0.0f, unscaled = 0.0f;
    Tweens::FromTo([&](float v) { scaled = v; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on unscaled time; it is otherwise the same as the one above.
    Tweens::FromTo([&](float v) { unscaled = v; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    GetTime().timeScale = 0.0f;
    Step(0.5f);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    GetTime().timeScale = 2.0f;
    Step(0.25f);
    // At double speed a frame of 0.25 s counts as 0.5 s for the scaled tween, while the unscaled
    // one goes from 0.5 to 0.75.
    EXPECT_FLOAT_EQ(scaled, 0.5f);
    EXPECT_FLOAT_EQ(unscaled, 0.75f);
}

TEST_F(TweenTest, IntegersRoundToTheNearestAndAnglesTakeTheShortWay) {
    int64_t count = 0;
    Tweens::To([&] { return count; }, [&](int64_t v) { count = v; }, int64_t{3}, 1.0f).SetEase(Ease::Linear);
    Step(0.25f);
    EXPECT_EQ(count, 1);  // 0.75
    Step(0.25f);
    EXPECT_EQ(count, 2);  // 1.5: ties go to even
    Step(0.5f);
    EXPECT_EQ(count, 3);

    GameObject& lock = *GetScene().Create("Lock").Get();
    lock.SetLocalEulerAngles({0, 0, 350});
    // From 350 to 10 the short way is 20 degrees up, so half way is 350 + 10 = 360. The angle is
    // not wrapped to 0 on the way, yet the end is written as 10 and not 370.
    Tweens::LocalRotate(lock, {0, 0, 10}, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_FLOAT_EQ(lock.LocalEulerAngles().z, 360.0f) << "up through 360, not down through 180";
    Step(0.5f);
    EXPECT_FLOAT_EQ(lock.LocalEulerAngles().z, 10.0f) << "ends exactly on the angle asked for";

    GameObject& coin = *GetScene().Create("Coin").Get();
    // Takes the full difference instead of the short way. The short way from 0 to 720 would be no
    // turn at all, while this is at 360 after half the time.
    Tweens::LocalRotateBeyond360(coin, {0, 720, 0}, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_FLOAT_EQ(coin.LocalEulerAngles().y, 360.0f);
}

TEST_F(TweenTest, AFinishedTweenWithoutAutoKillStaysAndRestarts) {
    Tween t = Logged(10.0f, 1.0f).SetAutoKill(false);
    Step(1.0f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    // No kill in the log: the finished tween stays, complete but not playing, until it is
    // restarted or killed.
    EXPECT_EQ(log.Joined(), "start update step complete");
    log.Clear();
    t.Restart();
    // Restart writes the start value inside the call, before another frame has run.
    EXPECT_FLOAT_EQ(value, 0.0f) << "back at the value it first started from";
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_EQ(log.Joined(), "update") << "OnStart is once per tween";
    t.Kill();
    EXPECT_EQ(log.events.back(), "kill");
}

TEST_F(TweenTest, NodeAndWidgetShortcuts) {
    GameObject& panel = *GetScene().Create("Panel").Get();
    auto* rect = panel.AddComponent<RectTransform>();
    auto* image = panel.AddComponent<Image>();
    Tweens::AnchorPosY(panel, -400.0f, 1.0f).SetEase(Ease::Linear);
    // The panel has no canvas group, so the fade works on the image's alpha.
    Tweens::Fade(panel, 0.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::ColorTo(*image, Color{0, 0, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, -200.0f);
    EXPECT_FLOAT_EQ(image->GetColor().r, 0.5f);
    // Each tween reads its start in the frame it starts, so the second to run begins from the 0.5
    // the first has just written and halves it again.
    EXPECT_FLOAT_EQ(image->Alpha(), 0.25f) << "fade and colour tweens write the same alpha";

    GameObject& bare = *GetScene().Create("Bare").Get();
    ScopedLogCapture lines;
    // With nothing to fade the call reports an error and returns an invalid handle, not a tween
    // that does nothing.
    EXPECT_FALSE(Tweens::Fade(bare, 0.0f, 1.0f).IsValid());
    EXPECT_TRUE(lines.Contains(LogLevel::Error, "has neither a canvas group nor a graphic"));
}

TEST_F(TweenTest, ACallbackThatThrowsIsLoggedAndTheTweenGoesOn) {
    AllowUncaughtExceptions();
    ScopedLogCapture lines;
    bool completed = false;
    Tweens::FromTo([](float) {}, 0.0f, 1.0f, 0.5f)
        .OnUpdate([] { throw std::runtime_error("bad update"); })
        .OnComplete([&] { completed = true; });
    // OnUpdate throws in both frames. The second also ends the half-second tween, so OnComplete
    // has to run after a throw in the same frame.
    Step(0.25f);
    Step(0.25f);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(lines.Contains(LogLevel::Error, "Uncaught exception in tween callback: bad update"));
}

}  // namespace
}  // namespace QXGame::Platform
