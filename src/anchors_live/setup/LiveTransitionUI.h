#pragma once
// The transition form 10305 that covers the swap from the anchor choice into the broadcast form:
// its figure plays "Start", then runs the caller's load action while "idle" loops, and when the
// broadcast form raises NotifyFinishLiveTransition (503) it plays "Finish" and closes.
//
//   LiveTransitionUI::Transition([record] { /* swap 10304 for 10301, spend a power */ });
//
// It opens unqueued and never switches input off: a transition asked for behind a mutex dialog
// still opens, so it can never leave the game with input off waiting for a form that does not
// come. While it is open its full-screen backing takes every tap. Without a load action it still
// plays and waits for the event.
#include <functional>
#include <string_view>

#include "core/framework/CustomEventArgs.h"
#include "platform/media/SkeletonFigure.h"
#include "ui/UGuiForm.h"

namespace QXGame {

class LiveTransitionUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Live/LiveTransitionUI#10305.prefab";
    static constexpr std::string_view LoadActionTag = "LoadActionTag";
    using LoadAction = std::function<void()>;

    Platform::ComponentRef<Platform::SkeletonFigure> skeletonGraphic;

    static void Transition(LoadAction loadAction);
    static void RegisterTemplate();

    // Ends the cover: "Finish" once, then the form closes.
    void FinishAnimation(const CustomEventArgs* args);
    // The load action ran (tests and the presenter).
    bool LoadActionRan() const { return _loadActionRan; }

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    void Subscribe(bool on);
    LoadAction _loadAction;
    bool _listening = false;
    bool _finishing = false;
    bool _loadActionRan = false;
};

}  // namespace QXGame
