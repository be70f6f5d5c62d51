#pragma once
// The small economy with the profit race's activity row (group 1, no activity form, main form
// 10019, rules 10020), the game clock running, and the game-server client reset around each test.
#include <gtest/gtest.h>

#include "business/EconomyFixture.h"
#include "business/TimeLimitActivityProxy.h"
#include "core/time/TimeManager.h"
#include "platform_services/server/WebRequestManager.h"

namespace QXGame::EconomyTest {

class ActivityFixture : public EconomyFixture {
protected:
    void FillTables() override {
        EconomyFixture::FillTables();
        DRUnifyTimeLimitActivity row;
        row.Id = 12;
        row.Group = 1;
        row.Duration = duration;
        row.LimitShowTimes = 0;
        row.Priority = 1;
        row.ActivityUIFormType = 0;
        row.MainUIFormType = 10019;
        row.TipsUIFormType = 10020;
        AddRows<DRUnifyTimeLimitActivity>({row});
    }
    void SetUp() override {
        EconomyFixture::SetUp();
        WebRequestManager::ResetForTests();
        TimeManager::Instance()->Initial_Async();
        ASSERT_TRUE(StepUntil([] { return TimeManager::NowTimeStampSeconds() > 0; }, 30));
        start = TimeManager::NowTimeStampSeconds();
    }
    void TearDown() override {
        WebRequestManager::ResetForTests();
        EconomyFixture::TearDown();
    }

    TimeLimitActivityProxy& Activities() { return *ProxyManager::TimeLimitActivityProxy(); }
    ProfitRankActivityData& Record() { return *Activities().GetTimeLimitActivityData<ProfitRankActivityData>(12); }
    void SetFunction(UnifyFunctionState state) {
        ProxyManager::UnifyFunctionUnlockProxy()->SetFunctionUnlockState(UnifyFunctionType::ProfitRank, state);
    }
    // The function unlocks and the unlock rules tell the scheduler.
    void UnlockAndCheck() {
        SetFunction(UnifyFunctionState::Unlock);
        Activities().CheckActivity(UnifyFunctionType::ProfitRank);
    }

    // Days the activity lasts (set before FillTables runs).
    std::int32_t duration = 7;
    std::int64_t start = 0;
};

}  // namespace QXGame::EconomyTest
