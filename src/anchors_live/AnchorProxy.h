#pragma once
// The anchor roster's data proxy (save key "AnchorProxy_Key", created seventh): the anchors the
// player has met or owns with their levels, fragments, love levels, clothes and badges, and the
// one gift stock all anchors share. The item store routes anchor cards, fragments, clothes and
// gifts here; the business reads the operating value, the broadcasts charm and talent.
//
//   AnchorData* mia = roster->GetAnchorData(1);
//   if (mia->CanLevelUp()) mia->LevelUp();      // pays fragments and EXP, reports the missions
//   mia->AddIntimacy(gift->AddIntimacy);        // climbs love levels, grants their clothes
#include <cstdint>
#include <string>
#include <vector>

#include "anchors_live/AnchorModel.h"
#include "core/data/BaseProxy.h"
#include "core/framework/EventAction.h"

namespace QXGame {

class AnchorProxy : public BaseProxy<AnchorModel> {
public:
    explicit AnchorProxy(std::string key) : BaseProxy(std::move(key)) {}

    void OnRegister() override {}

    // The anchor's record; nullptr for ids below 1. A missing record is made (locked) and saved.
    AnchorData* GetAnchorData(std::int32_t anchorId);
    // Every owned anchor, in roster order.
    std::vector<AnchorData*> GetAllUnlockAnchorDataList();
    // Every Anchor row, in table order.
    std::vector<const DRAnchor*> GetAllDrAnchor() const;
    // Every Anchor row: owned anchors first, then higher rarity first, else table order. Makes
    // the record of every anchor.
    std::vector<const DRAnchor*> GetAllSortAnchorDataByRatity();
    // Unlocks the anchor unless it is owned already.
    void AddGirlCharacterData(std::int32_t anchorId);
    // The anchor the forms show from now on; the anchor is no longer new.
    void SelectCharacter(std::int32_t anchorId);
    // The gift's record; a missing one is made and saved.
    AnchorGiftData& GetGiftData(std::int32_t giftId);
    // Adds gifts of that kind (the record is made when missing) and saves.
    void AddGift(std::int32_t giftId, std::int32_t giftNum);
    bool HaveNewGift() const;
    // FragmentCout of the first card-to-fragment row of that rarity, 0 without one.
    std::int32_t GetCardChangeToFragmentCount(std::int32_t rarity) const;
    // The localized tap line of a row drawn uniformly from 1 to the row count.
    std::string GetAnchorClickText() const;
    // The localized texts of a personal or dancing style.
    std::string GetPersonalStyleText(std::int32_t personalStyle) const;
    std::string GetDancingStyleText(std::int32_t dancingStyle) const;

    void SelectGift(std::int32_t giftId);
    // The gift chosen in the gift panel: 1 for anything below 0.
    std::int32_t GetSelectGift() const { return selectGift < 0 ? 1 : selectGift; }

    // The anchor the anchor forms show: 1 for anything below 2.
    std::int32_t GetSelectCharacter() const { return selectCharacter < 2 ? 1 : selectCharacter; }

    // ---- not saved ----
    std::int32_t selectCharacter = -1;
    std::int32_t selectGift = -1;
    // Set by the start-up card-draw guide; the anchor list consumes it.
    bool IsGuiding = false;
    EventAction<> SelectCharacterAction;
    EventAction<> SelectGiftAction;
};

}  // namespace QXGame
