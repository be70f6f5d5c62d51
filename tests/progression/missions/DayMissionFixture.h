#pragma once
// The mission families with a running game clock and the day roll-over armed, small daily and
// seven-day tables, and the two functions' unlock switches.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/time/TimeHelper.h"
#include "core/time/TimeManager.h"
#include "progression/MissionFixture.h"
#include "support/HostFixture.h"

namespace QXGame::MissionTest {

class DayMissionFixture : public MissionFixture {
protected:
    static constexpr std::int64_t kHour = 3600;
    static constexpr std::int64_t kDay = 24 * kHour;

    void SetUp() override {
        MissionFixture::SetUp();
        // The game's first login: a new day (the first one), and the next-day timer armed.
        TimeHelper::Login();
    }

    void FillTables() override {
        MissionFixture::FillTables();
        using K = UnifyMissionType;
        using T = GameItemType;
        AddRows<DRGameItem>({ItemRow(T::DailyMissionPoint, 0, 1), ItemRow(T::SevenDayOpenServerPoint, 0, 1)});
        AddRows<DRDailyMission>({{.Id = 1, .Mission = Spec(K::DailyLogin, 1), .Rewards = {Item(T::DailyMissionPoint, 20)}},
                                 {.Id = 2, .Mission = Spec(K::ClickCompany, 3), .Rewards = {Item(T::DailyMissionPoint, 30), Item(T::Coin, 5)}},
                                 {.Id = 3, .Mission = Spec(K::FinishLive, 2), .Rewards = {Item(T::DailyMissionPoint, 50)}}});
        AddRows<DRDailyMissionProgressReward>({{.Id = 1, .Point = 20, .Rewards = {Item(T::Coin, 10)}},
                                               {.Id = 2, .Point = 50, .Rewards = {Item(T::Diamond, 5), Item(T::Coin, 7)}},
                                               {.Id = 3, .Point = 100, .Rewards = {Item(T::Diamond, 9)}}});
        // Days 1, 2 and 7 have missions; days 3 to 6 none.
        AddRows<DRSevenDayActivityMission>({{.Id = 1, .Mission = Spec(K::ClickCompany, 2), .Days = 1},
                                            {.Id = 2, .Mission = Spec(K::DailyLogin, 1), .Days = 1},
                                            {.Id = 3, .Mission = Spec(K::ClickCompany, 5), .Days = 2},
                                            {.Id = 4, .Mission = Spec(K::FinishLive, 1), .Days = 7}});
        AddRows<DRSevenDayActivityProgressReward>({{.Id = 1, .Point = 10, .Rewards = {Item(T::Coin, 3)}},
                                                   {.Id = 2, .Point = 40, .Rewards = {Item(T::Diamond, 4)}}});
        // The clock runs before any proxy exists, as in the game.
        TimeManager::Instance()->Initial_Async();
        ASSERT_TRUE(TimeManager::Init);
    }

    void TearDown() override {
        TimeHelper::ResetRunState();
        MissionFixture::TearDown();
    }

    void SetUnlocked(UnifyFunctionType function, bool on) {
        ProxyManager::UnifyFunctionUnlockProxy()->SetFunctionUnlockState(function, on ? UnifyFunctionState::Unlock
                                                                                      : UnifyFunctionState::Lock);
    }

    static std::int64_t StartSeconds() { return Testing::kTestStartUnixMs / 1000; }
    // Moves the game clock to that many seconds after the test's start; a midnight the move
    // passes rolls the day over at once.
    void ClockAt(std::int64_t secondsAfterStart) {
        TimeManager::RefreshNowTimeStamp((StartSeconds() + secondsAfterStart) * 1000);
    }
};

}  // namespace QXGame::MissionTest
