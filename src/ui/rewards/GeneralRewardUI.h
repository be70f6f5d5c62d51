#pragma once
// The reward grid (UniversalRewardContent) and the reward popup (form 10016) built on it.
//
// The order of a claim: the caller adds the items to the store first, then shows them:
//   for (const GameItemData& item : rewards) GameItemManager::AddItem(item);
//   GeneralRewardUI::Open(rewards);   // the icons fly when the player taps the popup away
// or, with a grid of its own: grid->AddReward(); grid->FlyReward();
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/framework/CircleScrollRect.h"
#include "platform/kernel/SceneObject.h"
#include "tables/TableTypes.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class SkeletonFigure;
class UIParticle;
}  // namespace Platform

class RewardItemShow;

// Not a form child: its owner decides when it flies and despawns (the popup flies its cells as it
// closes, which a child's own close would have despawned first).
class UniversalRewardContent : public Platform::Component {
public:
    class CirculateNode : public CirculateNodeBase {
    public:
        GameItemData gameItemData;
        bool ShowRewardNum = true;
        void CustomSpawnNode() override;
        RewardItemShow* Cell() const;
    };

    Platform::ComponentRef<AttachParentPrefabPool> attachParentPrefabPool;
    Platform::ComponentRef<CircleScrollRect> circleScrollRect;
    CircleScrollAxis axis = CircleScrollAxis::Horizontal;
    Platform::Vec2 cellSize{100.0f, 100.0f};
    Platform::Vec2 space{10.0f, 10.0f};
    bool needCenter = true;
    bool showRewardNum = true;

    void OnOpen(const std::vector<GameItemData>& gameItemDatas);
    // Every reward the grid was opened with goes to the store, in view or not.
    void AddReward();
    // The cells in view fly their item from where they stand; the rewards scrolled out of view
    // are announced to their counters instead.
    void FlyReward();
    void SetRewardParticle(bool isShowParticle);
    void OnClose();

    const std::vector<GameItemData>& Rewards() const { return _gameItemDatas; }
    // The cells in view, in grid order.
    std::vector<RewardItemShow*> ShownCells() const;

    // Builds a grid under `node` of the given size (what form templates call).
    static UniversalRewardContent& Build(Platform::GameObject& node, Platform::Vec2 size, CircleScrollAxis axis);

private:
    std::vector<GameItemData> _gameItemDatas;
};

class GeneralRewardUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Common/GeneralRewardUI#10016.prefab";
    static constexpr const char* RewardKey = "RewardKey";

    Platform::ComponentRef<Platform::SkeletonFigure> banner;
    Platform::ComponentRef<Platform::UIParticle> particle;
    Platform::ComponentRef<UniversalRewardContent> universalRewardContent;

    GeneralRewardUI();
    static void Open(const std::vector<GameItemData>& gameItemDatas);
    const std::vector<GameItemData>& Items() const { return _gameItemDatas; }

    static void RegisterTemplate();

protected:
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    std::vector<GameItemData> _gameItemDatas;
    int _eventListener = 0;
};

}  // namespace QXGame
