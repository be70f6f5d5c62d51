// The business proxy in a running game: profits through the records, prices against the player's
// staff limit and cash, the unlock / hire / upgrade / slot steps with everything they announce,
// income every 60th frame, offline cash, badges, and the saved document.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "business/EconomyFixture.h"
#include "tables/Constant.h"

namespace QXGame {
namespace {

using EconomyTest::EconomyFixture;
using T = GameItemType;

// Drives the business records and their proxy through the EconomyFixture economy and checks
// computed values, announcements and saved data. Most tests write record fields directly to reach
// a starting state, since that announces nothing, then call the methods under test. The
// announcement tests attach the recorders first and compare the whole ordered log, so an extra,
// missing or misplaced entry fails. Expected numbers come from the small tables in FillTables,
// where building and company levels end at 3.
class BusinessProxyTest : public EconomyFixture {
protected:
    // Asking for an id that has no record yet creates one and leaves a save pending, so even a
    // bare call changes the proxy's data. The same record is returned on later calls.
    BuildingData& Building(std::int32_t id) { return Business().GetBuildingData(id); }

    // Sets the fields by hand instead of calling Unlock, AddHireStaffCount or UpgradeLevel, so no
    // mission, event or badge entry reaches the log. The conditions and prices of those steps are
    // bypassed too.
    BuildingData& Unlocked(std::int32_t id, std::int32_t staff = 1, std::int32_t level = 1) {
        BuildingData& b = Building(id);
        b.isUnlock = true;
        b.hireStaffCount = staff;
        b.level = level;
        return b;
    }

    // Every announcement of the business in one ordered log.
    void RecordEverything(BuildingData& b) {
        RecordMissions();
        RecordUnlockTriggers();
        RecordEvent(Constant::Event::RefreshBuildingInfo);
        RecordEvent(Constant::Event::RefreshBusinessTotalProfit);
        RecordBadge(std::string(Constant::RedPointPath::PlayerInfoEnter));
        StartBadgeLog();
        // This hook is static and captures the fixture, so it would outlive the test;
        // EconomyFixture::TearDown sets it back to null.
        BusinessProxy::ProfitRankCheckAddPoint = [this](ProfitRankActivityData&) { log.Add("profitRank"); };
        // The info, select and unselect listeners hang on the one record passed in, so steps on
        // other buildings leave no such entries in the log.
        b.RefreshInfoEvent.AddListener(
            EventAction<>::ListenerType::Make(ListenerOwner::Plain(this), "info", [this] { log.Add("refreshInfo"); }));
        b.SelectAnchorEvent.AddListener(EventAction<std::int32_t, std::int32_t>::ListenerType::Make(
            ListenerOwner::Plain(this), "select", [this](std::int32_t anchor, std::int32_t slot) {
                log.Add("select(" + std::to_string(anchor) + "," + std::to_string(slot) + ")");
            }));
        b.UnSelectAnchorEvent.AddListener(EventAction<std::int32_t, std::int32_t>::ListenerType::Make(
            ListenerOwner::Plain(this), "unselect", [this](std::int32_t anchor, std::int32_t slot) {
                log.Add("unselect(" + std::to_string(anchor) + "," + std::to_string(slot) + ")");
            }));
        Business().GetCompanyData().LevelUpgradeAction.AddListener(
            EventAction<>::ListenerType::Make(ListenerOwner::Plain(this), "company", [this] { log.Add("companyUp"); }));
    }

