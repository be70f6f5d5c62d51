#pragma once
// The loading overlay (form 10015) that the ad layer shows while it waits: a dialog whose icon
// turns a full turn backwards every 5 seconds while the overlay is shown.
//
// Layout: panel/loading (the icon, with a LoadingComponent on the panel).
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "ui/ScaleDialog.h"

namespace QXGame {

class LoadingUI : public ScaleDialog {
public:
    static constexpr const char* AssetPath = "Assets/GameAsset/Prefabs/UI/Common/LoadingUI#10015.prefab";

    // Opens form 10015 (no user data, queueing allowed) / closes it.
    static void OpenLoading();
    static void CloseLoading();

    static void RegisterTemplate();
};

// Turns `loading` by -360 degrees about the screen axis every 5 s, added to its rotation, at a
// constant speed and without end, while the overlay is shown (open and not hidden).
class LoadingComponent : public Platform::Component, public IUGUIChild {
public:
    static constexpr float TurnSeconds = 5.0f;
    Platform::GameObjectRef loading;
    bool IsTurning() const { return _turn.IsActive(); }

    void OnInit() override {}
    void OnOpen() override { Begin(); }
    void OnUpdate(float, float) override {}
    void OnClose() override { End(); }

protected:
    void OnEnable() override { Begin(); }
    void OnDisable() override { End(); }

private:
    void Begin();
    void End();
    Platform::Tween _turn;
};

}  // namespace QXGame
