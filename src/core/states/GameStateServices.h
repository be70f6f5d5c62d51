#pragma once
// What the game states, the back key and the app shell ask of features that live in other
// subsystems: the bottom tab bar's tabs, the guides, the main missions' training plans and the
// error reporter. Each feature installs its part when it starts; until then every question gets
// the quiet answer (nothing to show, no guide running) and every request does nothing. The tab
// bar's show-or-hide check is the one every form asks too: UGuiForm::CheckBottomBar.
#include <cstdint>
#include <functional>
#include <typeindex>

namespace QXGame {

struct GameStateServices {
    // The bottom tab bar selects the tab of that game state (BottomFunctionBar::SwitchButton_Static).
    static inline std::function<void(std::type_index gameStateType)> SwitchBottomTab;
    // The main missions have a training plan waiting to be shown (asked only to check).
    static inline std::function<bool()> HasTrainingPlanWaiting;
    // Starts a step-by-step guide (GuideManager::ExecuteGuide).
    static inline std::function<void(int32_t guideKey)> ExecuteGuide;
    // Some guide is running (GuideHelperTool::IsGuiding).
    static inline std::function<bool()> IsGuiding;
    // The id of the strong guide running, -1 for none (GuideManager's current guide id).
    static inline std::function<int32_t()> CurrentGuideId;
    // The error reporter hooks into / lets go of the engine log (ErrorTool::Init / Destroy).
    static inline std::function<void()> ErrorToolInit;
    static inline std::function<void()> ErrorToolDestroy;

    static void SwitchButton(std::type_index type) {
        if (SwitchBottomTab) SwitchBottomTab(type);
    }
    static bool TrainingPlanWaiting() { return HasTrainingPlanWaiting && HasTrainingPlanWaiting(); }
    static void Guide(int32_t guideKey) {
        if (ExecuteGuide) ExecuteGuide(guideKey);
    }
    static bool Guiding() { return IsGuiding && IsGuiding(); }
    static int32_t RunningGuideId() { return CurrentGuideId ? CurrentGuideId() : -1; }

    // Uninstalls everything (tests).
    static void Reset() {
        SwitchBottomTab = nullptr;
        HasTrainingPlanWaiting = nullptr;
        ExecuteGuide = nullptr;
        IsGuiding = nullptr;
        CurrentGuideId = nullptr;
        ErrorToolInit = nullptr;
        ErrorToolDestroy = nullptr;
    }
};

}  // namespace QXGame
