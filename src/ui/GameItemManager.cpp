/*
 * Routes changes of items and currencies to the store that holds them, and turns amounts and kinds
 * into text, icons and backgrounds. The add and reduce calls end in ChangeItem, which checks the
 * record against its item row and then picks the anchor roster or the counter proxy. Roster counts
 * are int32 while amounts are int64, so those amounts are narrowed through RosterAmount first.
 * Changing an amount does not announce it: the caller follows up with NotifyItem, which raises the
 * event and then the badge updates. Display calls use the same row check where they need extra
 * ints, but change no amounts.
 */
#include "ui/GameItemManager.h"

#include <cstdio>
#include <limits>
#include <vector>

#include "anchors_live/AnchorProxy.h"
#include "business/BusinessFormula.h"
#include "business/BusinessProxy.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/EventManager.h"
#include "core/framework/RedPointSystem.h"
#include "platform/kernel/Log.h"
#include "platform/ui/UIText.h"
#include "tables/AtlasID.h"
#include "tables/ItemSprites.h"
#include "tables/Constant.h"
#include "ui/GameItemProxy.h"

namespace QXGame {

using Platform::EngineLog;

// A kind without a name in the sprite table is shown as its number, so logs and icon names still
// tell which kind it was.
std::string GameItemTypeName(GameItemType type) {
    const std::string_view name = ItemSprites::KindName(static_cast<std::int32_t>(type));
    return name.empty() ? std::to_string(static_cast<std::int32_t>(type)) : std::string(name);
}

namespace {

// A missing id reads as 0, so callers need no separate empty check before the lookup.
std::int32_t FirstInt(const std::vector<std::int32_t>& ints) { return ints.empty() ? 0 : ints.front(); }

// `num` as the int32 amount to add to a roster count that holds `current`, kept so that the
// roster's int32 count cannot wrap (logged when it had to be held).
std::int32_t RosterAmount(GameItemType type, std::int64_t num, std::int32_t current) {
    // The flag is passed to both steps, so a hold in the int64 sum or in the int32 clamp gives the
    // one warning below.
    bool held = false;
    const std::int64_t target = Economy::SaturatingAdd(current, num, &held);
    const std::int32_t kept = Economy::ClampToInt32(target, &held);
    if (held)
        EngineLog::Warning("GameItem: " + GameItemTypeName(type) + " count would overflow; held at " +
                           std::to_string(kept));
    // Returns the difference, not the new total, because the roster methods add. With 2147483600
    // held and 100 to add, the target 2147483700 is clamped to 2147483647 and the result is 47.
    return kept - current;
}

// A record that lacks the id its kind is given by: nothing is given, and that is said.
void MissingItemId(GameItemType type, const char* what) {
    EngineLog::Warning("GameItem: " + GameItemTypeName(type) + " without its " + what + " gives nothing");
}

// The amount is signed, so the same path serves adding and spending. Without the proxy the change
// is dropped.
void ChangeCounter(GameItemType type, std::int64_t num) {
    if (GameItemProxy* proxy = ProxyManager::GameItemProxy()) proxy->GetSingleItemData(type).Change(num);
}

// Without the business proxy the rate is 0, which makes a CashByTimes reward worth 0 cash.
std::int64_t TotalProfitPerSeconds() {
    const BusinessProxy* business = ProxyManager::BusinessProxy();
    return business ? business->GetTotalProfitPerSeconds() : 0;
}

// The badge paths of the eleven buildings, made once: cash changes notify them all, so each keeps
// the node it resolves to.
const std::vector<RedPointSystem::KnownPath>& BuildingInfoPaths() {
    // Building ids start at 1, so the loop runs from 1 to 11 inclusive. The list is built on the
    // first call and then shared.
    static const std::vector<RedPointSystem::KnownPath> paths = [] {
        std::vector<RedPointSystem::KnownPath> p;
        for (std::int32_t b = 1; b <= 11; ++b) p.emplace_back(Constant::RedPointPath::GetBuildingInfo(b));
        return p;
    }();
    return paths;
}

// ---- short number text ----

// The decimal digits of a non-negative value with the place of its point: value =
// 0.d0 d1 d2 ... x 10^pointPos.
struct DecimalDigits {
    // One decimal digit per element, most significant first; leading zeros are allowed.
    std::vector<int> digits;
    // How many digits stand before the point: 12.5 is held as 1, 2, 5 with a pointPos of 2.
    int pointPos = 0;

