/*
 * Works out which skills an anchor has, which of them fire in a room, and how they are described
 * and pictured. AnchorData's queries pick rows from the skill table by anchor and level, and
 * TriggerOneAnchorSkill draws over the usable ones and wraps those that fire in LiveSkillData. The
 * caller then runs InitLiveSkillData on each to fill in its bonuses and gift. Skill objects keep
 * pointers to table rows, so the table must outlive them. The order of the random draws is part of
 * the result: moving or adding one changes what follows from the same random sequence.
 */
#include "anchors_live/skills/AnchorSkillManager.h"

#include <algorithm>
#include <fmt/format.h>

#include "anchors_live/AnchorModel.h"
#include "anchors_live/AnchorModel.h"
#include "tables/AnchorTypeNames.h"
#include "core/data/DataTableAccess.h"
#include "core/tools/DebugTool.h"
#include "core/tools/MathTool.h"
#include "platform/framework/GameEntry.h"
#include "platform/resources/Localization.h"
#include "tables/AtlasID.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

namespace {

constexpr std::string_view SkillLogTag = "AnchorSkill";


bool Contains(const Int32Cells& cells, std::int32_t value) {
    return std::find(cells.begin(), cells.end(), value) != cells.end();
}

// A missing cell reads as 0, so a row with fewer values than its kind uses simply gives no bonus
// for the rest.
std::int32_t Cell(const Int32Cells& cells, std::size_t index) { return index < cells.size() ? cells[index] : 0; }

// These names end up in sprite names through GetSpriteName, so changing one breaks the icon
// lookup.
std::string LiveGiftTypeName(std::int32_t type) { return EnumValueName({"None", "Regular", "Premium", "Rare"}, type); }

std::string ConditionTypeName(std::int32_t type) {
    return EnumValueName({"None", "PersonalType", "DacingType"}, type);
}

std::string BuffTypeName(std::int32_t type) {
    return EnumValueName({"None", "AddCharmAndTalent", "AddGift", "AddAllLiveAnchorCharmAndTalent"}, type);
}

// Gives an empty string while no localization component exists. The call without arguments goes to
// the plain lookup, so that text isn't run through formatting.
template <class... Args>
std::string Text(std::int32_t key, const Args&... args) {
    if (!GameEntry::Localization) return {};
    if constexpr (sizeof...(Args) == 0)
        return GameEntry::Localization->GetString(key);
    else
        return GameEntry::Localization->GetString(key, args...);
}

}  // namespace

// ---- AnchorData's skill queries ----

std::vector<const DRAnchorSkill*> AnchorData::GetAllDrSkills() const {
    // No level test here: skills the anchor hasn't reached yet are included.
    const auto* table = GameTable<DRAnchorSkill>();
    if (!table) return {};
    return table->GetDataRows([this](const DRAnchorSkill& r) { return r.AnchorId == id; });
}

// Looks for exactly the next level. At level 4 a skill of level 5 is found, but one of level 6
// gives null.
const DRAnchorSkill* AnchorData::GetNextLevelSkill() const {
    const auto* table = GameTable<DRAnchorSkill>();
    if (!table) return nullptr;
    return table->GetDataRow([this](const DRAnchorSkill& r) { return r.AnchorId == id && r.Level == level + 1; });
}

// Unlocked skills in table order. Gift skills are all kept; of the others one stays for each pair
// of buff and condition type, a later row taking the earlier one's place. With a charm row at
// level 1, a gift at 5 and a stronger charm row of the same condition at 10, an anchor at level 10
// gets the level 10 row first, then the gift.
std::vector<const DRAnchorSkill*> AnchorData::GetCanDeploySkill() const {
    std::vector<const DRAnchorSkill*> result;
    const auto* table = GameTable<DRAnchorSkill>();
    if (!table) return result;
    for (const DRAnchorSkill& row : *table) {
        if (row.AnchorId != id || row.Level > level) continue;
        if (row.BuffType == static_cast<std::int32_t>(AnchorSkillBuffType::AddGift)) {
            result.push_back(&row);
            continue;
        }
        auto same = std::find_if(result.begin(), result.end(), [&](const DRAnchorSkill* kept) {
            return kept->BuffType == row.BuffType && kept->ConditionType == row.ConditionType;
        });
        // Overwrites in place, so the position is that of the first row of its kind. The row's
        // place in the table decides, not a comparison of levels, so upgrades must be listed after
        // what they replace.
        if (same != result.end())
            *same = &row;
        else
            result.push_back(&row);
    }
    return result;
}

// ---- AnchorSkillData / LiveSkillData ----

std::string AnchorSkillData::GetDescription() const {
    return drAnchorSkill ? AnchorSkillManager::GetDescription(*drAnchorSkill) : std::string();
}

AnchorSkillBuffType LiveSkillData::GetSkillBuffType() const {
    return drAnchorSkill ? static_cast<AnchorSkillBuffType>(drAnchorSkill->BuffType) : AnchorSkillBuffType::None;
}

