#pragma once
// The scene choice 10302, the second step of a broadcast: a few unlocked scenes drawn at random
// at every opening and every refresh (each scene at most once), each card with the scene's
// info, the heat record and the rewards a perfect broadcast reaches. A card's tap sets the
// record's scene and swaps to the anchor choice; Back returns to the platform choice and drops
// the record. While the first broadcast's guide (guide 1) runs, the first card is always scene
// 101 and the broadcast is marked as the guided one.
#include <cstdint>
#include <string_view>
#include <vector>

#include "anchors_live/live/LiveSceneData.h"
#include "core/framework/AttachParentPrefabPool.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIText.h"
#include "ui/UGuiForm.h"

namespace QXGame {

class SceneInfo;
class UniversalRewardContent;
class ButtonWithScale;
struct LiveSceneUnlockData;
class LiveChooseSceneUI;

class LiveSceneCell : public Platform::Component, public IObjectPrefab {
public:
    Platform::ComponentRef<Platform::Text> heatRecordText;
    Platform::ComponentRef<ButtonWithScale> selectButton;
    Platform::ComponentRef<SceneInfo> SceneInfo_SceneInfo;
    Platform::ComponentRef<UniversalRewardContent> universalRewardContent;
    Platform::ComponentRef<LiveChooseSceneUI> form;

    void Init(LiveSceneUnlockData& record);
    LiveSceneUnlockData* Record() const { return _liveSceneUnlockData; }
    void OnClickSelect();

    void Spawn() override;
    void DeSpawn() override;
    static void Build(Platform::GameObject& view);

private:
    LiveSceneUnlockData* _liveSceneUnlockData = nullptr;
};

class LiveChooseSceneUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Live/LiveChooseSceneUI#10302.prefab";
    static constexpr std::int32_t GuideSceneId = 101;
    static constexpr std::int32_t FirstBroadcastGuideId = 1;
    static constexpr std::int32_t ClickSoundId = 82000;

    Platform::ComponentRef<AttachParentPrefabPool> attachParentPrefabPool;
    std::int32_t randomSceneNum = 3;
    Platform::GameObjectRef parent;

    LiveChooseSceneUI();

    // Rolls and shows the offer.
    void Init();
    void OnClickRefreshButton();
    void Click_BackButton();
    void Select(LiveSceneUnlockData& record);

    const LiveSceneDataPtr& LiveSceneData() const { return _liveSceneData; }
    const std::vector<LiveSceneCell*>& Cells() const { return _liveSceneCells; }

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    void ResetDefault();
    std::vector<LiveSceneCell*> _liveSceneCells;
    Platform::Sequence _sequence;
    LiveSceneDataPtr _liveSceneData;
};

}  // namespace QXGame