    // Keeps the first `keep` digits, rounding half away from zero on the next one.
    void RoundAt(int keep) {
        // When there is no digit after the kept ones, nothing has to be rounded. A keep of 0 is
        // valid and can still round up to a single 1.
        if (keep < 0 || keep >= static_cast<int>(digits.size())) return;
        // The deciding digit must be read before resize removes it.
        const bool up = digits[keep] >= 5;
        digits.resize(keep);
        if (!up) return;
        int i = keep - 1;
        // Carries the one leftwards: each 9 becomes 0 until a smaller digit takes it.
        for (; i >= 0; --i) {
            if (digits[i] < 9) {
                ++digits[i];
                break;
            }
            digits[i] = 0;
        }
        // The carry ran past the first digit, so the number gains a place. For 9.96 kept to 2
        // digits, 9 9 turns into 0 0, a 1 goes in front and pointPos grows from 1 to 2, which
        // reads 10.0.
        if (i < 0) {
            digits.insert(digits.begin(), 1);
            ++pointPos;
        }
    }
};

// The float written with at most one decimal: taken to 7 significant digits first, then to one
// decimal, both rounding half away from zero; a trailing ".0" is dropped.
std::string OneDecimalText(float value) {
    // A float is a binary fraction, so its decimal expansion is finite: print all of it.
    char buffer[96];
    // Wide enough for the largest finite float: 39 whole digits, the point, 45 decimals and the
    // terminator take 86 characters. The value must be non-negative, since the loop below reads
    // each character other than the point as a digit.
    std::snprintf(buffer, sizeof(buffer), "%.45f", static_cast<double>(value));
    DecimalDigits d;
    for (const char* c = buffer; *c; ++c) {
        if (*c == '.') {
            d.pointPos = static_cast<int>(d.digits.size());
            continue;
        }
        d.digits.push_back(*c - '0');
    }
    // Leading zeros do not count towards the 7 significant digits, so the cut is measured from the
    // first non-zero digit.
    int firstSignificant = 0;
    while (firstSignificant < static_cast<int>(d.digits.size()) && d.digits[firstSignificant] == 0) ++firstSignificant;
    // This first rounding removes the binary error of the float. 1.15f is really 1.1499999761...,
    // which becomes 1.150000 here and then 1.2 below; rounding straight to one decimal would give
    // 1.1.
    d.RoundAt(firstSignificant + 7);
    // Reads pointPos afresh, because the rounding above may have moved it by a carry.
    d.RoundAt(d.pointPos + 1);
    std::string text;
    // Writes the whole part and skips zeros until the first other digit has been written.
    for (int i = 0; i < d.pointPos && i < static_cast<int>(d.digits.size()); ++i) {
        if (text.empty() && d.digits[i] == 0) continue;
        text += static_cast<char>('0' + d.digits[i]);
    }
    // Rounding to 7 digits can cut into the whole part, and the lost places are filled with zeros:
    // 12345678 keeps 1234568 and is written 12345680.
    for (int i = static_cast<int>(d.digits.size()); i < d.pointPos; ++i) text += '0';
    if (text.empty()) text = "0";
    // After the rounding at most one decimal is left, and it is written only when it is not 0.
    if (d.pointPos < static_cast<int>(d.digits.size()) && d.digits[d.pointPos] != 0) {
        text += '.';
        text += static_cast<char>('0' + d.digits[d.pointPos]);
    }
    return text;
}

}  // namespace

const DRGameItem* GameItemManager::GetDRGameItem(GameItemType gameItemType) {
    return GameTableRow<DRGameItem>(static_cast<std::int32_t>(gameItemType));
}

bool GameItemManager::CheckDataSafe(GameItemType gameItemType, std::int64_t num,
                                    const std::vector<std::int32_t>& customDataInt, const DRGameItem* drGameItem) {
    (void)num;
    const DRGameItem* row = drGameItem ? drGameItem : GetDRGameItem(gameItemType);
    if (!row) return false;
    // A row asking for 2 ints refuses a record with 1 and accepts one with 2 or more. The size is
    // widened to a signed type so the comparison does not mix signedness.
    return row->DataCount <= 0 || static_cast<std::int64_t>(customDataInt.size()) >= row->DataCount;
}

// Each anchor kind has its own branch and the other kinds end in the counter. A missing roster or
// an unknown anchor makes the anchor branches do nothing.
void GameItemManager::ChangeItem(GameItemType gameItemType, std::int64_t num,
                                 const std::vector<std::int32_t>& customDataInt) {
    if (!CheckDataSafe(gameItemType, num, customDataInt)) return;
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    switch (gameItemType) {
        case GameItemType::AnchorFragment: {
            AnchorData* anchor = roster ? roster->GetAnchorData(FirstInt(customDataInt)) : nullptr;
            // The current count goes in as well, so the amount can be held back before the roster
            // adds it.
            if (anchor) anchor->AddFragmentNum(RosterAmount(gameItemType, num, anchor->fragmentNum));
            return;
        }
        case GameItemType::CashByTimes:
            // Calls itself once with plain Cash, which takes the default branch. The Cash row is
            // therefore checked too, and a negative number of times takes cash away.
            ChangeItem(GameItemType::Cash, GetRewardCount(GameItemType::CashByTimes, num));
            return;
        case GameItemType::Anchor: {
            AnchorData* anchor = roster ? roster->GetAnchorData(FirstInt(customDataInt)) : nullptr;
            if (!anchor) return;
            // A card for an anchor already owned is paid out as fragments; otherwise the card
            // unlocks the anchor by adding it to the roster.
            if (anchor->isUnlock) {
                const std::int32_t fragments = anchor->GetCardChangeToFragmentCount();
                // The kind passed is AnchorFragment, not the card's own, so an overflow warning
                // names the count that was really held.
                anchor->AddFragmentNum(RosterAmount(GameItemType::AnchorFragment, fragments, anchor->fragmentNum));
            } else {
                roster->AddGirlCharacterData(anchor->id);
            }
            return;
        }
        case GameItemType::AnchorClothes: {
            // The clothes id is the second extra int; a record without it has nothing to give
            // (the item row may ask for fewer ints than that).
            if (customDataInt.size() < 2) {
                MissingItemId(gameItemType, "clothes id");
                return;
            }
            // Order of the extra ints: the anchor id first, then the clothes id. The size check
            // above makes both reads valid.
            AnchorData* anchor = roster ? roster->GetAnchorData(customDataInt[0]) : nullptr;
            if (anchor) anchor->AddClothes(customDataInt[1]);
            return;
        }
        case GameItemType::AnchorGift: {
            // The gift id is the extra int: without it the gift would go to a gift 0 that does not
            // exist (when the item row asks for no ints).
            if (customDataInt.empty()) {
                MissingItemId(gameItemType, "gift id");
                return;
            }
            if (!roster) return;
            const std::int32_t giftId = customDataInt.front();
            // The number already held is needed first, because RosterAmount limits the addition
            // against it.
            const std::int32_t held = roster->GetGiftData(giftId).giftNum;
            roster->AddGift(giftId, RosterAmount(gameItemType, num, held));
            return;
        }
        default:
            ChangeCounter(gameItemType, num);
            return;
    }
}

void GameItemManager::AddItem(GameItemType gameItemType, std::int64_t num,
                              const std::vector<std::int32_t>& customDataInt) {
    ChangeItem(gameItemType, num, customDataInt);
}

void GameItemManager::ReduceItem(GameItemType gameItemType, std::int64_t num) {
    // The lowest int64 has no positive counterpart, so a plain minus would overflow on it.
    ChangeItem(gameItemType, Economy::SaturatingNeg(num));
}

// The extra ints are passed on here, so this form also works for anchor records. The returned
// reference is the caller's own object and lives only as long as that does.
const GameItemData& GameItemManager::AddItem(const GameItemData& item) {
    ChangeItem(item.GameItemType, item.Count, item.CustomDataInt);
    return item;
}

const GameItemData& GameItemManager::ReduceItem(const GameItemData& item) {
    ReduceItem(item.GameItemType, item.Count);
    return item;
}

const GameItemData& GameItemManager::ChangeItem(const GameItemData& item) {
    ChangeItem(item.GameItemType, item.Count);
    return item;
}

const GameItemData& GameItemManager::NotifyItem(const GameItemData& item, std::optional<std::int64_t> newCount) {
    NotifyItem(item.GameItemType, newCount);
    return item;
}

std::int64_t GameItemManager::GetItemCount(GameItemType gameItemType, const std::vector<std::int32_t>& customDataInt) {
    if (!CheckDataSafe(gameItemType, 0, customDataInt)) return 0;
    // Fragments are kept per anchor in the roster, so they need the anchor id and cannot be read
    // from the counter proxy.
    if (gameItemType == GameItemType::AnchorFragment) {
        AnchorProxy* roster = ProxyManager::AnchorProxy();
        const AnchorData* anchor = roster ? roster->GetAnchorData(FirstInt(customDataInt)) : nullptr;
        return anchor ? anchor->fragmentNum : 0;
    }
    GameItemProxy* proxy = ProxyManager::GameItemProxy();
    return proxy ? proxy->GetSingleItemData(gameItemType).count : 0;
}

std::int64_t GameItemManager::GetRewardCount(GameItemType gameItemType, std::int64_t num) {
    if (gameItemType != GameItemType::CashByTimes) return num;
    bool held = false;
    // Both factors can be large, so the product is held at the int64 limits instead of wrapping.
    // At 200 profit per second, 30 times is worth 6000 cash.
    const std::int64_t cash = Economy::SaturatingMul(num, TotalProfitPerSeconds(), &held);
    if (held) EngineLog::Warning("GameItem: CashByTimes " + std::to_string(num) + " is worth more than fits; held at " +
                                 std::to_string(cash));
    return cash;
}

void GameItemManager::NotifyItem(GameItemType gameItemType, std::optional<std::int64_t> newCount) {
    // Tests whether a count was given, not its value, so an explicit 0 is announced as 0. Passing
    // the count lets a caller announce an amount other than the one held now.
    const CurrencyChangeEventArgs args(gameItemType, newCount ? *newCount : GetItemCount(gameItemType));
    EventManager::NotifyEvent(Constant::Event::CurrencyChange, args);
    // The badges follow the event, so its listeners have been notified by the time the badge paths
    // are.
    CustomNotifyItem(gameItemType);
}

void GameItemManager::CustomNotifyItem(GameItemType gameItemType) {
    switch (gameItemType) {
        case GameItemType::Cash:
        // CashByTimes is credited as cash, so it touches the same badges.
        case GameItemType::CashByTimes:
        case GameItemType::Coin:
            // Hiring, unlocking and upgrading are paid in cash or coins.
            for (const auto& path : BuildingInfoPaths()) RedPointSystem::Notify(path);
            return;
        case GameItemType::CompanyUpgradeTicket:
            RedPointSystem::Notify(Constant::RedPointPath::CompanyInfo);
            return;
        default:
            return;
    }
}

// Picks the largest unit that fits, scales the number and appends the suffix: 1500 falls in the K
// range, becomes 1.5 and is written 1.5K.
std::string GameItemManager::ConversionNumToString(std::int64_t num) {
    // The lower bound is inclusive, so exactly 1000 is already written 1K.
    struct Range {
        std::int64_t from;
        float factor;
        char suffix;
    };
    // Ranges are fixed on num, not on the rounded text: 999,999 is written 1000K.
    static constexpr Range ranges[] = {
        {1000000000000, 1e-12f, 'T'},
        {1000000000, 1e-9f, 'B'},
        {1000000, 0.000001f, 'M'},
        {1000, 0.001f, 'K'},
    };
    // Relies on the ranges being listed from largest to smallest, as the first match wins; in the
    // other order 2000000 would stop at K. Negative numbers match none and reach the plain form
    // below.
    for (const Range& range : ranges) {
        if (num < range.from) continue;
        // A float carries about 7 significant digits, which is why OneDecimalText first rounds to
        // that many.
        const float scaled = static_cast<float>(num) * range.factor;
        return OneDecimalText(scaled) + range.suffix;
    }
    return std::to_string(num);
}

std::string GameItemManager::GetGameItemText(GameItemType gameItemType, std::int64_t count) {
    // The conversion has to come before the shortening, so that the text shows cash and not the
    // number of times.
    if (gameItemType == GameItemType::CashByTimes) count = GetRewardCount(gameItemType, count);
    return "+" + ConversionNumToString(count);
}

void GameItemManager::SetGameItemText(Platform::Text& text, GameItemType gameItemType, std::int64_t count) {
    text.SetText(GetGameItemText(gameItemType, count));
}

Platform::Color GameItemManager::GetItemFontColor(const GameItemData& item) {
    (void)item;
    return Platform::Color::White();
}

std::optional<GameItemSprite> GameItemManager::GetGameItemSprite(GameItemType gameItemType,
                                                                 const std::vector<std::int32_t>& customDataInt,
                                                                 std::string_view extraSpriteName) {
    if (!CheckDataSafe(gameItemType, 0, customDataInt)) return std::nullopt;
    // The default is an icon named after the kind. The cases below replace it only for kinds drawn
    // from their own atlas.
    GameItemSprite sprite{std::string(AtlasID::GameItemIcon), GameItemTypeName(gameItemType)};
    switch (gameItemType) {
        case GameItemType::AnchorFragment:
        case GameItemType::Anchor:
            // The row may ask for no ints, so the check above can pass with an empty list; the
            // kind's general icon then stays.
            if (!customDataInt.empty())
                sprite = {std::string(AtlasID::AnchorIcon), ItemSprites::AnchorIcon(customDataInt[0])};
            break;
        case GameItemType::AnchorClothes:
            // Uses the second int, the clothes id, in the same layout that ChangeItem reads.
            if (customDataInt.size() >= 2)
                sprite = {std::string(AtlasID::AnchorClothes), ItemSprites::ClothesIcon(customDataInt[1])};
            break;
        case GameItemType::AnchorGift:
            sprite = {std::string(AtlasID::AnchorGiftIcon), ItemSprites::GiftIcon(FirstInt(customDataInt))};
            break;
        default:
            break;
    }
    // The suffix goes on after the icon is chosen, so it applies to the default and to the anchor
    // atlases alike.
    sprite.name += extraSpriteName;
    // An empty name is only logged; the sprite is still returned to the caller.
    if (sprite.name.empty()) EngineLog::Error("图片没有名字, 奖励类型为:" + GameItemTypeName(gameItemType));
    return sprite;
}

GameItemBackGroundType GameItemManager::GetGameItemBackGroundType(GameItemType gameItemType,
                                                                  const std::vector<std::int32_t>& customDataInt) {
    if (gameItemType == GameItemType::Anchor || gameItemType == GameItemType::AnchorFragment) {
        AnchorProxy* roster = ProxyManager::AnchorProxy();
        // Without an anchor id the colour is taken from anchor 1.
        const AnchorData* anchor = roster ? roster->GetAnchorData(customDataInt.empty() ? 1 : customDataInt[0]) : nullptr;
        const std::int32_t rarity = anchor ? anchor->GetRairityType() : 0;
        // Rarities 1 to 3 are used directly as the background value. Any other rarity, or an
        // anchor not found, falls through to the item row below.
        if (rarity >= 1 && rarity <= 3) return static_cast<GameItemBackGroundType>(rarity);
    }
    const DRGameItem* row = GetDRGameItem(gameItemType);
    // A missing row and values below 2 share the Blue default; values from 2 up are used as they
    // are.
    if (!row || row->BackGroundType < 2) return GameItemBackGroundType::Blue;
    return static_cast<GameItemBackGroundType>(row->BackGroundType);
}

GameItemSprite GameItemManager::GetBgSprite(GameItemType gameItemType, const std::vector<std::int32_t>& customDataInt) {
    // The colour class is settled first, by rarity or row, and its number then selects the sprite
    // name.
    const auto type = static_cast<std::int32_t>(GetGameItemBackGroundType(gameItemType, customDataInt));
    return {std::string(AtlasID::GameItemBg), std::string(ItemSprites::BackgroundSprite(type))};
}

}  // namespace QXGame