AnchorSkillConditionType LiveSkillData::GetSkillConditionType() const {
    return drAnchorSkill ? static_cast<AnchorSkillConditionType>(drAnchorSkill->ConditionType)
                         : AnchorSkillConditionType::None;
}

const Int32Cells* LiveSkillData::GetSkillData() const { return drAnchorSkill ? &drAnchorSkill->SkillData : nullptr; }

// Call once per fired skill: for a gift skill each call draws again. Without a row the fields keep
// their defaults.
void LiveSkillData::InitLiveSkillData() {
    if (!drAnchorSkill) return;
    const Int32Cells& data = drAnchorSkill->SkillData;
    switch (GetSkillBuffType()) {
        case AnchorSkillBuffType::AddCharmAndTalent:
        case AnchorSkillBuffType::AddAllLiveAnchorCharmAndTalent:
            // Cells hold whole percentages: 15 becomes 0.15.
            CharmBuff = static_cast<float>(Cell(data, 0)) / 100.0f;
            TalentBuff = static_cast<float>(Cell(data, 1)) / 100.0f;
            break;
        case AnchorSkillBuffType::AddGift: {
            // The upper bound is excluded, so the count is 1 or 2.
            GiftCount = MathTool::RandomRange(1, 3);
            // A gift skill's first cell is the gift quality, which moves the bonuses one cell on.
            // Cells 2, 10, 5 mean quality 2, charm 0.10 and talent 0.05.
            const std::int32_t quality = Cell(data, 0);
            std::vector<const DRLiveGift*> gifts;
            if (const auto* table = GameTable<DRLiveGift>())
                gifts = table->GetDataRows([quality](const DRLiveGift& g) { return g.GiftQuality == quality; });
            // Leaves before the second draw. GiftCount is already set by now while DrLiveGift
            // stays null and the bonuses 0, so users of the skill have to test the pointer.
            if (gifts.empty()) {
                DebugTool::Error(SkillLogTag, [quality] { return fmt::format("无当前礼物类型:{}", quality); });
                break;
            }
            const std::int32_t pick = MathTool::RandomRange(0, static_cast<std::int32_t>(gifts.size()));
            DrLiveGift = gifts[static_cast<std::size_t>(pick)];
            CharmBuff = static_cast<float>(Cell(data, 1)) / 100.0f;
            TalentBuff = static_cast<float>(Cell(data, 2)) / 100.0f;
            break;
        }
        default: break;
    }
}

std::string LiveSkillData::ToString() const {
    if (!drAnchorSkill) return {};
    const DRAnchorSkill& r = *drAnchorSkill;
    return fmt::format("拥有者:{}, id:{}, level:{}, 概率:{}, 条件类型:{}, 技能类型:{}, 技能数据:{}",
                       AnchorTypeName(r.AnchorId), r.Id, r.Level, r.Probability, ConditionTypeName(r.ConditionType),
                       BuffTypeName(r.BuffType), fmt::join(r.SkillData.begin(), r.SkillData.end(), ","));
}

// ---- AnchorSkillManager ----

std::vector<AnchorSkillData> AnchorSkillManager::GetAnchorOwnSkillData(const AnchorData& anchor) {
    std::vector<AnchorSkillData> result;
    // The same level rule as GetCanDeploySkill: reaching the skill's level is enough.
    for (const DRAnchorSkill* row : anchor.GetAllDrSkills()) result.emplace_back(row, anchor.level >= row->Level);
    return result;
}

// Not a plain lookup: each call draws anew, so two calls for the same room may give different
// skills.
std::vector<std::shared_ptr<LiveSkillData>> AnchorSkillManager::GetOneLiveRoomCanTriggerSkillDatas(
    const AnchorData& anchorData, const Int32Cells& livePersonalStyle, std::int32_t liveDacingstyle) {
    return TriggerOneAnchorSkill(anchorData, livePersonalStyle, liveDacingstyle);
}

std::vector<std::shared_ptr<LiveSkillData>> AnchorSkillManager::TriggerOneAnchorSkill(
    const AnchorData& anchorData, const Int32Cells& livePersonalStyle, std::int32_t liveDacingstyle) {
    std::vector<std::shared_ptr<LiveSkillData>> result;
    const std::vector<const DRAnchorSkill*> set = anchorData.GetCanDeploySkill();
    bool giftFired = false;
    constexpr auto Gift = static_cast<std::int32_t>(AnchorSkillBuffType::AddGift);
    // Backwards, so the gift skills listed last get their chance before the earlier ones.
    for (auto it = set.rbegin(); it != set.rend(); ++it) {
        const DRAnchorSkill& row = **it;
        if (giftFired && row.BuffType == Gift) continue;
        // Drawn before the condition is tested, so a skill whose condition fails still uses up one
        // number.
        const std::int32_t r = MathTool::RandomRange(0, 101);
        // With a probability of 30 the draws 0 to 30 pass; with 100 each draw passes.
        if (r > row.Probability) continue;
        bool passes = true;
        switch (static_cast<AnchorSkillConditionType>(row.ConditionType)) {
            // The two style tests run in opposite directions: here the scene has the list and the
            // anchor one style, below the anchor has the list and the scene one style.
            case AnchorSkillConditionType::PersonalType:
                passes = Contains(livePersonalStyle, anchorData.GetPersonalStyle());
                break;
            case AnchorSkillConditionType::DacingType: passes = anchorData.HaveDacingStyle(liveDacingstyle); break;
            // No condition, or a type not listed here, passes.
            default: break;
        }
        if (!passes) continue;
        result.push_back(std::make_shared<LiveSkillData>(&row));
        // Set only after both tests, so a gift skill that failed its draw or condition doesn't
        // block the next one.
        if (row.BuffType == Gift) giftFired = true;
    }
    return result;
}

