#pragma once
// The broadcast form (10301): the room video in the background and over it the heat area, the
// skill banner, the gift cards, the comment feed, the room marks, the company name and, for
// developers, a skip button. Its opening ends the transition that covered the swap (event 503)
// and starts the broadcast it was handed under "LiveSceneDataTag"; without one it closes at once.
// It has no close button: the runner swaps it for the settlement.
#include <string_view>

#include "platform/kernel/SceneObject.h"
#include "ui/UGuiForm.h"

namespace QXGame {

class LiveTagsInfo;

class LiveManager;

class LiveUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Live/LiveUI#10301.prefab";
    static constexpr std::string_view LiveSceneDataTag = "LiveSceneDataTag";

    Platform::ComponentRef<LiveManager> liveManager;
    // The scene's tag row goes here.
    Platform::ComponentRef<LiveTagsInfo> SceneTagsInfo;

    static void RegisterTemplate();
    // The on-air widgets' pooled views (the room marks' cell is shared with the scene-unlock form).
    static void BuildRoomSlotContent(Platform::GameObject& node);

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;
};

}  // namespace QXGame
