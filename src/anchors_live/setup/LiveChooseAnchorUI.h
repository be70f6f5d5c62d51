#pragma once
// The anchor choice 10304, the third step of a broadcast: the scene's card, a row of seats (main
// seats with the anchor's figure, one assistant seat per assistant of the scene's level, with
// her head icon) and a picker of every unlocked anchor, best match for the scene first (match
// percentage x (charm + talent)). The player picks a seat, then an anchor for it, or lets
// auto-assign fill every empty seat; with no seat empty, Start covers the swap into the
// broadcast form with the transition, and its load action spends one live power.
//
// Seating itself (placing, moving, swapping, removing) is the broadcast record's; the seat
// widgets here show it and keep the current seat (LiveSceneData::CurrentAnchorSlot).
//
// Start looks at the live power again: it may have been spent elsewhere since the platform
// choice, and without any the shortfall dialog opens in place of the broadcast. Start is taken
// once per opening.
#include <cstdint>
#include <string_view>
#include <vector>

#include "anchors_live/live/LiveSceneData.h"
#include "core/framework/AttachParentPrefabPool.h"
#include "core/framework/CircleScrollRect.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIText.h"
#include "ui/UGuiForm.h"

namespace QXGame {

class AnchorIcon;
class AnchorRarityInfo;
class AnchorSpineComponent;
class AnchorSlotContent;
class LiveHotPercent;
class LiveTagsInfo;
class SceneInfo;
struct AnchorData;

namespace Platform {
class CanvasGroup;
}

// A seat of the anchor choice (the view behind LiveSceneData's AnchorSlot).
class AnchorSlotWidget : public Platform::Component, public AnchorSlot {
public:
    enum class StateType { None = 0, Selected = 1, UnSelected = 2 };

    Platform::GameObjectRef highlight;
    Platform::ComponentRef<Platform::Button> button;
    Platform::ComponentRef<LiveHotPercent> liveHotPercent;
    std::int32_t Index = 0;
    Platform::ComponentRef<AnchorSlotContent> anchorSlotContent;

    bool IsAssistance() const override { return false; }
    void SelectAnchor(LiveAnchorData* liveAnchorData) override;
    LiveAnchorData* GetLiveAnchorData() const override { return _liveAnchorData; }
    virtual void Spawn();
    virtual void DeSpawn();
    void SetState(StateType state);
    bool IsSelected() const { return _state == StateType::Selected; }
    void OnClick();

protected:
    LiveSceneData* Record() const;
    // The parts both seats have under `node`, the button wired to OnClick.
    void BuildParts(Platform::GameObject& node);
    LiveAnchorData* _liveAnchorData = nullptr;
    StateType _state = StateType::None;
    Platform::Tween _punch;
};

// A main seat: the anchor's figure, rarity and level.
class AnchorSlotSpine : public AnchorSlotWidget {
public:
    Platform::ComponentRef<AnchorSpineComponent> anchorSpineComponent;
    Platform::ComponentRef<AnchorRarityInfo> anchorRarityInfo;
    Platform::ComponentRef<Platform::Text> levelText;
    Platform::GameObjectRef levelObject;

    void SelectAnchor(LiveAnchorData* liveAnchorData) override;
    void Spawn() override;
    void DeSpawn() override;
    static AnchorSlotSpine& Build(Platform::GameObject& node);
};

// An assistant seat: the anchor's head icon.
class AnchorSlotIcon : public AnchorSlotWidget, public IObjectPrefab {
public:
    Platform::ComponentRef<AnchorIcon> anchorIcon;

    bool IsAssistance() const override { return true; }
    void SelectAnchor(LiveAnchorData* liveAnchorData) override;
    void Spawn() override;
    void DeSpawn() override { AnchorSlotWidget::DeSpawn(); }
    static void Build(Platform::GameObject& view);
};

class AnchorSlotContent : public Platform::Component {
public:
    // Template 0 is the assistant seat.
    Platform::ComponentRef<AttachParentPrefabPool> attachParentPrefabPool;
    Platform::GameObjectRef mainSlotArea;
    Platform::GameObjectRef littleSlotRow;

