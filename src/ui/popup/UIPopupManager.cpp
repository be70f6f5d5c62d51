/*
 * Opens popups in order, holding each back until the screen is free. UIPopup queues every start
 * popup whose condition holds, while UIPopup_InOutFacility queues at most one facility popup and
 * is limited by a cooldown. Both feed one shared queue, which a tagged coroutine works through. At
 * the end of its run the coroutine stores the time from which the cooldown counts.
 */
#include "ui/popup/UIPopupManager.h"

#include <algorithm>
#include <array>

#include "core/states/GameStateManager.h"
#include "core/time/TimeManager.h"
#include "core/tools/CUtility.h"
#include "core/tools/DebugTool.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/storage/SettingsStore.h"
#include "tables/Constant.h"
#include "ui/UIComponentExtend.h"
#include "ui/UIHelper.h"

namespace QXGame {

namespace {

constexpr std::string_view LogTag = "UIPopUpManagerTag";

struct PopupState {
    std::vector<UIPopupData> popUpDatas0;
    std::array<std::vector<UIPopupData>, 3> allPopUpDatas;
    std::vector<UIPopupManager::OpenAction> uiOpenActions;
    // In seconds, as it is added to a timestamp in seconds.
    int64_t popUpCd = UIPopupManager::DefaultPopUpCd;
};

PopupState& State() {
    static PopupState state;
    return state;
}

bool OtherGuideRuns() {
    // The manager's own guide runs while the start popups open, so its key is passed as the
    // exception. Counting it would make the queue wait for a guide that its own last action ends.
    return UIPopupManager::IsGuidingExceptType && UIPopupManager::IsGuidingExceptType(UIPopupManager::StartPopUpGuideKey);
}

}  // namespace

UIPopupManager::OpenAction UIPopupManager::MakeAction(std::function<void()> action) {
    if (!action) return nullptr;
    return std::make_shared<const std::function<void()>>(std::move(action));
}

// One shared object, since the queue compares pointers: adding it again while it is pending leaves
// a single entry.
const UIPopupManager::OpenAction& UIPopupManager::FinishAction() {
    static const OpenAction finish = MakeAction([] {
        if (FinishGuiding) FinishGuiding(StartPopUpGuideKey, true);
    });
    return finish;
}

void UIPopupManager::AddStartPopup(UIPopupData data) { State().popUpDatas0.push_back(std::move(data)); }
const std::vector<UIPopupData>& UIPopupManager::StartPopups() { return State().popUpDatas0; }

void UIPopupManager::AddFacilityPopup(int tier, UIPopupData data) {
    if (tier < 0 || tier >= static_cast<int>(State().allPopUpDatas.size())) {
        Platform::EngineLog::Error("UIPopupManager: no facility tier " + std::to_string(tier));
        return;
    }
    State().allPopUpDatas[static_cast<size_t>(tier)].push_back(std::move(data));
}

void UIPopupManager::UIPopup(StartType) {
    if (StartGuiding) StartGuiding(StartPopUpGuideKey);
    for (const UIPopupData& data : State().popUpDatas0) {
        // The condition is tested when the popup is queued, not again when its turn comes. An
        // entry without a condition is skipped.
        if (!data.CanPopupFunc || !data.CanPopupFunc(BuildingType::None)) continue;
        auto action = data.Action;
        EnqueueUIOpenAction(MakeAction([action] {
            if (action) action(BuildingType::None);
        }));
    }
    EnqueueUIOpenAction(FinishAction());
    StartUIPopUI();
}

void UIPopupManager::NextDayOpenUI() { UIPopup(StartType::Cold); }

void UIPopupManager::EnqueueUIOpenAction(OpenAction action) {
    if (!action || !*action) return;
    auto& actions = State().uiOpenActions;
    // This compares pointers, so two MakeAction calls on the same function give two entries.
    if (std::find(actions.begin(), actions.end(), action) != actions.end()) return;
    actions.push_back(std::move(action));
}

void UIPopupManager::StartUIPopUI() {
    Platform::Host* host = Platform::Host::Current();
    if (!host) return;
    // A running routine picks up new entries by itself, so a second start under the same tag can
    // be dropped.
    host->Scheduler().StartTagged(std::string(RoutineTag), Platform::TagMode::DropIfBusy, PopupRoutine());
}

bool UIPopupManager::ScreenFree() {
    if (GameStateManager::IsSwitching()) return false;
    if (!UIHelper::IsMainForm()) return false;
    if (GameEntry::UI && !UIComponentExtend::Layer(*GameEntry::UI).CacheUIInfo.empty()) return false;
    return true;
}

Platform::Routine UIPopupManager::PopupRoutine() {
    // Actions appended while this runs are read too: the length is taken afresh each turn.
    for (size_t index = 0; index < State().uiOpenActions.size(); ++index) {
        // A copy, because entries added during the wait or by the action itself can move the
        // vector's storage.
        OpenAction action = State().uiOpenActions[index];
        if (!ScreenFree() || OtherGuideRuns()) {
            auto wait = Platform::Wait::Until([] { return ScreenFree() && !OtherGuideRuns(); });
            co_yield std::move(wait);
        }
        (*action)();
    }
    CUtility::SetLong(Constant::Setting::LastUIPopOutTimeStamp, TimeManager::NowTimeStampSeconds());
    // Entries stay in the list until the run ends, so an action that has already run is refused as
    // a duplicate up to this point.
    State().uiOpenActions.clear();
}

bool UIPopupManager::CheckCanUIPopUpLogic() {
    if (StopContinueGame && StopContinueGame()) return false;
    const int64_t last = CUtility::GetLong(Constant::Setting::LastUIPopOutTimeStamp, 0);
    // With a last run at 1000 and a cooldown of 60, 1059 is too early and 1060 is allowed. With no
    // stored time, last is 0.
    return TimeManager::NowTimeStampSeconds() >= last + State().popUpCd;
}

void UIPopupManager::UIPopup_InOutFacility(BuildingType facilityType) {
    if (!CheckCanUIPopUpLogic()) return;
    auto& tiers = State().allPopUpDatas;
    for (size_t tier = 0; tier < tiers.size(); ++tier) {
        std::vector<UIPopupData> list = tiers[tier];
        size_t shift = 0;
        const bool rotating = tier == 2 && !list.empty();
        if (rotating) {
            const int32_t last = GameEntry::Setting ? GameEntry::Setting->GetInt(Constant::Setting::LastUIPopOutIndex, 0) : 0;
            // The search starts one past the last queued index and wraps. For three entries, a
            // last of 0 gives 1 and a last of 2 gives 0. Adding the size brings a negative value
            // into range: -5 gives -4 % 3 = -1, then 2.
            const int64_t n = ((static_cast<int64_t>(last) + 1) % static_cast<int64_t>(list.size()) +
                               static_cast<int64_t>(list.size())) % static_cast<int64_t>(list.size());
            shift = static_cast<size_t>(n);
            DebugTool::Log(LogTag, [n] { return "获取弹窗 Index:" + std::to_string(n); }, "2ecc71");
            std::rotate(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(shift), list.end());
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const UIPopupData& data = list[i];
            if (!data.CanPopupFunc || !data.CanPopupFunc(facilityType)) continue;
            if (rotating) {
                // Undoes the rotation: with A, B, C and a shift of 1 the list is B, C, A, and i =
                // 2 maps back to (2 + 1) % 3 = 0, the index of A.
                const size_t original = (i + shift) % list.size();
                if (GameEntry::Setting)
                    GameEntry::Setting->SetInt(Constant::Setting::LastUIPopOutIndex, static_cast<int32_t>(original));
                DebugTool::Log(
                    LogTag, [&] { return "设置弹窗 Index:" + std::to_string(original) + ", name:" + data.Name; }, "2ecc71");
            }
            // Copied because data refers into the local list, which may be gone when the routine
            // runs the action.
            auto action = data.Action;
            EnqueueUIOpenAction(MakeAction([action, facilityType] {
                if (action) action(facilityType);
            }));
            StartUIPopUI();
            return;
        }
    }
}

int64_t UIPopupManager::PopUpCd() { return State().popUpCd; }
void UIPopupManager::SetUIPopUpCD(int cd) { State().popUpCd = cd; }
const std::vector<UIPopupManager::OpenAction>& UIPopupManager::PendingActions() { return State().uiOpenActions; }

void UIPopupManager::ResetRunState() {
    // The routine is stopped first, since it reads the queue that is cleared next. Registered
    // popups and hooks stay, unlike in Reset.
    if (Platform::Host* host = Platform::Host::Current()) host->Scheduler().StopTagged(std::string(RoutineTag));
    State().uiOpenActions.clear();
    State().popUpCd = DefaultPopUpCd;
}

void UIPopupManager::Reset() {
    ResetRunState();
    State() = PopupState{};
    StartGuiding = nullptr;
    FinishGuiding = nullptr;
    IsGuidingExceptType = nullptr;
    StopContinueGame = nullptr;
}

}  // namespace QXGame
