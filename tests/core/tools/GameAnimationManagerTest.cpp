// The UI tween helpers on virtual time: what each sequence shows, when, and how long it lasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/tools/GameAnimationManager.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIText.h"
#include "support/HostFixture.h"

namespace QXGame {
namespace {

using Platform::GameObject;
using Platform::Text;
using Platform::Vec3;

// Puts test objects into the fixture's scene. Each call creates a new object, so the blocks of a
// test can run their tweens one after another without sharing a target.
class GameAnimationManagerTest : public Testing::HostFixture {
protected:
    GameObject& MakeNode(const char* name = "Node") { return *GetScene().Create(name).Get(); }
    Text& MakeText(const std::string& initial = "") {
        Text* t = MakeNode("Label").AddComponent<Text>();
        t->SetText(initial);
        return *t;
    }
};

TEST_F(GameAnimationManagerTest, CountWritesOnlyFromUpdatesAndEndsOnTheNewValue) {
    struct Case {
        const char* name;
        int64_t from, to;
        bool formatter;
        std::string expected;
    };
    const Case cases[] = {
        {"up plain", 0, 90, false, "90"},
        {"down plain", 500, 20, false, "20"},
        {"same value plain", 100, 100, false, "100"},
        {"same value formatted", 100, 100, true, "<100>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text& text = MakeText("before");
        std::vector<int64_t> seen;
        auto format = [](int64_t v) { return "<" + std::to_string(v) + ">"; };
        // An empty TextFunc64 selects plain digits; with the formatter, 100 must appear as "<100>"
        // even when the count starts and ends on the same value.
        Platform::Sequence s = GameAnimationManager::TextNumberChange(
            text, c.from, c.to, 0.45f, [&](int64_t v) { seen.push_back(v); },
            c.formatter ? GameAnimationManager::TextFunc64(format) : GameAnimationManager::TextFunc64());
        EXPECT_EQ(text.GetText(), "before") << "nothing is written before the first update";
        // Half a second runs past the 0.45 s count, so the sequence has ended by itself when it is
        // checked.
        StepSeconds(0.5);
        EXPECT_FALSE(s.IsActive());
        EXPECT_EQ(text.GetText(), c.expected);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), c.to);
        // Neighbouring updates may repeat a value but must not step back: 0 to 90 never falls and
        // 500 to 20 never rises.
        for (size_t i = 1; i < seen.size(); ++i) {
            if (c.to >= c.from) EXPECT_GE(seen[i], seen[i - 1]);
            else EXPECT_LE(seen[i], seen[i - 1]);
        }
    }
}

TEST_F(GameAnimationManagerTest, KilledCountKeepsTheLastWrittenValue) {
    Text& text = MakeText();
    // Starts at -1, a value the count from 0 to 1000 cannot report, so the check for a value above
    // 0 also proves that the callback ran.
    int32_t last = -1;
    Platform::Sequence s =
        GameAnimationManager::TextNumberChange(text, 0, 1000, 1.0f, [&](int32_t v) { last = v; });
    StepSeconds(0.5);
    s.Kill();
    const std::string shown = text.GetText();
    ASSERT_GT(last, 0);
    ASSERT_LT(last, 1000);
    EXPECT_EQ(shown, std::to_string(last));
    // Another full second would carry the count to 1000 if the killed sequence were still being
    // updated.
    StepSeconds(1.0);
    EXPECT_EQ(text.GetText(), shown);
}

TEST_F(GameAnimationManagerTest, ZoomPeaksAfterTwoFifthsAndReturnsByTheEnd) {
    GameObject& icon = MakeNode();
    const Vec3 origin = Vec3::One();
    const Vec3 peak{1.1f, 1.1f, 1.1f};
    Vec3 atPeak{};
    // A negative time means the peak callback has not run yet.
    double peakTime = -1.0;
    bool completed = false;
    Platform::Sequence s = GameAnimationManager::Zoom(
        icon, origin, peak, 0.15f,
        [&] {
            atPeak = icon.LocalScale();
            peakTime = GetTime().time;
        },
        [&] { completed = true; });
    // The peak is due at two fifths of 0.15 s, which is 0.06 s. The clock is stepped to 0.05 s,
    // just before it, and then to 0.07 s, just after it; the callback may come up to one frame
    // late.
    StepSeconds(0.05);
    EXPECT_LT(peakTime, 0.0) << "the peak comes after 0.06 s";
    StepSeconds(0.02);
    EXPECT_NEAR(peakTime, 0.06, 1.0 / 60.0 + 1e-6);
    EXPECT_EQ(atPeak, peak);
    EXPECT_FALSE(completed);
    // Steps by what is left until just past 0.15 s, counted from the test's clock, and adds one
    // frame so that rounding cannot leave the end unreached.
    StepSeconds(0.15 - GetTime().time + 1e-4);
    StepFrames(1);
    EXPECT_TRUE(completed);
    EXPECT_EQ(icon.LocalScale(), origin);
}

TEST_F(GameAnimationManagerTest, TypeWriteTiming) {
    const std::string line(50, 'a');
    {
        SCOPED_TRACE("0.03 s per character");
        Text& text = MakeText();
        Platform::Sequence s = GameAnimationManager::TypeWrite(text, line, 0.0f);
        EXPECT_EQ(text.maxVisibleCharacters, 0);
        // 50 characters at 0.03 s each take 1.5 s, so the step of 0.75 s below stops halfway, with
        // part of the line visible.
        EXPECT_NEAR(s.Duration(), 1.5f, 1e-4f);
        StepSeconds(0.75);
        EXPECT_GT(text.maxVisibleCharacters, 0);
        EXPECT_LT(text.maxVisibleCharacters, 50);
        StepSeconds(0.75 + 1.0 / 60.0);
        EXPECT_FALSE(s.IsActive());
        EXPECT_EQ(text.maxVisibleCharacters, 50);
    }
    {
        SCOPED_TRACE("negative duration shows all at once");
        Text& text = MakeText();
        // Even when everything is to appear at once, the text starts with no visible characters
        // and changes on the first update.
        GameAnimationManager::TypeWrite(text, line, -1.0f);
        EXPECT_EQ(text.maxVisibleCharacters, 0);
        StepFrames(1);
        EXPECT_EQ(text.maxVisibleCharacters, 50);
    }
    {
        SCOPED_TRACE("markup is not counted");
        Text& text = MakeText();
        Platform::Sequence s = GameAnimationManager::TypeWrite(text, "<b>abcd</b>", 0.0f);
        // The four visible letters give 4 * 0.03 = 0.12 s; counting all 11 characters of the
        // string would give 0.33 s.
        EXPECT_NEAR(s.Duration(), 0.12f, 1e-5f);
    }
}

TEST_F(GameAnimationManagerTest, ShakeSwingsBothWaysThenRests) {
    {
        SCOPED_TRACE("the lock icon's shake lasts its swing plus its rest");
        GameObject& lock = MakeNode();
        Platform::Sequence s = GameAnimationManager::Shake(lock, Vec3{}, 15.0f, 0.7f, 0.3f);
        EXPECT_NEAR(s.Duration(), 1.0f, 1e-5f);
        EXPECT_TRUE(StepUntil([&] { return !s.IsActive(); }, 120));
        // Compares with the absolute clock, so this block has to stay ahead of the other one,
        // which also moves the time.
        EXPECT_NEAR(GetTime().time, 1.0, 1.0 / 60.0 + 1e-6);
    }
    {
        SCOPED_TRACE("one swing each way, back to rest");
        GameObject& lock = MakeNode();
        lock.SetLocalEulerAngles(Vec3{0.0f, 0.0f, 10.0f});
        Platform::Sequence s = GameAnimationManager::Shake(lock, Vec3{0.0f, 0.0f, 10.0f}, 15.0f, 0.0f, 1.0f);
        float highest = 10.0f, lowest = 10.0f;
        // The time limit ends the loop if the sequence never finishes.
        while (s.IsActive() && GetTime().time < 5.0) {
            StepFrames(1);
            float z = lock.LocalEulerAngles().z;
            // Brings angles reported in the range 0 to 360 back around zero, so that 355 counts as
            // -5 and the lowest value is found correctly.
            if (z > 180.0f) z -= 360.0f;
            highest = std::max(highest, z);
            lowest = std::min(lowest, z);
        }
        // Frames fall within a degree of the turning points at this speed.
        EXPECT_NEAR(highest, 25.0f, 1.0f);
        // A swing of 15 degrees around the resting angle of 10 reaches 25 on one side and -5 on
        // the other.
        EXPECT_NEAR(lowest, -5.0f, 1.0f);
        EXPECT_NEAR(lock.LocalEulerAngles().z, 10.0f, 1e-4f);
    }
}

// A minimal progress bar with the two methods that ProgressChange works through. It keeps each
// value it is given, so the test can compare them with those passed to the callback.
struct Bar : Platform::Component {
    float percent = 0.2f;
    std::vector<float> set;
    float Percent() const { return percent; }
    void SetProgress(float p) {
        percent = p;
        set.push_back(p);
    }
};

TEST_F(GameAnimationManagerTest, ProgressSlidesFromTheCurrentFill) {
    Bar& bar = *MakeNode("Bar").AddComponent<Bar>();
    std::vector<float> reported;
    GameAnimationManager::ProgressChange(bar, 0.8f, 1.0f, [&](float p) { reported.push_back(p); });
    bar.percent = 0.5f;  // read when the slide starts moving, not when it is made
    StepSeconds(1.1);
    ASSERT_FALSE(bar.set.empty());
    EXPECT_EQ(reported, bar.set);
    // A slide from the old fill of 0.2 would begin well below 0.5. From 0.5, an even slide of 0.3
    // over 60 frames adds about 0.005 on the first one, which stays under 0.52.
    EXPECT_GE(bar.set.front(), 0.5f);
    EXPECT_LT(bar.set.front(), 0.52f);
    EXPECT_FLOAT_EQ(bar.set.back(), 0.8f);
}

}  // namespace
}  // namespace QXGame