    // Steps to the frame just before the next multiple of 60.
    void StepToJustBeforeIncome() {
        while ((Frame() + 1) % 60 != 0) StepFrames(1);
    }
};

TEST_F(BusinessProxyTest, NewRecordsAreLockedLevelOneWithOneStaffAndSaved) {
    // Writes out whatever start-up left waiting, so that the pending save seen further down can
    // only come from creating the record.
    ProxyManager::Instance()->FlushPendingSaves();
    ASSERT_FALSE(Business().HasPendingSave());
    const BuildingData& b = Building(4);
    EXPECT_FALSE(b.isUnlock);
    EXPECT_EQ(b.buildingID, 4);
    EXPECT_EQ(b.level, 1);
    EXPECT_EQ(b.hireStaffCount, 1);
    EXPECT_TRUE(b.hireAnchor.empty());
    EXPECT_TRUE(Business().HasPendingSave());
    // A second request must return the same object, not a copy or a fresh record; callers keep
    // these references and write through them.
    EXPECT_EQ(&Building(4), &b);
    EXPECT_EQ(Business().GetCompanyData().level, 1);
}

TEST_F(BusinessProxyTest, ProfitOfBuildingsAndCompany) {
    // Company level 2 multiplies by 2; building level 2 by 3.
    Business().GetCompanyData().level = 2;
    // 1 staff x 10 base x 2 for the company x 3 for building level 2 gives 60 per second.
    BuildingData& b = Unlocked(1, 1, 2);
    EXPECT_EQ(b.GetTotalProfitPerSeconds(), 60);
    // The -1 marks an empty slot and adds nothing to the buff. The 35 is a percentage: 60 x 1.35 =
    // 81.
    b.hireAnchor = {1, -1, 2};  // operating values 15 and 20
    EXPECT_EQ(b.GetHireAnchorProfitBuff(), 35);
    EXPECT_EQ(b.GetTotalProfitPerSeconds(), 81);
    // The next level's multiple is 5; at the top there is none (-1).
    EXPECT_EQ(b.GetFacilityProfitMultiple(true), 5);
    // Only the building's own multiple moves to the next level; the company's stays at 2, so 1.35
    // x 10 x 2 x 5 = 135.
    EXPECT_EQ(b.GetTotalProfitPerSeconds(true), 135);
    EXPECT_EQ(b.GetBaseProfitPerSeconds(), 10);

    // Locked buildings compute a profit but are not paid; the company earns its click profit
    // from the auto-click level (2) on.
    BuildingData& locked = Building(2);
    // The record is still locked and at level 1, so its multiple is 2 and the product is 160.
    locked.hireStaffCount = 4;
    EXPECT_EQ(locked.GetTotalProfitPerSeconds(), 4 * 10 * 2 * 2);
    EXPECT_EQ(Business().GetCompanyData().GetAutoClickUnlockLevel(), 2);
    EXPECT_EQ(Business().GetCompanyData().GetTotalProfitPerSeconds(), 30);
    // The locked building's 160 is left out of the total: only the 81 of building 1 and the
    // company's 30 count.
    EXPECT_EQ(Business().GetTotalProfitPerSeconds(), 81 + 30);

    // At level 1 the auto-click multiple is 0, so the click profit stays 10 while the company's
    // income per second drops to nothing.
    Business().GetCompanyData().level = 1;
    EXPECT_EQ(Business().GetCompanyData().GetClickProfit(), 10);
    EXPECT_EQ(Business().GetCompanyData().GetTotalProfitPerSeconds(), 0);
    EXPECT_EQ(Business().GetTotalProfitPerSeconds(), 40);  // (1.35 x 10) x 1 x 3 = 40.5, truncated

    EXPECT_EQ(Business().GetAllUnlockBuildingData(), std::vector<BuildingData*>{&b});
    EXPECT_EQ(Business().GetAnchorSelectedBuildingData(2), &b);
    EXPECT_EQ(Business().GetAnchorSelectedBuildingData(3), nullptr);
    // Puts the anchor into a building that is still locked, to separate being placed from being
    // found.
    locked.hireAnchor = {3};
    EXPECT_EQ(Business().GetAnchorSelectedBuildingData(3), nullptr);  // only unlocked buildings count
}

TEST_F(BusinessProxyTest, HirePricesAgainstTheStaffLimitAndCash) {
    BuildingData& b = Unlocked(1, 5, 2);  // F 3, level 2; the player's limit is 10
    // The price grows with the staff already there: at this building and level it is 240 a head,
    // so 5 x 240 = 1200 for the next hire and 6 x 240 = 1440 for the one after.
    EXPECT_EQ(b.GetHireCurrentOneStaffCash(), 1200);
    EXPECT_EQ(b.GetHireStaffCash(6), 1440);
    // Hiring several adds up the single prices, each at its own head count: 1200 + 1440 = 2640. It
    // is not twice the first price.
    EXPECT_EQ(b.GetHireXStaffCash(2), 2640);
    EXPECT_EQ(b.GetHireXStaffCash(0), 0);

    // Exactly the price of two hires, so the comparison with cash has to include equality.
    SetCount(T::Cash, 2640);
    EXPECT_EQ(b.GetMaxHireStaffCount(), 2);
    // With cash out of the way the staff limit decides: 10 - 5 = 5. The largest 64-bit value also
    // shows that the count stays right at the end of the range.
    SetCount(T::Cash, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(b.GetMaxHireStaffCount(), 5);
    EXPECT_TRUE(b.CanHireStaff());
    // At the limit no amount of cash allows another hire, and the count is 0, not negative.
    b.hireStaffCount = 10;
    EXPECT_FALSE(b.CanHireStaff());
    EXPECT_EQ(b.GetMaxHireStaffCount(), 0);
    // The limit is read from the player's current level row, so raising the level reopens hiring
    // without touching the building.
    User().userLevel = 2;  // limit 20
    EXPECT_TRUE(b.CanHireStaff());
}

TEST_F(BusinessProxyTest, UnlockAndLevelConditions) {
    BuildingData& second = Building(2);  // shown from player level 1, unlocked at investment 1-2
    EXPECT_TRUE(second.CanShowLock());
    // Building 3 needs player level 2 to be shown, and the player is still at level 1.
    EXPECT_FALSE(Building(3).CanShowLock());
    EXPECT_EQ(second.GetUnlockNeedResource(), 200);
    // One investment point takes 10 steps here, so 9 steps are still inside point 1 and the tenth
    // reaches 1-2.
    InvestProxy::InvestData()->investTimes = 9;
    EXPECT_FALSE(second.CanUnlock());
    InvestProxy::InvestData()->investTimes = 10;
    EXPECT_TRUE(second.CanUnlock());
    EXPECT_TRUE(Building(1).CanUnlock());

    // One short of the 5 staff that level 1 asks for. Adding the fifth is what flips CanUpgrade;
    // the test sets no coins, since the 20-coin price is reported separately.
    BuildingData& b = Unlocked(1, 4);
    EXPECT_EQ(b.GetStaffNumToUpgrade(), 5);
    EXPECT_EQ(b.GetUpgradeNeedResource(), 20);
    EXPECT_FALSE(b.CanUpgrade());
    b.hireStaffCount = 5;
    EXPECT_TRUE(b.CanUpgrade());
    EXPECT_FALSE(b.IsLevelMax());
    // Level 3 has no successor row, so the building is at its maximum and a request for the next
    // multiple answers -1 rather than reading a missing row.
    b.level = 3;
    EXPECT_TRUE(b.IsLevelMax());
    EXPECT_EQ(b.GetFacilityProfitMultiple(true), -1);
    EXPECT_EQ(b.GetBuildingType(), BuildingType::TrainingCentre);

    CompanyData& company = Business().GetCompanyData();
    EXPECT_EQ(company.GetUpgradeNeedResource(), 2);
    EXPECT_EQ(company.GetAllBuildingProfitMultiple(true), 2);
    EXPECT_FALSE(company.IsLevelMax());
    // The company follows the same rule at its own top level: next-level values answer -1, while
    // the current row still gives its style.
    company.level = 3;
    EXPECT_TRUE(company.IsLevelMax());
    EXPECT_EQ(company.GetClickProfit(true), -1);
    EXPECT_EQ(company.GetCompanyStyle(), 2);
}

TEST_F(BusinessProxyTest, StepsAnnounceInOrder) {
    BuildingData& b = Building(1);
    // Attached after the record exists, so its creation is not part of what the step comparisons
    // see.
    RecordEverything(b);
    // The pair that follows a change of total profit: the profit event, then the recomputed badge.
    // The steps below share it, each at its own place in the order.
    const std::vector<std::string> profit = {"event:501", "badge:PlayerInfoEnter"};
    // Joins the fragments into one flat list, so the shared profit pair can be placed between
    // step-specific entries.
    auto seq = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };

    b.Unlock();
    EXPECT_TRUE(b.isUnlock);
    // Mission entries read type x amount, then the data in brackets: 1x1[1] is type 1, amount 1,
    // building 1. Unlock entries read kind, building type, then the level after the @.
    EXPECT_EQ(log.events, seq({profit, {"mission:1x1[1]", "unlock:building1@1", "profitRank"}}));
    EXPECT_TRUE(Business().HasPendingSave());

    log.Clear();
    b.AddHireStaffCount(3);
    EXPECT_EQ(b.hireStaffCount, 4);
    // Hiring reports two missions with the amount 3, of which only the first carries the building
    // id. They come before the refresh and the profit pair, and no unlock trigger follows because
    // the level did not change.
    EXPECT_EQ(log.events, seq({{"mission:2x3[1]", "mission:23x3", "refreshInfo"}, profit, {"profitRank"}}));

    log.Clear();
    b.UpgradeLevel();
    EXPECT_EQ(b.level, 2);
    EXPECT_EQ(b.GetFacilityProfitMultiple(), 3);  // the cached level rows were dropped
    // Here the refresh and the profit pair come first and the mission after them, the reverse of
    // hiring. The trigger already carries the new level 2.
    EXPECT_EQ(log.events, seq({{"refreshInfo"}, profit, {"mission:8x1[1]", "unlock:building1@2", "profitRank"}}));

    log.Clear();
    Business().GetCompanyData().UpgradeLevel();
    EXPECT_EQ(Business().GetCompanyData().level, 2);
    EXPECT_EQ(Business().GetCompanyData().GetAllBuildingProfitMultiple(), 2);
    // A company upgrade also raises event 500, ahead of the profit pair, and its mission entry has
    // no bracketed data because it belongs to no building.
    EXPECT_EQ(log.events, (std::vector<std::string>{"companyUp", "event:500", "event:501", "badge:PlayerInfoEnter",
                                                    "mission:7x1", "unlock:company@2", "profitRank"}));
}

TEST_F(BusinessProxyTest, AnchorSlots) {
    BuildingData& b = Unlocked(1);
    RecordEverything(b);
    const std::vector<std::string> profit = {"event:501", "badge:PlayerInfoEnter"};
    auto seq = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };

