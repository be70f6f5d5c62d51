#pragma once
// The item store's facade: every currency and item is added, spent, counted and announced
// through here.
//
//   GameItemManager::AddItem(GameItemType::Coin, 40);
//   GameItemManager::AddItem(GameItemType::Anchor, 1, {5});     // anchor card of anchor 5
//   if (GameItemManager::GetItemCount(GameItemType::Diamond) >= price) {
//       GameItemManager::ReduceItem(GameItemType::Diamond, price);
//       GameItemManager::NotifyItem(GameItemType::Diamond);       // CurrencyChange + badges
//   }
//
// Counters are int64 and are never clamped at zero (callers check before spending), but they
// hold at the int64 ends instead of wrapping. Anchor cards, fragments, clothes and gifts go to
// the anchor roster; CashByTimes turns into cash at the current profit per second. A kind
// without its item row, or a record without the extra ints its row asks for, changes and counts
// nothing, silently. Nothing here raises an event except NotifyItem.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/Vec.h"
#include "platform/ui/Tween.h"
#include "tables/DataRows.h"
#include "ui/GameItemType.h"

namespace QXGame {

namespace Platform {
class Image;
class Text;
}

// A sprite by atlas folder and sprite name.
struct GameItemSprite {
    std::string atlas;
    std::string name;
    bool operator==(const GameItemSprite&) const = default;
};

class GameItemManager {
public:
    // The item row of the kind (or the given row) exists, and its DataCount is 0 or less or the
    // record carries at least that many extra ints. `num` is not looked at.
    static bool CheckDataSafe(GameItemType gameItemType, std::int64_t num,
                              const std::vector<std::int32_t>& customDataInt = {},
                              const DRGameItem* drGameItem = nullptr);

    // Changes the kind's amount by a signed num (see the routing above). No event.
    static void ChangeItem(GameItemType gameItemType, std::int64_t num,
                           const std::vector<std::int32_t>& customDataInt = {});
    static void AddItem(GameItemType gameItemType, std::int64_t num,
                        const std::vector<std::int32_t>& customDataInt = {});
    // Minus num, without extra ints (so kinds that need them cannot be reduced this way).
    static void ReduceItem(GameItemType gameItemType, std::int64_t num);

    // Record forms; each returns the record it was given.
    static const GameItemData& AddItem(const GameItemData& item);
    static const GameItemData& ReduceItem(const GameItemData& item);
    static const GameItemData& ChangeItem(const GameItemData& item);
    static const GameItemData& NotifyItem(const GameItemData& item, std::optional<std::int64_t> newCount = std::nullopt);

    // The amount held: 0 when the data check fails; an anchor's fragments for AnchorFragment;
    // else the counter (made at 0, and saved, when missing).
    static std::int64_t GetItemCount(GameItemType gameItemType, const std::vector<std::int32_t>& customDataInt = {});
    // What a reward of `num` is worth: num x profit per second for CashByTimes, else num.
    static std::int64_t GetRewardCount(GameItemType gameItemType, std::int64_t num);

    // Raises CurrencyChange with newCount (or the amount held now), then refreshes the badges
    // that depend on the kind.
    static void NotifyItem(GameItemType gameItemType, std::optional<std::int64_t> newCount = std::nullopt);
    static void CustomNotifyItem(GameItemType gameItemType);

    // The short number text: 1.5K, 2M, 1.2B, 1T; below 1000 (negatives too) the plain integer.
    static std::string ConversionNumToString(std::int64_t num);
    static std::string ConversionNumToString(std::int32_t num) {
        return ConversionNumToString(static_cast<std::int64_t>(num));
    }

    // The reward text: "+" and the short number of count (CashByTimes first turned into cash).
    static std::string GetGameItemText(GameItemType gameItemType, std::int64_t count);
    static void SetGameItemText(Platform::Text& text, GameItemType gameItemType, std::int64_t count);
    // Item texts are opaque white for every record.
    static Platform::Color GetItemFontColor(const GameItemData& item);

    // The kind's icon, or nullopt when the data check fails (the image is then left alone).
    static std::optional<GameItemSprite> GetGameItemSprite(GameItemType gameItemType,
                                                           const std::vector<std::int32_t>& customDataInt = {},
                                                           std::string_view extraSpriteName = {});
    static GameItemBackGroundType GetGameItemBackGroundType(GameItemType gameItemType,
                                                            const std::vector<std::int32_t>& customDataInt = {});
    static GameItemBackGroundType GetGameItemBackGroundType(const GameItemData& item) {
        return GetGameItemBackGroundType(item.GameItemType, item.CustomDataInt);
    }
    // The background sprite of the kind's colour class; an empty name outside Blue..Yellow.
    static GameItemSprite GetBgSprite(GameItemType gameItemType, const std::vector<std::int32_t>& customDataInt = {});

    // Puts the kind's icon on the image (left alone when the data check fails).
    static void SetGameItemSprite(Platform::Image& image, GameItemType gameItemType,
                                  const std::vector<std::int32_t>& customDataInt = {},
                                  std::string_view extraSpriteName = {});

    // Flies icons of an item the caller has already added from the start (world origin when
    // none) to the currency cell of the kind, else to the fly target of the kind's function.
    // The counter announces the amount held now when the first icon lands. No destination: logged,
    // announced at once and allRewardCompleteAction run. An empty handle when nothing flies.
    static Platform::Sequence FlyItem(GameItemType gameItemType, std::int64_t num,
                                      std::optional<Platform::Vec3> startWorldPosition = std::nullopt,
                                      const std::vector<std::int32_t>& datas = {},
                                      std::optional<Platform::Vec3> endWorldPosition = std::nullopt,
                                      std::function<void()> allRewardCompleteAction = {});
    static const GameItemData& FlyItem(const GameItemData& item,
                                       std::optional<Platform::Vec3> startWorldPosition = std::nullopt);

    // The item row of a kind, or nullptr.
    static const DRGameItem* GetDRGameItem(GameItemType gameItemType);
};

}  // namespace QXGame
