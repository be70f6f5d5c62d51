#pragma once
// The business screens' small economy with the proxies the unlock rules read (main and daily
// missions, purchases), hand-made UnifyFunctionUnlock rows, a recorder of event 504 by function
// and of the guides the feedback starts, and the home state so the game is idle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "business/BusinessScreensFixture.h"
#include "core/states/GameStateServices.h"
#include "core/states/GameStates.h"
#include "platform_services/IAPProxy.h"
#include "progression/DailyMissionProxy.h"
#include "progression/MainMissionProxy.h"
#include "progression/UnifyFunctionManager.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "progression/guide/GuideHelperTool.h"

namespace QXGame::EconomyTest {

class UnlockFixture : public BusinessScreensFixture {
protected:
    static DRUnifyFunctionUnlock Row(std::int32_t id, const char* unlock, const char* show, std::int32_t guideId = 0,
                                     std::int32_t tip = -1) {
        DRUnifyFunctionUnlock row;
        row.Id = id;
        row.UnlockCondition = unlock;
        row.JsutShowCondition = show;
        row.IsFunctionUnlockGuide = false;
        row.LockTipsLocationKey = tip;
        row.FunctionName = "-1";
        row.GuideId = guideId;
        row.GameState = 4;
        row.UIFormType = 10005;
        return row;
    }

    // The rows of this test (set by the test class before SetUp).
    std::vector<DRUnifyFunctionUnlock> functionRows;

    void FillTables() override {
        BusinessScreensFixture::FillTables();
        for (const DRUnifyFunctionUnlock& r : functionRows) AddRows<DRUnifyFunctionUnlock>({r});
    }
    std::vector<ProxyInitData> Proxies() override {
        // The mission proxies before the unlock proxy, as the boot makes them.
        return {ProxyInitData::Of<GameItemProxy>(),      ProxyInitData::Of<UserProxy>(),
                ProxyInitData::Of<MainMissionProxy>(),   ProxyInitData::Of<DailyMissionProxy>(),
                ProxyInitData::Of<UnifyFunctionUnlockProxy>(), ProxyInitData::Of<AnchorProxy>(),
                ProxyInitData::Of<BusinessProxy>(),      ProxyInitData::Of<InvestProxy>(),
                ProxyInitData::Of<TimeLimitActivityProxy>(), ProxyInitData::Of<IAPProxy>()};
    }
    void SetUp() override {
        BusinessScreensFixture::SetUp();
        GuideHelperTool::Reset();
        GameStateServices::ExecuteGuide = [this](std::int32_t id) { guides.push_back(id); };
        EventManager::AddListener(Constant::Event::NotifyFunctionEnterButton,
                                  EventManager::EventDelegate::Make(
                                      ListenerOwner::Plain(this), "unlock-test", [this](const CustomEventArgs* args) {
                                          auto* f = args ? args->As<NotifyFunctionEnterButtonEventArgs>() : nullptr;
                                          refreshed.push_back(f ? static_cast<std::int32_t>(f->UnifyFunctionType) : -1);
                                      }));
        EnterState<GameState_Home>();
    }
    void TearDown() override {
        GameStateServices::Reset();
        GuideHelperTool::Reset();
        UnifyFunctionUnlockProxy::StartSevenDayActivity = nullptr;
        UnifyFunctionUnlockProxy::IsSevenDayActivityEnd = nullptr;
        BusinessScreensFixture::TearDown();
    }

    UnifyFunctionUnlockProxy& Unlocks() { return *ProxyManager::UnifyFunctionUnlockProxy(); }
    UnifyFunctionState State(std::int32_t id) { return Unlocks().GetFunctionUnlockState(static_cast<UnifyFunctionType>(id)); }
    MainMissionGroupData& Group(std::int32_t id, bool claimed) {
        MainMissionProxy& missions = *ProxyManager::MainMissionProxy();
        MainMissionGroupData* group = missions.GetMainMissionGroupData(id);
        if (!group) {
            group = &missions.Data.MainMissionGroupDatas.emplace_back();
            group->groupID = id;
        }
        group->isClaimed = claimed;
        return *group;
    }

    // Event 504 payloads (function ids) and started guides, in order.
    std::vector<std::int32_t> refreshed;
    std::vector<std::int32_t> guides;
};

}  // namespace QXGame::EconomyTest
