#pragma once
// The scene unlock form (10307): roller brushes unlock broadcast scenes and raise their level; a
// higher level opens assistant seats and so more rooms per broadcast. One tab per dancing style
// shows that style's scenes as a strip of cards; the selected card's details show the big
// picture, name and level, the style tags, one room marker per room, the three assistant seats
// with the level that opens each, and the unlock or upgrade button with its price.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/framework/AttachParentPrefabPool.h"
#include "core/framework/CircleScrollRect.h"
#include "core/framework/UniversalSelectTabGroup.h"
#include "platform/kernel/SceneObject.h"
#include "progression/entry/FunctionEnterButton.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class Image;
class Text;
}  // namespace Platform

struct LiveSceneUnlockData;
class DynamicCurrencyGroupHelper;
class LiveSceneUnlockPanel;
class LiveSceneUnlockSceneInfo;
class StyleTagBase;
class UIGray;

class LiveSceneUnlockDacingStyleTab : public UniversalTab {
public:
    Platform::Text* label = nullptr;
    Platform::GameObjectRef selectedBackground;
    Platform::GameObjectRef divider;

    void Init(UniversalSelectTabGroup* group, int32_t type, IUniversalISelectTabPanel* panel, TabAction selectAction,
              TabAction unSelectAction) override;
    void SelectEvent() override;
    void UnSelectEvent() override;
    void InitDivider(bool state);
};

class LiveSceneUnlockSceneCell : public UniversalTab, public IObjectPrefab {
public:
    Platform::Image* picture = nullptr;
    Platform::GameObjectRef lockedState;
    UIGray* gray = nullptr;
    Platform::GameObjectRef unlockedState;
    Platform::Text* levelText = nullptr;
    Platform::GameObjectRef selectedMarker;

    void Spawn(LiveSceneUnlockData* record);
    void Refresh();
    void Spawn() override {}
    void DeSpawn() override;
    void SelectEvent() override;
    void UnSelectEvent() override;
    LiveSceneUnlockData* Record() const { return _liveSceneUnlockData; }

private:
    LiveSceneUnlockData* _liveSceneUnlockData = nullptr;
};

class LiveSceneUnlockAssistantCell : public Platform::Component, public IObjectPrefab {
public:
    UIGray* gray = nullptr;
    Platform::GameObjectRef lockObject;
    Platform::Text* levelText = nullptr;

    void SetUnlockLevel(std::int32_t level);
    void SetLockState(bool isLock);
    std::int32_t Level() const { return _level; }
    bool IsLocked() const { return _locked; }
    void Spawn() override {}
    void DeSpawn() override {}

private:
    std::int32_t _level = 0;
    bool _locked = false;
};

// One room marker of the details block.
class LiveSceneUnlockRoomMark : public Platform::Component, public IObjectPrefab {
public:
    void Spawn() override {}
    void DeSpawn() override {}
};

class LiveSceneUnlockSceneInfo : public Platform::Component, public IUniversalISelectTabPanel {
public:
    static constexpr std::int32_t MainRooms = 6;
    static constexpr std::int32_t Seats = 3;
    // The pool's templates.
    static constexpr std::int32_t SeatTemplate = 2;
    static constexpr std::int32_t RoomTemplate = 3;
    static constexpr std::int32_t PersonalTagTemplate = 4;
    static constexpr std::int32_t DancingTagTemplate = 5;

    Platform::Image* bigPicture = nullptr;
    Platform::Button* unlockButton = nullptr;
    Platform::Text* priceText = nullptr;
    Platform::Text* titleText = nullptr;
    Platform::GameObjectRef roomSlotContent;
    Platform::GameObjectRef sceneTags;
    AttachParentPrefabPool* pool = nullptr;
    Platform::GameObjectRef assistantRow;
    UIGray* pictureGray = nullptr;
    Platform::GameObjectRef lockObject;
    Platform::Text* buttonText = nullptr;

    void Select(std::int32_t tabType) override;
    void UnSelect(std::int32_t tabType) override;
    void RefreshUI();
    void ClickButton();
    void InitAssistant();
    void RefreshAssistant(std::int32_t level);

    LiveSceneUnlockData* Record() const { return _liveSceneUnlockData; }
    std::int32_t NeedResourceCount() const { return _needResourceCount; }
    const std::vector<LiveSceneUnlockAssistantCell*>& Seats_() const { return _liveSceneUnlockAssistantCells; }
    std::int32_t RoomMarks() const { return static_cast<std::int32_t>(_rooms.size()); }
    std::int32_t TagCount() const { return static_cast<std::int32_t>(_tags.size()); }

private:
    void ClearRooms();
    void ClearTags();

    LiveSceneUnlockData* _liveSceneUnlockData = nullptr;
    std::int32_t _needResourceCount = 0;
    std::vector<LiveSceneUnlockAssistantCell*> _liveSceneUnlockAssistantCells;
    std::vector<LiveSceneUnlockRoomMark*> _rooms;
    std::vector<std::pair<std::int32_t, StyleTagBase*>> _tags;
};

class LiveSceneUnlockPanel : public Platform::Component, public IUniversalISelectTabPanel {
public:
    static constexpr std::int32_t CardTemplate = 1;

    class CircleNode : public CirculateNodeBase {
    public:
        LiveSceneUnlockData* record = nullptr;
        LiveSceneUnlockPanel* panel = nullptr;
        void CustomSpawnNode() override;
    };

    CircleScrollRect* scroll = nullptr;
    AttachParentPrefabPool* pool = nullptr;
    LiveSceneUnlockSceneInfo* sceneInfo = nullptr;
    UniversalSelectTabGroup* content = nullptr;

    void Select(std::int32_t tabType) override;
    void UnSelect(std::int32_t tabType) override;
    std::vector<LiveSceneUnlockSceneCell*> Cards() const;
};

class LiveSceneUnlockUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Live/LiveSceneUnlockUI#10307.prefab";

    AttachParentPrefabPool* pool = nullptr;
    UniversalSelectTabGroup* styleTabs = nullptr;
    LiveSceneUnlockPanel* tabPanel = nullptr;
    DynamicCurrencyGroupHelper* currencyGroup = nullptr;

    LiveSceneUnlockUI();

    static void RegisterTemplate();

protected:
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    // Every way of closing: the tab group is despawned, so the open tab's page gives its cards,
    // seats, tags and markers back.
    void OnClose(bool isShutdown, const std::any& userData) override;
};

// The entry to this form, on the platform choice: the function LiveSceneUnlock (8) set in its
// layout opens the form its unlock row names once the function is unlocked, and shows the lock
// tip before.
class LiveSceneUnlockEnterButton final : public UIFunctionEnterButton {
public:
    static constexpr std::string_view NodeName = "LiveSceneUnlockEnterButton";
    // The button under `parent` (named NodeName): its label is the function's name, its locked
    // look a "Lock" child. The host form drives it.
    static LiveSceneUnlockEnterButton& Build(Platform::GameObject& parent);
};

}  // namespace QXGame