    // The slot list starts empty and grows only as far as the requested index: slot 3 makes it
    // four long, with -1 in slots 0 to 2.
    b.SetHireAnchor(2, 3);
    EXPECT_EQ(b.hireAnchor, (std::vector<std::int32_t>{-1, -1, -1, 2}));
    EXPECT_EQ(log.events, seq({{"select(2,3)"}, profit, {"mission:6x1[1]", "profitRank"}}));
    EXPECT_TRUE(b.IsSelectAnchor(2));
    EXPECT_EQ(b.GetSelectedAnchorIndex(2), 3);

    // An occupied slot is emptied first: the old anchor's removal comes before the new one.
    log.Clear();
    b.SetHireAnchor(5, 3);
    EXPECT_EQ(b.hireAnchor, (std::vector<std::int32_t>{-1, -1, -1, 5}));
    // The removal runs through to its own profit pair and rank check before the new anchor is
    // announced, so listeners see the slot empty in between. The removal reports no mission; only
    // the placing does.
    EXPECT_EQ(log.events, seq({{"unselect(2,3)"}, profit, {"profitRank", "select(5,3)"}, profit,
                               {"mission:6x1[1]", "profitRank"}}));

    log.Clear();
    // Removing clears the slot to -1 but keeps the list's length, so the other slots keep their
    // indexes.
    b.RemoveHireAnchor(5);
    EXPECT_EQ(b.hireAnchor, (std::vector<std::int32_t>{-1, -1, -1, -1}));
    EXPECT_EQ(log.events, seq({{"unselect(5,3)"}, profit, {"profitRank"}}));
    // An anchor in no slot gives the index -1, the same value that marks an empty slot in the
    // list.
    EXPECT_EQ(b.GetSelectedAnchorIndex(5), -1);

