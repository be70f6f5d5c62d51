#pragma once
// The popup queue: the dialogs that greet the player when the game starts and when a new day
// begins, opened one after another and only while the screen is free (a stable game state, the
// bare main screen, no mutex dialog waiting) and no other guide runs.
//
// A start-of-game entry plugs in with AddStartPopup (the offline-income dialog is one). Pending
// actions are shared callables compared by identity: the same action is queued once, so the
// finishing action of an earlier pass that still waits is not queued again, while each pass
// makes new actions for its entries.
//
// Guides belong to another feature; it installs the three guide hooks. Until then no guide runs
// and marking the queue's own guide key does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "business/BusinessType.h"
#include "platform/kernel/Scheduler.h"

namespace QXGame {

enum class StartType : int32_t { None = 0, Cold = 1, Hot = 2 };

struct UIPopupData {
    std::string Name;
    std::function<bool(BuildingType)> CanPopupFunc;
    std::function<void(BuildingType)> Action;
    StartType startType = StartType::None;  // not read
};

class UIPopupManager {
public:
    using OpenAction = std::shared_ptr<const std::function<void()>>;

    static constexpr std::string_view RoutineTag = "QXGame.UIPopupManager";
    static constexpr std::string_view StartPopUpGuideKey = "UIStartPopUp";
    static constexpr int64_t DefaultPopUpCd = 210;

    // Guide hooks (GuideHelperTool): mark a guide key running / finished, and whether a guide
    // other than the given key runs.
    static inline std::function<void(std::string_view key)> StartGuiding;
    static inline std::function<void(std::string_view key, bool finished)> FinishGuiding;
    static inline std::function<bool(std::string_view exceptKey)> IsGuidingExceptType;
    // A guide stops the game (GuideHelperTool::StopContinueGame), for the facility popups.
    static inline std::function<bool()> StopContinueGame;

    static OpenAction MakeAction(std::function<void()> action);

    // Start-of-game entries, in the order they pop.
    static void AddStartPopup(UIPopupData data);
    static const std::vector<UIPopupData>& StartPopups();

    // Queues the start-of-game entries whose condition holds, then the finishing action, and
    // starts the routine. The start type is not consulted.
    static void UIPopup(StartType startType = StartType::Cold);
    // The same on a new day.
    static void NextDayOpenUI();
    // Appends unless null or already queued (identity).
    static void EnqueueUIOpenAction(OpenAction action);
    // One routine at a time: a request while one runs is dropped (the running one reads actions
    // appended meanwhile).
    static void StartUIPopUI();
    // The facility popup: at most one entry of the three tiers per call, the third tier in
    // turn. The tiers are empty; facility entries plug in with AddFacilityPopup.
    static void UIPopup_InOutFacility(BuildingType facilityType);
    static void AddFacilityPopup(int tier, UIPopupData data);
    static bool CheckCanUIPopUpLogic();

    // The screen is free for a popup: a stable game state, the bare main screen (no form
    // loading, no dialog) and no mutex dialog waiting in the form layer's queue.
    static bool ScreenFree();

    static int64_t PopUpCd();
    static void SetUIPopUpCD(int cd);

    static const std::vector<OpenAction>& PendingActions();
    // The finishing action every pass shares.
    static const OpenAction& FinishAction();

    // A new run: no pending actions, no routine, the default cool-down; entries and hooks stay.
    static void ResetRunState();
    // Everything back, entries and hooks too (tests).
    static void Reset();

private:
    static Platform::Routine PopupRoutine();
};

}  // namespace QXGame
