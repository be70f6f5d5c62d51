#pragma once
// The investment's event forms, opened by the investment screen on a level's event point:
// - InvestTwoChooseOneUI (10102): a short scene with two answers; both give the same feedback
//   and reward, which goes to the store as the form opens and flies when it is claimed. The
//   event leaves its cycle on the claim, so closing the game before claiming shows it again.
// - InvestDispatchUI (10103): send one owned anchor, picked in InvestDispatchChooseAnchorUI
//   (10104). The reward is the dispatch reward, halved unless the anchor's personal style is
//   one the event wants, times the anchor's rarity; it is granted on the claim. The event leaves
//   its cycle as the form opens. There is no close button: the form ends with the claim.
// The anchor cells of both dispatch forms are InvestAnchorSelectCell.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/framework/AttachParentPrefabPool.h"
#include "core/framework/CircleScrollRect.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "tables/DataRows.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class Image;
class Text;
}  // namespace Platform

struct AnchorData;
class UniversalRewardContent;

// An anchor's personal-style tag: its background and the style's name.
class InvestStyleTag : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Image> background;
    Platform::ComponentRef<Platform::Text> text;
    void Init(std::int32_t personalStyle);
    std::int32_t Style() const { return _style; }

private:
    std::int32_t _style = 0;
};

class InvestAnchorSelectCell : public Platform::Component, public IObjectPrefab {
public:
    Platform::ComponentRef<Platform::Button> button;
    Platform::ComponentRef<Platform::Image> background;
    Platform::ComponentRef<Platform::Image> portrait;
    Platform::ComponentRef<Platform::Image> rarityIcon;
    Platform::ComponentRef<InvestStyleTag> styleTag;
    Platform::GameObjectRef selectedMask;

    // Picker mode: a cell of the picker list, which marks the anchor already chosen.
    void RefreshUI(AnchorData& anchor, bool pickerMode);
    // Outside the picker (the cell inside the dispatch form) it opens the picker; inside it
    // chooses the anchor and closes the picker.
    void OnClick();
    void SetButtonDisable();
    void SetButtonEnable();

    std::int32_t AnchorId() const { return _anchorId; }
    std::int32_t Rarity() const { return _rarity; }

    void Spawn() override {}
    void DeSpawn() override {}

    // The cell's nodes under `view` (the picker's template and the dispatch form build it).
    static InvestAnchorSelectCell& Build(Platform::GameObject& view);

private:
    std::int32_t _anchorId = 0;
    std::int32_t _rarity = 0;
};

class InvestTwoChooseOneUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath =
        "Assets/GameAsset/Prefabs/UI/Invest/InvestTwoChooseOneUI#10102.prefab";

    Platform::ComponentRef<Platform::Text> titleText;
    Platform::ComponentRef<Platform::Text> contentText;
    Platform::ComponentRef<Platform::Text> option1Text;
    Platform::ComponentRef<Platform::Text> option2Text;
    Platform::ComponentRef<UniversalRewardContent> rewardContent;
    Platform::GameObjectRef optionGroup;
    Platform::GameObjectRef backButton;
    Platform::ComponentRef<Platform::Image> contentImage;
    Platform::GameObjectRef rewardArea;

    InvestTwoChooseOneUI();

    void OnAnswer();
    void OnClaim();

    const DRInvestChooseEvent* Event() const { return _row; }
    const std::vector<GameItemData>& Reward() const { return _reward; }

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    const DRInvestChooseEvent* _row = nullptr;
    std::vector<GameItemData> _reward;
};

class InvestDispatchUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Invest/InvestDispatchUI#10103.prefab";
    static constexpr float StampSeconds = 0.3f;

    Platform::ComponentRef<Platform::Text> contentText;
    Platform::ComponentRef<Platform::Text> titleText;
    Platform::GameObjectRef chooseButton;
    Platform::GameObjectRef greyButton;
    Platform::GameObjectRef sendButton;
    Platform::GameObjectRef claimButton;
    Platform::ComponentRef<InvestAnchorSelectCell> anchorCell;
    Platform::GameObjectRef successStamp;
    Platform::ComponentRef<InvestStyleTag> styleTag;
    Platform::GameObjectRef conditionPanel;
    Platform::ComponentRef<UniversalRewardContent> rewardContent;
    Platform::GameObjectRef rewardPanel;

    InvestDispatchUI();

    // Each item of the dispatch reward, without extra data: halved (toward zero) unless the
    // anchor's style is wanted, then times the anchor's rarity (held inside the count's range).
    static std::vector<GameItemData> ComputeReward(const std::vector<GameItemData>& rewards,
                                                   const std::vector<std::int32_t>& wantedStyles,
                                                   std::int32_t anchorStyle, std::int32_t rarity);

    void OnChooseAnchor();
    void OnSend();
    void OnClaim();

    const DRInvestDispatchEvent* Event() const { return _row; }
    AnchorData* Anchor() const { return _anchor; }
    const std::vector<GameItemData>& Reward() const { return _reward; }

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    void OnRefreshDispatchAnchor(std::int32_t anchorId);

    const DRInvestDispatchEvent* _row = nullptr;
    AnchorData* _anchor = nullptr;
    std::vector<GameItemData> _reward;
    Platform::Tween _stampTween;
    bool _listening = false;
};

class InvestDispatchChooseAnchorUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath =
        "Assets/GameAsset/Prefabs/UI/Invest/InvestDispatchChooseAnchorUI#10104.prefab";

    class CirculateNode : public CirculateNodeBase {
    public:
        std::int32_t anchorId = 0;
        void CustomSpawnNode() override;
        InvestAnchorSelectCell* Cell() const;
    };

    Platform::ComponentRef<CircleScrollRect> circleScrollRect;
    Platform::ComponentRef<AttachParentPrefabPool> attachParentPrefabPool;

    InvestDispatchChooseAnchorUI();

    // Owned anchors by rarity, highest first, then by personal style, highest first.
    static std::vector<AnchorData*> SortedAnchors(std::vector<AnchorData*> anchors);
    // The anchors listed, in list order.
    const std::vector<std::int32_t>& ListedAnchors() const { return _anchorIds; }
    std::vector<InvestAnchorSelectCell*> ShownCells() const;

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    std::vector<std::int32_t> _anchorIds;
};

}  // namespace QXGame
