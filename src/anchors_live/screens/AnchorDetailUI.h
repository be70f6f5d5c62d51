/*
 * Declares the detail form, the panels it drives and the interface that joins them. The form keeps
 * one AnchorData and a list of IChildAnchorUI pointers, so a single open, switch, level-up or
 * close can be passed on to the data, figure, type and tab panels alike. Each panel is handed its
 * anchor through OnSwitcheAnchor; of the four, only the data panel has a level-up handler whose
 * body is not empty. The panel and widget pointers start null and are public, so they have to be
 * wired from outside before they are used.
 */
#pragma once
// The anchor detail form (10402): one anchor of the roster with her figure in the shown clothes,
// name, profession, rarity, style tags, charm, talent and operating value, and three tabs
// (Upgrade, Skill, Intimacy). Next and previous step through every anchor in the list's order;
// the clothes button swaps the detail view for the clothes panel; the close button returns to
// the anchor list. The form always shows the selected anchor (AnchorProxy::SelectCharacter).
#include <cstdint>
#include <string_view>
#include <vector>

#include "anchors_live/AnchorModel.h"
#include "core/framework/UniversalSelectTabGroup.h"
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"
#include "platform/ui/Tween.h"
#include "tables/DataRows.h"
#include "ui/UGuiForm.h"
#include "ui/widgets/RedPoint.h"

namespace QXGame {

namespace Platform {
class Image;
class ParticleSystem;
class Text;
}  // namespace Platform

class AnchorRarityInfo;
class AnchorShowClothesPanel;
class AnchorSpineComponent;
class AnchorTagInfo;
class DynamicCurrencyGroupHelper;

// None is the value a new AnchorChangeTab starts with, so a tab that was never given a type can be
// told from the three real ones.
enum class AnchorUIChangeTabType : std::int32_t { None = 0, Upgrade = 1, Skill = 2, Intimacy = 3 };

// The detail form's child panels, told in hierarchy order.
class IChildAnchorUI {
public:
    virtual ~IChildAnchorUI() = default;
    // The spelling is part of the interface: the four panels override exactly this name, so a
    // rename has to be made in all of them together.
    virtual void OnSwitcheAnchor(AnchorData* anchorData) = 0;
    virtual void OnLevelUp() = 0;
    virtual void OnOpen() = 0;
    virtual void OnClose() = 0;
};

class AnchorSingleDataShowCell : public Platform::Component {
public:
    static constexpr float CountSeconds = 0.45f;

    AnchorDataType type = AnchorDataType::None;
    Platform::Text* numText = nullptr;
    Platform::Text* addText = nullptr;
    Platform::ParticleSystem* effect = nullptr;

    void Refresh(AnchorData& anchor, bool isUpgradePanel);
    void PlayEffect();
    std::int32_t CurrentNum() const { return currentNum; }

private:
    std::int32_t currentNum = 0;
    // Kept as a member so that a running count can still be reached after the call that started it
    // has returned.
    Platform::Sequence _count;
};

// Both a scene component and a child panel. The two bases are unrelated types, so getting from a
// Component pointer to the IChildAnchorUI side takes a dynamic_cast.
class AnchorSingleDataShowPanel : public Platform::Component, public IChildAnchorUI {
public:
    Platform::GameObjectRef professionBlock;
    Platform::Text* professionText = nullptr;
    Platform::Text* nameText = nullptr;
    Platform::GameObjectRef valueBlock;
    std::vector<AnchorSingleDataShowCell*> cells;
    bool isUpgradePanel = false;

    void OnSwitcheAnchor(AnchorData* a) override;
    void OnLevelUp() override;
    // Opening does nothing here; the panel gets its anchor from OnSwitcheAnchor, and closing runs
    // the same ResetDefault that other code can call directly.
    void OnOpen() override {}
    void OnClose() override { ResetDefault(); }
    void RefreshUI();
    void ResetDefault();
    void SetTabDataState(bool shown);

private:
    // Null until an anchor is handed over. The pointer is plain, so the panel does not keep the
    // anchor alive.
    AnchorData* anchorData = nullptr;
};

class AnchorSpineShowPanel : public Platform::Component, public IChildAnchorUI {
public:
    AnchorSpineComponent* figure = nullptr;
    Platform::ParticleSystem* effect = nullptr;

