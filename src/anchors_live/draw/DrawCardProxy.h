#pragma once
// The card draw's data proxy (save key "DrawCardProxy_Key", created ninth): free draws left,
// the guarantee counter per rarity, and the count of all draws. It pays a draw with free draws
// first and then card tickets, rolls each card's class against the row-0 weights (per 10,000)
// with an SSR anchor forced after GuaranteesNum - 1 draws without one, picks the anchor, grants
// each card at once through the item store and hands the cards to the reveal form.
//
//   ProxyManager::DrawCardProxy()->DrawCards(UIFormType::DrawCardUI, 10, false);
//
// A paid draw is written to the store together with what it granted (one durable save of every
// waiting proxy), so a crash right after it can neither keep the tickets nor lose the cards.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "anchors_live/AnchorModel.h"
#include "core/data/BaseProxy.h"
#include "core/framework/OrderedMap.h"
#include "tables/TableTypes.h"
#include "ui/UIFormType.h"

namespace QXGame {

// What one card holds; value - 1 indexes the weights of the draw row.
enum class DrawCardClassType : std::int32_t {
    None = 0,
    AnchorSSR = 1,
    AnchorSR = 2,
    AnchorR = 3,
    FragmentSSR = 4,
    FragmentSR = 5,
    FragmentR = 6,
    UpgradeExperence = 7,
};

// An Anchor row's DrawCardType.
enum class DrawCardType : std::int32_t { CantDraw = -1, None = 0, AfterUnlockCanDraw = 1 };

// One card of a draw.
struct AnchorDrawCardData {
    DrawCardClassType type = DrawCardClassType::None;
    // The anchor of an anchor or fragment card; -1 otherwise.
    std::int32_t anchorID = -1;
    // The anchor was not owned when the card was rolled.
    bool isNewAnchor = false;
    // Fragments or experience granted; 1 for an anchor card.
    std::int64_t count = 0;

    bool IsAnchor() const {
        return type == DrawCardClassType::AnchorSSR || type == DrawCardClassType::AnchorSR ||
               type == DrawCardClassType::AnchorR;
    }
    // The three anchors the new-player draw hands out: 1, 9 and 6, as new SR cards.
    static const std::vector<AnchorDrawCardData>& AnchorDrawCardDatasInGuide();
};

// The cards of one draw, shared by the three forms (a duplicate's card turns into its fragments
// in place, and the results form shows it so).
using DrawCardList = std::shared_ptr<std::vector<AnchorDrawCardData>>;

struct DrawCardModel : BaseModel {
    std::int32_t freeTimes = 0;
    // Draws since the last anchor of that rarity (only SSR is counted); keys saved by name. Made
    // empty with the model; a document may hold null here, and the counters are made again when
    // first read (Counters()).
    std::optional<OrderedMap<AnchorRarity, std::int32_t>> disGetNum = OrderedMap<AnchorRarity, std::int32_t>{};
    std::int32_t TotalDrawCards = 0;

    static auto JsonFields() {
        return std::make_tuple(JSON_FIELD(DrawCardModel, freeTimes), JSON_FIELD(DrawCardModel, disGetNum),
                               JSON_FIELD(DrawCardModel, TotalDrawCards));
    }
    OrderedMap<AnchorRarity, std::int32_t>& Counters() {
        if (!disGetNum) disGetNum.emplace();
        return *disGetNum;
    }
};

class DrawCardProxy : public BaseProxy<DrawCardModel> {
public:
    // The form-bag key of the cards (a DrawCardList).
    static constexpr const char* DrawCardListKey = "DrawCardDataList";
    static constexpr std::int32_t GuideDrawNum = 3;

    explicit DrawCardProxy(std::string key) : BaseProxy(std::move(key)) {}

    void OnRegister() override {}

    // The whole draw from form `uiFormType`: pay (or open the ticket shortfall dialog and stop),
    // roll or take the guide's presets, grant, switch to the reveal form, count, report.
    void DrawCards(UIFormType uiFormType, std::int32_t num, bool isDrawCardGuide);
    // Pays num draws, free draws first; false and nothing spent when short.
    bool ReduceDrawCardTimes(std::int32_t num);
    std::int32_t GetFreeNum() const { return Data.freeTimes; }
    std::int32_t GetTicketNum() const;
    // The guarantee counter of that rarity; a missing entry is made with 0 and saved.
    std::int32_t GetDisGetNum(AnchorRarity rarity);
    // Row 0 of the draw table, or nullptr.
    const DRAnchorCardRandom* GetDRAnchorCardRandom() const;
    // The fragments of a fragment card of that rarity (0 outside R..SSR or without the entry).
    std::int32_t GetDrawFragmentNum(AnchorRarity rarity) const;
    // The shown rate (per 10,000) of one anchor of that class: the class weight shared by every
    // Anchor row of the rarity, drawable or not; the bare weight for rarity None.
    float GetProbility(DrawCardClassType drawCardClassType, AnchorRarity rarity) const;
    static DrawCardClassType GetDrawCardClassType(bool isAnchor, AnchorRarity rarity);

    const DrawCardModel& drawCardModel() const { return Data; }

    // ---- the steps of a draw, open to tests ----
    // Rolls and grants num cards, each granted before the next is rolled.
    std::vector<AnchorDrawCardData> DrawCards(std::int32_t times);
    DrawCardClassType GetRandomClass();
    AnchorDrawCardData GetRandomID();
    // A drawable anchor of that rarity, each with the same chance; -1 when there is none.
    std::int32_t GetRandomAnchorId(AnchorRarity rarity);
    static void AddCard(const AnchorDrawCardData& anchorDrawCardData);

private:
    // Anchor and fragment cards of a rarity without a drawable anchor move to the nearest rarity
    // that has one (lower first); with none anywhere the card becomes experience.
    void Resolve(AnchorDrawCardData& data);
    static bool IsNew(DrawCardClassType type, std::int32_t anchorId);
};

// The rarity a class draws from (None for experience and nothing).
AnchorRarity DrawCardClassRarity(DrawCardClassType type);

}  // namespace QXGame
