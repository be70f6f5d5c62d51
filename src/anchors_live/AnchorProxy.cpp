/*
 * Keeps the anchors' saved records and turns them, together with the configuration tables, into
 * the numbers and texts the game shows. A record holds only ids, levels, counts and flags; prices,
 * value columns and names are looked up by id or level at each call, so a missing row yields a
 * neutral result such as 0, -1, null or an empty string. Changes follow one pattern: alter the
 * fields, save through the proxy, then tell listeners, red points and missions. Anchors and gifts
 * have no storage of their own, because their Save calls go to the one AnchorProxy that
 * ProxyManager holds. Records are made on first request, so looking one up can write to the save.
 */
#include "anchors_live/AnchorProxy.h"

#include <algorithm>
#include <limits>

#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/RedPointSystem.h"
#include "anchors_live/roster/AnchorType.h"
#include "platform/kernel/Host.h"
#include "platform/resources/Localization.h"
#include "progression/UnifyMissionManager.h"
#include "tables/Constant.h"
#include "ui/GameItemManager.h"

namespace QXGame {

// ---- AnchorRarity names ----

std::string_view JsonEnumNames<AnchorRarity>::Name(AnchorRarity rarity) {
    // Without a default case the compiler can warn when a new rarity has no name here. A number
    // outside the enum, as a cast could produce, falls through to "None".
    switch (rarity) {
        case AnchorRarity::None: return "None";
        case AnchorRarity::R: return "R";
        case AnchorRarity::SR: return "SR";
        case AnchorRarity::SSR: return "SSR";
    }
    return "None";
}

// Compares against Name, so reading and writing share one spelling. The match is exact and
// case-sensitive: "SSR" parses, "ssr" gives nullopt. A new rarity must join this list too, or its
// name can be written but not read back.
std::optional<AnchorRarity> JsonEnumNames<AnchorRarity>::Parse(std::string_view text) {
    for (AnchorRarity r : {AnchorRarity::None, AnchorRarity::R, AnchorRarity::SR, AnchorRarity::SSR})
        if (Name(r) == text) return r;
    return std::nullopt;
}

// ---- AnchorData ----

namespace {
// Single-precision result truncated toward zero, kept inside int32.
std::int32_t TruncateToInt32(float value) {
    // NaN is the one value that differs from itself. It has to go first, since both range tests
    // below are false for it and casting it to an integer is undefined.
    if (!(value == value)) return 0;
    // As a float this limit rounds up to 2147483648, one past the int32 maximum, so >= is needed.
    // The largest float that gets past it is 2147483520, which the cast can hold.
    if (value >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Gives an empty string while the localization component does not exist, so the name and style
// getters can run without it.
std::string Localized(const std::string& key) {
    return GameEntry::Localization ? GameEntry::Localization->GetString(key) : std::string();
}

// The column of one value in the rows that carry all three.
template <class Row>
std::int32_t ValueColumn(const Row& row, AnchorDataType type) {
    // GetValue uses this for clothes and love-level rows, whose columns are percentages. The base
    // and total columns read by the two helpers below are plain points, so the kinds must not be
    // mixed.
    switch (type) {
        case AnchorDataType::Charm: return row.CharmValue;
        case AnchorDataType::Talent: return row.TalentValue;
        case AnchorDataType::Operating: return row.OperatingValue;
        case AnchorDataType::None: break;
    }
    return 0;
}

std::int32_t BaseColumn(const DRAnchor& row, AnchorDataType type) {
    switch (type) {
        case AnchorDataType::Charm: return row.BaseCharmValue;
        case AnchorDataType::Talent: return row.BaseTalentValue;
        case AnchorDataType::Operating: return row.BaseOperatingValue;
        case AnchorDataType::None: break;
    }
    return 0;
}

std::int32_t TotalColumn(const DRAnchorUpgradeReward& row, AnchorDataType type) {
    switch (type) {
        case AnchorDataType::Charm: return row.TotalCharmValue;
        case AnchorDataType::Talent: return row.TotalTalentValue;
        case AnchorDataType::Operating: return row.TotalOperatingValue;
        case AnchorDataType::None: break;
    }
    return 0;
}

bool Contains(const std::vector<std::int32_t>& list, std::int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

const DRAnchor* AnchorData::GetDRAnchor() const { return GameTableRow<DRAnchor>(id); }

std::string AnchorData::GetAnchorTypeName() const { return AnchorTypeName(id); }

std::string AnchorData::GetAnchorLocationName() const {
    const DRAnchor* row = GetDRAnchor();
    return row ? Localized(row->Name) : std::string();
}

std::string AnchorData::GetProfessionName() const {
    const DRAnchor* row = GetDRAnchor();
    if (!row) return {};
    // "Not" is returned as it stands, without a lookup, so callers can still compare against it
    // whatever the language.
    return row->ProfessionName == "Not" ? row->ProfessionName : Localized(row->ProfessionName);
}

std::int32_t AnchorData::GetLoveNum() {
    // Love levels start at 1. A stored value below that is raised and saved on first read, which
    // is why this getter is not const and why code that changes loveNum should read through it
    // first.
    if (loveNum < 1) {
        loveNum = 1;
        Save();
    }
    return loveNum;
}

std::int32_t AnchorData::GetRairityType() const {
    const DRAnchor* row = GetDRAnchor();
    return row ? row->Rarity : 0;
}

std::int32_t AnchorData::GetPersonalStyle() const {
    const DRAnchor* row = GetDRAnchor();
    return row ? row->PersonalStyle : 0;
}

std::vector<std::int32_t> AnchorData::GetDacingStyle() const {
    const DRAnchor* row = GetDRAnchor();
    if (!row) return {};
    return std::vector<std::int32_t>(row->DancingStyle.begin(), row->DancingStyle.end());
}

bool AnchorData::HaveDacingStyle(std::int32_t dancingStyle) const {
    const DRAnchor* row = GetDRAnchor();
    return row && std::find(row->DancingStyle.begin(), row->DancingStyle.end(), dancingStyle) != row->DancingStyle.end();
}

// ---- values ----

std::int32_t AnchorData::GetValue(AnchorDataType type) {
    // Points are summed first, then scaled once by the combined percentages. With base 100, level
    // total 50, clothes 10 and love 15, the factor is 1.25 and 150 * 1.25 = 187.5, which is cut to
    // 187. A missing row adds nothing.
    std::int32_t base = 0;
    if (const DRAnchor* row = GetDRAnchor()) base = BaseColumn(*row, type);
    if (const DRAnchorUpgradeReward* reward = GetDRAnchorUpgradeReward(level)) base += TotalColumn(*reward, type);
    std::int32_t clothesPercent = 0;
    // GetSelectClothes returns a previewed outfit before the worn one, so the percentage follows
    // the clothes on show.
    if (const DRAnchorClothes* worn = GetDrAnchorClothes(GetSelectClothes())) clothesPercent = ValueColumn(*worn, type);
    std::int32_t lovePercent = 0;
    if (const DRGirlIntimacy* love = GetDrGirlIntimacy(GetLoveNum())) lovePercent = ValueColumn(*love, type);
    // The percentages add as integers; the rest is single precision, in this order.
    const float factor = static_cast<float>(clothesPercent + lovePercent) / 100.0f + 1.0f;
    const float value = factor * static_cast<float>(base);
    return TruncateToInt32(value);
}

std::int32_t AnchorData::GetCharmValue() { return GetValue(AnchorDataType::Charm); }
std::int32_t AnchorData::GetTalentValue() { return GetValue(AnchorDataType::Talent); }
std::int32_t AnchorData::GetOperatingValue() { return GetValue(AnchorDataType::Operating); }

std::int32_t AnchorData::GetLevelUpAddValue(std::int32_t anchorDataType) const {
    // The upgrade rows hold running totals, so the gain is the difference of two rows: totals of
    // 120 now and 150 next give 30. These are points before the clothes and love percentages. -1
    // means there is no next level, and this is tested before the type, so it also wins for an
    // invalid type.
    const DRAnchorUpgradeReward* next = GetDRAnchorUpgradeReward(level + 1);
    if (!next) return -1;
    if (anchorDataType < 1 || anchorDataType > 3) return 0;
    const auto type = static_cast<AnchorDataType>(anchorDataType);
    const DRAnchorUpgradeReward* current = GetDRAnchorUpgradeReward(level);
    return TotalColumn(*next, type) - (current ? TotalColumn(*current, type) : 0);
}

const DRAnchorUpgradeReward* AnchorData::GetDRAnchorUpgradeReward(std::int32_t atLevel) const {
    const auto* table = GameTable<DRAnchorUpgradeReward>();
    return table ? table->GetDataRowByKey(id, atLevel) : nullptr;
}

std::int32_t AnchorData::GetCardChangeToFragmentCount() const {
    const AnchorProxy* roster = ProxyManager::AnchorProxy();
    return roster ? roster->GetCardChangeToFragmentCount(GetRairityType()) : 0;
}

// ---- unlock and fragments ----

void AnchorData::InitCharacterValue() {
    // Fragments, clothes and intimacy are left alone, so whatever the record gathered while locked
    // stays after the unlock.
    level = 1;
    isUnlock = true;
    isNew = true;
    Save();
    RedPointSystem::Notify(Constant::RedPointPath::GetAnchorRedPointPath(id));
}

void AnchorData::AddFragmentNum(std::int32_t count) {
    fragmentNum += count;
    Save();
    // More fragments can make the next level affordable, so the upgrade button's badge is
    // evaluated again.
    RedPointSystem::Notify(Constant::RedPointPath::GetAnchorUpgradeButton(id));
}

void AnchorData::UseFragmentNum(std::int32_t count) {
    fragmentNum -= count;
    Save();
}

// ---- level ----

const DRAnchorUpgrade* AnchorData::GetDRAnchorUpgrade(std::int32_t levelNum) const {
    const auto* table = GameTable<DRAnchorUpgrade>();
    return table ? table->GetDataRowByKey(levelNum) : nullptr;
}

// The table sets the cap: row n is the price of reaching level n, so the top level is the one
// whose successor has no row.
bool AnchorData::IsMaxLevel() const { return GetDRAnchorUpgrade(level + 1) == nullptr; }

bool AnchorData::IsFragmentNumEnough() const {
    const DRAnchorUpgrade* next = GetDRAnchorUpgrade(level + 1);
    return next && fragmentNum >= next->FragmentNum;
}

bool AnchorData::IsAnchorUpgradeExpEnough() const {
    const DRAnchorUpgrade* next = GetDRAnchorUpgrade(level + 1);
    return next && GameItemManager::GetItemCount(GameItemType::AnchorUpgradeExp) >= next->Experience;
}

// At the top level both checks find no next row and return false, so no separate test for the cap
// is needed.
bool AnchorData::CanLevelUp() const { return isUnlock && IsFragmentNumEnough() && IsAnchorUpgradeExpEnough(); }

void AnchorData::LevelUp() {
    // Only the existence of a next level is tested here, so callers must have checked CanLevelUp
    // before. The price is taken before the level rises: going from 2 to 3 pays row 3, while a
    // lookup after the increment would find row 4.
    const DRAnchorUpgrade* price = GetDRAnchorUpgrade(level + 1);
    if (!price) return;
    ++level;
    fragmentNum -= price->FragmentNum;
    GameItemManager::ReduceItem(GameItemType::AnchorUpgradeExp, price->Experience);
    GameItemManager::NotifyItem(GameItemType::AnchorUpgradeExp);
    // Runs after the increment, so it looks for a skill that belongs to the level just reached.
    // Levels without a skill row leave the flag as it was.
    if (const auto* skills = GameTable<DRAnchorSkill>();
        skills && skills->GetDataRow([&](const DRAnchorSkill& r) { return r.AnchorId == id && r.Level == level; })) {
        hasNewSkill = true;
        RedPointSystem::Notify(Constant::RedPointPath::GetAnchorSkillTab(id));
    }
    LevelUpAction.Invoke();
    Save();
    // The missions are reported after the level is raised and saved, so a handler that reads the
    // anchor sees the new level.
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::UpgradeAnchorToTargetLevel, 1);
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::UpgradeTargetAnchorToTargetLevel, 1);
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::UpgradeTargetQualityAnchorToTargetLevel, 1);
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::UpgradeAnchorTimes, 1);
    RedPointSystem::Notify(Constant::RedPointPath::GetAnchorUpgradeButton(id));
}

// ---- clothes ----

const DRAnchorClothes* AnchorData::GetDrAnchorClothes(std::int32_t clothesId) const {
    return GameTableRow<DRAnchorClothes>(clothesId);
}

bool AnchorData::HaveClothes(std::int32_t clothesId) const {
    if (!isUnlock) return false;
    // The first entry of AllClothes is the default outfit. It counts as owned once the anchor is
    // unlocked, without being listed in clothes.
    if (const DRAnchor* row = GetDRAnchor(); row && !row->AllClothes.empty() && row->AllClothes.front() == clothesId)
        return true;
    return Contains(clothes, clothesId);
}

void AnchorData::AddClothes(std::int32_t clothesId) {
    // Granting an owned outfit again changes nothing, so it neither appears twice nor becomes new
    // a second time.
    if (Contains(clothes, clothesId)) return;
    clothes.push_back(clothesId);
    newClothes.push_back(clothesId);
    Save();
    RedPointSystem::Notify(Constant::RedPointPath::GetLikeabilityClothesPath(id, clothesId));
}

void AnchorData::RemoveNewClothes(std::int32_t clothesId) {
    auto it = std::find(newClothes.begin(), newClothes.end(), clothesId);
    if (it == newClothes.end()) return;
    newClothes.erase(it);
    Save();
    RedPointSystem::Notify(Constant::RedPointPath::GetLikeabilityClothesPath(id, clothesId));
}

void AnchorData::SelectClothes(std::int32_t clothesId) {
    // Choosing an owned outfit wears it, clears its new mark and ends a running preview. The reset
    // to -1 matters, because GetSelectClothes would otherwise keep returning the previewed id.
    if (HaveClothes(clothesId)) {
        RemoveNewClothes(clothesId);
        selectClothes = clothesId;
        tempSelectClothes = -1;
    } else {
        tempSelectClothes = clothesId;  // a preview: the worn clothes stay
    }
    Save();
    EquipClothesAction.Invoke();
}

std::int32_t AnchorData::GetSelectClothes() {
    if (tempSelectClothes > 0) return tempSelectClothes;
    // -1 means nothing was chosen yet. The default outfit is then filled in without a save here;
    // without a table row or clothes list the result stays -1.
    if (selectClothes == -1) {
        const DRAnchor* row = GetDRAnchor();
        if (row && !row->AllClothes.empty()) selectClothes = row->AllClothes.front();
    }
    return selectClothes;
}

std::int32_t AnchorData::GetSelectClothesPathID() {
    const DRAnchorClothes* row = GetDrAnchorClothes(GetSelectClothes());
    return row ? row->PathId : 0;
}

// ---- intimacy ----

const DRGirlIntimacy* AnchorData::GetDrGirlIntimacy(std::int32_t atLoveNum) const {
    const auto* table = GameTable<DRGirlIntimacy>();
    return table ? table->GetDataRowByKey(atLoveNum) : nullptr;
}

std::int32_t AnchorData::TargetIntimacy(std::int32_t atLoveNum) {
    // -1 stands for the current love level. Row n holds the intimacy needed to climb from n-1 to
    // n, hence the + 1. A result of -1 says there is no further level, which is what ends the loop
    // in AddIntimacy.
    const std::int32_t from = atLoveNum == -1 ? GetLoveNum() : atLoveNum;
    const DRGirlIntimacy* next = GetDrGirlIntimacy(from + 1);
    return next ? next->Intimacy : -1;
}

// Measures against the constant, whereas AddIntimacy stops when the intimacy table has no next
// row.
bool AnchorData::IsMaxLoveNum() { return GetLoveNum() > kMaxLoveNum - 1; }

void AnchorData::AddIntimacy(std::int32_t count) {
    intimacy += count;
    // This call also lifts a love level below 1 to 1 through GetLoveNum, so the increment in the
    // loop starts from a valid level.
    std::int32_t target = TargetIntimacy();
    // One gift can climb several levels. With 250 points at level 1 and targets of 100, 120 and
    // 200, 150 remain at level 2, then 30 at level 3, and 30 < 200 ends the loop. At the top level
    // the points simply add up.
    while (target != -1 && intimacy >= target) {
        ++loveNum;
        intimacy -= target;  // the surplus counts toward the next level
        target = TargetIntimacy();
        if (const auto* table = GameTable<DRAnchorClothes>()) {
            const DRAnchor* row = GetDRAnchor();
            const DRAnchorClothes* reward = table->GetDataRow([&](const DRAnchorClothes& c) {
                // loveNum is already the new level here, so each level passed grants its own
                // outfit. The outfit must also be in this anchor's list, since the clothes table
                // is searched across anchors.
                return c.LoveLevel == loveNum && row &&
                       std::find(row->AllClothes.begin(), row->AllClothes.end(), c.Id) != row->AllClothes.end();
            });
            if (reward) AddClothes(reward->Id);
        }
        loveNumChangeAction.Invoke();
        UnifyMissionManager::DoUnifyMission(UnifyMissionType::UpgradeAnchorToTargetIntimacyLevel, 1);
    }
    intimacyChangeAction.Invoke();
    Save();
}

// ---- badge ----

std::int32_t AnchorData::GetRePointCount() const {
    const AnchorProxy* roster = ProxyManager::AnchorProxy();
    // -1 marks something new and outranks the 1 for an affordable upgrade; 0 means no badge. The
    // gift stock is shared, so one new gift gives -1 for each anchor asked.
    if (isNew || !newClothes.empty() || hasNewSkill || (roster && roster->HaveNewGift())) return -1;
    return CanLevelUp() ? 1 : 0;
}

void AnchorData::Save() {
    if (AnchorProxy* roster = ProxyManager::AnchorProxy()) roster->Save();
}

// ---- AnchorGiftData ----

void AnchorGiftData::AddGift(std::int32_t count) {
    giftNum += count;
    // Returns early if the gift is already marked new, so the new count still needs the save that
    // follows.
    SetNewState(true);
    Save();
    giftNumChangeAction.Invoke();
}

void AnchorGiftData::SetNewState(bool state) {
    // An unchanged flag costs neither a save nor a badge update.
    if (state == haveNew) return;
    haveNew = state;
    Save();
    const AnchorProxy* roster = ProxyManager::AnchorProxy();
    // Gifts belong to no single anchor, so the badge refreshed is that of the anchor on show, or
    // of anchor 1 without a proxy.
    const std::int32_t anchor = roster ? roster->GetSelectCharacter() : 1;
    RedPointSystem::Notify(Constant::RedPointPath::GetAnchorIntimacyTab(anchor));
}

bool AnchorGiftData::UseGift(std::int32_t count) {
    // All or nothing: with 2 gifts left, a request for 3 returns false and leaves the stock, the
    // save and the listeners untouched.
    if (giftNum < count) return false;
    giftNum -= count;
    Save();
    giftNumChangeAction.Invoke();
    return true;
}

const DRGirlGift* AnchorGiftData::GetDRGirlGift() const { return GameTableRow<DRGirlGift>(id); }

void AnchorGiftData::Save() {
    if (AnchorProxy* roster = ProxyManager::AnchorProxy()) roster->Save();
}

// ---- AnchorProxy ----

AnchorData* AnchorProxy::GetAnchorData(std::int32_t anchorId) {
    if (anchorId < 1) return nullptr;
    auto [it, added] = Data.CharacterData.TryEmplace(anchorId);
    if (added) {
        // The id must be set at once, because the record uses it for its table lookups and red
        // point paths.
        it->second.id = anchorId;
        Save();
    }
    return &it->second;
}

std::vector<AnchorData*> AnchorProxy::GetAllUnlockAnchorDataList() {
    std::vector<AnchorData*> result;
    for (auto& [anchorId, anchor] : Data.CharacterData)
        if (anchor.isUnlock) result.push_back(&anchor);
    return result;
}

void AnchorProxy::AddGirlCharacterData(std::int32_t anchorId) {
    AnchorData* anchor = GetAnchorData(anchorId);
    // Leaving early for an owned anchor protects its progress: InitCharacterValue would set the
    // level back to 1 and mark it new again.
    if (!anchor || anchor->isUnlock) return;
    anchor->InitCharacterValue();
}

AnchorGiftData& AnchorProxy::GetGiftData(std::int32_t giftId) {
    auto [it, added] = Data.GiftData.TryEmplace(giftId);
    if (added) {
        it->second.id = giftId;
        Save();
    }
    return it->second;
}

void AnchorProxy::AddGift(std::int32_t giftId, std::int32_t giftNum) {
    auto [it, added] = Data.GiftData.TryEmplace(giftId);
    if (added) it->second.id = giftId;
    it->second.AddGift(giftNum);
    Save();
}

void AnchorProxy::SelectCharacter(std::int32_t anchorId) {
    // The flag goes out with the next save.
    if (AnchorData* anchor = GetAnchorData(anchorId)) anchor->isNew = false;
    selectCharacter = anchorId;
    SelectCharacterAction.Invoke();
    RedPointSystem::Notify(Constant::RedPointPath::GetAnchorRedPointPath(anchorId));
}

void AnchorProxy::SelectGift(std::int32_t giftId) {
    selectGift = giftId;
    SelectGiftAction.Invoke();
}

std::vector<const DRAnchor*> AnchorProxy::GetAllDrAnchor() const {
    std::vector<const DRAnchor*> rows;
    if (const auto* table = GameTable<DRAnchor>())
        for (const DRAnchor& row : *table) rows.push_back(&row);
    return rows;
}

std::vector<const DRAnchor*> AnchorProxy::GetAllSortAnchorDataByRatity() {
    std::vector<const DRAnchor*> rows = GetAllDrAnchor();
    std::vector<std::pair<bool, const DRAnchor*>> keyed;
    keyed.reserve(rows.size());
    for (const DRAnchor* row : rows) {
        const AnchorData* anchor = GetAnchorData(row->Id);
        // Ownership is read once per row before sorting, so the comparison needs no lookups and
        // cannot create records midway.
        keyed.emplace_back(anchor && anchor->isUnlock, row);
    }
    // Stable: anchors equal in both keys keep table order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        // Ownership outweighs rarity: an owned R, a locked SSR and an owned SR come out as SR, R,
        // SSR.
        if (a.first != b.first) return a.first;
        return a.second->Rarity > b.second->Rarity;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) rows[i] = keyed[i].second;
    return rows;
}

