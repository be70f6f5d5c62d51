#pragma once
// The building dialog (10501): the building's scene picture, name and level, profit per second
// and staff, the hire button (one or several staff a tap), the anchor slots and the upgrade
// button; and the anchor picker (10504), which places any owned anchor into the chosen slot,
// moves it from another slot or building, or takes it out. An anchor sits in one slot of one
// building at most.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "business/BusinessModel.h"
#include "core/framework/CircleScrollRect.h"
#include "core/framework/EventManager.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "ui/ScaleDialog.h"
#include "ui/popup/Toast.h"

namespace QXGame {

namespace Platform {
class Image;
class ParticleSystem;
class Text;
}  // namespace Platform

class BusinessProxy;
class ButtonWithScale;
class UIUniversalAnimation;
struct AnchorData;

// The hire button. The caption looks affordable only while the price is strictly below the cash,
// yet a tap hires whenever the price is at most the cash.
class BuildingInfoHireStaffButton : public Platform::Component {
public:
    static constexpr std::int32_t MaxMultiple = 10;
    static constexpr std::int32_t HireSoundId = 82000;
    static constexpr std::int64_t RefreshFrames = 180;

    ButtonWithScale* button = nullptr;
    Platform::Image* picture = nullptr;
    Platform::Text* priceText = nullptr;
    Platform::GameObjectRef checkArea;
    Platform::GameObjectRef tickMark;
    Platform::Text* multipleText = nullptr;
    Platform::GameObjectRef normalCaption;
    Platform::GameObjectRef greyCaption;

    void Prepare(BuildingData* building);
    void RefreshMaximum();
    void RefreshDisplay();
    bool MultiHireOn() const { return maxMultiple > 1 && multiple == maxMultiple; }
    // The price a tap pays now.
    std::int64_t Price() const;
    void OnClickCheck();
    void OnClickHire();

    std::int32_t multiple = 1;
    std::int32_t maxMultiple = 0;
    std::int64_t multipleHireStaffCash = 0;
    bool isEnoughMoney = false;

protected:
    void Update() override;

private:
    BuildingData* _building = nullptr;
};

class BuildingInfoAnchorSlot : public Platform::Component {
public:
    // The building level from which the slot can be used (layout).
    std::int32_t unlockLevel = 1;
    std::int32_t index = 0;
    Platform::GameObjectRef lockedLook;
    Platform::GameObjectRef selectableLook;
    Platform::Text* levelText = nullptr;
    Platform::Button* slotButton = nullptr;
    // The anchor cell: icon, rarity mark and "+{0}%".
    Platform::GameObjectRef cell;
    Platform::Image* anchorIcon = nullptr;
    Platform::Image* rarityMark = nullptr;
    Platform::Text* bonusText = nullptr;

    void SetIndex(std::int32_t slotIndex);
    void RefreshLock(std::int32_t buildingLevel);
    void ShowAnchor(AnchorData* anchor);
};

class BuildingInfoUI : public ScaleDialog {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Business/BuildingInfoUI#10501.prefab";
    static constexpr std::string_view BuildingTypeTag = "BuildingTypeTag";
    static constexpr float NumberSeconds = 0.45f;
    static constexpr float BuffToastSeconds = 1.5f;
    // The slots and the levels they open at (layout data).
    static constexpr std::int32_t SlotUnlockLevels[] = {1, 3, 5};

    static void OpenUI(BuildingType buildingType);

    BuildingInfoUI();

    Platform::Image* scenePicture = nullptr;
    Platform::Text* title = nullptr;
    Platform::Text* profitText = nullptr;
    Platform::ParticleSystem* profitParticle = nullptr;
    Platform::Text* staffText = nullptr;
    Platform::ParticleSystem* staffParticle = nullptr;
    BuildingInfoHireStaffButton* hireButton = nullptr;
    std::vector<BuildingInfoAnchorSlot*> slots;
    UIUniversalAnimation* upgradeHint = nullptr;
    // The anchor's figure: the first placed anchor, by its type name and clothes.
    Platform::Image* anchorFigure = nullptr;