    void OnSwitcheAnchor(AnchorData* a) override;
    void OnLevelUp() override {}
    void OnOpen() override;
    void OnClose() override;
    void OnEquipClothes();
    void AnchorSpinePlayTouch();
    void ResetDefault();
    // The renderer's tint: white, or black for a silhouette.
    const Platform::Color& Tint() const { return tint; }

private:
    AnchorData* anchorData = nullptr;
    Platform::Color tint = Platform::Color::White();
};

class AnchorTypeShowPanel : public Platform::Component, public IChildAnchorUI {
public:
    AnchorTagInfo* tags = nullptr;
    AnchorRarityInfo* rarity = nullptr;

    void OnSwitcheAnchor(AnchorData* a) override;
    void OnLevelUp() override {}
    void OnOpen() override {}
    void OnClose() override;
};

class AnchorChangeTab : public UniversalTab {
public:
    AnchorUIChangeTabType anchorUIChangeTabType = AnchorUIChangeTabType::None;
    IUniversalISelectTabPanel* selectTabPanel = nullptr;
    RedPoint* redPoint = nullptr;
    Platform::Image* backImage = nullptr;
    Platform::Image* iconImage = nullptr;

    void SelectEvent() override;
    void UnSelectEvent() override;
    void RefreshUI(AnchorData* anchor);
    void ResetDefault();
    void RefreshRedPoint(std::int32_t count);

private:
    AnchorData* anchorData = nullptr;
};

class AnchorTabPanel : public UniversalSelectTabGroup, public IChildAnchorUI {
public:
    void OnSwitcheAnchor(AnchorData* a) override;
    void OnLevelUp() override {}
    void OnOpen() override;
    void OnClose() override;

private:
    AnchorData* anchorData = nullptr;
    bool isEnter = true;
};

class AnchorDetailUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Anchor/AnchorDetailUI#10402.prefab";
    // Written with float operands because 130 / 255 in integers would be 0; the result is about
    // 0.51.
    static constexpr float LockedClothesGrey = 130.0f / 255.0f;

    AnchorSingleDataShowPanel* dataPanel = nullptr;
    AnchorTabPanel* tabPanel = nullptr;
    Platform::Image* clothesButtonImage = nullptr;
    RedPoint* clothesRedPoint = nullptr;
    Platform::GameObjectRef detailPanel;
    AnchorShowClothesPanel* clothesPanel = nullptr;
    DynamicCurrencyGroupHelper* currencyGroup = nullptr;

    AnchorDetailUI();

    void SwitchAnchor(std::int32_t anchorID);
    void ClickChangeClothesPanel_Button();
    void OnClickCloseButton();
    void OnClickNextButton();
    void OnClickLastButton();
    void CloseClothesPanelAndChangeTab(AnchorUIChangeTabType type);
    void RefreshClothesButtonRedPoint(std::int32_t count);

    // Can be null, as the field starts that way, so callers check before use.
    AnchorData* Anchor() const { return anchorData; }
    bool IsInClothesPanel() const { return isInClothesPanel; }
    std::int32_t Index() const { return index; }
    // Returns the form's own vector by reference, so a caller that must keep the rows past a
    // refill or the form's life has to copy them.
    const std::vector<const DRAnchor*>& Rows() const { return drAnchors; }

    // Static, so the template can be registered before an instance of the form exists.
    static void RegisterTemplate();

protected:
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    void ResetDefault();
    void LevelUp();
    // The distance is signed, so one method can serve both directions.
    void Step(std::int32_t by);

    AnchorData* anchorData = nullptr;
    bool isInClothesPanel = false;
    // A position in drAnchors, not an anchor ID as SwitchAnchor takes: the third row has index 2
    // whatever its ID.
    std::int32_t index = 0;
    std::vector<const DRAnchor*> drAnchors;
    // Plain pointers under the interface type: clearing this vector deletes no panel.
    std::vector<IChildAnchorUI*> childAnchorUIs;
};

}  // namespace QXGame
