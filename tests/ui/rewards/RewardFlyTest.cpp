// The reward fly on virtual time: burst, hop, flight, pulses, the announcement at the first
// landing and the all-complete action once; and what a flight does when it has nowhere to land,
// no float form to fly in, is cut short, or loses its counter on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "business/EconomyFixture.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Log.h"
#include "platform/resources/ConfigStore.h"
#include "platform/ui/RectTransform.h"
#include "tables/Constant.h"
#include "ui/rewards/RewardFly.h"

namespace QXGame {
namespace {

using Platform::Vec2;
using Platform::Vec3;
using T = GameItemType;

// A counter that records its pulses.
class FakeCounter : public Platform::Component, public ICurrencyFlyTarget {
public:
    int32_t index = 0;
    int pulses = 0;
    int32_t CustomIndex() const override { return index; }
    void SetCustomIndex(int32_t i) override { index = i; }
    Platform::Component& FlyTargetComponent() override { return *this; }
    void TriggerFlyPulse() override { ++pulses; }
};

// The two managers are singletons, so both are disposed before and after a test and no pool or
// registered target carries over. SetUp creates the float form but does not hand it to the fly
// manager; a test that wants icons to fly calls InitFloatForm first.
class RewardFlyTest : public EconomyTest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        RewardFlyManager::Dispose();
        RewardFlyTargetManager::Dispose();
        floatForm = GetScene().Create("FloatForm");
        floatForm->AddComponent<Platform::RectTransform>();
    }
    void TearDown() override {
        // The managers go before the base fixture tears down, while the objects they were given,
        // such as the float form, are still in the scene.
        RewardFlyManager::Dispose();
        RewardFlyTargetManager::Dispose();
        EconomyFixture::TearDown();
    }
    void InitFloatForm() { RewardFlyManager::Instance().Init(*floatForm); }
    double Now() { return GetTime().time; }
    // Creates a counter the way an item flight looks it up: its index is the integer value of the
    // item type, set before registering so the registry is handed a finished target.
    FakeCounter& Counter(T type) {
        auto* c = GetScene().Create("Counter")->AddComponent<FakeCounter>();
        c->index = static_cast<int32_t>(type);
        c->gameObject()->SetLocalPosition(Vec3{0.0f, 500.0f, 0.0f});
        RewardFlyTargetManager::Instance().RegisterRewardFlyTarget(c);
        return *c;
    }
    // Records CurrencyChange payloads as "Kind=count".
    std::vector<std::string>& ListenToCurrency() {
        EventManager::AddListener(Constant::Event::CurrencyChange,
                                  EventManager::EventDelegate::Make(ListenerOwner::Plain(this), "currency",
                                                                    [this](const CustomEventArgs* a) {
                                                                        // Other argument types are ignored rather than
                                                                        // recorded. A change of Coin to 40 is stored as
                                                                        // "Coin=40".
                                                                        auto* c = dynamic_cast<const CurrencyChangeEventArgs*>(a);
                                                                        if (c) announced.push_back(GameItemTypeName(c->GameItemType) + "=" + std::to_string(c->NewCount));
                                                                    }));
        return announced;
    }

    Platform::GameObjectRef floatForm;
    std::vector<std::string> announced;
};