bool AnchorProxy::HaveNewGift() const {
    for (const auto& [giftId, gift] : Data.GiftData)
        if (gift.haveNew) return true;
    return false;
}

std::int32_t AnchorProxy::GetCardChangeToFragmentCount(std::int32_t rarity) const {
    const auto* table = GameTable<DRAnchorCardChangetoFragment>();
    if (!table) return 0;
    const DRAnchorCardChangetoFragment* row =
        table->GetDataRow([&](const DRAnchorCardChangetoFragment& r) { return r.Rarity == rarity; });
    return row ? row->FragmentCout : 0;
}

std::string AnchorProxy::GetAnchorClickText() const {
    const auto* table = GameTable<DRAnchorClickText>();
    Platform::Host* host = Platform::Host::Current();
    if (!table || table->Count() == 0 || !host) return {};
    // The upper bound is exclusive, so 5 rows draw an id from 1 to 5. This relies on row ids
    // running from 1 without gaps; an id without a row gives an empty text.
    const std::int32_t rowId = host->Random().Range(1, table->Count() + 1);
    const DRAnchorClickText* row = table->GetDataRow(rowId);
    if (!row || !GameEntry::Localization) return {};
    return GameEntry::Localization->GetString(row->ClickText);
}

std::string AnchorProxy::GetPersonalStyleText(std::int32_t personalStyle) const {
    const DRPersonalStyleText* row = GameTableRow<DRPersonalStyleText>(personalStyle);
    return row ? Localized(row->Text) : std::string();
}

std::string AnchorProxy::GetDancingStyleText(std::int32_t dancingStyle) const {
    const DRDacingStyleText* row = GameTableRow<DRDacingStyleText>(dancingStyle);
    return row ? Localized(row->Text) : std::string();
}

}  // namespace QXGame
