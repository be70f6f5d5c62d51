// The unlock feedback of UnifyFunctionUnlockProxy: each step waits, in a routine of its own,
// until the game is idle, so an unlock met in the middle of a dialog or a guide plays after it.
#include <fmt/format.h>

#include "business/TimeLimitActivityProxy.h"
#include "core/data/ProxyManager.h"
#include "core/framework/EventManager.h"
#include "core/framework/RedPointSystem.h"
#include "core/states/GameStateServices.h"
#include "core/tools/DebugTool.h"
#include "core/tools/LogKey.h"
#include "platform/kernel/Host.h"
#include "progression/DailyMissionProxy.h"
#include "progression/UnifyFunctionManager.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "progression/guide/GuideHelperTool.h"
#include "tables/Constant.h"

namespace QXGame {

namespace {

bool Idle() { return !GuideHelperTool::StopContinueGame(); }

void WaitMainFrameToGuide(std::int32_t guideID) {
    GuideHelperTool::CallWhenIdle([guideID] {
        DebugTool::Log(LogKey::UnifyFunctionUnlock, [&] { return fmt::format("开始引导:{}", guideID); });
        GameStateServices::Guide(guideID);
    });
}

// Takes the player to the function when its row says so, then starts its guide.
Platform::Routine UnlockFunction_IE(DRUnifyFunctionUnlock row) {
    const auto type = static_cast<UnifyFunctionType>(row.Id);
    if (row.IsFunctionUnlockGuide) {
        co_yield Platform::Wait::NextFrame();
        while (!Idle()) co_yield Platform::Wait::NextFrame();
        UnifyFunctionManager::SkipFunction(type, {});
    }
    if (row.GuideId > 0) {
        DebugTool::Log(LogKey::UnifyFunctionUnlock, [&] {
            return fmt::format("准备开始引导:{}, guideID:{}", UnifyFunctionManager::TypeName(type), row.GuideId);
        });
        WaitMainFrameToGuide(row.GuideId);
    }
}

}  // namespace

void UnifyFunctionUnlockProxy::UnlockFunction(const DRUnifyFunctionUnlock& drUnifyFunctionUnlock, bool isJustShow) {
    DebugTool::Log(LogKey::UnifyFunctionUnlock, [] { return std::string("开始解锁"); }, "e74c3c");
    const auto type = static_cast<UnifyFunctionType>(drUnifyFunctionUnlock.Id);
    GuideHelperTool::CallWhenIdle([type] {
        EventManager::NotifyEvent(Constant::Event::NotifyFunctionEnterButton, NotifyFunctionEnterButtonEventArgs::Create(type));
    });
    if (isJustShow) return;
    GuideHelperTool::CallWhenIdle([type] {
        if (UnifyFunctionUnlockProxy* proxy = ProxyManager::UnifyFunctionUnlockProxy()) proxy->RunFunctionHooks(type);
    });
    if (Platform::Host* host = Platform::Host::Current())
        host->Scheduler().Start(UnlockFunction_IE(drUnifyFunctionUnlock));
}

void UnifyFunctionUnlockProxy::RunFunctionHooks(UnifyFunctionType type) {
    if (type == UnifyFunctionType::DailyMission) {
        // A repeated unlock (a second matching condition, a level regained) must not wipe the
        // day's progress: the list is built only while the function has none.
        if (DailyMissionProxy* daily = ProxyManager::DailyMissionProxy()) daily->InitDailyMissions(true);
    }
    if (type == UnifyFunctionType::SevenDayOpenServerActivity) {
        // Only the first start stamps the start time.
        if (StartSevenDayActivity) StartSevenDayActivity();
        RedPointSystem::Notify(Constant::RedPointPath::SevenDayOpenServerEnter);
    }
    if (TimeLimitActivityProxy* activities = ProxyManager::TimeLimitActivityProxy()) activities->CheckActivity(type);
}

}  // namespace QXGame