// Element i takes its turn at 0.05 x i s, pops for 0.2 s and flies for 0.4 s, so without the hop
// element 0 lands at 0.6 s. The hop adds 0.7 s, which gives 1.3 s.
TEST_F(RewardFlyTest, TimelineOfAFlight) {
    struct Case {
        const char* name;
        int32_t count;
        // 0 sets no cap of its own and leaves the general limit of 100 in force.
        int32_t maxCount;
        float hop;
        float radius;
        int32_t elements;
        double firstLanding;  // element 0; element i lands 0.05 x i later
    };
    const Case cases[] = {
        {"one icon with the hop", 1, 0, 50.0f, 50.0f, 1, 1.3},
        {"five icons with the hop", 5, 0, 50.0f, 50.0f, 5, 1.3},
        {"no hop", 4, 0, 0.0f, 50.0f, 4, 0.6},
        {"no ring", 3, 0, 50.0f, 0.0f, 3, 1.3},
        {"count 0 flies one", 0, 0, 50.0f, 50.0f, 1, 1.3},
        {"negative count flies one", -4, 0, 50.0f, 50.0f, 1, 1.3},
        {"capped by MaxCount", 35, 20, 50.0f, 50.0f, 20, 1.3},
        {"MaxCount 0 caps at 100", 1000, 0, 0.0f, 50.0f, 100, 0.6},
    };
    InitFloatForm();
    const Vec2 begin{100.0f, -200.0f};
    const Vec2 end{-300.0f, 600.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        // -1 marks an element that has not landed, so a missing landing fails the time check below
        // instead of passing as time 0.
        std::vector<double> landed(static_cast<size_t>(c.elements), -1.0);
        double firstAt = -1.0;
        int all = 0;
        double allAt = -1.0;
        RewardFlyData data;
        data.MaxCount = c.maxCount;
        data.StartMoveOutRange = c.hop;
        data.StartPositionRadius = c.radius;
        // The actions capture this iteration's locals by reference, so the flight has to end
        // before the iteration does. The steps below run past the last landing for that reason.
        data.FirstRewardCompleteAction = [&] {
            log.push_back("first");
            firstAt = Now();
        };
        data.EachRewardCompleteAction = [&](int32_t i) {
            // Logging element 0 alone keeps the log at two entries whatever the element count,
            // enough to show which of the two actions runs first.
            if (i == 0) log.push_back("each0");
            // Guards the write below. In a lambda the ASSERT leaves the lambda, not the test.
            ASSERT_LT(i, c.elements);
            landed[static_cast<size_t>(i)] = Now();
        };
        data.AllRewardCompleteAction = [&] {
            ++all;
            allAt = Now();
        };
        const double t0 = Now();
        RewardFlyManager& fly = RewardFlyManager::Instance();
        // The data moves into the flight, so a further flight needs a RewardFlyData of its own.
        Platform::Sequence s = fly.GetFlySequence(begin, end, {}, c.count, std::move(data));
        ASSERT_TRUE(s.IsActive());
        // The burst: every element starts on its ring (or on the begin point), scaled 0.5, hidden
        // until its turn.
        std::vector<FlyElement*> out = fly.FlyingElements();
        EXPECT_EQ(out.size(), 0u) << "elements show only at their turn";
        StepFrames(1);
        out = fly.FlyingElements();
        ASSERT_GE(out.size(), 1u);
        StepSeconds(0.11);  // between the third and the fourth element's turn
        // The turns at 0, 0.05 and 0.10 s have passed and the one at 0.15 s has not, so three
        // elements show, or fewer if the flight has fewer.
        EXPECT_EQ(static_cast<int32_t>(fly.FlyingElements().size()), std::min(c.elements, 3));
        const double frame = GetHost().Time().fixedDeltaTime;
        // Steps past the last landing. With 20 elements and the hop that landing is at 0.05 x 19 +
        // 1.3 = 2.25 s, and this step alone covers 2.35 s.
        StepSeconds(0.05 * (c.elements - 1) + c.firstLanding + 0.1);
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0], "first") << "the first landing announces before its own each-landing call";
        EXPECT_EQ(log[1], "each0");
        // Landings are seen on whole frames, hence a tolerance of two frames rather than an exact
        // time.
        EXPECT_NEAR(firstAt - t0, c.firstLanding, 2 * frame);
        for (int32_t i = 0; i < c.elements; ++i)
            EXPECT_NEAR(landed[static_cast<size_t>(i)] - t0, c.firstLanding + 0.05 * i, 2 * frame) << "element " << i;
        EXPECT_EQ(all, 1);
        EXPECT_NEAR(allAt - t0, c.firstLanding + 0.05 * (c.elements - 1), 2 * frame);
        EXPECT_TRUE(fly.FlyingElements().empty()) << "every element went back";
        EXPECT_EQ(fly.FreeCount(), fly.MadeCount());
        StepSeconds(1.0);
        EXPECT_EQ(all, 1) << "the all-complete action runs once";
    }
    // The cases ask for 135 elements in total, but each flight gives its elements back before the
    // next begins, so the pool holds no more than the largest flight's 100.
    EXPECT_EQ(RewardFlyManager::Instance().MadeCount(), 100) << "the pool grew to the most elements flying at once";
}

