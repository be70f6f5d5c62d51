// The broadcast form's widgets and the runner's room chain on the small live tables: the room
// order, the counters, the heat bar and its glow, the room marks, the gift cards' two slots with
// the feed that makes room for them, and a data skill waiting for the gifts before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "anchors_live/LiveFixture.h"
#include "anchors_live/live/LiveSceneData.h"
#include "anchors_live/live/onair/LiveHeat.h"
#include "anchors_live/live/onair/LiveManager.h"
#include "anchors_live/live/onair/LiveOnAirWidgets.h"
#include "anchors_live/live/onair/LiveStreams.h"
#include "anchors_live/live/onair/LiveUI.h"
#include "core/data/DataTableAccess.h"
#include "platform/kernel/Host.h"
#include "platform/media/VideoPlayer.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "ui/FormTemplates.h"
#include "ui/rewards/RewardFly.h"

namespace QXGame::LiveTest {
namespace {

using Platform::GameObject;

Platform::Routine TwoSecondEffect() { co_yield Platform::Wait::Seconds(2.0f); }

class LiveOnAirTest : public LiveFixture {
protected:
    void FillTables() override {
        LiveFixture::FillTables();
        // Two more anchors to sit in assistant seats.
        AddRows<DRAnchor>({LiveAnchor(9, 40, 40, 4, {1}, {1}), LiveAnchor(10, 30, 70, 4, {1}, {1})});
        AddRows<DRLiveComment>({{.Id = 1, .Comment = "hi"}, {.Id = 2, .Comment = "hello there"}});
        AddRows<DRLiveWatchName>({{.Id = 1, .Name = "Ann"}, {.Id = 2, .Name = "Bo"}});
    }

    void SetUp() override {
        LiveFixture::SetUp();
        LiveUI::RegisterTemplate();
        root = Platform::PrefabRegistry::Instantiate(GetScene(), LiveUI::AssetPath);
        ASSERT_TRUE(root.IsAlive());
        // The screen the form layer would stretch the form over.
        auto* screen = root->GetComponent<Platform::RectTransform>();
        if (!screen) screen = root->AddComponent<Platform::RectTransform>();
        screen->sizeDelta = {1080.0f, 1920.0f};
        manager = root->GetComponentInChildren<LiveManager>();
        ASSERT_NE(manager, nullptr);
        // Flights need a layer to fly in; the float form's stands here.
        layer = GetScene().Create("FlyLayer");
        layer->AddComponent<Platform::RectTransform>();
        RewardFlyManager::Instance().Init(*layer);
    }
    void TearDown() override {
        for (const std::string& clip : clips) Platform::VideoClipCatalog::Unregister(clip);
        if (manager) manager->DeSpawn();
        GetScene().Destroy(root);
        GetScene().Destroy(layer);
        StepFrames(1);
        FormTemplates::Unregister(static_cast<std::int32_t>(UIFormType::LiveUI));
        LiveFixture::TearDown();
    }

    // A broadcast in scene 101 on platform 1 with the anchors placed in that order.
    LiveSceneDataPtr Broadcast(const std::vector<std::pair<std::int32_t, bool>>& placed) {
        auto live = LiveSceneData::Create(GameTableRow<DRLivePlatform>(1));
        live->LiveSceneUnlockData = &Live().GetLiveSceneUnlockData(101);
        for (auto [id, assistant] : placed) {
            seats.push_back(std::make_unique<PlainAnchorSlot>(assistant));
            live->AddLiveAnchorData(&Owned(id), seats.back().get());
        }
        return live;
    }

    // A skill of the anchor's rows, ready for a room.
    std::shared_ptr<LiveSkillData> SkillOf(std::int32_t id) {
        auto skill = std::make_shared<LiveSkillData>(GameTableRow<DRAnchorSkill>(id));
        skill->InitLiveSkillData();
        return skill;
    }

    LiveHeatContent& Heat() { return *manager->HeatContent.Get(); }
    LiveData& Counter(LiveDataType type) { return *Heat().GetLiveData(type); }

