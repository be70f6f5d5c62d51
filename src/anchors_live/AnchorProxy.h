#pragma once
// The anchor roster's data proxy (save key "AnchorProxy_Key", created seventh): the anchors the
// player has met or owns, their fragments, clothes and gifts. The item store routes anchor
// cards, fragments, clothes and gifts here.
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
    // Unlocks the anchor unless it is owned already.
    void AddGirlCharacterData(std::int32_t anchorId);
    // The gift's record; a missing one is made and saved.
    AnchorGiftData& GetGiftData(std::int32_t giftId);
    // Adds gifts of that kind (the record is made when missing) and saves.
    void AddGift(std::int32_t giftId, std::int32_t giftNum);
    bool HaveNewGift() const;
    // FragmentCout of the first card-to-fragment row of that rarity, 0 without one.
    std::int32_t GetCardChangeToFragmentCount(std::int32_t rarity) const;
    // The localized tap line of a row drawn uniformly from 1 to the row count.
    std::string GetAnchorClickText() const;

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