TEST_F(RewardFlyTest, ElementsStartOnTheRingHopAndLandOnTheEnd) {
    InitFloatForm();
    const Vec2 begin{100.0f, -200.0f};
    const Vec2 end{-300.0f, 600.0f};
    RewardFlyData data;
    data.StartPositionRadius = 70.0f;
    data.StartMoveOutRange = 50.0f;
    RewardFlyManager& fly = RewardFlyManager::Instance();
    fly.GetFlySequence(begin, end, {}, 6, std::move(data));
    StepFrames(1);
    // The sixth element's turn is at 0.05 x 5 = 0.25 s, so all six are out by now.
    StepSeconds(0.3);  // every element has popped
    std::vector<FlyElement*> elements = fly.FlyingElements();
    ASSERT_EQ(elements.size(), 6u);
    std::vector<Vec3> starts;
    for (FlyElement* e : elements) {
        const Vec3 p = e->gameObject()->LocalPosition();
        starts.push_back(p);
        EXPECT_NEAR(e->RectTransform()->sizeDelta.x, 100.0f, 1e-3f);
    }
    // About 0.8 s into the flight. Element 0 lands at 1.3 s after a 0.4 s flight, so it leaves for
    // the end at about 0.9 s and its x must still be that of its start.
    StepSeconds(0.5);  // element 0 is still coming down from its hop
    for (size_t i = 0; i < elements.size(); ++i) {
        const Vec3 p = elements[i]->gameObject()->LocalPosition();
        // Back down from the top of the hop, the start's x kept (ring radius 0.7 to 1.3 x 70 around begin).
        const float dx = p.x - begin.x;
        // The outer edge of the ring is 1.3 x 70 = 91 units from the begin point, which bounds the
        // distance along x as well.
        EXPECT_LE(std::abs(dx), 1.3f * 70.0f + 1e-3f);
        EXPECT_FLOAT_EQ(p.x, starts[i].x);
    }
    StepSeconds(1.5);
    // The last landing was at 1.3 + 0.25 = 1.55 s, so these elements are back in the pool. The
    // pointers can still be read because the pool keeps its elements, and they hold the position
    // and scale of their landing.
    for (FlyElement* e : elements) {
        EXPECT_FLOAT_EQ(e->gameObject()->LocalPosition().x, end.x);
        EXPECT_FLOAT_EQ(e->gameObject()->LocalPosition().y, end.y);
        EXPECT_FLOAT_EQ(e->gameObject()->LocalScale().x, 0.6f);
    }
}