    // Refused steps change and announce nothing.
    Platform::ScopedLogCapture capture;
    log.Clear();
    // Anchor 9 sits in no slot of this building, so the call warns and returns without an unselect
    // entry.
    b.RemoveHireAnchor(9);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "anchor 9 is not in building 1"));
    // A negative slot is refused before the list is touched; a slot past the end, as in the first
    // step, grows the list instead.
    b.SetHireAnchor(1, -1);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "has no slot -1"));
    EXPECT_EQ(b.hireAnchor, (std::vector<std::int32_t>{-1, -1, -1, -1}));
    EXPECT_TRUE(log.events.empty()) << log.Joined();
}

TEST_F(BusinessProxyTest, SlotStepsLogUnderTheirTag) {
    BuildingData& b = Unlocked(3);
    Platform::ScopedLogCapture capture;
    b.SetHireAnchor(2, 0);
    b.RemoveHireAnchor(2);
    // The text is matched literally, tag and labels included, so rewording the log line breaks
    // this test. RemoveHireAnchor is given only the anchor, yet its line names slot 0, found from
    // the list.
    EXPECT_TRUE(capture.Contains("BuildingInfoSelectAnchorTag_Log:SetHireAnchor,建筑:Bar, 槽位:0, 角色:2"));
    EXPECT_TRUE(capture.Contains("BuildingInfoSelectAnchorTag_Log:RemoveHireAnchor,建筑:Bar, 槽位:0, 角色:2"));
}