    // Finds the main seats under the main area, depth first, and numbers them.
    void CollectMainSlots();
    void Spawn(LiveSceneData& liveSceneData, std::int32_t littleSlotCount);
    void DeSpawn();
    void SwitchSlot(std::int32_t index);
    void SwitchNextEmptySlot(std::int32_t currentIndex);
    bool HaveEmptySlot() const;
    std::vector<AnchorSlotWidget*> GetAllEmptyAnchorSlotList() const;
    // Main seats, then assistant seats.
    std::vector<AnchorSlotWidget*> AllSlots() const;
    LiveSceneData* Record() const { return _liveSceneData; }

private:
    std::vector<AnchorSlotWidget*> _mainAnchorSlot;
    std::vector<AnchorSlotWidget*> _littleAnchorSlotList;
    LiveSceneData* _liveSceneData = nullptr;
    Platform::Sequence _showSequence;
};

class AnchorSelectCell : public Platform::Component, public IObjectPrefab {
public:
    Platform::ComponentRef<LiveTagsInfo> LiveTagsInfo_LiveTagsInfo;
    Platform::GameObjectRef selectedMarker;
    Platform::ComponentRef<Platform::Button> button;
    Platform::ComponentRef<AnchorIcon> anchorIcon;
    Platform::ComponentRef<Platform::CanvasGroup> personalStyleGroup;
    Platform::ComponentRef<Platform::CanvasGroup> dancingStyleGroup;
    Platform::GameObjectRef mask;
    Platform::ComponentRef<LiveHotPercent> HotPercent;

    void Init(AnchorData& anchorData, LiveSceneData& liveSceneData);
    void RefreshSelected();
    void SwitchState(bool isSelected);
    void OnClick();
    AnchorData* Anchor() const { return _anchorData; }

    void Spawn() override {}
    void DeSpawn() override {}
    static void Build(Platform::GameObject& view);

private:
    AnchorData* _anchorData = nullptr;
    LiveSceneData* _liveSceneData = nullptr;
};

class AnchorSelectContent : public Platform::Component {
public:
    class CirculateNode : public CirculateNodeBase {
    public:
        ::QXGame::AnchorData* AnchorData = nullptr;
        ::QXGame::LiveSceneData* LiveSceneData = nullptr;
        void CustomSpawnNode() override;
        AnchorSelectCell* Cell() const;
    };

    Platform::ComponentRef<AttachParentPrefabPool> attachParentPrefabPool;
    Platform::ComponentRef<CircleScrollRect> ScrollView_CircleScrollRect;

    void Spawn(std::vector<AnchorData*> anchorDataList, LiveSceneData& liveSceneData);
    void DeSpawn();
    void RefreshSelected(AnchorData* anchorData);
    // The first `count` anchors of the picker that are not seated (fewer when there are not).
    std::vector<AnchorData*> GetUnSelectedAnchorDataList(std::int32_t count) const;
    const std::vector<AnchorData*>& Anchors() const { return _anchorDataList; }
    std::vector<AnchorSelectCell*> ShownCells() const;

private:
    std::vector<AnchorData*> _anchorDataList;
    LiveSceneData* _liveSceneData = nullptr;
};

class LiveChooseAnchorUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Live/LiveChooseAnchorUI#10304.prefab";
    static constexpr std::int32_t ClickSoundId = 82000;

    Platform::ComponentRef<SceneInfo> SceneInfo_SceneInfo;
    Platform::GameObjectRef backButton;
    Platform::GameObjectRef autoAssignButton;
    Platform::ComponentRef<AnchorSelectContent> anchorSelectContent;
    Platform::ComponentRef<AnchorSlotContent> anchorSlotContent;
    Platform::GameObjectRef startButton;

    LiveChooseAnchorUI();

    // The picker's order: match percentage x (charm + talent), highest first; equal keys keep
    // the roster's order.
    static std::vector<AnchorData*> SortedAnchors(std::vector<AnchorData*> anchors, const LiveSceneData& live);

    void CheckAndSwitchButton(AnchorData* anchorData);
    void OnClickAutoAssign();
    void OnClickStart();
    void OnClickBack();
    const LiveSceneDataPtr& Record() const { return _liveSceneData; }

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    void Subscribe(bool on);
    LiveSceneDataPtr _liveSceneData;
    Platform::Tween _showSequence;
    bool _listening = false;
    bool _started = false;
};

}  // namespace QXGame