TEST_F(RewardFlyTest, ItemFlightPulsesItsCounterOnEveryThirdLandingAndAnnouncesTheCountAtRequest) {
    InitFloatForm();
    FakeCounter& coins = Counter(T::Coin);
    ListenToCurrency();
    SetCount(T::Coin, 40);
    int done = 0;
    GameItemManager::FlyItem(T::Coin, 7, Vec3{}, {}, std::nullopt, [&] { ++done; });
    // Spent while the icons fly: the landing still announces the amount held at the request.
    SetCount(T::Coin, 10);
    // Stops just short of the first landing at 1.3 s; the next 0.1 s crosses it. SetCount must
    // raise no CurrencyChange of its own, or the list would not be empty here.
    StepSeconds(1.25);
    EXPECT_TRUE(announced.empty());
    StepSeconds(0.1);
    EXPECT_EQ(announced, std::vector<std::string>{"Coin=40"});
    StepSeconds(1.0);
    // Seven icons have indices 0 to 6, and a pulse comes at the multiples of three.
    EXPECT_EQ(coins.pulses, 3) << "elements 0, 3 and 6";
    EXPECT_EQ(done, 1);
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(RewardFlyTest, ItemFlightCapsAtTwentyAndFindsAFunctionTargetWithoutACounter) {
    InitFloatForm();
    // Cash belongs to function 0 in the test rows: a tab button of function 0 takes it.
    FakeCounter& tab = *GetScene().Create("Tab")->AddComponent<FakeCounter>();
    // Implements the plain target interface, not the currency one, yet hands out a FakeCounter as
    // its component. A flight that pulsed whatever component it was given would show up in
    // tab.pulses.
    struct TabTarget : IRewardFlyTarget {
        FakeCounter* c;
        int32_t CustomIndex() const override { return 0; }
        void SetCustomIndex(int32_t) override {}
        Platform::Component& FlyTargetComponent() override { return *c; }
    } tabTarget;
    tabTarget.c = &tab;
    RewardFlyTargetManager::Instance().RegisterRewardFlyTarget(&tabTarget);
    Platform::Sequence s = GameItemManager::FlyItem(T::Cash, 35);
    ASSERT_TRUE(s.IsActive());
    StepFrames(1);
    // The twentieth icon's turn is at 0.05 x 19 = 0.95 s and the first landing at 1.3 s, so at
    // this moment the whole flight is in the air and can be counted.
    StepSeconds(1.0);
    EXPECT_EQ(RewardFlyManager::Instance().FlyingElements().size(), 20u);
    StepSeconds(2.0);
    EXPECT_EQ(tab.pulses, 0) << "only currency counters pulse";
    // The registry was given the address of a local object, so it is taken out before that object
    // goes out of scope.
    RewardFlyTargetManager::Instance().UnRegisterRewardFlyTarget(&tabTarget);
}

TEST_F(RewardFlyTest, ItemFlightsTakeTheirLookFromTheGlobalConfiguration) {
    InitFloatForm();
    Counter(T::Coin);
    Platform::ConfigStore config(assets);
    config.AddConfig(std::string(Constant::Config::RewardFly_ItemMaxIcons), "4");
    config.AddConfig(std::string(Constant::Config::RewardFly_ItemIconSize), "90");
    config.AddConfig(std::string(Constant::Config::RewardFly_ItemHopHeight), "0");
    GameEntry::Config = &config;
    GameItemManager::FlyItem(T::Coin, 30);
    // The configuration is in place during the FlyItem call alone, so the flight must take its
    // settings at the request and not while it plays.
    GameEntry::Config = nullptr;
    StepFrames(1);
    StepSeconds(0.3);
    std::vector<FlyElement*> elements = RewardFlyManager::Instance().FlyingElements();
    EXPECT_EQ(elements.size(), 4u) << "at most RewardFly.ItemMaxIcons icons";
    for (FlyElement* e : elements) EXPECT_EQ(e->RectTransform()->sizeDelta, (Vec2{90.0f, 90.0f}));
    // Without the hop an icon lands after its pop and flight alone: 0.05 x 3 + 0.2 + 0.4 s.
    StepSeconds(0.5);
    // About 0.8 s have passed and the last icon was due at 0.75 s. Had the hop stayed in, that
    // icon would land at 1.45 s and still be listed.
    EXPECT_TRUE(RewardFlyManager::Instance().FlyingElements().empty());
}

// Fix: with nowhere to land the amount is still announced and the caller's flight still ends.
TEST_F(RewardFlyTest, NoTargetLogsAnnouncesAtOnceAndRunsTheAllCompleteAction) {
    InitFloatForm();
    ListenToCurrency();
    SetCount(T::Diamond, 12);
    int done = 0;
    Platform::ScopedLogCapture capture;
    Platform::Sequence s = GameItemManager::FlyItem(T::Diamond, 3, Vec3{}, {}, std::nullopt, [&] { ++done; });
    // No sequence comes back, so a caller must not count on a valid one. The announcement and the
    // done action have already run inside the call, as the checks before any step show.
    EXPECT_FALSE(s.IsValid());
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "找不到对应的RewardFlyTarget:Diamond"));
    EXPECT_EQ(announced, std::vector<std::string>{"Diamond=12"});
    EXPECT_EQ(done, 1);
    StepSeconds(2.0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(announced.size(), 1u);
}

// Fix: without the float form nothing can fly; the flight lands at once.
TEST_F(RewardFlyTest, NoFloatFormLogsAndLandsAtOnce) {
    ListenToCurrency();
    // The counter is registered, so the missing float form is the one thing that keeps this flight
    // from running.
    Counter(T::Coin);
    SetCount(T::Coin, 9);
    int done = 0;
    Platform::ScopedLogCapture capture;
    Platform::Sequence s = GameItemManager::FlyItem(T::Coin, 4, Vec3{}, {}, std::nullopt, [&] { ++done; });
    EXPECT_FALSE(s.IsValid());
    EXPECT_GE(capture.Count(Platform::LogLevel::Error), 1);
    EXPECT_EQ(announced, std::vector<std::string>{"Coin=9"});
    EXPECT_EQ(done, 1);
}

// Fix: a flight killed before its first landing still announces the count, once.
TEST_F(RewardFlyTest, KilledFlightStillAnnouncesOnceAndGivesItsElementsBack) {
    InitFloatForm();
    Counter(T::Coin);
    ListenToCurrency();
    SetCount(T::Coin, 70);
    int done = 0;
    Platform::Sequence s = GameItemManager::FlyItem(T::Coin, 5, Vec3{}, {}, std::nullopt, [&] { ++done; });
    StepSeconds(0.5);
    EXPECT_TRUE(announced.empty());
    // Kill announces during the call itself; the next check comes before any step.
    s.Kill();
    EXPECT_EQ(announced, std::vector<std::string>{"Coin=70"});
    StepSeconds(2.0);
    EXPECT_EQ(announced.size(), 1u);
    EXPECT_EQ(done, 0) << "a flight cut short does not claim to have ended";
    EXPECT_TRUE(RewardFlyManager::Instance().FlyingElements().empty());
    EXPECT_EQ(RewardFlyManager::Instance().FreeCount(), RewardFlyManager::Instance().MadeCount());

    // Killed after the first landing: nothing is announced twice.
    announced.clear();
    Platform::Sequence late = GameItemManager::FlyItem(T::Coin, 5, Vec3{}, {}, std::nullopt, {});
    // The first landing at 1.3 s has announced and later icons are still flying, so this kill has
    // elements to give back but nothing left to announce.
    StepSeconds(1.4);
    late.Kill();
    EXPECT_EQ(announced, std::vector<std::string>{"Coin=70"});
}

