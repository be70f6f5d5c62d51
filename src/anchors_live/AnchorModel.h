#pragma once
// Saved state of the anchor roster: one record per anchor ever looked up and one per gift kind.
// Both maps keep the order in which entries were added (the saved order after a reload).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/data/BaseModel.h"
#include "core/framework/EventAction.h"
#include "core/framework/OrderedMap.h"
#include "tables/DataRows.h"

namespace QXGame {

enum class AnchorRarity : std::int32_t { None = 0, R = 1, SR = 2, SSR = 3 };
// Written by name where it keys a saved map ({"SSR": 12}).
template <>
struct JsonEnumNames<AnchorRarity> {
    static std::string_view Name(AnchorRarity rarity);
    static std::optional<AnchorRarity> Parse(std::string_view text);
};

enum class AnchorDataType : std::int32_t { None = 0, Charm = 1, Talent = 2, Operating = 3 };
enum class PersonalStyle : std::int32_t { None = 0, Cute = 1, Elegant = 2, Sexy = 3, Dynamic = 4 };
enum class DancingStyle : std::int32_t { None = 0, Daily = 1, Summer = 2, Party = 3, School = 4, Romantic = 5 };

struct AnchorData {
    static constexpr std::int32_t kMaxLoveNum = 5;

    std::int32_t id = 0;
    // Love level 1 to 5; a stored value below 1 is repaired to 1 when read.
    std::int32_t loveNum = 1;
    // What is left over inside the current love level.
    std::int32_t intimacy = 0;
    std::int32_t level = 1;
    // Fragments can arrive while the anchor is still locked.
    std::int32_t fragmentNum = 0;
    bool isUnlock = false;
    // Unlocked and not opened by the player yet.
    bool isNew = false;
    // -1: not chosen yet (the first read takes the anchor's default clothes).
    std::int32_t selectClothes = -1;
    // Received clothes; the default clothes are owned without being listed.
    std::vector<std::int32_t> clothes;
    // Received and not worn yet.
    std::vector<std::int32_t> newClothes;
    bool hasNewSkill = false;

    // ---- not saved ----
    // The clothes being previewed, -1 for none.
    std::int32_t tempSelectClothes = -1;
    EventAction<> intimacyChangeAction;
    EventAction<> loveNumChangeAction;
    EventAction<> EquipClothesAction;
    EventAction<> LevelUpAction;

    // ---- lookups ----
    const DRAnchor* GetDRAnchor() const;
    std::int32_t GetAnchorType() const { return id; }
    // The AnchorType name: the folder and file stem of the figure and the videos.
    std::string GetAnchorTypeName() const;
    // The localized name.
    std::string GetAnchorLocationName() const;
    // The localized profession; the literal "Not" (no profession) comes back as it is.
    std::string GetProfessionName() const;
    // Rarity of the anchor's row: 1 R, 2 SR, 3 SSR (0 without a row).
    std::int32_t GetRairityType() const;
    // PersonalStyle of the anchor's row (0 without a row).
    std::int32_t GetPersonalStyle() const;
    std::vector<std::int32_t> GetDacingStyle() const;
    bool HaveDacingStyle(std::int32_t dancingStyle) const;
    std::int32_t GetLevel() const { return level; }
    std::int32_t GetFragmentNum() const { return fragmentNum; }
    // The repaired love level (saves when it had to repair).
    std::int32_t GetLoveNum();
    // The worn clothes as stored (-1 before the first GetSelectClothes).
    std::int32_t GetDressedClothes() const { return selectClothes; }

    // ---- values ----
    // (1 + (clothes% + love%) / 100) x (base + level total), in single precision, truncated.
    std::int32_t GetCharmValue();
    std::int32_t GetTalentValue();
    // The business's profit bonus of this anchor, in percent.
    std::int32_t GetOperatingValue();
    std::int32_t GetValue(AnchorDataType type);
    // What the next level adds to the level total of that value; -1 at the top level.
    std::int32_t GetLevelUpAddValue(std::int32_t anchorDataType) const;
    // The row of (this anchor, that level), or nullptr.
    const DRAnchorUpgradeReward* GetDRAnchorUpgradeReward(std::int32_t atLevel) const;
    // The fragments a card of this anchor turns into once it is owned.
    std::int32_t GetCardChangeToFragmentCount() const;

