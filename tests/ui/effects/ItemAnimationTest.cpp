// The item and button motions on virtual time: one table of recipes with the values their
// timelines show at given times; the two frame-stepped flights; and the feature icons flown
// into a button, including a list of ids longer than its spawn points.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/TemplatePoolSource.h"
#include "core/assets/ResourceTestFixture.h"
#include "platform/kernel/Log.h"
#include "platform/kernel/Random.h"
#include "platform/media/Animator.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/resources/ResourceAsset.h"
#include "platform/ui/Image.h"
#include "platform/ui/Tween.h"
#include "support/HostFixture.h"
#include "ui/effects/ItemAnimation.h"

namespace QXGame {
namespace {

using Platform::GameObject;
using Platform::Vec2;
using Platform::Vec3;


// Plays each motion on the host's clock and reads the node's transform at chosen times. SetUp lays
// out icon files and a pool source with a single template, so that recipes can spawn FakeButton
// icons. A test that depends on random draws calls Script before it starts the recipe, then moves
// time with StepTo or StepFrames. The icon tests judge landings by two counts: triggers on the
// animator and icons still taken from the pool.
class ItemAnimationTest : public Testing::ResourceFixture {
protected:
    // Only ids 2, 5 and 8 get a sprite file. The pool source maps FakeButton's asset id to the
    // asset path that TearDown later unregisters, so the id and the path must stay a pair.
    void SetUp() override {
        ResourceFixture::SetUp();
        for (int id : {2, 5, 8}) _tree.Write("Assets/RawAsset/Sprites/FeatureUI/iconfeature_" + std::to_string(id) + ".png", "png");
        InstallEditor(_tree.Path().string());
        FakeButton::RegisterTemplate();
        PrefabObjectPoolManager::Instance()->SetAssetSource(std::make_shared<Testing::TemplatePoolSource>(
            std::map<int32_t, std::string>{{FakeButton::AssetId, std::string(FakeButton::AssetPath)}}));
    }
    // The registry is reached through static calls and outlives the fixture, so the template is
    // taken out by hand before the base class tears down.
    void TearDown() override {
        Platform::PrefabRegistry::Unregister(FakeButton::AssetPath);
        ResourceFixture::TearDown();
    }
    Testing::TempFolder _tree;
    // The scene owns the node. The reference holds until the test destroys the node or the scene
    // goes.
    GameObject& NewNode(const char* name = "Item") { return *GetScene().Create(name).Get(); }
    // One frame that ends exactly at `t` seconds of game time.
    void StepTo(double t) {
        // Time only moves forward: a time already reached gives no step, and one in the past is
        // silently passed over. Samples must therefore be listed in ascending order. A sample at
        // 0.0 reads what the recipe set during the call itself, before any frame.
        const double dt = t - GetTime().time;
        if (dt > 0.0) GetHost().Step(static_cast<float>(dt));
    }
    // The script is filled first and then installed, and it stays the host's random source until
    // another call replaces it. It has to run before the recipe that draws from it.
    void Script(std::function<void(Platform::ScriptedRandom&)> script) {
        auto random = std::make_shared<Platform::ScriptedRandom>();
        script(*random);
        GetHost().SetRandom(random);
    }
    // A pool that cannot be found counts as 0 icons in use.
    int IconsInUse() {
        const auto* pool = PrefabObjectPoolManager::Instance()->FindPool(FakeButton::AssetId);
        return pool ? pool->UsedCount() : 0;
    }
};

// Compares axis by axis with a tolerance of 0.001. Angles are compared as plain numbers without
// wrapping, so -540 does not match 180 even though both face the same way.
void ExpectNear(Vec3 a, Vec3 b, const std::string& where) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << where;
    EXPECT_NEAR(a.y, b.y, 1e-3) << where;
    EXPECT_NEAR(a.z, b.z, 1e-3) << where;
}

// Selects which getter the table's loop reads for a sample.
enum class Prop { Scale, Position, LocalPosition, Euler };

// One expected reading, with t counted in seconds from the start of the recipe and not from the
// start of the test.
struct Sample {
    double t;
    Prop prop;
    Vec3 value;
};

// All cases share one clock, one after another. Each gets a fresh node and is stepped past its end
// before the next begins, so no motion runs into the following case.
TEST_F(ItemAnimationTest, RecipeTimelines) {
    // InSine at half time.
    const float inSineHalf = 1.0f - std::cos(3.14159265f / 4.0f);
    // The rows fill these fields by position, so a new field or a changed order means editing
    // every row.
    struct Case {
        const char* name;
        // Draws the recipe makes (lo, hi, result): BurstOut and CustomerDeliver draw their height.
        std::vector<std::array<float, 3>> draws;
        // Sets the state the recipe starts from, before it is played. The shake, for example,
        // begins at 10 degrees and must swing around that angle: 10 + 6 = 16, 10 - 6 = 4, and back
        // to 10.
        std::function<void(GameObject&)> place;
        // Each row is handed the completion callback; rows whose recipe takes none leave that
        // parameter unnamed.
        std::function<Platform::Sequence(GameObject&, std::function<void()>)> play;
        // Full length including waits. Two shake rounds of four 0.1 s moves plus a 0.7 s pause
        // give 2 * (0.4 + 0.7) = 2.2.
        double duration;
        // When the completion callback runs (a negative time: the recipe takes none).
        double completesAt;
        // A row with a callback needs a sample exactly at completesAt. The callback notes the time
        // of the frame it runs in, so without a frame ending there the noted time would be that of
        // a later frame.
        std::vector<Sample> samples;
    };
    // Values follow from the inputs. DuangOut at 0.05 s is halfway from zero to (0.8, 3.2, 0.8),
    // hence (0.4, 1.6, 0.4). OnTriggerButtonScale starts at scale 2, so it dips to 2 * 0.8 = 1.6
    // and swells to 2 * 1.2 = 2.4; its callback comes at 0.1 s, before the wait. UIFlyAnimation is
    // at half time at 0.6 s, where in-sine gives about 0.293, so x is about 29.3 and y about 58.6.
    // Both BurstOut rows last height / 4 seconds and turn 180 degrees per unit of height.
    const std::vector<Case> cases = {
        {"DuangOut: from nothing, four squash steps of 0.1 s to the default scale",
         {},
         [](GameObject&) {},
         [](GameObject& n, auto done) { return ItemAnimation::DuangOut(n, {2.0f, 2.0f, 2.0f}, done); },
         0.4,
         0.4,
         {{0.0, Prop::Scale, {0, 0, 0}},
          {0.05, Prop::Scale, {0.4f, 1.6f, 0.4f}},
          {0.1, Prop::Scale, {0.8f, 3.2f, 0.8f}},
          {0.2, Prop::Scale, {2.8f, 1.2f, 2.8f}},
          {0.3, Prop::Scale, {1.6f, 2.4f, 1.6f}},
          {0.4, Prop::Scale, {2, 2, 2}}}},
        {"ButtonShakeAnimation: two rounds of left, back, right, back, then the pause",
         {},
         [](GameObject& n) { n.SetLocalEulerAngles({0, 0, 10}); },
         [](GameObject& n, auto) { return ItemAnimation::ButtonShakeAnimation(n, 2, 0.1f, 6.0f, 0.7f); },
         2.2,
         -1,
         {{0.05, Prop::Euler, {0, 0, 13}},
          {0.1, Prop::Euler, {0, 0, 16}},
          {0.2, Prop::Euler, {0, 0, 10}},
          {0.3, Prop::Euler, {0, 0, 4}},
          {0.4, Prop::Euler, {0, 0, 10}},
          {1.1, Prop::Euler, {0, 0, 10}},
          {1.2, Prop::Euler, {0, 0, 16}},
          {2.2, Prop::Euler, {0, 0, 10}}}},
        {"ButtonScaleAnimation: up by the strength and back, linear",
         {},
         [](GameObject&) {},
         [](GameObject& n, auto) { return ItemAnimation::ButtonScaleAnimation(n, 0.2f, 0.8f); },
         1.6,
         -1,
         {{0.4, Prop::Scale, {1.1f, 1.1f, 1.1f}},
          {0.8, Prop::Scale, {1.2f, 1.2f, 1.2f}},
          {1.2, Prop::Scale, {1.1f, 1.1f, 1.1f}},
          {1.6, Prop::Scale, {1, 1, 1}}}},
        {"OnTriggerButtonScale: dip to 0.8, swell to the rate, wait, back (scale 2, 0.2 s, wait 0.5)",
         {},
         [](GameObject& n) { n.SetLocalScale({2, 2, 2}); },
         [](GameObject& n, auto done) { return ItemAnimation::OnTriggerButtonScale(n, 1.2f, 0.2f, done, 0.5f); },
         0.7,
         0.1,
         {{0.02, Prop::Scale, {1.6f, 1.6f, 1.6f}},
          {0.1, Prop::Scale, {2.4f, 2.4f, 2.4f}},
          {0.6, Prop::Scale, {2.4f, 2.4f, 2.4f}},
          {0.65, Prop::Scale, {2.2f, 2.2f, 2.2f}},
          {0.7, Prop::Scale, {2, 2, 2}}}},
        {"UIMainFormBubbleAnimation: grows, plays the caller's 0.3 s, waits 1 s, shrinks",
         {},
         [](GameObject&) {},
         [](GameObject& n, auto) {
             // The caller's part is a bare interval, enough to show that it is played between
             // growing and waiting: 0.5 + 0.3 + 1.0 + 0.5 = 2.3. The sample at 1.8 s is the last
             // moment at full size.
             Platform::Sequence caller = Platform::Tweens::NewSequence();
             caller.AppendInterval(0.3f);
             return ItemAnimation::UIMainFormBubbleAnimation(n, 1.5f, caller, 1.0f);
         },
         2.3,
         -1,
         {{0.0, Prop::Scale, {0, 0, 0}},
          {0.5, Prop::Scale, {1.5f, 1.5f, 1.5f}},
          {1.8, Prop::Scale, {1.5f, 1.5f, 1.5f}},
          {2.3, Prop::Scale, {0, 0, 0}}}},
        {"UIFlyAnimation: waits 0.1 s, then flies to the end point (z 0) while shrinking, in-sine",
         {},
         [](GameObject&) {},
         [](GameObject& n, auto) { return ItemAnimation::UIFlyAnimation(n, {50, 50, 50}, {100, 200, 7}); },
         1.1,
         -1,
         {{0.1, Prop::Position, {0, 0, 0}},
          {0.6, Prop::Position, {100 * inSineHalf, 200 * inSineHalf, 0}},
          {1.1, Prop::Position, {100, 200, 0}},
          {1.1, Prop::Scale, {0.6f, 0.6f, 0.6f}}}},
        {"PlayerDeliver: one linear hop of height 2 in 0.5 s, then the callback",
         {},
         [](GameObject& n) { n.SetActive(false); },
         [](GameObject& n, auto done) { return ItemAnimation::PlayerDeliver(n, {10, 0, 0}, done); },
         0.5,
         0.5,
         {{0.25, Prop::LocalPosition, {5, 2, 0}}, {0.5, Prop::LocalPosition, {10, 0, 0}}}},
        {"CustomerDeliver: height 4 hops in 0.8 s in-out sine, grows to 1, then squashes and springs back",
         {{3.0f, 5.0f, 4.0f}},
         [](GameObject& n) { n.SetLocalScale({}); },
         [](GameObject& n, auto done) { return ItemAnimation::CustomerDeliver(n, {10, 0, 0}, done); },
         0.9,
         0.9,
         {{0.3, Prop::Scale, {1, 1, 1}},
          {0.4, Prop::LocalPosition, {5, 4, 0}},
          {0.85, Prop::Scale, {1, 0.6f, 1}},
          {0.9, Prop::Scale, {1, 1, 1}},
          {0.9, Prop::LocalPosition, {10, 0, 0}}}},
        {"BurstOut: height 3 jumps in 0.75 s and turns -540 degrees",
         {{2.0f, 4.0f, 3.0f}},
         [](GameObject&) {},
         [](GameObject& n, auto done) { return ItemAnimation::BurstOut(n, {6, 0, 2}, done); },
         0.75,
         0.75,
         {{0.75, Prop::Position, {6, 0, 2}}, {0.75, Prop::Euler, {0, -540, 0}}}},
        {"BurstOut: height 3.5 jumps in 0.875 s and turns +630 degrees",
         {{2.0f, 4.0f, 3.5f}},
         [](GameObject&) {},
         [](GameObject& n, auto done) { return ItemAnimation::BurstOut(n, {6, 0, 2}, done); },
         0.875,
         0.875,
         {{0.875, Prop::Position, {6, 0, 2}}, {0.875, Prop::Euler, {0, 630, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.draws.empty())
            Script([&](Platform::ScriptedRandom& r) {
                // The draws must be in place before play, because the height already decides the
                // duration that is checked before the first frame: 3 gives 0.75 s and 3.5 gives
                // 0.875 s.
                for (const auto& [lo, hi, result] : c.draws) r.ExpectFloat(lo, hi, result);
            });
        GameObject& node = NewNode();
        c.place(node);
        // Read anew for each case, since the clock has moved on through the cases before.
        const double start = GetTime().time;
        double completedAt = -1.0;
        int completions = 0;
        // The callback captures this round's locals by reference. That holds because the sequence
        // is stepped past its end before they go out of scope.
        Platform::Sequence s = c.play(node, [&] {
            ++completions;
            completedAt = GetTime().time - start;
        });
        EXPECT_NEAR(s.Duration(), c.duration, 1e-4);
        for (const Sample& sample : c.samples) {
            // A single frame may cover several steps of a sequence, as from 0.4 s to 1.1 s in the
            // shake, so the values must also be right when steps are passed over within one frame.
            StepTo(start + sample.t);
            const std::string at = "at " + std::to_string(sample.t) + " s";
            switch (sample.prop) {
                case Prop::Scale: ExpectNear(node.LocalScale(), sample.value, at + " scale"); break;
                case Prop::Position: ExpectNear(node.Position(), sample.value, at + " position"); break;
                case Prop::LocalPosition: ExpectNear(node.LocalPosition(), sample.value, at + " local position"); break;
                case Prop::Euler: ExpectNear(node.LocalEulerAngles(), sample.value, at + " angles"); break;
            }
        }
        // The extra 0.1 s takes the clock clearly past the end despite rounding, and gives a
        // repeated callback the chance to show up in the count.
        StepTo(start + c.duration + 0.1);
        EXPECT_FALSE(s.IsActive());
        if (c.completesAt >= 0.0) {
            EXPECT_EQ(completions, 1);
            EXPECT_NEAR(completedAt, c.completesAt, 1e-4);
        }
        // The node goes only after its sequence has ended, and one more frame runs before the next
        // case takes its start time.
        GetScene().Destroy(&node);
        StepFrames(1);
    }
}

// The bubble starts hidden, so being active right after the call is the recipe's own doing. With
// an empty caller sequence the length is 0.5 + 0.5 + 0.5 = 1.5.
TEST_F(ItemAnimationTest, BubbleShowsWhileItPlaysAndHidesAtTheEnd) {
    GameObject& bubble = NewNode("Bubble");
    bubble.SetActive(false);
    Platform::Sequence s = ItemAnimation::UIMainFormBubbleAnimation(bubble, 1.0f, {}, 0.5f);
    EXPECT_TRUE(bubble.ActiveSelf());
    EXPECT_NEAR(s.Duration(), 1.5f, 1e-4);
    // At 1.4 s the bubble is still shrinking and must be visible; the next step goes to 1.6 s,
    // past the end.
    StepTo(GetTime().time + 1.4);
    EXPECT_TRUE(bubble.ActiveSelf());
    StepTo(GetTime().time + 0.2);
    EXPECT_FALSE(bubble.ActiveSelf());
}

// These motions have no end to wait for, so they are sampled over several periods on one clock.
TEST_F(ItemAnimationTest, EndlessRecipesKeepGoing) {
    GameObject& item = NewNode();
    ItemAnimation::ItemUpDownAndRotate(item);
    GameObject& button = NewNode("Button");
    ItemAnimation::ButtonScaleAnimationLoop(button, 0.2f, 0.8f);
    // This handle is kept because the only check on the float is that it still plays at the end.
    Platform::Sequence floating = ItemAnimation::FloatAnimation(*GetScene().Create("Float").Get(), 5.0f);
    const double start = GetTime().time;
    StepTo(start + 0.5);
    EXPECT_NEAR(item.LocalPosition().y, 0.2f, 1e-4);
    StepTo(start + 1.0);
    EXPECT_NEAR(item.LocalPosition().y, 0.0f, 1e-4);  // and back
    EXPECT_NEAR(item.LocalEulerAngles().y, 90.0f, 1e-3);
    StepTo(start + 1.6);
    EXPECT_NEAR(button.LocalScale().x, 1.0f, 1e-4);  // up and back once
    // One long frame from 1.6 s to 10 s crosses several loop ends. At 90 degrees a second that is
    // 900 degrees, or 2 * 360 + 180.
    StepTo(start + 10.0);
    EXPECT_NEAR(item.LocalEulerAngles().y, 180.0f, 1e-3);  // 2.5 turns: restarted twice
    EXPECT_TRUE(floating.IsPlaying());
    // Three recipes were started but four tweens are live, so a single recipe may account for more
    // than one.
    EXPECT_EQ(Platform::Tweens::ActiveCount(), 4);
}

TEST_F(ItemAnimationTest, FlightToTheTargetItselfSnapsAtOnceAndEndsOnTheNextFrame) {
    // The two draws are listed in the order in which the flight makes them.
    Script([](Platform::ScriptedRandom& r) { r.ExpectFloat(8.0f, 10.0f, 9.0f).ExpectFloat(0.2f, 0.3f, 0.25f); });
    GameObject& target = NewNode("Target");
    target.SetPosition({3, 4, 0});
    GameObject& item = NewNode();
    item.SetPosition({3, 4, 0});
    int done = 0;
    // Start runs the coroutine up to its first wait, so the snap can be checked without stepping a
    // frame, while the callback is still due.
    GetScheduler().Start(ItemAnimation::IE_FlyToTargetTransform(item.Ref(), target.Ref(), {}, [&] { ++done; }));
    EXPECT_EQ(done, 0);
    ExpectNear(item.Position(), {3, 4, 0}, "snapped");
    EXPECT_NEAR(item.LocalScale().x, 0.0f, 1e-6);  // min(distance, 1)
    StepFrames(1);
    EXPECT_EQ(done, 1);
    // Further frames show that the callback is not repeated.
    StepFrames(3);
    EXPECT_EQ(done, 1);
}

TEST_F(ItemAnimationTest, FlightHomesInEverFasterAndLandsOnTargetPlusOffset) {
    Script([](Platform::ScriptedRandom& r) { r.ExpectFloat(8.0f, 10.0f, 8.0f).ExpectFloat(0.2f, 0.3f, 0.2f); });
    GameObject& target = NewNode("Target");
    target.SetPosition({10, 0, 0});
    GameObject& item = NewNode();
    int done = 0;
    GetScheduler().Start(ItemAnimation::IE_FlyToTargetTransform(item.Ref(), target.Ref(), {0, 2, 0}, [&] { ++done; }));
    std::vector<float> distances;
    // The limit of 600 frames turns a flight that never lands into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 600 && done == 0; ++i) {
        // Measured to target plus offset, (10, 0, 0) + (0, 2, 0). Each distance is taken before
        // the frame is stepped, so the first entry already includes the move made inside Start.
        const Vec3 d = item.Position() - Vec3{10, 2, 0};
        distances.push_back(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
        StepFrames(1);
    }
    ASSERT_EQ(done, 1);
    ExpectNear(item.Position(), {10, 2, 0}, "landed");
    // The loop below compares two successive gains and leaves out the snap, so it needs at least
    // four distances to check anything. With exactly four it runs once, for i = 2.
    ASSERT_GE(distances.size(), 4u);
    EXPECT_NEAR(distances.back(), 0.0f, 1e-4f) << "snapped, then the callback a frame later";
    // Each frame covers more ground than the one before (up to the snap, which covers the rest).
    for (size_t i = 2; i + 1 < distances.size(); ++i)
        EXPECT_GT(distances[i - 1] - distances[i], distances[i - 2] - distances[i - 1] - 1e-4f) << i;
}

// No draws are scripted here, so the checks keep to the upward start and the final position.
TEST_F(ItemAnimationTest, TreasureIsThrownUpThenCollectedAtTheDestination) {
    GameObject& destination = NewNode("Bag");
    // Level with the item at height 0, so any height in the first check comes from the throw and
    // not from homing in.
    destination.SetPosition({0, 0, 20});
    GameObject& item = NewNode();
    int done = 0;
    GetScheduler().Start(ItemAnimation::IE_FacilityTreasureAutoCollect(item.Ref(), destination.Ref(), [&] { ++done; }));
    // Step one moved it up (the throw's vertical part is at least 3 before any turn).
    EXPECT_GT(item.Position().y, 0.0f);
    for (int i = 0; i < 2000 && done == 0; ++i) StepFrames(1);
    EXPECT_EQ(done, 1);
    ExpectNear(item.Position(), {0, 0, 20}, "collected");
}

// The target is far enough away that two frames leave the flight under way when it is destroyed.
TEST_F(ItemAnimationTest, FlightEndsQuietlyWhenItsTargetGoes) {
    GameObject& target = NewNode("Target");
    target.SetPosition({100, 0, 0});
    GameObject& item = NewNode();
    int done = 0;
    GetScheduler().Start(ItemAnimation::IE_FlyToTargetTransform(item.Ref(), target.Ref(), {}, [&] { ++done; }));
    StepFrames(2);
    GetScene().Destroy(&target);
    // A landing calls back one frame after the snap, so five frames would be enough to reveal a
    // late callback.
    StepFrames(5);
    EXPECT_EQ(done, 0);
}

TEST_F(ItemAnimationTest, FeatureIconsFlyIntoTheButtonOneTenthApart) {
    GameObject& parent = NewNode("Parent");
    auto* animator = NewNode("Button").AddComponent<Platform::Animator>();
    const double start = GetTime().time;
    // Each icon lands 0.1 s after the one before, the first at 0.9 s, so three icons take 0.9 + 2
    // * 0.1 = 1.1 s.
    Platform::Sequence s = ItemAnimation::OnPlayFakeButtonEff({5, 8, 2}, parent, {300, 400},
                                                              {{0, 0, 9}, {10, 0, 9}, {20, 0, 9}}, animator, 77);
    EXPECT_NEAR(s.Duration(), 1.1f, 1e-4);
    ASSERT_EQ(IconsInUse(), 3);
    std::vector<std::string> sprites;
    // The true argument includes inactive children. It is needed because the icons wait hidden and
    // at scale 0 until their turn. The sprites come back in the order of the ids passed in.
    for (FakeButton* b : parent.GetComponentsInChildren<FakeButton>(true)) {
        EXPECT_FALSE(b->gameObject()->ActiveSelf());
        EXPECT_EQ(b->gameObject()->LocalScale().x, 0.0f);
        sprites.push_back(b->icon.Get()->AtlasName() + "/" + b->icon.Get()->SpriteName());
    }
    EXPECT_EQ(sprites, (std::vector<std::string>{"FeatureUI/iconfeature_5", "FeatureUI/iconfeature_8",
                                                 "FeatureUI/iconfeature_2"}))
        << "icons are shown by name (no art ships)";
    struct Landing {
        double t;
        int triggers;
        int inUse;
    };
    // Each landing fires one trigger and returns one icon to the pool, so the two counts add up to
    // 3 in every row.
    for (const Landing& l : {Landing{0.85, 0, 3}, Landing{0.9, 1, 2}, Landing{1.0, 2, 1}, Landing{1.1, 3, 0}}) {
        StepTo(start + l.t);
        EXPECT_EQ(animator->TriggerCount(77), l.triggers) << l.t;
        EXPECT_EQ(IconsInUse(), l.inUse) << l.t;
    }
}

TEST_F(ItemAnimationTest, FeatureIdsBeyondTheSpawnPointsAreLeftOut) {
    GameObject& parent = NewNode("Parent");
    auto* animator = NewNode("Button").AddComponent<Platform::Animator>();
    // Must exist before the call, since the error is logged while the icons are being spawned.
    Platform::ScopedLogCapture log;
    Platform::Sequence s =
        ItemAnimation::OnPlayFakeButtonEff({1, 2, 3}, parent, {0, 0}, {{0, 0, 0}, {1, 0, 0}}, animator, 5);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "3 feature icons but 2 spawn points"));
    EXPECT_EQ(IconsInUse(), 2);
    // One frame runs past both landings, and both triggers must still be counted.
    StepTo(GetTime().time + 2.0);
    EXPECT_EQ(animator->TriggerCount(5), 2);
    EXPECT_EQ(IconsInUse(), 0);
}

}  // namespace
}  // namespace QXGame
