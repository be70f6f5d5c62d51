#include "anchors_live/AnchorProxy.h"

#include "anchors_live/AnchorNames.h"
#include <algorithm>
#include <limits>

#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/RedPointSystem.h"
#include "platform/kernel/Host.h"
#include "platform/resources/Localization.h"
#include "tables/Constant.h"

namespace QXGame {

// ---- AnchorRarity names ----

std::string_view JsonEnumNames<AnchorRarity>::Name(AnchorRarity rarity) {
    switch (rarity) {
        case AnchorRarity::None: return "None";
        case AnchorRarity::R: return "R";
        case AnchorRarity::SR: return "SR";
        case AnchorRarity::SSR: return "SSR";
    }
    return "None";
}

std::optional<AnchorRarity> JsonEnumNames<AnchorRarity>::Parse(std::string_view text) {
    for (AnchorRarity r : {AnchorRarity::None, AnchorRarity::R, AnchorRarity::SR, AnchorRarity::SSR})
        if (Name(r) == text) return r;
    return std::nullopt;
}

// ---- AnchorData ----

namespace {
// Single-precision result truncated toward zero, kept inside int32.
std::int32_t TruncateToInt32(float value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Base column plus the level's running total, raised by the worn (or previewed) clothes' and the
// love level's percentages: the percentages add as integers, the rest is single precision.
template <class BaseOf, class TotalOf, class PercentOf, class LovePercentOf>
std::int32_t AnchorValue(AnchorData& anchor, BaseOf base, TotalOf total, PercentOf clothesPercent, LovePercentOf lovePercent) {
    std::int32_t value = 0;
    if (const DRAnchor* row = anchor.GetDRAnchor()) value = base(*row);
    if (const DRAnchorUpgradeReward* reward = anchor.GetDRAnchorUpgradeReward(anchor.level)) value += total(*reward);
    std::int32_t clothes = 0;
    if (const DRAnchorClothes* worn = anchor.GetDrAnchorClothes(anchor.GetSelectClothes())) clothes = clothesPercent(*worn);
    std::int32_t love = 0;
    if (const DRGirlIntimacy* row = anchor.GetDrGirlIntimacy(anchor.GetLoveNum())) love = lovePercent(*row);
    const float factor = static_cast<float>(clothes + love) / 100.0f + 1.0f;
    return TruncateToInt32(factor * static_cast<float>(value));
}
}  // namespace

const DRAnchor* AnchorData::GetDRAnchor() const { return GameTableRow<DRAnchor>(id); }

std::int32_t AnchorData::GetLoveNum() {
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

std::int32_t AnchorData::GetSelectClothes() {
    if (tempSelectClothes > 0) return tempSelectClothes;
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

const DRAnchorClothes* AnchorData::GetDrAnchorClothes(std::int32_t clothesId) const {
    return GameTableRow<DRAnchorClothes>(clothesId);
}

bool AnchorData::HaveClothes(std::int32_t clothesId) const {
    if (!isUnlock) return false;
    if (const DRAnchor* row = GetDRAnchor(); row && !row->AllClothes.empty() && row->AllClothes.front() == clothesId)
        return true;
    return std::find(clothes.begin(), clothes.end(), clothesId) != clothes.end();
}

const DRAnchorUpgradeReward* AnchorData::GetDRAnchorUpgradeReward(std::int32_t atLevel) const {
    const auto* table = GameTable<DRAnchorUpgradeReward>();
    return table ? table->GetDataRowByKey(id, atLevel) : nullptr;
}

const DRGirlIntimacy* AnchorData::GetDrGirlIntimacy(std::int32_t atLoveNum) const {
    const auto* table = GameTable<DRGirlIntimacy>();
    return table ? table->GetDataRowByKey(atLoveNum) : nullptr;
}

std::int32_t AnchorData::GetOperatingValue() {
    return AnchorValue(
        *this, [](const DRAnchor& r) { return r.BaseOperatingValue; },
        [](const DRAnchorUpgradeReward& r) { return r.TotalOperatingValue; },
        [](const DRAnchorClothes& r) { return r.OperatingValue; }, [](const DRGirlIntimacy& r) { return r.OperatingValue; });
}

std::int32_t AnchorData::GetCharmValue() {
    return AnchorValue(
        *this, [](const DRAnchor& r) { return r.BaseCharmValue; },
        [](const DRAnchorUpgradeReward& r) { return r.TotalCharmValue; },
        [](const DRAnchorClothes& r) { return r.CharmValue; }, [](const DRGirlIntimacy& r) { return r.CharmValue; });
}

std::int32_t AnchorData::GetTalentValue() {
    return AnchorValue(
        *this, [](const DRAnchor& r) { return r.BaseTalentValue; },
        [](const DRAnchorUpgradeReward& r) { return r.TotalTalentValue; },
        [](const DRAnchorClothes& r) { return r.TalentValue; }, [](const DRGirlIntimacy& r) { return r.TalentValue; });
}

bool AnchorData::HaveDacingStyle(std::int32_t dancingStyle) const {
    const DRAnchor* row = GetDRAnchor();
    if (!row) return false;
    return std::find(row->DancingStyle.begin(), row->DancingStyle.end(), dancingStyle) != row->DancingStyle.end();
}

std::string AnchorData::GetAnchorTypeName() const { return AnchorTypeName(id); }

std::int32_t AnchorData::GetCardChangeToFragmentCount() const {
    const AnchorProxy* roster = ProxyManager::AnchorProxy();
    return roster ? roster->GetCardChangeToFragmentCount(GetRairityType()) : 0;
}

void AnchorData::InitCharacterValue() {
    level = 1;
    isUnlock = true;
    isNew = true;
    Save();
    RedPointSystem::Notify(Constant::RedPointPath::GetAnchorRedPointPath(id));
}

void AnchorData::AddFragmentNum(std::int32_t count) {
    fragmentNum += count;
    Save();
    RedPointSystem::Notify(Constant::RedPointPath::GetAnchorUpgradeButton(id));
}

void AnchorData::AddClothes(std::int32_t clothesId) {
    if (std::find(clothes.begin(), clothes.end(), clothesId) != clothes.end()) return;
    clothes.push_back(clothesId);
    newClothes.push_back(clothesId);
    Save();
    RedPointSystem::Notify(Constant::RedPointPath::GetLikeabilityClothesPath(id, clothesId));
}

void AnchorData::Save() {
    if (AnchorProxy* roster = ProxyManager::AnchorProxy()) roster->Save();
}

// ---- AnchorGiftData ----

void AnchorGiftData::AddGift(std::int32_t count) {
    giftNum += count;
    SetNewState(true);
    Save();
    giftNumChangeAction.Invoke();
}

void AnchorGiftData::SetNewState(bool state) {
    if (state == haveNew) return;
    haveNew = state;
    Save();
    const AnchorProxy* roster = ProxyManager::AnchorProxy();
    const std::int32_t anchor = roster ? roster->GetSelectCharacter() : 1;
    RedPointSystem::Notify(Constant::RedPointPath::GetAnchorIntimacyTab(anchor));
}

void AnchorGiftData::Save() {
    if (AnchorProxy* roster = ProxyManager::AnchorProxy()) roster->Save();
}

// ---- AnchorProxy ----

AnchorData* AnchorProxy::GetAnchorData(std::int32_t anchorId) {
    if (anchorId < 1) return nullptr;
    auto [it, added] = Data.CharacterData.TryEmplace(anchorId);
    if (added) {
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
    const std::int32_t rowId = host->Random().Range(1, table->Count() + 1);
    const DRAnchorClickText* row = table->GetDataRow(rowId);
    if (!row || !GameEntry::Localization) return {};
    return GameEntry::Localization->GetString(row->ClickText);
}

}  // namespace QXGame
