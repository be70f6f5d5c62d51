// The item store's flights: how an item's icons are dressed and where they land.
#include <algorithm>
#include <climits>
#include <memory>

#include "platform/framework/GameEntry.h"
#include "platform/kernel/Log.h"
#include "platform/resources/ConfigStore.h"
#include "tables/Constant.h"
#include "platform/ui/Image.h"
#include "ui/GameItemManager.h"
#include "ui/rewards/RewardFly.h"
#include "ui/rewards/RewardItemShow.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

using Platform::Vec3;

namespace {
// Every third landing icon pulses the counter.
constexpr int32_t kPulseEvery = 3;

// The flight's look comes from the global configuration (RewardFly.*); these are its values
// when a setting is missing.
RewardFlyData ItemFlyData() {
    RewardFlyData data;
    const Platform::ConfigStore* config = GameEntry::Config;
    const float size = config ? config->GetFloat(Constant::Config::RewardFly_ItemIconSize, 70.0f) : 70.0f;
    data.SpriteSizeDelta = {size, size};
    data.MaxCount = config ? config->GetInt(Constant::Config::RewardFly_ItemMaxIcons, 20) : 20;
    data.StartPositionRadius = config ? config->GetFloat(Constant::Config::RewardFly_ItemStartRadius, 70.0f) : 70.0f;
    data.StartMoveOutRange = config ? config->GetFloat(Constant::Config::RewardFly_ItemHopHeight, 50.0f) : 50.0f;
    return data;
}
}  // namespace

void GameItemManager::SetGameItemSprite(Platform::Image& image, GameItemType gameItemType,
                                        const std::vector<std::int32_t>& customDataInt,
                                        std::string_view extraSpriteName) {
    if (auto sprite = GetGameItemSprite(gameItemType, customDataInt, extraSpriteName))
        ImageExtension::SetSprite(image, sprite->atlas, sprite->name);
}

Platform::Sequence GameItemManager::FlyItem(GameItemType gameItemType, std::int64_t num,
                                            std::optional<Vec3> startWorldPosition,
                                            const std::vector<std::int32_t>& datas,
                                            std::optional<Vec3> endWorldPosition,
                                            std::function<void()> allRewardCompleteAction) {
    if (!CheckDataSafe(gameItemType, num, datas)) return {};
    const Vec3 start = startWorldPosition.value_or(Vec3{});
    RewardFlyData data = ItemFlyData();
    data.AllRewardCompleteAction = std::move(allRewardCompleteAction);
    // The amount held now is what the counter shows when the first icon lands.
    const std::int64_t count = GetItemCount(gameItemType, datas);
    data.FirstRewardCompleteAction = [gameItemType, count] { NotifyItem(gameItemType, count); };
    RewardFlyManager::InitAction init = [gameItemType, datas](FlyElement& e) {
        if (Platform::Image* image = e.image.Get()) SetGameItemSprite(*image, gameItemType, datas, "");
    };
    if (gameItemType == GameItemType::AnchorFragment) {
        data.PrefabID = RewardIconPrefab::AssetId;
        init = [datas](FlyElement& e) {
            if (auto* icon = dynamic_cast<RewardIconPrefab*>(e.qxPoolObjectBase.Get()))
                icon->Init(GameItemType::AnchorFragment, datas);
        };
    }
    const int32_t flyCount = static_cast<int32_t>(std::clamp<std::int64_t>(num, INT32_MIN, INT32_MAX));
    RewardFlyTargetManager& targets = RewardFlyTargetManager::Instance();
    if (ICurrencyFlyTarget* cell = targets.GetRewardFlyTarget<ICurrencyFlyTarget>(static_cast<int32_t>(gameItemType))) {
        // Held weakly: a counter that goes while icons are on their way is left alone.
        Platform::ComponentRef<Platform::Component> life(&cell->FlyTargetComponent());
        data.EachRewardCompleteAction = [cell, life](int32_t i) {
            if (i % kPulseEvery == 0 && life.IsAlive()) cell->TriggerFlyPulse();
        };
        const Vec3 end = endWorldPosition.value_or(cell->FlyTargetWorldPosition());
        return RewardFlyManager::Instance().Fly(start, end, std::move(init), flyCount, std::move(data));
    }
    const DRGameItem* row = GetDRGameItem(gameItemType);
    if (!row) return {};
    std::optional<Vec3> end = endWorldPosition;
    if (!end) {
        if (IRewardFlyTarget* target = targets.GetRewardFlyTarget<IRewardFlyTarget>(row->BelongFunctionType))
            end = target->FlyTargetWorldPosition();
    }
    if (!end) {
        Platform::EngineLog::Error("找不到对应的RewardFlyTarget:" + GameItemTypeName(gameItemType));
        // Nothing to land on: the counters hear of the amount at once, and the caller's flight
        // still ends.
        data.FirstRewardCompleteAction();
        if (data.AllRewardCompleteAction) data.AllRewardCompleteAction();
        return {};
    }
    return RewardFlyManager::Instance().Fly(start, *end, std::move(init), flyCount, std::move(data));
}

const GameItemData& GameItemManager::FlyItem(const GameItemData& item, std::optional<Vec3> startWorldPosition) {
    FlyItem(item.GameItemType, item.Count, startWorldPosition, item.CustomDataInt);
    return item;
}

}  // namespace QXGame