TEST_F(BusinessProxyTest, IncomeEverySixtiethFrame) {
    Unlocked(1, 3);  // 3 x 10 x 1 x 2 = 60 per second
    RecordEvent(Constant::Event::CurrencyChange);
    // Ends one frame short of a payout, so the single step after it shows that the multiple of 60
    // itself pays and the frames before it do not.
    StepToJustBeforeIncome();
    EXPECT_EQ(Count(T::Cash), 0);
    // One frame pays the whole second's profit of 60 at once; it is not spread over the frames.
    StepFrames(1);
    ASSERT_EQ(Frame() % 60, 0);
    EXPECT_EQ(Count(T::Cash), 60);
    // Outside the states that show cash the counter is not told.
    EXPECT_TRUE(log.events.empty()) << log.Joined();
    StepFrames(59);
    EXPECT_EQ(Count(T::Cash), 60);
    // A run of 60 frames holds exactly one multiple of 60 wherever it starts, so each block below
    // pays once: 120, 180, then 240.
    EnterState<GameState_Live>();
    StepFrames(60);
    EXPECT_EQ(Count(T::Cash), 120);
    EXPECT_TRUE(log.events.empty()) << log.Joined();

    EnterState<GameState_Business>();
    StepFrames(60);
    EXPECT_EQ(Count(T::Cash), 180);
    EnterState<GameState_Invest>();
    StepFrames(60);
    // Only the payouts made in the business and invest states appear, each with the new balance.
    // The earlier ones, up to 120, raised the cash silently.
    EXPECT_EQ(log.events, (std::vector<std::string>{"event:1(Cash=180)", "event:1(Cash=240)"}));
}

TEST_F(BusinessProxyTest, NoIncomeAddsNothingAndRaisesNothing) {
    EnterState<GameState_Business>();
    RecordEvent(Constant::Event::CurrencyChange);
    int beforeReduce = 0;
    // Watches the counter itself as well as the global event, so adding an amount of 0 would be
    // noticed if it went through the item's change path.
    Items().GetSingleItemData(T::Cash).BeforeReduceEvent.AddListener(
        EventAction<>::ListenerType::Make(ListenerOwner::Plain(this), "cash", [&] { ++beforeReduce; }));
    // 130 frames cross at least two payout frames. With no building unlocked and the company at
    // level 1 the total is 0, and the payout is skipped altogether.
    StepFrames(130);
    EXPECT_EQ(Count(T::Cash), 0);
    EXPECT_EQ(beforeReduce, 0);
    EXPECT_TRUE(log.events.empty()) << log.Joined();
}