    BuildingData* Building() const { return _building; }
    const std::vector<AnchorData*>& ShownAnchors() const { return _anchors; }
    std::int32_t TotalBuff() const { return _totalBuff; }
    // The last bonus toast's text ("+20%"), empty before the first.
    const std::string& LastBuffToast() const { return _lastBuffToast; }
    bool LastBuffUp() const { return _lastBuffUp; }

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    void RefreshSlotLocks();
    void RefreshSlotAnchors(std::int32_t anchorId, std::int32_t slotIndex);
    void OnAnchorSelected(std::int32_t anchorId, std::int32_t slotIndex) { RefreshSlotAnchors(anchorId, slotIndex); }
    void RecomputeBuff();
    void RefreshTitle();
    void RefreshProfit();
    void OnBuffToast(const CustomEventArgs* args);
    void OnClickSlot(std::int32_t slotIndex);

    BuildingType _type = BuildingType::None;
    BusinessProxy* _business = nullptr;
    BuildingData* _building = nullptr;
    std::vector<AnchorData*> _anchors;
    std::int32_t _totalBuff = -1;
    std::int32_t _buffChange = 0;
    std::int64_t _lastProfit = -1;
    std::int32_t _lastStaff = -1;
    Platform::Sequence _numberAnimation;
    Platform::Sequence _buffToast;
    std::string _lastBuffToast;
    bool _lastBuffUp = false;
    EventGroup _events;
};

// The bonus toast of the building dialog (toast 70004): an up arrow and green text for a gain,
// a down arrow and red text for a loss.
class AnchorBuffToast : public UnifyToastPrefab {
public:
    Platform::GameObjectRef upArrow;
    Platform::GameObjectRef downArrow;
    void Show(bool up);
    bool ShowsUp() const { return _up; }

    // Replaces the plain template of that toast.
    static void RegisterTemplate();

private:
    bool _up = true;
};

// One anchor of the picker.
class BuildingInfoAnchorSelectCell : public Platform::Component, public IObjectPrefab {
public:
    Platform::Image* picture = nullptr;
    Platform::Text* levelText = nullptr;
    Platform::Text* bonusText = nullptr;
    Platform::Image* rarityMark = nullptr;
    Platform::Image* background = nullptr;
    Platform::GameObjectRef selectedMask;
    Platform::Text* buildingName = nullptr;
    Platform::GameObjectRef bottomPanel;

    void Spawn() override {}
    void DeSpawn() override { _anchor = nullptr; }
    void Fill(AnchorData* anchor);
    void RefreshState();
    void OnClick();
    AnchorData* Anchor() const { return _anchor; }
    // The building the anchor works in, or nullptr.
    BuildingData* WorksIn() const { return _worksIn; }

private:
    AnchorData* _anchor = nullptr;
    BuildingData* _worksIn = nullptr;
};

class BuildingInfoAnchorSelectNode : public CirculateNodeBase {
public:
    AnchorData* anchor = nullptr;
    void CustomSpawnNode() override;
};

class BuildingInfoAnchorSelectUI : public ScaleDialog {
public:
    static constexpr std::string_view AssetPath =
        "Assets/GameAsset/Prefabs/UI/Business/BuildingInfoAnchorSelectUI#10504.prefab";

    static void OpenUI();
    // A tap on an anchor in the picker (slot and building from the business proxy): takes it out
    // when it fills the chosen slot, else moves it there from wherever it was.
    static void SelectAnchor(BuildingData& building, std::int32_t slotIndex, AnchorData& anchor);

    BuildingInfoAnchorSelectUI();

    CircleScrollRect* scroll = nullptr;
    AttachParentPrefabPool* pool = nullptr;

    BuildingData* Building() const { return _building; }
    // Cells on screen now.
    std::vector<BuildingInfoAnchorSelectCell*> Cells() const;

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    void RefreshAnchor(std::int32_t anchorId, std::int32_t slotIndex);

    BusinessProxy* _business = nullptr;
    BuildingData* _building = nullptr;
};

}  // namespace QXGame
