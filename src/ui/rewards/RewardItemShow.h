#pragma once
// How a reward is shown: the item icon (RewardIcon, and its pooled form RewardIconPrefab,
// 30006), one reward cell (RewardItemShow: icon, rarity background, amount, claimed mark,
// rarity particle), a cost label (ShowItemNeedNum) and the bubble that lists reward cells
// (RewardsBubble, 30007).
//
//   cell->Init(GameItemData{GameItemType::Coin, 40});
//   cell->SetClaim(mission.IsClaim);
//   cell->SetClickAction([this] { Claim(); });
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/assets/QXPoolObjectBase.h"
#include "core/framework/AttachParentPrefabPool.h"
#include "platform/kernel/SceneObject.h"
#include "tables/TableTypes.h"
#include "ui/GameItemType.h"
#include "ui/widgets/UniversalBubble.h"

namespace QXGame {

namespace Platform {
class Button;
class Image;
class Text;
class UIParticle;
}  // namespace Platform

// An item's icon; anchor shards show the anchor's head in their own frame instead.
class RewardIcon : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Image> icon;
    // The anchor-shard icon: a frame with the anchor's head.
    Platform::ComponentRef<Platform::Image> anchorFragmentIcon;

    void Init(GameItemType type, const std::vector<int32_t>& customDataInt = {});
    // Builds the two images under `node` (what every template holding an icon calls).
    static RewardIcon& Build(Platform::GameObject& node);
};

class RewardIconPrefab : public QXPoolObjectBase {
public:
    static constexpr int32_t AssetId = 30006;
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UIElement/RewardIconPrefab.prefab";

    Platform::ComponentRef<RewardIcon> rewardIcon;
    void Init(GameItemType type, const std::vector<int32_t>& customDataInt = {});

    static void RegisterTemplate();
};

class RewardItemShow : public Platform::Component, public IObjectPrefab {
public:
    // The particle of a rarity background is scaled to the cell: height / 72 x this.
    static constexpr float ParticleScalePer72 = 162.4f;

    Platform::ComponentRef<Platform::Image> bg;
    Platform::ComponentRef<RewardIcon> rewardIcon;
    Platform::ComponentRef<Platform::Text> numText;
    Platform::GameObjectRef textBg;
    Platform::ComponentRef<Platform::Button> button;
    Platform::GameObjectRef claimMask;
    Platform::GameObjectRef particleHolder;
    // One per rarity background: Blue, Purple, Yellow.
    std::vector<Platform::ComponentRef<Platform::UIParticle>> uiParticles;

    // The cell shows the record (its count unless showNum is off) and keeps the record itself.
    void Init(const GameItemData& gameItemData, bool showNum = true);
    // The cell's item becomes (type, num, ints); num 0 shows no amount.
    void Init(GameItemType type, int64_t num, const std::vector<int32_t>& customDataInt = {});
    void SetClaim(bool isClaim);
    void SetParticle(bool isShowParticle);
    void SetClickAction(std::function<void()> clickAction);

    const GameItemData& GetGameItemData() const { return _gameItemData; }
    bool IsClaimShown() const;

    void Spawn() override;
    void DeSpawn() override;

    // Builds one cell under `view` (the pool templates of grids and bubbles).
    static RewardItemShow& Build(Platform::GameObject& view, Platform::Vec2 size = {100.0f, 100.0f});

private:
    void WireButton();
    void SetItem(GameItemType type, int64_t num, const std::vector<int32_t>& customDataInt);
    GameItemData _gameItemData;
    std::function<void()> _clickAction;
};

// A cost: the item's icon and the amount, red when the store holds less, green otherwise (decided
// when set).
class ShowItemNeedNum : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Text> numText;
    Platform::ComponentRef<Platform::Image> itemIcon;
    void Init(GameItemType type, int64_t needNum);
};

class RewardsBubble : public UniversalBubble {
public:
    static constexpr int32_t BubbleAssetId = 30007;
    static constexpr std::string_view BubbleAssetPath = "Assets/GameAsset/Prefabs/UIElement/RewardsBubble.prefab";

    Platform::ComponentRef<AttachParentPrefabPool> attachParentPrefabPool;
    Platform::GameObjectRef parentTrans;

    void SetGameItemDataArray(std::vector<GameItemData> gameItemDatas) { _gameItemDataArray = std::move(gameItemDatas); }
    // Builds the cells once, then shows the bubble until the next tap.
    void ShowReward();
    void InitReward();
    void Despawn() override;
    const std::vector<RewardItemShow*>& Cells() const { return _rewardItemShowList; }

    static void RegisterTemplate();

private:
    std::vector<RewardItemShow*> _rewardItemShowList;
    std::vector<GameItemData> _gameItemDataArray;
};

}  // namespace QXGame
