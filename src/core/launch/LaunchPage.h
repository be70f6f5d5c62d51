#pragma once
// The launch page (form 10003, group "Loading"): the start button on the very first run, then a
// progress bar that stays up until the first game state is ready. Pressing the button (or, in
// every later run, opening the page) starts the bar towards 0.8 in 1 s and on to 0.95 in 3 s,
// and one frame later calls the boot's "launchPageClickAction" from the page's bag. The main game
// closes the page by filling the bar to 1 in 0.1 s (SetProcess_Static) and closing it then.
//
// Layout: buttonPanel/button (bound as "button"), progressLiner (track and bar), percentText,
// saveWarning (hidden while saving works). When the saved game cannot be written in this run
// (a store from a newer version, a data folder that cannot be written) the warning shows
// SaveWarningText and the reason, from the moment the problem is known while the page is open.
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/Tween.h"
#include "ui/UGUIParams.h"
#include "ui/UGuiForm.h"

namespace QXGame {

class ProgressLiner;
namespace Platform {
class Text;
}

class LaunchPage : public UGuiForm {
public:
    using Action = std::function<void()>;

    static constexpr const char* AssetPath = "Assets/GameAsset/Prefabs/UI/LaunchPage/LaunchPage#10003.prefab";
    static constexpr const char* LaunchPageClickActionTag = "launchPageClickAction";

    // What the page shows, followed by the reason, when progress cannot be saved.
    static constexpr std::string_view SaveWarningText = "Progress cannot be saved: ";

    // The start button was pressed in this run.
    static inline bool IsClickStartButton = false;

    // Set by the template.
    Platform::GameObjectRef button;
    Platform::GameObjectRef buttonPanel;
    Platform::ComponentRef<ProgressLiner> progressLiner;
    Platform::ComponentRef<Platform::Text> percentText;
    Platform::ComponentRef<Platform::Text> saveWarning;

    // Animates the bar from where it is to `process` over `duration`, showing "NN%"; the running
    // animation is stopped first. `onCompleteAction` runs when it ends.
    void SetProcess(float process, float duration, Action onCompleteAction = {});
    // The same on the open launch page; nothing when it is not open.
    static void SetProcess_Static(float process, float duration, Action onCompleteAction = {});

    static void RegisterTemplate();

    bool ClickLaunchButton() const { return _clickLaunchButton; }

protected:
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    // Shows the warning once the preference store reports that saves fail.
    void UpdateSaveWarning();

    void ClickStep();
    void ShowPanel(bool showButton);

    UGUIParamsDelegate _launchPageClickAction;
    bool _clickLaunchButton = false;
    Platform::Sequence _sequence;
};

// The splash page ("Prefabs/UI/SplashPage#10025", built into the app, group "Loading"). Opened
// with a callback as its user data, it runs the callback as soon as it opens.
class SplashPage : public UGuiForm {
public:
    static constexpr const char* AssetPath = "Prefabs/UI/SplashPage#10025";
    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
};

}  // namespace QXGame
