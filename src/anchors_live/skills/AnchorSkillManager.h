#pragma once
// The skills of the anchors: what an anchor can use at her level, which of them fire in one
// broadcast room, their description texts and icon names.
//
//   auto fired = AnchorSkillManager::GetOneLiveRoomCanTriggerSkillDatas(anchor, scene->PersonalStyle, scene->DancingStyle);
//   for (auto& skill : fired) skill->InitLiveSkillData();
//
// Every draw goes through the Host's random source, one per skill tried, in the order below.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "anchors_live/skills/AnchorSkillData.h"
#include "tables/DataRows.h"

namespace QXGame {

struct AnchorData;

namespace Platform {
class Image;
}

class AnchorSkillManager {
public:
    // Every skill of the anchor in table order, unlocked when her level has reached it (rows that
    // a later row replaces are listed too).
    static std::vector<AnchorSkillData> GetAnchorOwnSkillData(const AnchorData& anchor);

    // The skills that fire for the anchor in one room of a scene with these styles.
    static std::vector<std::shared_ptr<LiveSkillData>> GetOneLiveRoomCanTriggerSkillDatas(
        const AnchorData& anchorData, const Int32Cells& livePersonalStyle, std::int32_t liveDacingstyle);
    // The skill set from the last entry to the first: one draw of 0..100 per skill tried (a
    // skill fires when the draw is at most its probability and its condition holds); once a
    // gift skill has fired, the other gift skills are passed over without a draw.
    static std::vector<std::shared_ptr<LiveSkillData>> TriggerOneAnchorSkill(
        const AnchorData& anchorData, const Int32Cells& livePersonalStyle, std::int32_t liveDacingstyle);

    // Condition text, then the body with the percentages.
    static std::string GetDescription(const DRAnchorSkill& drAnchorSkill);
    // One number of a description.
    static std::string GetData(std::int32_t value);

    // The skill's icon in the "LiveModule/SkillIcon" atlas.
    static void SetSkillIcon(Platform::Image& image, const DRAnchorSkill& drAnchorSkill, const DRAnchor* drAnchor,
                             const DRLiveScene* drLiveScene);
    // Condition part + kind part + value part, e.g. Unconditional_Charm, Cute_Charm&Skill,
    // Daily_All_Skill, Gift_Premium, SummerGift_Rare.
    static std::string GetSpriteName(const DRAnchorSkill& drAnchorSkill, const DRAnchor* drAnchor,
                                     const DRLiveScene* drLiveScene);
};

}  // namespace QXGame