// Flights inside a popup's own timeline, the popup completed by the first landing in the middle
// of a frame: every element is spawned, lands and goes back to the pool exactly once.
TEST_F(RewardFlyTest, FlightsNestedInATimelineCompletedMidFrameSpawnAndLandOnce) {
    InitFloatForm();
    RewardFlyManager& fly = RewardFlyManager::Instance();
    // One slot per element over both flights: flight f, element i uses f x 3 + i, so the last
    // element of the second flight is slot 5.
    std::vector<int> spawns(2, 0), landings(6, 0);
    int allDone = 0;
    Platform::Sequence popup = Platform::Tweens::NewSequence();
    for (int f = 0; f < 2; ++f) {
        RewardFlyData data;
        // f is captured by value because the loop variable is gone by the time the flights play.
        data.EachRewardCompleteAction = [&, f](int32_t i) {
            ++landings[static_cast<size_t>(f * 3 + i)];
            // Completes the parent from inside a landing of its own child. The rest of both
            // flights is run to its end while that callback is still on the stack, which is where
            // an element could be spawned, landed or released twice.
            if (f == 0 && i == 0) popup.Complete();
        };
        data.AllRewardCompleteAction = [&] { ++allDone; };
        popup.Insert(0.1f * static_cast<float>(f),
                     fly.GetFlySequence({0.0f, 0.0f}, {0.0f, 500.0f},
                                        [&, f](FlyElement&) { ++spawns[static_cast<size_t>(f)]; }, 3,
                                        std::move(data)));
    }
    StepSeconds(3.0);
    EXPECT_FALSE(popup.IsActive());
    EXPECT_EQ(spawns, (std::vector<int>{3, 3}));
    EXPECT_EQ(landings, std::vector<int>(6, 1));
    EXPECT_EQ(allDone, 2);
    EXPECT_TRUE(fly.FlyingElements().empty());
    EXPECT_EQ(fly.FreeCount(), fly.MadeCount()) << "each element given back once";
}

// Fix: the flight holds its counter weakly.
TEST_F(RewardFlyTest, CounterDestroyedMidFlightIsSkipped) {
    InitFloatForm();
    FakeCounter& coins = Counter(T::Coin);
    ListenToCurrency();
    SetCount(T::Coin, 5);
    int done = 0;
    GameItemManager::FlyItem(T::Coin, 7, Vec3{}, {}, std::nullopt, [&] { ++done; });
    StepSeconds(1.4);  // element 0 landed and pulsed
    // Element 3, the next to pulse, lands at 1.45 s, so the counter is destroyed between two
    // pulses.
    EXPECT_EQ(coins.pulses, 1);
    // Elements 3 and 6 now find no counter to pulse, yet the flight must still reach its end. The
    // coins reference is not read after this line.
    GetScene().Destroy(coins.gameObject()->Ref());
    StepSeconds(2.0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(announced, std::vector<std::string>{"Coin=5"});
    EXPECT_EQ(RewardFlyTargetManager::Instance().Count(), 0) << "a destroyed target leaves the registry";
}

// ElementCount is called without a manager instance, so no fixture is needed. The result is at
// least 1 and at most the cap, and a cap of 0 stands for 100.
TEST(RewardFlyTargetRegistryTest, ElementCountAndRandomArray) {
    EXPECT_EQ(RewardFlyManager::ElementCount(0, 0), 1);
    EXPECT_EQ(RewardFlyManager::ElementCount(-3, 5), 1);
    EXPECT_EQ(RewardFlyManager::ElementCount(1000, 0), 100);
    EXPECT_EQ(RewardFlyManager::ElementCount(35, 20), 20);
    EXPECT_EQ(RewardFlyManager::ElementCount(7, 20), 7);
}

}  // namespace
}  // namespace QXGame