std::string AnchorSkillManager::GetData(std::int32_t value) { return fmt::format("<color=#6dff13>{}%</color>", value); }

std::string AnchorSkillManager::GetDescription(const DRAnchorSkill& row) {
    const std::int32_t prefixKey = row.ConditionType == 1 ? 16 : row.ConditionType == 2 ? 17 : 18;
    std::string text = Text(prefixKey);
    const std::int32_t a = Cell(row.SkillData, 0);
    const std::int32_t b = Cell(row.SkillData, 1);
    const std::string p = GetData(row.Probability);
    // Picks the text by which bonuses are present. For the anchor's own room, cells 0, 5 use key
    // 20, cells 10, 5 key 21 and cells 10, 0 key 19. The probability is the first argument in each
    // case.
    auto charmTalent = [&](std::int32_t talentOnly, std::int32_t both, std::int32_t charmOnly) {
        if (a <= 0) return Text(talentOnly, p, GetData(b));
        if (b > 0) return Text(both, p, GetData(a), GetData(b));
        return Text(charmOnly, p, GetData(a));
    };
    switch (static_cast<AnchorSkillBuffType>(row.BuffType)) {
        case AnchorSkillBuffType::AddCharmAndTalent: text += charmTalent(20, 21, 19); break;
        case AnchorSkillBuffType::AddAllLiveAnchorCharmAndTalent: text += charmTalent(23, 24, 22); break;
        case AnchorSkillBuffType::AddGift:
            // The first cell is the gift quality here, not a percentage: qualities 1 to 3 use keys
            // 25 to 27. Any other quality leaves the condition text alone.
            if (a >= 1 && a <= 3) text += Text(24 + a, p, GetData(b), GetData(Cell(row.SkillData, 2)));
            break;
        default: break;
    }
    return text;
}

void AnchorSkillManager::SetSkillIcon(Platform::Image& image, const DRAnchorSkill& drAnchorSkill, const DRAnchor* drAnchor,
                                      const DRLiveScene* drLiveScene) {
    ImageExtension::SetSprite(image, AtlasID::SkillIcon, GetSpriteName(drAnchorSkill, drAnchor, drLiveScene));
}

// The parts must spell an existing atlas sprite exactly. Both pointers may be null; the style part
// then stays empty if it depended on them.
std::string AnchorSkillManager::GetSpriteName(const DRAnchorSkill& row, const DRAnchor* drAnchor,
                                              const DRLiveScene* drLiveScene) {
    std::string partA;
    switch (row.ConditionType) {
        case 2:
            // A given scene decides the style; without one the anchor's first dancing style stands
            // in.
            if (drLiveScene)
                partA = DancingStyleName(drLiveScene->DancingStyle);
            else if (drAnchor && !drAnchor->DancingStyle.empty())
                partA = DancingStyleName(drAnchor->DancingStyle[0]);
            break;
        case 1:
            if (drAnchor) partA = PersonalStyleName(drAnchor->PersonalStyle);
            break;
        case 0:
            // Gift icons without a condition carry no prefix, so quality 2 gives "Gift_Premium".
            if (row.BuffType != static_cast<std::int32_t>(AnchorSkillBuffType::AddGift)) partA = "Unconditional";
            break;
        default: break;
    }
    const std::int32_t a = Cell(row.SkillData, 0);
    const std::int32_t b = Cell(row.SkillData, 1);
    // Follows the same tests as the description. Unconditional cells 10, 5 for the whole cast give
    // "Unconditional_All_Charm&Skill". Gift skills don't use this part, as their first cell is a
    // quality.
    const char* values = a <= 0 ? "_Skill" : b <= 0 ? "_Charm" : "_Charm&Skill";
    switch (static_cast<AnchorSkillBuffType>(row.BuffType)) {
        case AnchorSkillBuffType::AddCharmAndTalent: return partA + values;
        case AnchorSkillBuffType::AddAllLiveAnchorCharmAndTalent: return partA + "_All" + values;
        case AnchorSkillBuffType::AddGift: return partA + "Gift_" + LiveGiftTypeName(a);
        default: return partA;
    }
}

}  // namespace QXGame