TEST_F(BusinessProxyTest, OfflineCashAtGameEntry) {
    struct Case {
        std::int64_t seconds;
        std::int64_t cash;
    };
    // Total profit 60 per second.
    const Case cases[] = {{60, 0}, {61, 61 * 60}, {10800, 10800 * 60}, {25200, 21600 * 60}, {-3600, 0}, {0, 0}};
    // The building reaches the next run through the saved data: creating its record leaves a save
    // pending, which Restart writes out with the fields as they stand by then.
    Unlocked(1, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Offline cash is granted once per run, so each case needs a new one.
        Restart();
        // Clears cash that the previous case earned and Restart carried over in the save.
        SetCount(T::Cash, 0);
        // A static value that must be in place before EnterGameSuccess reads it; TearDown puts it
        // back to 0.
        TimeHelper::OfflineSecond = c.seconds;
        ProxyManager::Instance()->EnterGameSuccess();
        EXPECT_EQ(Business().OfflineSecond, c.seconds);
        EXPECT_EQ(Business().OfflineCash, c.cash);
        EXPECT_EQ(Business().CanPopOfflineProfitUI(), c.cash > 0);
        EXPECT_EQ(Count(T::Cash), c.cash);
        // Once per run.
        Business().EnterGameSuccess();
        // The second call in the same run must leave the balance alone, otherwise a repeated entry
        // would pay the absence twice.
        EXPECT_EQ(Count(T::Cash), c.cash);
    }
}

TEST_F(BusinessProxyTest, OfflineCashTellsTheCashCounterWhenItShows) {
    Unlocked(1, 3);
    EnterState<GameState_Invest>();
    RecordEvent(Constant::Event::CurrencyChange);
    TimeHelper::OfflineSecond = 100;
    // Called directly instead of through game entry: 100 seconds x 60 = 6000, announced because
    // the invest state shows cash.
    Business().AddOfflineCash();
    EXPECT_EQ(log.events, std::vector<std::string>{"event:1(Cash=6000)"});
}

TEST_F(BusinessProxyTest, Badges) {
    BusinessProxy& business = Business();
    // Nothing affordable.
    EXPECT_EQ(business.BusinessEnterRedPoint(), 0);

    // Only the company can go up: the entry badge shows without any building badge.
    SetCount(T::CompanyUpgradeTicket, 2);
    // Two tickets are exactly the price of leaving company level 1, so an equal balance is enough.
    EXPECT_EQ(business.CompanyRedPoint(), 1);
    EXPECT_EQ(business.BusinessEnterRedPoint(), 1);
    // The company stays at the top for the rest of the test, so its 100 tickets cannot light the
    // entry badge in the building cases.
    business.GetCompanyData().level = 3;  // the top
    SetCount(T::CompanyUpgradeTicket, 100);
    EXPECT_EQ(business.CompanyRedPoint(), 0);
    EXPECT_EQ(business.BusinessEnterRedPoint(), 0);

    // A locked building: unlockable and paid for.
    SetCount(T::Cash, 100);
    // Building 1 costs 100 cash to unlock and has its investment condition met from the start, so
    // the exact price lights the badge.
    EXPECT_EQ(business.BuildingInfoRedPoint(1), 1);
    EXPECT_EQ(business.BuildingInfoRedPoint(2), 0);  // investment 1-2 not reached
    InvestProxy::InvestData()->investTimes = 10;
    EXPECT_EQ(business.BuildingInfoRedPoint(2), 0);  // 200 cash needed
    SetCount(T::Cash, 200);
    EXPECT_EQ(business.BuildingInfoRedPoint(2), 1);

    // Unlocked: an affordable hire below the staff limit (10), or else, whenever that fails, an
    // affordable next level. At level 1 with 5 staff the next hire is 5 x 2 x 1 x 10 = 100 cash and
    // the next level 20 coins; level 3 is the top.
    struct Case {
        std::int32_t staff, level;
        std::int64_t cash, coins;
        std::int32_t badge;
    };
    const Case cases[] = {
        {5, 1, 99, 0, 0},      {5, 1, 100, 0, 1},  {5, 1, 99, 19, 0},
        {5, 1, 99, 20, 1},     // below the limit, the hire unaffordable: the level still counts
        {10, 1, 1000000, 19, 0}, {10, 1, 0, 20, 1}, // at the limit: only the coins count
        {10, 3, 1000000, 100, 0}, {5, 3, 99, 100, 0},
    };
    InvestProxy::InvestData()->investTimes = 0;  // building 2 locked again: the entry badge is building 1's
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "staff " << c.staff << " level " << c.level << " cash " << c.cash
                                        << " coins " << c.coins);
        // Overwrites all the fields the badge depends on, so no case inherits from the one before
        // it.
        Unlocked(1, c.staff, c.level);
        SetCount(T::Cash, c.cash);
        SetCount(T::Coin, c.coins);
        EXPECT_EQ(business.BuildingInfoRedPoint(1), c.badge);
        // With the company at its top level and the other buildings not yet unlockable, the entry
        // badge must equal building 1's own.
        EXPECT_EQ(business.BusinessEnterRedPoint(), c.badge);
    }
}