    Platform::GameObjectRef root;
    Platform::GameObjectRef layer;
    LiveManager* manager = nullptr;
    std::vector<std::unique_ptr<PlainAnchorSlot>> seats;
    std::vector<std::string> clips;
};

TEST_F(LiveOnAirTest, RoomsAreMainAnchorsThenAssistantsThenMainAnchorsAgainInPlacingOrder) {
    struct Case {
        const char* rule;
        std::vector<std::pair<std::int32_t, bool>> placed;  // anchor, assistant seat
        std::vector<std::int32_t> rooms;
    };
    const Case cases[] = {
        {"3 main + 2 assistants, placed interleaved: M1 M2 M3 A1 A2 M1 M2 M3",
         {{6, false}, {9, true}, {7, false}, {10, true}, {8, false}},
         {6, 7, 8, 9, 10, 6, 7, 8}},
        {"an assistant placed first still comes after the main anchors",
         {{10, true}, {7, false}, {6, false}},
         {7, 6, 10, 7, 6}},
        {"one main anchor alone has her two rooms", {{8, false}}, {8, 8}},
    };
    manager->VideoPlayer = {};  // the rooms only
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        manager->Spawn(Broadcast(c.placed));
        std::vector<std::int32_t> rooms;
        for (const auto& room : manager->SceneData()->LiveRoomDataList) rooms.push_back(room->LiveAnchorData->AnchorData->id);
        EXPECT_EQ(rooms, c.rooms);
        EXPECT_EQ(manager->RoomSlotContent->Cells().size(), c.rooms.size()) << "one room mark per room";
        EXPECT_EQ(manager->GetLiveRoomData(static_cast<std::int32_t>(c.rooms.size())), nullptr);
        manager->DeSpawn();
        seats.clear();
    }
}

TEST_F(LiveOnAirTest, ACounterAskedToAddMoreRestartsFromTheValueShown) {
    LiveData& charm = Counter(LiveDataType::Charm);
    charm.Init();
    charm.AddDataSequence(10);
    StepSeconds(0.6);
    ASSERT_EQ(charm.ShownCount(), 10);
    charm.AddDataSequence(30);
    StepSeconds(0.3);  // part of the way to 40
    const std::int32_t shown = charm.ShownCount();
    ASSERT_GT(shown, 10);
    ASSERT_LT(shown, 40);
    charm.AddDataSequence(25);
    StepFrames(2);
    EXPECT_EQ(charm.ShownCount(), shown) << "the count restarts from where it stood, not from 10 or 40";
    StepSeconds(0.6);
    EXPECT_EQ(charm.ShownCount(), 65);
    EXPECT_EQ(charm.CountText->GetText(), "65");
    charm.ClearDataSequence();
    StepSeconds(0.6);
    EXPECT_EQ(charm.ShownCount(), 0);
    EXPECT_EQ(charm.NewCount(), 0);
}

TEST_F(LiveOnAirTest, TheGlowIsHiddenBelowTwoPercentAndSticksToTheBarsEndBeyondTheTarget) {
    LiveHeatProgress& bar = *Heat().Progress.Get();
    const float length = bar.BarRect->Size().x;
    ASSERT_GT(length, 0.0f);
    struct Case {
        const char* rule;
        std::int32_t heat;  // of a target of 1000
        bool shown;
        float x;  // min(fill, 1) x length - 1
    };
    const Case cases[] = {
        {"19 of 1000 is 1.9 %: hidden", 19, false, 0.0f},
        {"20 of 1000 is 2 %: shown at 0.02 x length - 1", 20, true, 0.02f * length - 1.0f},
        {"half the target: the middle", 500, true, 0.5f * length - 1.0f},
        {"150 %: at the bar's end", 1500, true, length - 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        bar.Spawn(1000);
        EXPECT_FALSE(bar.Glow->ActiveSelf());
        bar.AddDataSequence(c.heat);
        StepSeconds(0.6);
        EXPECT_EQ(bar.ShownCount(), c.heat);
        EXPECT_EQ(bar.CountText->GetText(), std::to_string(c.heat));
        EXPECT_EQ(bar.TargetCountText->GetText(), "1000");
        EXPECT_EQ(bar.Glow->ActiveSelf(), c.shown);
        if (c.shown) {
            EXPECT_NEAR(bar.Glow->LocalPosition().x, c.x, 1e-3f);
        }
    }
}

TEST_F(LiveOnAirTest, SetTickTicksEveryMarkUpToAndIncludingTheIndexThatExists) {
    LiveRoomSlotContent& marks = *manager->RoomSlotContent.Get();
    struct Case {
        const char* rule;
        std::int32_t times;
        std::vector<bool> ticks;
    };
    const Case cases[] = {
        {"SetTick(2) on eight marks: 0, 1 and 2", 2, {true, true, true, false, false, false, false, false}},
        {"SetTick(9) on eight marks: all eight", 9, std::vector<bool>(8, true)},
        {"SetTick(-1): none", -1, std::vector<bool>(8, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        marks.Spawn(8, TextAnchor::MiddleCenter);
        marks.SetTick(c.times);
        std::vector<bool> ticks;
        for (const auto& cell : marks.Cells()) ticks.push_back(cell->tickImage->ActiveSelf());
        EXPECT_EQ(ticks, c.ticks);
    }
    // A new row gives the old marks back: three fresh marks, none ticked, side by side.
    marks.Spawn(3, TextAnchor::MiddleCenter);
    ASSERT_EQ(marks.Cells().size(), 3u);
    for (const auto& cell : marks.Cells()) EXPECT_FALSE(cell->tickImage->ActiveSelf());
    EXPECT_LT(marks.Cells()[0]->gameObject()->LocalPosition().x, marks.Cells()[1]->gameObject()->LocalPosition().x);
}

TEST_F(LiveOnAirTest, TwoHeatFlightsAddTheRoomsHeatOnceAndACounterAtZeroStillSendsAnIcon) {
    Heat().Spawn(1000);
    Counter(LiveDataType::Charm).AddDataSequence(4);
    StepSeconds(0.6);
    // Talent stays 0: its flight still carries one icon.
    Platform::Sequence flights = Heat().ClearAllLiveDataToHeatDataSequence(37);
    StepSeconds(0.3);
    EXPECT_EQ(RewardFlyManager::Instance().FlyingElements().size(), 4u + 1u);
    ASSERT_TRUE(StepUntil([&] { return !flights.IsActive(); }, 600));
    StepSeconds(0.6);
    EXPECT_EQ(Heat().Progress->NewCount(), 37);
    EXPECT_EQ(Heat().Progress->ShownCount(), 37);
    EXPECT_EQ(Counter(LiveDataType::Charm).ShownCount(), 0);
    EXPECT_EQ(Counter(LiveDataType::Talent).ShownCount(), 0);
}

TEST_F(LiveOnAirTest, TheFeedShortensForTheGiftSlotsInUse) {
    LiveCommentContent& feed = *manager->CommentContent.Get();
    struct Case {
        const char* rule;
        std::vector<std::int32_t> used;
        float top;
    };
    const Case cases[] = {
        {"only slot 0: -271.3", {0}, -271.3f},
        {"slot 1 in use, slot 0 free: -343.6", {1}, -343.6f},
        {"both: -343.6", {0, 1}, -343.6f},
        {"none: -190", {}, -190.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        feed.SetContentSize(&c.used);
        StepSeconds(0.6);
        EXPECT_NEAR(feed.TopOffset(), c.top, 1e-3f);
    }
    feed.SetContentSize(&cases[1].used);
    feed.SetContentSize(nullptr);
    EXPECT_NEAR(feed.TopOffset(), -190.0f, 1e-3f) << "no list: at once";
}

TEST_F(LiveOnAirTest, TheFeedShowsDrawnCommentsAndGivesBackThoseThatLeftTheArea) {
    LiveCommentContent& feed = *manager->CommentContent.Get();
    feed.CrazyComment();
    ASSERT_GT(feed.DefaultMaxHeight(), 0.0f);
    StepFrames(1);
    ASSERT_FALSE(feed.Cells().empty());
    // Two rows each: only row 1 is ever drawn.
    EXPECT_EQ(feed.Cells()[0]->Text->GetText(), "<color=#77c1df>Ann</color>: hi");
    // The feed keeps scrolling; cells above the area's top go back to the pool.
    StepSeconds(60.0);
    for (const auto& cell : feed.Cells()) EXPECT_LT(Platform::GetAnchoredPosition(*cell->gameObject()).y, feed.DefaultMaxHeight() + 200.0f);
    const size_t onScreen = feed.Cells().size();
    EXPECT_LT(onScreen, 60u) << "cells that left the area were not given back";
    feed.StopComment();
    EXPECT_TRUE(feed.Cells().empty());
    StepSeconds(5.0);
    EXPECT_TRUE(feed.Cells().empty()) << "the feed went on after it was stopped";
}

TEST_F(LiveOnAirTest, AThirdGiftWaitsForAFreedSlotAndTakesIt) {
    LiveGiftContent& gifts = *manager->GiftContent.Get();
    Heat().Spawn(1000);
    auto live = Broadcast({{6, false}});
    auto room = LiveRoomData::Create(*live, live->LiveAnchorDataList[0]);
    std::vector<std::vector<std::int32_t>> slotChanges;
    auto record = [&](const std::vector<std::int32_t>& used) { slotChanges.push_back(used); };
    Platform::CancellationSource source;
    Platform::Scheduler& scheduler = GetHost().Scheduler();
    // The first card waits for a full-screen effect that outlasts its slide.
    Platform::RoutineHandle effect = scheduler.StartWithToken(source.Token(), TwoSecondEffect());
    std::vector<std::shared_ptr<Platform::Sequence>> rewards;
    for (int i = 0; i < 3; ++i) {
        rewards.push_back(std::make_shared<Platform::Sequence>());
        scheduler.StartWithToken(source.Token(), gifts.AddGift_Async(room, SkillOf(605), record, i == 0 ? effect : Platform::RoutineHandle{},
                                                                     source.Token(), rewards.back()));
    }
    StepFrames(2);
    ASSERT_EQ(gifts.Cards().size(), 2u);
    EXPECT_EQ(slotChanges, (std::vector<std::vector<std::int32_t>>{{0}, {0, 1}}));
    // The second card's reward starts after its 1.5 s show and frees slot 1 half a second later.
    StepSeconds(1.9);
    EXPECT_EQ(gifts.Cards().size(), 2u) << "the third card came in before a slot was free";
    StepSeconds(0.2);
    ASSERT_EQ(slotChanges.size(), 4u);
    EXPECT_EQ(slotChanges[2], (std::vector<std::int32_t>{0})) << "slot 1 freed";
    EXPECT_EQ(slotChanges[3], (std::vector<std::int32_t>{0, 1})) << "the third card took the freed slot";
    // All three cards fly their charm and talent and go back to the pool.
    ASSERT_TRUE(StepUntil([&] { return gifts.Cards().empty(); }, 60 * 10));
    EXPECT_TRUE(gifts.UsedSlots().empty());
    for (const auto& r : rewards) EXPECT_TRUE(r->IsValid());
    StepSeconds(1.0);
    // Each card's flight added the gift's share of the room's charm to the heat area's counter.
    EXPECT_EQ(Counter(LiveDataType::Charm).NewCount(), 3 * room->SkillAddCount(*SkillOf(605), LiveDataType::Charm));
}

TEST_F(LiveOnAirTest, ADataSkillStartsOnlyOnceBothGiftRewardsAreOverAndRoomsNeverOverlap) {
    manager->VideoPlayer = {};  // the notices come from the test
    manager->Spawn(Broadcast({{6, false}}));
    LiveRoomData& room = *manager->GetLiveRoomData(0);
    // A premium gift (its effect asset is not there: an effect that has finished), a regular
    // gift, then a data skill.
    room.SkillDatas = {SkillOf(602), SkillOf(605), SkillOf(601)};
    manager->VideoStart(0);
    manager->VideoStart(1);  // too early: waits behind room 0
    LiveGiftContent& gifts = *manager->GiftContent.Get();
    LiveDataSkillCell& banner = *manager->SkillContent->liveDataSkillCell.Get();
    size_t mostCards = 0;
    bool bannerSeen = false;
    size_t cardsAtBanner = 99;
    const bool roomDone = StepUntil(
        [&] {
            mostCards = std::max(mostCards, gifts.Cards().size());
            if (!bannerSeen && banner.gameObject()->ActiveInHierarchy()) {
                bannerSeen = true;
                cardsAtBanner = gifts.Cards().size();
            }
            EXPECT_TRUE(manager->CurrentRoomIndex() <= 0 || manager->FinishedRooms() >= 1) << "room 1 began inside room 0";
            return manager->FinishedRooms() == 1;
        },
        60 * 30);
    ASSERT_TRUE(roomDone);
    EXPECT_EQ(mostCards, 2u) << "the two gift cards did not show together";
    EXPECT_TRUE(bannerSeen);
    EXPECT_EQ(cardsAtBanner, 0u) << "the banner came while a gift card still flew";
    StepSeconds(0.6);
    EXPECT_EQ(Heat().Progress->NewCount(), room.HeatCount()) << "the bar took the room's heat, skills included";
    EXPECT_EQ(banner.ShownAnchor(), manager->GetLiveRoomData(0)->LiveAnchorData->AnchorData);
    // Room 1 follows by itself and ticks both marks.
    ASSERT_TRUE(StepUntil([&] { return manager->FinishedRooms() == 2; }, 60 * 30));
    const auto& marks = manager->RoomSlotContent->Cells();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_TRUE(marks[0]->tickImage->ActiveSelf());
    EXPECT_TRUE(marks[1]->tickImage->ActiveSelf());
}

TEST_F(LiveOnAirTest, AVideoThatNeverPreparesEndsTheBroadcastOnceAfterTheTimeOut) {
    auto live = Broadcast({{6, false}, {7, false}});
    manager->Spawn(live);
    // Rooms 6, 7, 6, 7: the first clip plays 3 s, the second never gets ready.
    const std::vector<std::string> urls = manager->GetAllURL();
    ASSERT_EQ(urls.size(), 4u);
    ASSERT_NE(urls[0], urls[1]);
    Platform::VideoClipCatalog::Register(urls[0], Platform::VideoClipInfo{3.0});
    Platform::VideoClipCatalog::Register(urls[1], Platform::VideoClipInfo{3.0, 1920, 1080, 100000000});
    clips = {urls[0], urls[1]};
    ASSERT_TRUE(StepUntil([&] { return manager->FinishedRooms() == 1; }, 60 * 30));
    const double released = GetHost().Time().realtimeSinceStartup;
    // Room 0's clip plays out (at most 3 s), then the runner waits 10 s for room 1 at most.
    StepSeconds(LiveManager::VideoNoticeTimeoutSeconds - 0.5);
    EXPECT_FALSE(manager->Finished()) << "ended before the time-out";
    ASSERT_TRUE(StepUntil([&] { return manager->Finished(); }, 60 * 5));
    const double waited = GetHost().Time().realtimeSinceStartup - released;
    EXPECT_GE(waited, LiveManager::VideoNoticeTimeoutSeconds);
    EXPECT_LE(waited, LiveManager::VideoNoticeTimeoutSeconds + 3.1);
    StepSeconds(15.0);
    EXPECT_EQ(manager->FinishCount(), 1);
    EXPECT_EQ(Live().GetLiveTimes(1), 1);
}

}  // namespace
}  // namespace QXGame::LiveTest
