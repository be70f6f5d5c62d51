// A broadcast's data and every formula of it, against cases worked by hand: the hot percentage,
// a room's start values and heat, the broadcast's heat, the fans, the settlement rewards, the
// video path of a room and the placing of anchors into seats.
//
// Single precision is spelled out where it shows: 0.7f is 0.69999999, 0.53f is 0.52999997, so
// some products land just under the whole number a decimal working would give.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "anchors_live/LiveFixture.h"
#include "anchors_live/live/LiveSceneData.h"
#include "core/data/DataTableAccess.h"
#include "core/tools/DebugTool.h"
#include "platform/kernel/Log.h"

namespace QXGame {
namespace {

using EconomyTest::IntScriptRandom;
using LiveTest::LiveFixture;
using T = GameItemType;

}  // namespace
void PrintTo(const GameItemData& item, std::ostream* os) {
    *os << "{" << static_cast<int>(item.GameItemType) << " x" << item.Count;
    for (std::int32_t i : item.CustomDataInt) *os << " [" << i << "]";
    *os << "}";
}
namespace {

class LiveSceneDataTest : public LiveFixture {
protected:
    // A broadcast on platform `platform` in scene `scene` with anchors 6, 7 and 8 placed in
    // main seats (charm 100 + 80 + 60 = 240, talent 50 + 120 + 60 = 230).
    LiveSceneDataPtr Broadcast(std::int32_t scene, std::int32_t platform = 1) {
        auto live = LiveSceneData::Create(GameTableRow<DRLivePlatform>(platform));
        live->LiveSceneUnlockData = &Live().GetLiveSceneUnlockData(scene);
        for (std::int32_t id : {6, 7, 8}) {
            seats.emplace_back(false);
            live->AddLiveAnchorData(&Owned(id), &seats.back());
        }
        return live;
    }
    LiveAnchorDataPtr Placed(const LiveSceneData& live, std::int32_t anchorId) {
        for (const auto& placed : live.LiveAnchorDataList)
            if (placed->AnchorData->id == anchorId) return placed;
        return nullptr;
    }
    // A fired skill of a hand-made row (filled as the broadcast fills it).
    std::shared_ptr<LiveSkillData> Fired(std::int32_t buff, std::vector<std::int32_t> data) {
        rows.push_back(Skill(0, 6, 1, 100, 0, buff, data));
        auto skill = std::make_shared<LiveSkillData>(&rows.back());
        if (buff != 2) {
            skill->InitLiveSkillData();
        } else {
            // Gift skills' buffs without the gift draws.
            skill->CharmBuff = static_cast<float>(data[1]) / 100.0f;
            skill->TalentBuff = static_cast<float>(data[2]) / 100.0f;
        }
        return skill;
    }
    void Script() {
        random = std::make_shared<IntScriptRandom>();
        GetHost().SetRandom(random);
    }
    std::deque<PlainAnchorSlot> seats;
    std::deque<DRAnchorSkill> rows;
    std::shared_ptr<IntScriptRandom> random;
};

TEST_F(LiveSceneDataTest, HotPercentIsSixtyForThePersonalStyleAndFortyForTheDance) {
    // Anchor 6: Cute, dances Daily and Party. 7: Elegant, Summer. 8: Sexy, Daily.
    // Scene 101: Daily, Cute and Elegant. Scene 102: Summer, Sexy. Scene 201: Summer, Elegant and Dynamic.
    struct Case {
        std::int32_t scene, anchor, hot;
        const char* why;
    };
    const std::vector<Case> cases = {
        {101, 6, 100, "Cute is listed, Daily is hers: 60 + 40"},
        {101, 7, 60, "Elegant is listed, she does not dance Daily"},
        {101, 8, 40, "Sexy is not listed, she dances Daily"},
        {102, 6, 0, "neither"},
        {201, 7, 100, "Elegant and Summer"},
    };
    for (const Case& c : cases) {
        LiveSceneDataPtr live = Broadcast(c.scene);
        EXPECT_EQ(live->GetHotPercent(Owned(c.anchor)), c.hot) << c.scene << "/" << c.anchor << ": " << c.why;
    }
    // Start values: trunc((hot / 100 + 1) x base); the design's example is hot 60, charm 100 -> 160.
    EXPECT_EQ(LiveFormula::StartValue(60, 100), 160);
    EXPECT_EQ(LiveFormula::StartValue(40, 83), 116);   // 1.4 x 83 = 116.2
    EXPECT_EQ(LiveFormula::StartValue(100, 77), 154);
    EXPECT_EQ(LiveFormula::StartValue(0, 77), 77);
}

TEST_F(LiveSceneDataTest, ARoomsHeatAddsEachSkillsTruncatedShareToItsStartValues) {
    // Cast sums (every placed anchor once): charm 240, talent 230.
    // heat = trunc(talent x 0.7f + charm x 0.7f).
    struct Skill {
        std::int32_t buff;
        std::vector<std::int32_t> data;
    };
    struct Case {
        std::int32_t scene, anchor;  // for the hot percentage
        std::int32_t baseCharm, baseTalent;
        std::vector<Skill> skills;
        std::int32_t charm, talent, heat;
        const char* working;
    };
    const std::vector<Case> cases = {
        {102, 6, 100, 50, {{1, {20, 10}}}, 120, 55, 122,
         "hot 0; own room 20%/10%: 100 + 20, 50 + 5; 55 x 0.7 + 120 x 0.7 = 122.5"},
        {102, 8, 100, 50, {}, 160, 80, 168, "hot 60: 1.6 x 100, 1.6 x 50; 56 + 112"},
        {101, 6, 100, 50, {{2, {2, 6, 6}}}, 206, 103, 216,
         "hot 100: 200 and 100; a gift skill raises the room like its own: + 6, + 3; 72.1 + 144.2"},
        {102, 7, 80, 120, {{3, {5, 5}}}, 124, 179, 212,
         "hot 40: 112 and 168; whole cast 5% of 240 = 12, of 230 = 11.5 -> 11; 125.3 + 86.8"},
        {102, 6, 99, 33, {{1, {33, 33}}, {1, {33, 33}}}, 163, 53, 151,
         "each share is cut on its own: 0.33 x 99 = 32.67 -> 32 twice (not 65), 0.33 x 33 -> 10 twice; 37.1 + 114.1"},
        {102, 6, 100, 0, {{1, {53, 0}}}, 152, 0, 106, "0.53f x 100 = 52.999996 -> 52; 152 x 0.7f = 106.4"},
        {102, 6, 1, 9, {}, 1, 9, 6, "9 x 0.7f + 1 x 0.7f = 6.9999995 -> 6, not 7"},
        {102, 6, 100, 50, {{7, {50, 50}}}, 100, 50, 105, "a kind no formula knows adds nothing"},
    };
    for (const Case& c : cases) {
        LiveSceneDataPtr live = Broadcast(c.scene);
        LiveRoomData room;
        room.LiveSceneData = live.get();
        room.LiveAnchorData = Placed(*live, c.anchor);
        room.BaseCharmCount = c.baseCharm;
        room.BaseTalentCount = c.baseTalent;
        std::int32_t charm = room.GetLiveStartDataCount(LiveDataType::Charm);
        std::int32_t talent = room.GetLiveStartDataCount(LiveDataType::Talent);
        for (const Skill& s : c.skills) {
            room.SkillDatas.push_back(Fired(s.buff, s.data));
            charm += room.SkillAddCount(*room.SkillDatas.back(), LiveDataType::Charm);
            talent += room.SkillAddCount(*room.SkillDatas.back(), LiveDataType::Talent);
        }
        EXPECT_EQ(charm, c.charm) << c.working;
        EXPECT_EQ(talent, c.talent) << c.working;
        EXPECT_EQ(room.HeatCount(), c.heat) << c.working;
        EXPECT_EQ(LiveFormula::Heat(c.charm, c.talent), c.heat) << c.working;
        EXPECT_EQ(room.GetLiveStartDataCount(LiveDataType::Gifts), 0);
    }
}

TEST_F(LiveSceneDataTest, TheBroadcastsHeatIsTheSumOfItsRoomsAndTheCastSumsCountEachAnchorOnce) {
    LiveSceneDataPtr live = Broadcast(102);
    EXPECT_EQ(live->GetAllAnchorLiveDataSum(LiveDataType::Charm), 240);
    EXPECT_EQ(live->GetAllAnchorLiveDataSum(LiveDataType::Talent), 230);
    EXPECT_EQ(live->GetAllAnchorLiveDataSum(LiveDataType::Gifts), 0);
    // Scene 102 (Summer). Each room draws its video, then one draw per skill tried:
    //   anchor 6: Summer count 1 -> [0, 1); skill 601 (40%) misses at 100. Hot 0: 100/50 -> 105.
    //   anchor 7: Summer count 3 -> [0, 3) = 2, video 3; skill 701 (100%) fires at 100.
    //             Hot 40: 112/168, + 10% of 80 and of 120: 120/180 -> 126 + 84 = 210.
    //   anchor 8: her list has no Summer count: video 1, no draw; no skills. Hot 60: 96/96 -> 134.4.
    Script();
    random->Expect(0, 1, 0).Expect(0, 101, 100).Expect(0, 3, 2).Expect(0, 101, 100);
    for (std::int32_t id : {6, 7, 8}) live->LiveRoomDataList.push_back(LiveRoomData::Create(*live, Placed(*live, id)));
    EXPECT_TRUE(random->Done());
    const std::string folder = "Assets/StreamingAssets/Video/Live/";
    EXPECT_EQ(live->LiveRoomDataList[0]->URL, folder + "RinaMoss/RinaMoss_Summer_1.mp4");
    EXPECT_EQ(live->LiveRoomDataList[1]->URL, folder + "CleoDawn/CleoDawn_Summer_3.mp4");
    EXPECT_EQ(live->LiveRoomDataList[2]->URL, folder + "JunoReef/JunoReef_Summer_1.mp4");
    EXPECT_EQ(live->LiveRoomDataList[1]->BaseCharmCount, 80);
    EXPECT_EQ(live->LiveRoomDataList[1]->BaseTalentCount, 120);
    ASSERT_EQ(live->LiveRoomDataList[1]->SkillDatas.size(), 1u);
    EXPECT_FLOAT_EQ(live->LiveRoomDataList[1]->SkillDatas[0]->CharmBuff, 0.1f) << "filled when the room is built";
    EXPECT_EQ(live->LiveRoomDataList[0]->HeatCount(), 105);
    EXPECT_EQ(live->LiveRoomDataList[1]->HeatCount(), 210);
    EXPECT_EQ(live->LiveRoomDataList[2]->HeatCount(), 134);
    EXPECT_EQ(live->GetHeatCount(), 105 + 210 + 134);
    EXPECT_EQ(live->TargetHeatValue(), 1000);
    EXPECT_EQ(live->PlatformLevel(), 1);
}

TEST_F(LiveSceneDataTest, FansFollowTheHeatRatioAndGrowWithFansAndBroadcasts) {
    // a = (heat / target - 1) x 0.3 + 1; b = ln(F / 100) x 0.015 x F + 100 T; fans = trunc(a x b).
    struct Case {
        std::int32_t heat, target;
        std::int64_t fans;
        std::int32_t times;
        std::int64_t gained;
        const char* working;
    };
    const std::vector<Case> cases = {
        {0, 1000, 100, 1, 70, "a = 0.7; ln 1 = 0, b = 100"},
        {1000, 1000, 100, 1, 100, "a = 1"},
        {2000, 1000, 100, 1, 130, "not capped: a = 1.3"},
        {1500, 1000, 10000, 10, 1944, "a = 1.15; b = 4.60517 x 150 + 1000 = 1690.78; 1944.39"},
        {500, 1000, 1000, 0, 29, "a = 0.85; b = 2.302585 x 15 = 34.539; 29.36"},
        {900, 1000, 5000, 3, 575, "0.9f - 1 = -0.10000002, a = 0.97; b = 3.912 x 75 + 300 = 593.40; 575.59"},
        {1000, 1000, 0, 5, 0, "no fans: ln 0 x 0 is not a number, 0"},
        {1000, 1000, 1000000000000, 0, 2147483647, "held at the int32 top"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LiveFormula::AddFans(c.heat, c.target, c.fans, c.times), c.gained) << c.working;

    // Through the records: the player's fans and every broadcast ever finished (here 1 on
    // platform 1 and 2 on platform 2).
    LiveSceneDataPtr live = Broadcast(102);
    Live().AddLiveTimes(1, 1);
    Live().AddLiveTimes(2, 2);
    User().fans = 10000;
    // No rooms: heat 0, a = 0.7; b = 690.78 + 300 = 990.78; 693.5.
    EXPECT_EQ(live->GetAddFans(), 693);
}

TEST_F(LiveSceneDataTest, RewardsScaleWithTheHeatRatioAndDrawInAFixedOrder) {
    // Row 1: Diamond 5, Coin 10, AnchorFragment 3, CashByTimes 60, RollerBrush 7.
    Business().GetBuildingData(1).isUnlock = true;
    Business().GetBuildingData(2).isUnlock = true;
    Business().GetBuildingData(3).isUnlock = true;
    ASSERT_GT(Business().GetTotalProfitPerSeconds(), 0);
    for (std::int32_t id : {6, 7, 8}) Owned(id);  // the owned list in this order
    struct Case {
        std::int32_t heat;
        std::vector<GameItemData> rewards;
        const char* working;
    };
    auto item = [](T type, std::int32_t count, std::vector<std::int32_t> ints = {}) {
        return LiveFixture::Item(type, count, std::move(ints));
    };
    // Draws scripted as: diamonds 4, fragments 2 of the second owned anchor (7).
    const std::vector<Case> cases = {
        {500, {item(T::Diamond, 4), item(T::Coin, 15), item(T::AnchorFragment, 2, {7}), item(T::CashByTimes, 30), item(T::RollerBrush, 3)},
         "q = 0.5: coins 0.5 x 10 x 3 buildings = 15; cash 0.5 x 60 = 30 times the profit; 3.5 -> 3 brushes"},
        {1000, {item(T::Diamond, 4), item(T::Coin, 30), item(T::AnchorFragment, 2, {7}), item(T::CashByTimes, 60), item(T::RollerBrush, 7)},
         "q = 1 at the target"},
        {4000, {item(T::Diamond, 4), item(T::Coin, 30), item(T::AnchorFragment, 2, {7}), item(T::CashByTimes, 60), item(T::RollerBrush, 7)},
         "q stays 1 above it"},
        {10, {item(T::Diamond, 4), item(T::Coin, 0), item(T::AnchorFragment, 2, {7}), item(T::Cash, 200), item(T::RollerBrush, 0)},
         "q = 0.01: 0.6 of a cash reward grants 0, so the 200 cash take its place"},
    };
    for (const Case& c : cases) {
        LiveSceneDataPtr live = Broadcast(102);
        // One room of anchor 6 (hot 0 here, talent 0) whose charm gives exactly the case's heat.
        auto room = std::make_shared<LiveRoomData>();
        room->LiveSceneData = live.get();
        room->LiveAnchorData = Placed(*live, 6);
        live->LiveRoomDataList.push_back(room);
        for (std::int32_t charm = c.heat; charm < c.heat * 2 + 10; ++charm) {
            room->BaseCharmCount = charm;
            if (room->HeatCount() == c.heat) break;
        }
        ASSERT_EQ(live->GetHeatCount(), c.heat);
        Script();
        random->Expect(1, 6, 4).Expect(1, 4, 2).Expect(0, 3, 1);
        EXPECT_EQ(live->GetReward(), c.rewards) << c.working;
        EXPECT_TRUE(random->Done()) << "diamonds, then the fragment count, then the anchor: " << c.working;
    }
}

TEST_F(LiveSceneDataTest, APlayerWithoutProfitGetsTwoHundredCashAndASeededRunRepeats) {
    LiveSceneDataPtr live = Broadcast(102);
    ASSERT_EQ(Business().GetTotalProfitPerSeconds(), 0);
    auto room = std::make_shared<LiveRoomData>();
    room->LiveSceneData = live.get();
    room->LiveAnchorData = Placed(*live, 6);
    room->BaseCharmCount = 2000;  // far above the target: q = 1
    live->LiveRoomDataList.push_back(room);
    const std::vector<GameItemData> first = live->GetReward();
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[3], LiveFixture::Item(T::Cash, 200)) << "60 x a profit of 0 is no cash";
    EXPECT_EQ(first[1], LiveFixture::Item(T::Coin, 0)) << "no building is unlocked";

    // The same seed draws the same rewards; the draws stay in the same order.
    auto rewardsWithSeed = [&](std::uint64_t seed) {
        GetHost().SetRandom(std::make_shared<Platform::SeededRandom>(seed));
        return live->GetReward();
    };
    const auto a = rewardsWithSeed(42);
    EXPECT_EQ(rewardsWithSeed(42), a);
    bool differs = false;
    for (std::uint64_t seed = 1; seed < 20 && !differs; ++seed) differs = rewardsWithSeed(seed) != a;
    EXPECT_TRUE(differs) << "the draws do depend on the seed";
}

TEST_F(LiveSceneDataTest, ARoomsVideoIsAClipOfTheCatalogueWithItsLength) {
    LiveSceneDataPtr live = Broadcast(101);  // Daily: anchor 6 has two videos
    Script();
    random->Expect(0, 2, 1);
    const std::string url = Placed(*live, 6)->GetURL();
    EXPECT_EQ(url, "Assets/StreamingAssets/Video/Live/RinaMoss/RinaMoss_Daily_2.mp4");
    const Platform::VideoClipInfo* clip = Platform::VideoClipCatalog::Find(url);
    ASSERT_NE(clip, nullptr) << "registered by the live proxy from the LiveVideo rows";
    EXPECT_DOUBLE_EQ(clip->length, 9.0);
}

TEST_F(LiveSceneDataTest, AnAnchorWithoutAVideoCountForTheStyleGetsVideoOne) {
    const bool errors = DebugTool::EnableError;
    DebugTool::EnableError = true;
    const std::string folder = "Assets/StreamingAssets/Video/Live/";
    struct Case {
        std::int32_t scene, anchor;
        std::string url;
        int errors;
        const char* rule;
    };
    const std::vector<Case> cases = {
        {301, 6, folder + "RinaMoss/RinaMoss_Party_1.mp4", 0, "a count of 0 for Party: video 1, no draw"},
        {102, 8, folder + "JunoReef/JunoReef_Summer_1.mp4", 1, "her list stops before Summer: logged, video 1"},
        {901, 6, folder + "RinaMoss/RinaMoss_None_1.mp4", 1, "a scene without a dancing style: logged, video 1"},
    };
    for (const Case& c : cases) {
        LiveSceneDataPtr live = Broadcast(c.scene);
        Script();  // any draw would fail the script
        Platform::ScopedLogCapture log;
        EXPECT_EQ(Placed(*live, c.anchor)->GetURL(), c.url) << c.rule;
        EXPECT_EQ(log.Count(Platform::LogLevel::Error), c.errors) << c.rule;
    }
    DebugTool::EnableError = errors;
}

TEST_F(LiveSceneDataTest, PlacingAnchorsSwapsSeatsOrTakesThemOver) {
    auto live = LiveSceneData::Create(GameTableRow<DRLivePlatform>(1));
    live->LiveSceneUnlockData = &Live().GetLiveSceneUnlockData(101);
    std::vector<std::int32_t> announced;
    live->RefreshAnchorSelectAction.AddListener(EventAction<AnchorData*>::ListenerType::Make(
        ListenerOwner::Plain(this), "select", [&](AnchorData* a) { announced.push_back(a ? a->id : 0); }));
    PlainAnchorSlot main1(false), main2(false), assistant(true);
    AnchorData& a6 = Owned(6);
    AnchorData& a7 = Owned(7);
    AnchorData& a8 = Owned(8);

    live->AddLiveAnchorData(&a6, &main1);
    live->AddLiveAnchorData(&a7, &assistant);
    ASSERT_EQ(main1.GetLiveAnchorData(), live->GetLiveAnchorData(&a6));
    EXPECT_TRUE(live->GetLiveAnchorData(&a7)->IsAssistance);

    // 6 sits in a main seat and is chosen for the assistant seat that holds 7: they swap.
    live->AddLiveAnchorData(&a6, &assistant);
    EXPECT_EQ(assistant.GetLiveAnchorData(), live->GetLiveAnchorData(&a6));
    EXPECT_EQ(main1.GetLiveAnchorData(), live->GetLiveAnchorData(&a7));
    EXPECT_TRUE(live->GetLiveAnchorData(&a6)->IsAssistance);
    EXPECT_FALSE(live->GetLiveAnchorData(&a7)->IsAssistance);
    EXPECT_EQ(live->LiveAnchorDataList.size(), 2u);

    // 6 moves to an empty seat: her old one empties.
    live->AddLiveAnchorData(&a6, &main2);
    EXPECT_EQ(assistant.GetLiveAnchorData(), nullptr);
    EXPECT_EQ(main2.GetLiveAnchorData(), live->GetLiveAnchorData(&a6));

    // A new anchor takes an occupied seat: the occupant is removed (the current seat empties).
    live->CurrentAnchorSlot = &main1;
    live->AddLiveAnchorData(&a8);
    EXPECT_FALSE(live->IsSelectedAnchor(&a7));
    EXPECT_EQ(main1.GetLiveAnchorData(), live->GetLiveAnchorData(&a8));
    live->RemoveLiveAnchorData(live->GetLiveAnchorData(&a8));
    EXPECT_EQ(main1.GetLiveAnchorData(), nullptr);

    // The list keeps the order of first placing.
    ASSERT_EQ(live->LiveAnchorDataList.size(), 1u);
    EXPECT_EQ(live->LiveAnchorDataList[0]->AnchorData, &a6);
    EXPECT_EQ(announced, (std::vector<std::int32_t>{6, 7, 6, 6, 7, 8, 8}));
    EXPECT_EQ(live->GetAssistanceCount(), 1) << "scene 101 is at level 1";
}

}  // namespace
}  // namespace QXGame
