// Timelines: append, join, insert, intervals and callbacks in time order, whether played frame by
// frame, completed at once or skipped by the instant-complete switch; loops, nesting, eases and
// the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/kernel/Log.h"
#include "platform/ui/Tween.h"
#include "platform/ui/TweenShortcuts.h"
#include "support/HostFixture.h"

namespace QXGame::Platform {
namespace {

using Testing::EventLog;

// Builds tweens and sequences that write to plain floats and log their callbacks, moves time on by
// stepping the host, and compares values and call order with what the timeline's times demand. The
// same standard timeline is run in several ways against one expected string, so a jump and
// frame-by-frame play are held to the same order. Other tests build their own sequences for
// nesting, loops, eases and refused calls. The log gathers calls until it is cleared, so a test
// that runs several cases clears it between them.
class TweenSequenceTest : public Testing::HostFixture {
protected:
    void Step(float dt) { GetHost().Step(dt); }
    // A linear tween of `value` from 0 to 1 that logs its completion as `name`.
    Tween Part(float& value, float seconds, const std::string& name) {
        // The setter keeps a reference to `value`, so the float must live as long as the tween can
        // still move it. The linear ease makes the value the elapsed share of the time: 0.6 s into
        // a 1 s part gives 0.6.
        return Tweens::FromTo([&value](float v) { value = v; }, 0.0f, 1.0f, seconds)
            .SetEase(Ease::Linear)
            .OnComplete([this, name] { log.Add(name); });
    }
    // Every way of putting things on a timeline:
    //   A [0, 1.0]  B [0, 0.5] (joined)  interval to 1.5  cb1.5  C [0.25, 0.75] (inserted)
    //   cb1.2  D [1.5, 1.8]
    Sequence Timeline() {
        // Append goes to the current end, Join to the start of the last appended item, and Insert
        // to an absolute time. The inserted items all end before 1.5 s, so they do not push the
        // end out: D still starts at 1.5 and the whole lasts 1.8 s.
        Sequence s = Tweens::NewSequence();
        s.Append(Part(a, 1.0f, "A"))
            .Join(Part(b, 0.5f, "B"))
            .AppendInterval(0.5f)
            .AppendCallback([this] { log.Add("cb1.5"); })
            .Insert(0.25f, Part(c, 0.5f, "C").OnStart([this] { log.Add("C+"); }))
            .InsertCallback(1.2f, [this] { log.Add("cb1.2"); })
            .Append(Part(d, 0.3f, "D").OnStart([this] { log.Add("D+"); }))
            .OnComplete([this] { log.Add("S"); })
            .OnKill([this] { log.Add("Skill"); });
        return s;
    }
    float a = 0, b = 0, c = 0, d = 0;
    EventLog log;
    // Sorted by time: C starts at 0.25, B ends at 0.5, C at 0.75, A at 1.0. At 1.5 the callback
    // and D's start coincide, and the one added first runs first. D's end, the sequence's
    // completion and its kill all fall at 1.8, in that order.
    static constexpr const char* kTimelineCalls = "C+ B C A cb1.2 cb1.5 D+ D S Skill";
};

TEST_F(TweenSequenceTest, ATimelinePlaysInTimeOrderFrameByFrame) {
    Sequence s = Timeline();
    EXPECT_FLOAT_EQ(s.Duration(), 1.8f);
    // At 0.6 s C has run 0.35 s of its 0.5 s, hence 0.7 below, while B has ended and D has not
    // begun.
    for (int i = 0; i < 12; ++i) Step(0.05f);  // 0.6 s
    EXPECT_NEAR(a, 0.6f, 1e-4f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_NEAR(c, 0.7f, 1e-4f);
    EXPECT_FLOAT_EQ(d, 0.0f);
    EXPECT_EQ(log.Joined(), "C+ B");
    // Another 1.5 s brings the total to 2.1 s, past the end at 1.8 s.
    for (int i = 0; i < 30; ++i) Step(0.05f);
    EXPECT_EQ(log.Joined(), kTimelineCalls);
    EXPECT_FLOAT_EQ(d, 1.0f);
}

TEST_F(TweenSequenceTest, JumpsKeepTheOrderOfTheTimeline) {
    {
        SCOPED_TRACE("one big frame");
        Timeline();
        Step(5.0f);
        EXPECT_EQ(log.Joined(), kTimelineCalls);
    }
    {
        SCOPED_TRACE("completed at once");
        log.Clear();
        Timeline().Complete();
        EXPECT_EQ(log.Joined(), kTimelineCalls);
    }
    {
        SCOPED_TRACE("instant-complete switch");
        log.Clear();
        // The switch is static and affects tweens beyond this block, so it is turned off again
        // before the later cases, which need real time to pass.
        Tweens::SetInstantComplete(true);
        Timeline();
        Step(0.01f);
        EXPECT_EQ(log.Joined(), kTimelineCalls);
        Tweens::SetInstantComplete(false);
    }
    {
        SCOPED_TRACE("completed without callbacks");
        log.Clear();
        // The earlier cases left these at 1, which would make the sum below pass without any
        // movement.
        a = b = c = d = 0.0f;
        // Passing false silences the start, completion and timeline callbacks, but the values
        // still move to their ends and OnKill still runs.
        Timeline().Complete(false);
        EXPECT_EQ(log.Joined(), "Skill");
        EXPECT_FLOAT_EQ(a + b + c + d, 4.0f) << "every value is at its end";
    }
    {
        SCOPED_TRACE("killed half-way");
        log.Clear();
        a = b = c = d = 0.0f;
        Sequence s = Timeline();
        // By 0.6 s C has started and B has ended, but C's end at 0.75 is still ahead, so only
        // those two calls come before the kill.
        Step(0.6f);
        s.Kill();
        EXPECT_EQ(log.Joined(), "C+ B Skill");
        EXPECT_NEAR(a, 0.6f, 1e-4f) << "values stay where they were";
        Step(1.0f);
        EXPECT_NEAR(a, 0.6f, 1e-4f);
    }
}

TEST_F(TweenSequenceTest, NestedTimelinesInterleaveWithTheirParent) {
    float x = 0, y = 0;
    Sequence inner = Tweens::NewSequence();
    inner.AppendInterval(0.3f).AppendCallback([this] { log.Add("inner0.3"); });
    Sequence outer = Tweens::NewSequence();
    // The joined inner timeline starts at 0 with X, so its callback falls at 0.3 of the outer
    // time, between the outer callback at 0.25 and Y's end at 0.35. One frame covers all of them,
    // so the order must come from the merged times and not from playing each child through in
    // turn.
    outer.Append(Part(x, 0.2f, "X"))
        .Join(inner)
        .InsertCallback(0.25f, [this] { log.Add("outer0.25"); })
        .Insert(0.0f, Part(y, 0.35f, "Y"));
    EXPECT_TRUE(inner.IsNested());
    Step(0.5f);
    EXPECT_EQ(log.Joined(), "X outer0.25 inner0.3 Y");
}

// Nested timelines keep their own stops: at the end of every frame each tween shows that frame's
// time however many stops of its siblings the frame passed, and the siblings' callbacks run in
// time order. Between the frame's stops a tween moves at its own times only, so a callback at a
// sibling's time sees it where it last stopped; a tween with an OnUpdate moves at every stop.
TEST_F(TweenSequenceTest, NestedTweensMoveAtTheirOwnStopsAndAtTheFramesEnd) {
    float x = 0, y = 0;
    int updates = 0;
    Sequence moving = Tweens::NewSequence();
    moving.Append(Part(x, 1.0f, "X"));
    Sequence watched = Tweens::NewSequence();
    // Y differs from X only in its OnUpdate, which is what makes it move at its siblings' stops as
    // well.
    watched.Append(Part(y, 1.0f, "Y").OnUpdate([&] { ++updates; }));
    std::vector<float> seenX, seenY;
    Sequence ticks = Tweens::NewSequence();
    for (int i = 1; i <= 9; ++i)
        ticks.InsertCallback(0.1f * static_cast<float>(i), [this, i, &x, &y, &seenX, &seenY] {
            log.Add("t" + std::to_string(i));
            seenX.push_back(x);
            seenY.push_back(y);
        });
    Sequence outer = Tweens::NewSequence();
    outer.Append(moving).Join(watched).Join(ticks);
    // This frame passes t1 and t2. Both see x at 0, because x has no stop of its own before the
    // frame ends at 0.25.
    Step(0.25f);
    EXPECT_NEAR(x, 0.25f, 1e-5f);
    EXPECT_NEAR(y, 0.25f, 1e-5f);
    EXPECT_GE(updates, 3) << "moved at 0.1, 0.2 and 0.25 at least";
    // Time goes from 0.25 to 0.75, so t3 to t7 see x where the last frame left it, at 0.25.
    Step(0.5f);
    EXPECT_NEAR(x, 0.75f, 1e-5f);
    // The last frame passes t8 and t9, which see 0.75, and then the ends of X and Y at 1.0.
    Step(0.5f);
    EXPECT_EQ(log.Joined(), "t1 t2 t3 t4 t5 t6 t7 t8 t9 X Y");
    EXPECT_FLOAT_EQ(x, 1.0f);
    const std::vector<float> lastStop = {0, 0, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.75f, 0.75f};
    ASSERT_EQ(seenX.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(seenX[i], lastStop[i], 1e-5f) << "t" << i + 1 << ": where x last stopped";
        EXPECT_NEAR(seenY[i], 0.1f * static_cast<float>(i + 1), 1e-5f) << "t" << i + 1 << ": y (with an OnUpdate) is there";
    }
}

// Staggered timelines nested in one, as a burst of flying icons is: a timeline stopped by one of
// its own callbacks in the middle of a frame makes each remaining call once, in the order the
// timeline played frame by frame makes them (completed), or no more calls at all (killed).
TEST_F(TweenSequenceTest, ANestedTimelineStoppedByItsOwnCallbackMidFrameCallsEachOnce) {
    enum class Stop { None, Complete, Kill };
    // Plays five timelines, each starting 0.05 s after the one before, and returns a copy of the
    // log, since the next run clears it. The callbacks hold references to `outer` and `values`, so
    // both must outlive the playing.
    auto run = [this](Stop stop, std::vector<float>& values) {
        log.Clear();
        values.assign(5, 0.0f);
        Sequence outer = Tweens::NewSequence();
        for (int i = 0; i < 5; ++i) {
            const std::string n = std::to_string(i);
            Sequence s = Tweens::NewSequence();
            s.AppendInterval(0.05f * static_cast<float>(i))
                .AppendCallback([this, n, i, stop, &outer] {
                    log.Add("spawn" + n);
                    // Only the third timeline acts, at 0.1 s, when the first two are still moving
                    // and the last two have not spawned. The call reaches the outer sequence from
                    // inside a callback that sequence is running.
                    if (i != 2 || stop == Stop::None) return;
                    if (stop == Stop::Complete) outer.Complete();
                    if (stop == Stop::Kill) outer.Kill();
                })
                .Append(Tweens::FromTo([&values, i](float v) { values[static_cast<size_t>(i)] = v; }, 0.0f, 1.0f, 0.2f)
                            .SetEase(Ease::Linear))
                .AppendCallback([this, n] { log.Add("land" + n); })
                .OnKill([this, n] { log.Add("gone" + n); });
            // All five are inserted at 0; the stagger comes from the interval at the head of each.
            outer.Insert(0.0f, s);
        }
        outer.OnComplete([this] { log.Add("done"); });
        // The last timeline lands at 0.2 + 0.2 = 0.4 s, and 30 frames allow 0.5 s, so a full run
        // ends by itself while one that never finished would still stop here.
        for (int frame = 0; frame < 30 && outer.IsActive(); ++frame) Step(1.0f / 60.0f);
        return log.events;
    };
    std::vector<float> played, completed, killed;
    const std::vector<std::string> frameByFrame = run(Stop::None, played);
    // The uninterrupted run is the yardstick for the other two, so it is first checked to have
    // reached its last spawn and its end.
    ASSERT_EQ(std::count(frameByFrame.begin(), frameByFrame.end(), "spawn4"), 1);
    ASSERT_EQ(std::count(frameByFrame.begin(), frameByFrame.end(), "done"), 1);
    EXPECT_EQ(run(Stop::Complete, completed), frameByFrame) << log.Joined();
    EXPECT_EQ(completed, played) << "every value at its end";

    const std::vector<std::string> cut = run(Stop::Kill, killed);
    const auto at = std::find(frameByFrame.begin(), frameByFrame.end(), "spawn2");
    // The kill happens inside spawn2, after it has logged, so the expected calls include that
    // entry (hence at + 1) and then only the kill callbacks, in the order the timelines were
    // inserted.
    std::vector<std::string> expected(frameByFrame.begin(), at + 1);
    for (int i = 0; i < 5; ++i) expected.push_back("gone" + std::to_string(i));
    EXPECT_EQ(cut, expected) << log.Joined();
    // The fifth timeline would start moving at 0.2 s, after the kill at 0.1 s.
    EXPECT_EQ(killed[4], 0.0f) << "nothing moves after the kill";
}

TEST_F(TweenSequenceTest, AZoomReachesItsPeakThenReturns) {
    // Scale to the target over 0.4 of the time (out-back), a callback at the peak, then back over
    // the other 0.6 (out-back): with 0.15 s the peak is at 0.06 s.
    GameObject& icon = *GetScene().Create("Icon").Get();
    const float duration = 0.15f;
    Sequence zoom = Tweens::NewSequence();
    zoom.Append(Tweens::LocalScale(icon, 1.2f, duration * 0.4f).SetEase(Ease::OutBack))
        .AppendCallback([&] { log.Add("peak " + std::to_string(icon.LocalScale().x).substr(0, 4)); })
        .Append(Tweens::LocalScale(icon, 1.0f, duration * 0.6f).SetEase(Ease::OutBack))
        .OnComplete([&] { log.Add("done"); });
    // 0.04 s is two thirds of the 0.06 s rise, where an out-back ease is already beyond its
    // target.
    Step(0.04f);
    EXPECT_GT(icon.LocalScale().x, 1.2f) << "out-back overshoots";
    // This lands on the peak at 0.06 s, where the overshoot has settled to exactly the target and
    // the callback is due.
    Step(0.02f);
    EXPECT_FLOAT_EQ(icon.LocalScale().x, 1.2f);
    EXPECT_EQ(log.Joined(), "peak 1.20");
    Step(0.09f);
    EXPECT_FLOAT_EQ(icon.LocalScale().x, 1.0f) << "the way back started from the peak, read when it began";
    EXPECT_EQ(log.Joined(), "peak 1.20 done");
}

TEST_F(TweenSequenceTest, LoopsRestartOrPlayBack) {
    float v = 0;
    {
        SCOPED_TRACE("restart");
        Sequence s = Tweens::NewSequence();
        s.InsertCallback(0.0f, [this] { log.Add("cb0"); })
            .Append(Part(v, 1.0f, "A"))
            .AppendCallback([this] { log.Add("end"); })
            .SetLoops(2)
            .OnStepComplete([this] { log.Add("step"); })
            .OnComplete([this] { log.Add("done"); });
        Step(0.25f);
        EXPECT_EQ(log.Joined(), "cb0");
        // The first loop ends at 1.0 s and the second begins in that same frame, so at 1.5 s v is
        // half-way again.
        for (int i = 0; i < 5; ++i) Step(0.25f);  // 1.5 s
        EXPECT_FLOAT_EQ(v, 0.5f) << "the second loop plays from the start";
        for (int i = 0; i < 2; ++i) Step(0.25f);
        // Each loop repeats every call, including the one at time 0. At the end of a loop the step
        // callback follows the timeline's own calls, and the completion comes once, after the last
        // step.
        EXPECT_EQ(log.Joined(), "cb0 A end step cb0 A end step done");
    }
    {
        SCOPED_TRACE("yoyo");
        log.Clear();
        Sequence s = Tweens::NewSequence();
        // Built without Part, so that no completion is logged and "half" is the only entry.
        s.Append(Tweens::FromTo([&](float x) { v = x; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear))
            .InsertCallback(0.5f, [this] { log.Add("half"); })
            .SetLoops(2, LoopType::Yoyo);
        Step(0.75f);
        EXPECT_EQ(log.Joined(), "half");
        // At 1.25 s the second loop is 0.25 s into its way back, so v is 1 - 0.25 = 0.75 and the
        // callback at 0.5 has not been reached again.
        Step(0.5f);
        EXPECT_FLOAT_EQ(v, 0.75f) << "on the way back";
        Step(0.25f);
        EXPECT_FLOAT_EQ(v, 0.5f);
        EXPECT_EQ(log.Joined(), "half half") << "a callback fires again when played back over";
        Step(0.5f);
        EXPECT_FLOAT_EQ(v, 0.0f);
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(TweenSequenceTest, ATimelineCanBeEasedAsAWhole) {
    float v = 0;
    Sequence s = Tweens::NewSequence();
    // The outer ease bends the time the content sees: InQuad turns 0.5 into 0.5 * 0.5 = 0.25, and
    // the linear tween inside shows that position unchanged.
    s.Append(Tweens::FromTo([&](float x) { v = x; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear)).SetEase(Ease::InQuad);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 0.25f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST_F(TweenSequenceTest, InstantCompleteFinishesChainsInOneFrameButNotEndlessLoops) {
    float first = 0, second = 0, endless = 0;
    Tweens::SetInstantComplete(true);
    // The second tween is created only in the first one's completion, so both finishing in one
    // step shows that tweens started during the frame are finished too. The delay of 1 s is
    // skipped as well.
    Tweens::FromTo([&](float v) { first = v; }, 0.0f, 1.0f, 2.0f).SetDelay(1.0f).OnComplete([&] {
        log.Add("first");
        Tweens::FromTo([&](float v) { second = v; }, 0.0f, 1.0f, 3.0f).OnComplete([&] { log.Add("second"); });
    });
    // An endless loop has no end to jump to, so it moves by the ordinary 0.1 s and is the one
    // tween still active afterwards.
    Tweens::FromTo([&](float v) { endless = v; }, 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1);
    Step(0.1f);
    EXPECT_EQ(log.Joined(), "first second");
    EXPECT_FLOAT_EQ(first, 1.0f);
    EXPECT_FLOAT_EQ(second, 1.0f);
    EXPECT_NEAR(endless, 0.1f, 1e-5f);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenSequenceTest, TimelinesRefuseWhatWouldBreakThem) {
    float v = 0;
    // Refusals show up as log lines, so the capture has to exist before the first refused call.
    ScopedLogCapture lines;
    Sequence running = Tweens::NewSequence();
    running.Append(Part(v, 1.0f, "A"));
    Step(0.1f);
    running.Append(Part(v, 1.0f, "late"));
    EXPECT_TRUE(lines.Contains(LogLevel::Error, "cannot be changed once it has started"));
    EXPECT_FLOAT_EQ(running.Duration(), 1.0f);

    Tween started = Part(v, 1.0f, "started");
    // The step makes the tween start on its own, after which no sequence will take it.
    Step(0.1f);
    Sequence other = Tweens::NewSequence();
    other.Append(started);
    EXPECT_TRUE(lines.Contains(LogLevel::Error, "a tween that has started or is in a sequence already"));

    Tween once = Part(v, 1.0f, "once");
    Sequence first = Tweens::NewSequence();
    first.Append(once);
    // `first` already holds this tween. `other` has now refused two tweens and is still empty,
    // hence the length of 0.
    other.Append(once);
    EXPECT_FLOAT_EQ(other.Duration(), 0.0f);
    // A tween in a sequence is ended through that sequence, so the direct call only warns and
    // leaves it active.
    once.Kill();
    EXPECT_TRUE(lines.Contains(LogLevel::Warning, "Kill is refused for a tween inside a sequence"));
    EXPECT_TRUE(once.IsActive());

    Tween endless = Part(v, 0.5f, "endless").SetLoops(-1);
    Sequence holder = Tweens::NewSequence();
    // Unlike the cases above, the tween is accepted, but its endless loop is not: it counts for
    // one pass of 0.5 s, which keeps the holder's length finite.
    holder.Append(endless);
    EXPECT_TRUE(lines.Contains(LogLevel::Warning, "infinite loops are for top-level tweens"));
    EXPECT_FLOAT_EQ(holder.Duration(), 0.5f);

    // Killing a timeline ends what it holds.
    int nestedKills = 0;
    Sequence parent = Tweens::NewSequence();
    parent.Append(Part(v, 1.0f, "P").OnKill([&] { ++nestedKills; }));
    parent.Kill();
    EXPECT_EQ(nestedKills, 1);
}

}  // namespace
}  // namespace QXGame::Platform
