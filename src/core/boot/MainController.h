#pragma once
// The app shell, for the whole run: the Android back key, the logout time at every pause and at
// quit (once the game clock has started), the next-day timer re-armed after a resume, and the
// error reporter hooked to the log.
//
// Back key: in the business state, with no guide running and the guide form closed, at most once
// every escape_Interval seconds of real time: on a bare main screen it opens the exit dialog,
// otherwise it closes the first form of group "Dialog-0" when that form lets the back key close it.
//
// The shell must exist whichever resource manager the boot installed: the entry object makes it
// (Instance()) and the game-state machine makes sure of it when the main game starts.
#include "core/framework/MonoSingleton.h"

namespace QXGame {

class MainController : public MonoSingleton<MainController> {
public:
    static constexpr const char* ExitDialogGroup = "Dialog-0";

    float escape_Interval = 2.0f;
    // Real time of the last handled back key, and of the latest back-key check.
    float currentClick = 0.0f;
    float nextClick = 0.0f;

    // One back-key press as the shell handles it (what a frame with the key down runs).
    void BackKeyStep();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};

}  // namespace QXGame