TEST_F(BusinessProxyTest, SavedDocumentIsExactAndReloads) {
    Business().GetCompanyData().level = 3;
    BuildingData& first = Unlocked(1, 23, 2);
    first.hireAnchor = {5, -1, 12};
    // Called only to create the record: a building that was merely asked for is saved too, locked
    // and with default values.
    Building(2);
    EXPECT_EQ(Business().ProxyDataJson(),
              R"({"companyData":{"level":3},"BuildingDataDictionary":{"1":{"isUnlock":true,"buildingID":1,"level":2,)"
              R"("hireStaffCount":23,"hireAnchor":[5,-1,12]},"2":{"isUnlock":false,"buildingID":2,"level":1,)"
              R"("hireStaffCount":1,"hireAnchor":[]}}})");
    // Records are kept in the order they were first asked for, also across a reload.
    Building(11);
    // Asked for after 11, so a container sorted by id would give 7 before 11 and fail the order
    // check below.
    Building(7);
    Business().Save();

    Restart();
    std::vector<std::int32_t> order;
    for (const auto& [id, record] : Business().Data.BuildingDataDictionary) order.push_back(id);
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 2, 11, 7}));
    // Asks the new proxy for the record; `first` refers to data of the proxy that Restart dropped
    // and must not be used from here on.
    const BuildingData& reloaded = Building(1);
    EXPECT_TRUE(reloaded.isUnlock);
    EXPECT_EQ(reloaded.level, 2);
    EXPECT_EQ(reloaded.hireStaffCount, 23);
    EXPECT_EQ(reloaded.hireAnchor, (std::vector<std::int32_t>{5, -1, 12}));
    EXPECT_EQ(Business().GetCompanyData().level, 3);
}

// Saved levels are held inside the level tables (1 to 3 here): past the top a level would read no
// row, and the step to the next level would wrap.
TEST_F(BusinessProxyTest, SavedLevelsAreHeldInsideTheLevelTables) {
    // Pairs of saved level and level after loading: above 3 becomes 3, below 1 becomes 1, and 1 to
    // 3 pass unchanged. The outer two are the ends of the 32-bit range.
    const std::pair<std::int64_t, std::int32_t> cases[] = {
        {2, 2}, {3, 3}, {4, 3}, {2147483647, 3}, {0, 1}, {-2147483648LL, 1},
    };
    for (const auto& [saved, read] : cases) {
        SCOPED_TRACE(saved);
        // The old proxies are gone before the hand-made document is stored, so none of their saves
        // can replace it before StartGame reads it.
        ProxyManager::Dispose();
        StepFrames(1);
        const std::string level = std::to_string(saved);
        // The same level goes into the company and building 1, so one document tests both clamps.
        // The building entry has no hireAnchor, and loading must accept that.
        settings->SetString("BusinessProxy_Key", R"({"companyData":{"level":)" + level +
                                                     R"(},"BuildingDataDictionary":{"1":{"isUnlock":true,)"
                                                     R"("buildingID":1,"level":)" + level + R"(,"hireStaffCount":10}}})");
        // Opened before StartGame so that warnings given while loading are counted.
        Platform::ScopedLogCapture capture;
        StartGame();
        EXPECT_EQ(Business().GetCompanyData().level, read);
        EXPECT_EQ(Building(1).level, read);
        EXPECT_EQ(Building(1).IsLevelMax(), read == 3);
        EXPECT_EQ(Business().GetCompanyData().IsLevelMax(), read == 3);
        // One warning for the company and one for the building when the level was corrected, and
        // none when it was read as saved.
        EXPECT_EQ(capture.Count(Platform::LogLevel::Warning), saved == read ? 0 : 2);
    }
}

}  // namespace
}  // namespace QXGame
