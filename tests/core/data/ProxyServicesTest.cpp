// What the other subsystems rely on from the anchor roster, the ad records and the daily
// missions' new day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/ProxyTestFixture.h"
#include "anchors_live/AnchorProxy.h"
#include "core/data/ProxyManager.h"
#include "platform_services/ADProxy.h"
#include "progression/DailyMissionProxy.h"
#include "tables/Constant.h"
#include "ui/GameItemProxy.h"

namespace QXGame {
namespace {

// Checks what the anchor, ad, item and daily mission proxies give to the rest of the game while
// they run under one ProxyManager. SetUp boots a list of just these four and keeps the
// AnchorProxy; the tests then add the table rows they need, change records through the proxies and
// read the result back from the record or from the settings. Saves are throttled, so a test steps
// 1.6 seconds before it reads stored text. A new day is started through the manager's fan-out, not
// on a single proxy.
class ProxyServicesTest : public Testing::ProxyTestFixture {
protected:
    void SetUp() override {
        ProxyTestFixture::SetUp();
        ProxyManager* manager = ProxyManager::Instance();
        manager->ProxyInitDataList = {ProxyInitData::Of<GameItemProxy>(), ProxyInitData::Of<DailyMissionProxy>(),
                                      ProxyInitData::Of<AnchorProxy>(), ProxyInitData::Of<ADProxy>()};
        manager->InitProxy({});
        // The first proxy is made inside InitProxy and the other three in a frame each, then one
        // frame ends the boot: four are needed and the fifth is slack.
        StepFrames(5);
        roster = ProxyManager::AnchorProxy();
        ASSERT_NE(roster, nullptr);
    }

    void AddAnchor(int32_t id, int32_t rarity, int32_t baseOperating, std::vector<int32_t> clothes) {
        DRAnchor row;
        row.Id = id;
        row.Rarity = rarity;
        row.BaseOperatingValue = baseOperating;
        row.AllClothes = std::move(clothes);
        AddRow(std::move(row));
    }

    // Reads the settings view that the proxies save into, not a store reopened from the disk as
    // StoredOnDisk does. The marker keeps an absent key apart from an empty text.
    std::string Stored(std::string_view key) { return settings->GetString(key, "<missing>"); }