    // ---- skills (anchors_live/skills) ----
    // Her skill rows in table order.
    std::vector<const DRAnchorSkill*> GetAllDrSkills() const;
    // The first row of her next level, or nullptr.
    const DRAnchorSkill* GetNextLevelSkill() const;
    // The skill set at her level: a later row of the same buff and condition replaces an
    // earlier one in its place; gift skills add up.
    std::vector<const DRAnchorSkill*> GetCanDeploySkill() const;

    // ---- unlock and fragments ----
    // The unlock: level 1, owned, marked new; fragments, love and clothes gathered stay.
    void InitCharacterValue();
    void AddFragmentNum(std::int32_t count);
    void UseFragmentNum(std::int32_t count);

    // ---- level ----
    // The price of reaching that level (one table for every anchor), or nullptr.
    const DRAnchorUpgrade* GetDRAnchorUpgrade(std::int32_t levelNum) const;
    // No price row for the next level.
    bool IsMaxLevel() const;
    bool IsFragmentNumEnough() const;
    bool IsAnchorUpgradeExpEnough() const;
    bool CanLevelUp() const;
    // Pays the next level's fragments and experience and reports the missions; callers check
    // CanLevelUp first. Nothing at the top level.
    void LevelUp();

    // ---- clothes ----
    void AddClothes(std::int32_t clothesId);
    void RemoveNewClothes(std::int32_t clothesId);
    // Owned: the default clothes of an unlocked anchor, or any received clothes.
    bool HaveClothes(std::int32_t clothesId) const;
    // Wears owned clothes (ending any preview), previews any other.
    void SelectClothes(std::int32_t clothesId);
    // The clothes shown: the preview when there is one, else the worn clothes.
    std::int32_t GetSelectClothes();
    std::int32_t GetSelectClothesPathID();
    const DRAnchorClothes* GetDrAnchorClothes(std::int32_t clothesId) const;

    // ---- intimacy ----
    // Adds intimacy and climbs every love level it pays for, each with its clothes reward.
    void AddIntimacy(std::int32_t count);
    // Intimacy needed to go from that love level (-1: the current one) to the next; -1 at the top.
    std::int32_t TargetIntimacy(std::int32_t atLoveNum = -1);
    const DRGirlIntimacy* GetDrGirlIntimacy(std::int32_t atLoveNum) const;
    static constexpr std::int32_t MaxLoveNum() { return kMaxLoveNum; }
    bool IsMaxLoveNum();

    // ---- badge ----
    // -1 (New) for anything new (the anchor, clothes, a skill, any gift), else 1 when it can
    // level up, else 0.
    std::int32_t GetRePointCount() const;

    void Save();

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(AnchorData, id), JSON_FIELD(AnchorData, loveNum),
                               JSON_FIELD(AnchorData, intimacy), JSON_FIELD(AnchorData, level),
                               JSON_FIELD(AnchorData, fragmentNum), JSON_FIELD(AnchorData, isUnlock),
                               JSON_FIELD(AnchorData, isNew), JSON_FIELD(AnchorData, selectClothes),
                               JSON_FIELD(AnchorData, clothes), JSON_FIELD(AnchorData, newClothes),
                               JSON_FIELD(AnchorData, hasNewSkill));
    }
};

struct AnchorGiftData {
    std::int32_t id = 0;
    std::int32_t giftNum = 0;
    bool haveNew = false;

    // ---- not saved ----
    EventAction<> giftNumChangeAction;
    EventAction<> flyGiftAction;

    std::int32_t GetGiftNum() const { return giftNum; }
    const DRGirlGift* GetDRGirlGift() const;
    void AddGift(std::int32_t count);
    void SetNewState(bool state);
    // False and nothing changed when fewer than `count` are held.
    bool UseGift(std::int32_t count);
    // Starts the gift list's flying-gift effect.
    void flyGift() { flyGiftAction.Invoke(); }
    void Save();

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(AnchorGiftData, id), JSON_FIELD(AnchorGiftData, giftNum),
                               JSON_FIELD(AnchorGiftData, haveNew));
    }
};

struct AnchorModel : BaseModel {
    OrderedMap<std::int32_t, AnchorData> CharacterData;
    OrderedMap<std::int32_t, AnchorGiftData> GiftData;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(AnchorModel, CharacterData), JSON_FIELD(AnchorModel, GiftData));
    }
};

}  // namespace QXGame
