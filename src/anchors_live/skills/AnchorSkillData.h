#pragma once
// An anchor's skills: one AnchorSkill row each. A skill becomes available at its level; in a
// broadcast room it may fire and raise that room's (or the whole cast's) charm and talent, or
// make viewers send a gift. Skills keep no saved state: they follow from the anchor's level.
#include <cstdint>
#include <string>

#include "tables/DataRows.h"

namespace QXGame {

enum class AnchorSkillConditionType : std::int32_t {
    None = 0,          // always
    PersonalType = 1,  // the scene's personal styles include the anchor's
    DacingType = 2,    // the anchor's dancing styles include the scene's
};

enum class AnchorSkillBuffType : std::int32_t {
    None = 0,
    AddCharmAndTalent = 1,               // the anchor's own room
    AddGift = 2,                         // viewers send gifts (and the room gains its buffs)
    AddAllLiveAnchorCharmAndTalent = 3,  // based on the whole cast of the broadcast
};

enum class LiveGiftType : std::int32_t { None = 0, Regular = 1, Premium = 2, Rare = 3 };

// One skill of an anchor and whether her level has reached it (the skill page lists both).
struct AnchorSkillData {
    explicit AnchorSkillData(const DRAnchorSkill* row, bool unlocked = false) : drAnchorSkill(row), isUnlock(unlocked) {}
    virtual ~AnchorSkillData() = default;

    const DRAnchorSkill* drAnchorSkill = nullptr;
    bool isUnlock = false;

    std::string GetDescription() const;
};

// A skill that fired in one broadcast room; lives as long as the room.
struct LiveSkillData : AnchorSkillData {
    explicit LiveSkillData(const DRAnchorSkill* row) : AnchorSkillData(row) {}

    // Gifts the skill makes viewers send (gift skills only).
    std::int32_t GiftCount = 0;
    // The gift sent (gift skills only); none when no gift of the skill's quality exists.
    const DRLiveGift* DrLiveGift = nullptr;
    // Bonuses as fractions (percent / 100).
    float CharmBuff = 0.0f;
    float TalentBuff = 0.0f;

    // Fills the buffs, and for a gift skill draws the gift count, then the gift.
    void InitLiveSkillData();

    AnchorSkillBuffType GetSkillBuffType() const;
    AnchorSkillConditionType GetSkillConditionType() const;
    const Int32Cells* GetSkillData() const;
    // One line for the debug log.
    std::string ToString() const;
};

}  // namespace QXGame
