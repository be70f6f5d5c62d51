#pragma once
// The small running economy of the business tests plus the live proxy, the game clock and
// hand-made broadcast tables: three anchors with full rows, three scenes, two platforms, the
// reward row, the gifts and a skill list for anchor 6 small enough to follow by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "anchors_live/LiveProxy.h"
#include "business/EconomyFixture.h"
#include "core/time/TimeManager.h"
#include "platform/media/VideoPlayer.h"

namespace QXGame::LiveTest {

class LiveFixture : public EconomyTest::EconomyFixture {
protected:
    std::vector<ProxyInitData> Proxies() override {
        std::vector<ProxyInitData> list = EconomyFixture::Proxies();
        // Created after the business, as the boot does.
        auto business = std::find_if(list.begin(), list.end(),
                                     [](const ProxyInitData& d) { return d.Type == typeid(BusinessProxy); });
        list.insert(business + 1, ProxyInitData::Of<LiveProxy>());
        return list;
    }

    static DRAnchor LiveAnchor(std::int32_t id, std::int32_t charm, std::int32_t talent, std::int32_t personal,
                               std::vector<std::int32_t> dancing, std::vector<std::int32_t> videos) {
        DRAnchor row;
        row.Id = id;
        row.Rarity = 1;
        row.BaseCharmValue = charm;
        row.BaseTalentValue = talent;
        row.PersonalStyle = personal;
        row.DancingStyle = dancing;
        row.DanceVideoCount = videos;
        row.AllClothes = {0};
        return row;
    }

    static DRAnchorSkill Skill(std::int32_t id, std::int32_t anchor, std::int32_t level, std::int32_t probability,
                               std::int32_t condition, std::int32_t buff, std::vector<std::int32_t> data) {
        DRAnchorSkill row;
        row.Id = id;
        row.AnchorId = anchor;
        row.Level = level;
        row.Probability = probability;
        row.ConditionType = condition;
        row.BuffType = buff;
        row.SkillData = data;
        return row;
    }

    void FillTables() override {
        EconomyFixture::FillTables();
        // Paid live power sells for diamonds, as in the shipped data.
        DRGameItem livePower = ItemRow(GameItemType::LivePower, 0, 1);
        livePower.OneDiamondValue = 30;
        livePower.GameItemTypes = {static_cast<std::int32_t>(GameItemType::LivePower)};
        AddRows<DRGameItem>({livePower});
        // 6: Cute, Daily and Party; 7: Elegant, Summer; 8: Sexy, Daily, one video count only.
        AddRows<DRAnchor>({LiveAnchor(6, 100, 50, 1, {1, 3}, {2, 1, 0, 1, 1}),
                           LiveAnchor(7, 80, 120, 2, {2}, {1, 3, 1, 1, 1}),
                           LiveAnchor(8, 60, 60, 3, {1}, {1})});
        AddRows<DRLiveScene>({{.Id = 101, .LocationName = "5101", .DancingStyle = 1, .PersonalStyle = {1, 2}, .DefaultUnlock = true, .BGMID = 1},
                              {.Id = 102, .LocationName = "5102", .DancingStyle = 2, .PersonalStyle = {3}, .DefaultUnlock = false, .BGMID = 1},
                              {.Id = 201, .LocationName = "5201", .DancingStyle = 2, .PersonalStyle = {2, 4}, .DefaultUnlock = false, .BGMID = 1},
                              {.Id = 301, .LocationName = "5301", .DancingStyle = 3, .PersonalStyle = {4}, .DefaultUnlock = false, .BGMID = 1},
                              // Broken on purpose: a scene without a dancing style.
                              {.Id = 901, .LocationName = "5901", .DancingStyle = 0, .PersonalStyle = {4}, .DefaultUnlock = false, .BGMID = 1}});
        AddRows<DRLiveSceneUnlock>({{.Id = 1, .Level = 0, .NeedResourceCount = 20, .AssistanceCount = 0},
                                    {.Id = 2, .Level = 1, .NeedResourceCount = 40, .AssistanceCount = 1},
                                    {.Id = 3, .Level = 2, .NeedResourceCount = 0, .AssistanceCount = 2}});
        for (const DRLivePlatform& row : livePlatforms) AddRows<DRLivePlatform>({row});
        DRLiveRewards rewards;
        rewards.Id = 1;
        rewards.Rewards = {Item(GameItemType::Diamond, 5), Item(GameItemType::Coin, 10),
                           Item(GameItemType::AnchorFragment, 3, {1}), Item(GameItemType::CashByTimes, 60),
                           Item(GameItemType::RollerBrush, 7)};
        AddRows<DRLiveRewards>({rewards});
        AddRows<DRLiveGift>({{.Id = 1, .GiftQuality = 1, .GiftName = "Spark", .PrefabAssetID = 0},
                             {.Id = 2, .GiftQuality = 2, .GiftName = "Ring", .PrefabAssetID = 60002},
                             {.Id = 3, .GiftQuality = 2, .GiftName = "Heart", .PrefabAssetID = 60002}});
        AddRows<DRAnchorSkill>({
            Skill(601, 6, 1, 40, 0, 1, {20, 10}),
            Skill(602, 6, 5, 30, 0, 2, {2, 6, 6}),   // a premium gift
            Skill(603, 6, 5, 100, 0, 1, {30, 0}),    // replaces 601 from level 5
            Skill(604, 6, 10, 50, 1, 3, {5, 5}),     // whole cast, personal style
            Skill(605, 6, 10, 60, 0, 2, {1, 4, 4}),  // a second gift skill, regular
            Skill(606, 6, 10, 100, 2, 1, {0, 8}),    // dancing style: a kind of its own
            Skill(607, 6, 12, 20, 0, 2, {3, 1, 1}),  // rare: no live gift has that quality
            Skill(701, 7, 1, 100, 0, 1, {10, 10}),
        });
        AddRows<DRLiveVideo>({{.Id = 1, .Clip = "RinaMoss/RinaMoss_Daily_1", .Seconds = 12.5f},
                              {.Id = 2, .Clip = "RinaMoss/RinaMoss_Daily_2", .Seconds = 9.0f}});
        // The game clock runs before any proxy exists (the live proxy reads it when registered).
        TimeManager::Instance()->Initial_Async();
        ASSERT_TRUE(TimeManager::Init);
    }

    void TearDown() override {
        // The clip catalogue is process-wide: take back what the live proxy registered.
        for (const char* clip : {"RinaMoss_Daily_1.mp4", "RinaMoss_Daily_2.mp4"}) Platform::VideoClipCatalog::Unregister(clip);
        EconomyFixture::TearDown();
    }

    LiveProxy& Live() { return *ProxyManager::LiveProxy(); }

    // The platforms' rows; a test may set others before SetUp.
    std::vector<DRLivePlatform> livePlatforms = {
        {.Id = 1, .LocationName = "4201", .TargetHeatValue = 1000, .UnlockByPlayerLevel = 1},
        {.Id = 2, .LocationName = "4202", .TargetHeatValue = 2000, .UnlockByPlayerLevel = 2}};

    // An owned anchor at that level.
    AnchorData& Owned(std::int32_t id, std::int32_t level = 1) {
        AnchorData& anchor = *Anchors().GetAnchorData(id);
        anchor.isUnlock = true;
        anchor.level = level;
        return anchor;
    }
};

}  // namespace QXGame::LiveTest