    AnchorProxy* roster = nullptr;
};

TEST_F(ProxyServicesTest, RosterRecordsAreMadeOnFirstLookupAndSaved) {
    // Ids of zero and below answer null and leave no record behind: the stored text further down
    // holds only anchor 5.
    EXPECT_EQ(roster->GetAnchorData(0), nullptr);
    EXPECT_EQ(roster->GetAnchorData(-3), nullptr);
    AnchorData* anchor = roster->GetAnchorData(5);
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->id, 5);
    EXPECT_FALSE(anchor->isUnlock);
    EXPECT_EQ(roster->GetAnchorData(5), anchor);  // the same record, not a new one
    // Nothing was changed after the lookup, so making the record is in itself enough to ask for a
    // save.
    StepSeconds(1.6);
    EXPECT_EQ(Stored(Constant::Setting::AnchorProxy),
              R"({"CharacterData":{"5":{"id":5,"loveNum":1,"intimacy":0,"level":1,"fragmentNum":0,"isUnlock":false,)"
              R"("isNew":false,"selectClothes":-1,"clothes":[],"newClothes":[],"hasNewSkill":false}},"GiftData":{}})");
}

TEST_F(ProxyServicesTest, UnlockingKeepsWhatALockedAnchorGathered) {
    roster->GetAnchorData(3)->AddFragmentNum(4);
    roster->GetAnchorData(3)->AddClothes(30);
    roster->GetAnchorData(3)->AddClothes(30);  // owned already: nothing
    // Unlocking 9 before 3 makes the order of unlocking differ from the order of the roster, so
    // the list at the end shows which of the two is followed.
    roster->AddGirlCharacterData(9);
    roster->AddGirlCharacterData(3);
    AnchorData* anchor = roster->GetAnchorData(3);
    EXPECT_TRUE(anchor->isUnlock);
    EXPECT_TRUE(anchor->isNew);
    EXPECT_EQ(anchor->fragmentNum, 4);
    EXPECT_EQ(anchor->clothes, std::vector<int32_t>{30});
    EXPECT_EQ(anchor->newClothes, std::vector<int32_t>{30});
    // Cleared by hand, so that a repeated unlock which marked the anchor as new again would be
    // noticed.
    anchor->isNew = false;
    roster->AddGirlCharacterData(3);  // owned: nothing happens
    EXPECT_FALSE(anchor->isNew);
    std::vector<int32_t> unlocked;
    for (AnchorData* a : roster->GetAllUnlockAnchorDataList()) unlocked.push_back(a->id);
    EXPECT_EQ(unlocked, (std::vector<int32_t>{3, 9}));  // roster order: 3 was met first
}

TEST_F(ProxyServicesTest, GiftsAddUpAndAreMarkedNew) {
    roster->AddGift(2, 3);
    roster->AddGift(2, 4);
    EXPECT_EQ(roster->GetGiftData(2).giftNum, 7);
    EXPECT_TRUE(roster->HaveNewGift());
    StepSeconds(1.6);
    EXPECT_NE(Stored(Constant::Setting::AnchorProxy).find(R"("GiftData":{"2":{"id":2,"giftNum":7,"haveNew":true}})"),
              std::string::npos);
}

TEST_F(ProxyServicesTest, OperatingValueIsComputedInSinglePrecision) {
    AddAnchor(1, 3, 100, {11, 12});
    DRAnchorClothes worn;
    worn.Id = 11;
    worn.OperatingValue = 10;
    AddRow(worn);
    // Level 1 matches the loveNum that a new record starts with, so this bonus of 5 counts without
    // any change to the anchor.
    DRGirlIntimacy love;
    love.Id = 1;
    love.Level = 1;
    love.OperatingValue = 5;
    AddRow(love);
    DRAnchorCardChangetoFragment change;
    change.Id = 1;
    change.Rarity = 3;
    change.FragmentCout = 25;
    AddRow(change);

    AnchorData* anchor = roster->GetAnchorData(1);
    // The precision decides the result: in double, 1.15 x 100 comes out just under 115, and
    // dropping the fraction would give 114, while in float the product rounds to exactly 115.
    EXPECT_EQ(anchor->GetOperatingValue(), 115);  // (1 + (10 + 5) / 100) x 100
    EXPECT_EQ(anchor->selectClothes, 11);          // the default clothes were taken on first read
    EXPECT_EQ(anchor->GetRairityType(), 3);
    EXPECT_EQ(anchor->GetCardChangeToFragmentCount(), 25);

    DRAnchorUpgradeReward reward;
    reward.Id = 1;
    reward.Level = 2;
    reward.AnchorId = 1;
    // Added to the base value of 100 once the anchor is at level 2, which makes the 107 used
    // below.
    reward.TotalOperatingValue = 7;
    AddRow(reward);
    anchor->level = 2;
    anchor->loveNum = 0;  // a broken love level reads as 1 (and is saved)
    EXPECT_EQ(anchor->GetOperatingValue(), 123);  // 1.15f x 107 = 123.05
    EXPECT_EQ(anchor->loveNum, 1);
    anchor->tempSelectClothes = 12;  // previewing clothes without a row: no clothes bonus
    // Only the love bonus is left: (1 + 5 / 100) x 107 = 112.35, which gives 112.
    EXPECT_EQ(anchor->GetOperatingValue(), 112);
    // Without a row of its own an anchor has no value.
    EXPECT_EQ(roster->GetAnchorData(2)->GetOperatingValue(), 0);
}

TEST_F(ProxyServicesTest, AdViewsAreCountedPerOfferAndStartAgainEachDay) {
    DRItemAD offer;
    offer.Id = 4;
    offer.TimesInDaily = 2;
    offer.PlacementID = "reward_4";
    AddRow(offer);
    ADProxy* ads = ProxyManager::ADProxy();
    ADGameData& record = ads->GetADGameData(4);
    // The second lookup must return the same record and not a copy, since views counted on one
    // would be missing from the other.
    EXPECT_EQ(&ads->GetADGameData(4), &record);
    EXPECT_EQ(ads->Data.adGameDataList.size(), 1u);
    EXPECT_EQ(record.GetPlacementID(), "reward_4");
    record.AddShowTimes();
    EXPECT_TRUE(record.CanShow());
    // The second view reaches TimesInDaily, so the offer stops: 1 of 2 could still be shown, 2 of
    // 2 cannot.
    record.AddShowTimes();
    EXPECT_FALSE(record.CanShow());
    ProxyManager::Instance()->ClearDataInNewDay();
    // The record is kept and only its count starts again, so the reference taken before the new
    // day still reads it.
    EXPECT_EQ(record.showTimes, 0);
    EXPECT_FALSE(ads->GetADGameData(99).CanShow());  // an offer without its row never shows
}

TEST_F(ProxyServicesTest, ANewDayClearsTheDailyMissionPoints) {
    GameItemProxy* items = ProxyManager::GameItemProxy();
    items->GetSingleItemData(GameItemType::DailyMissionPoint).Add(60);
    // Coins get the same amount as a control: clearing every item would satisfy the check on the
    // points but fail the one on the coins.
    items->GetSingleItemData(GameItemType::Coin).Add(60);
    ProxyManager::Instance()->ClearDataInNewDay();
    EXPECT_EQ(items->GetSingleItemData(GameItemType::DailyMissionPoint).count, 0);
    EXPECT_EQ(items->GetSingleItemData(GameItemType::Coin).count, 60);
}

}  // namespace
}  // namespace QXGame
