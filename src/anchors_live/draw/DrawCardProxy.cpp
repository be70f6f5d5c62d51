/*
 * Pays for a draw, decides what each card holds, grants the cards and hands them to the reveal
 * form. DrawCards(form, num, guide) drives it: ReduceDrawCardTimes takes the price, then either
 * the guide presets are granted or DrawCards(times) rolls card by card through GetRandomID, which
 * picks a class, resolves it to an anchor and marks it new or not. The free draws, the guarantee
 * counter and the total live in Data, so each change to them is followed by Save, and the paid
 * draw ends in one flush before the UI changes. The remaining methods answer queries about
 * counters, fragment amounts and rates.
 */
#include "anchors_live/draw/DrawCardProxy.h"

#include "anchors_live/AnchorProxy.h"
#include "business/shortfall/InsufficientResourcesUI.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/states/GameStateManager.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "progression/UnifyMissionManager.h"
#include "ui/GameItemManager.h"
#include "ui/UGUIParams.h"

namespace QXGame {

namespace {

// The upper bound is exclusive. Without a host the result is lo, so a roll becomes predictable:
// the class roll is 1 and the anchor pick is the first candidate.
std::int32_t RandomRange(std::int32_t lo, std::int32_t hiExclusive) {
    Platform::Host* host = Platform::Host::Current();
    return host ? host->Random().Range(lo, hiExclusive) : lo;
}

bool IsFragment(DrawCardClassType type) {
    return type == DrawCardClassType::FragmentSSR || type == DrawCardClassType::FragmentSR ||
           type == DrawCardClassType::FragmentR;
}

}  // namespace

AnchorRarity DrawCardClassRarity(DrawCardClassType type) {
    switch (type) {
        case DrawCardClassType::AnchorSSR:
        case DrawCardClassType::FragmentSSR:
            return AnchorRarity::SSR;
        case DrawCardClassType::AnchorSR:
        case DrawCardClassType::FragmentSR:
            return AnchorRarity::SR;
        case DrawCardClassType::AnchorR:
        case DrawCardClassType::FragmentR:
            return AnchorRarity::R;
        default:
            return AnchorRarity::None;
    }
}

// These cards skip the class roll, so they leave the guarantee counter alone. Their count of 0
// does no harm to the grant, because AddCard passes a fixed 1 for an anchor card.
const std::vector<AnchorDrawCardData>& AnchorDrawCardData::AnchorDrawCardDatasInGuide() {
    static const std::vector<AnchorDrawCardData> presets = {
        {DrawCardClassType::AnchorSR, 1, true, 0},
        {DrawCardClassType::AnchorSR, 9, true, 0},
        {DrawCardClassType::AnchorSR, 6, true, 0},
    };
    return presets;
}

// ---- paying ----

std::int32_t DrawCardProxy::GetTicketNum() const {
    return static_cast<std::int32_t>(GameItemManager::GetItemCount(GameItemType::CardTicket));
}

// The check covers the whole price before anything is spent. With 3 free draws and 5 tickets, num
// 7 passes (8 >= 7), freeTimes drops to 0 and 7 - 3 = 4 tickets go; num 2 would leave 1 free draw
// and all tickets. A num of zero or less is refused, which keeps the subtraction from adding free
// draws.
bool DrawCardProxy::ReduceDrawCardTimes(std::int32_t num) {
    const std::int64_t tickets = GameItemManager::GetItemCount(GameItemType::CardTicket);
    const std::int32_t free = Data.freeTimes;
    if (num <= 0 || free + tickets < num) return false;
    if (num < free) {
        Data.freeTimes -= num;
    } else {
        Data.freeTimes = 0;
        if (num > free) GameItemManager::ReduceItem(GameItemType::CardTicket, num - free);
    }
    Save();
    return true;
}

// ---- the draw ----

void DrawCardProxy::DrawCards(UIFormType uiFormType, std::int32_t num, bool isDrawCardGuide) {
    // Payment comes before any roll or grant, so a refused draw leaves the counters, the roster
    // and the total as they were.
    if (!ReduceDrawCardTimes(num)) {
        InsufficientResourcesUI::Open(GameItemType::CardTicket, GameItemManager::GetItemCount(GameItemType::CardTicket),
                                      num);
        return;
    }
    auto cards = std::make_shared<std::vector<AnchorDrawCardData>>();
    if (isDrawCardGuide) {
        *cards = AnchorDrawCardData::AnchorDrawCardDatasInGuide();
        // The presets must be granted here, since only the rolling branch grants inside
        // DrawCards(times).
        for (const AnchorDrawCardData& card : *cards) AddCard(card);
    } else {
        *cards = DrawCards(num);
    }
    Data.TotalDrawCards += num;
    Save();
    // The tickets are gone from memory and the cards are in the roster: both reach storage in one
    // write, before anything else can happen.
    if (ProxyManager* proxies = ProxyManager::InstanceIfAlive()) proxies->FlushPendingSaves();

    UGUIParamsPtr bag = UGUIParams::Create();
    // The cards are granted by now, so a form that edits this shared list changes what is
    // displayed and not what the player received.
    bag->AddValue(DrawCardListKey, DrawCardList(cards));
    GameStateManager::ChangeUIInGameState(uiFormType, UIFormType::DrawCardProcessUI, bag);
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::DrawCard, num);
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::DrawCardTotal, num);
}

std::vector<AnchorDrawCardData> DrawCardProxy::DrawCards(std::int32_t times) {
    std::vector<AnchorDrawCardData> cards;
    for (std::int32_t i = 0; i < times; ++i) {
        cards.push_back(GetRandomID());
        // Granting inside the loop matters: the next card's IsNew and its unlock filter read the
        // roster after this grant. Rolling the whole batch first would judge two copies of one
        // anchor against the same roster.
        AddCard(cards.back());
    }
    return cards;
}

// Rolls the class alone and moves the SSR counter on by one draw. Without a draw row it returns
// None and leaves the counter untouched.
DrawCardClassType DrawCardProxy::GetRandomClass() {
    const DRAnchorCardRandom* row = GetDRAnchorCardRandom();
    if (!row) return DrawCardClassType::None;
    auto& counters = Data.Counters();
    const auto found = counters.find(AnchorRarity::SSR);
    const std::int32_t counter = found == counters.end() ? 0 : found->second;
    DrawCardClassType type = DrawCardClassType::None;
    // The draw being rolled counts too, hence the + 1. With GuaranteesNum 10, a counter of 9 means
    // nine draws without an SSR anchor, and 9 + 1 >= 10 forces the tenth.
    if (counter + 1 >= row->GuaranteesNum) {
        type = DrawCardClassType::AnchorSSR;
    } else {
        // Walks the weights with r in 1..10000, taking each off until r is no longer positive.
        // With weights 100, 900, 2000 and r = 950: 850 is left, then -50, so i = 1 and the class
        // is AnchorSR. A zero weight can't be hit because r is still at least 1 there. If the
        // weights add up to less than r, the class stays None.
        std::int32_t r = RandomRange(1, 10001);
        for (std::size_t i = 0; i < row->Random.size(); ++i) {
            r -= row->Random[i];
            if (r <= 0) {
                type = static_cast<DrawCardClassType>(i + 1);
                break;
            }
        }
    }
    // Any class but an SSR anchor counts as a miss, SSR fragments included. The counter follows
    // the rolled class, before Resolve may move the card to another rarity.
    counters[AnchorRarity::SSR] = type == DrawCardClassType::AnchorSSR ? 0 : counter + 1;
    Save();
    return type;
}

AnchorDrawCardData DrawCardProxy::GetRandomID() {
    AnchorDrawCardData data;
    data.type = GetRandomClass();
    // Resolve may change the class and sets the anchor, so IsNew has to come after it. It also has
    // to come before AddCard, or it would no longer describe the roster as it was at the roll.
    Resolve(data);
    data.isNewAnchor = IsNew(data.type, data.anchorID);
    return data;
}

void DrawCardProxy::Resolve(AnchorDrawCardData& data) {
    const AnchorRarity rolled = DrawCardClassRarity(data.type);
    if (rolled != AnchorRarity::None) {
        const bool anchorCard = data.IsAnchor();
        // The rolled rarity first, then the lower ones, then the higher ones.
        const std::int32_t from = static_cast<std::int32_t>(rolled);
        // A rolled value of 2 gives the order 2, 1, 3; a rolled 3 gives 3, 2, 1.
        std::vector<AnchorRarity> order{rolled};
        for (std::int32_t r = from - 1; r >= 1; --r) order.push_back(static_cast<AnchorRarity>(r));
        for (std::int32_t r = from + 1; r <= 3; ++r) order.push_back(static_cast<AnchorRarity>(r));
        for (AnchorRarity rarity : order) {
            const std::int32_t id = GetRandomAnchorId(rarity);
            if (id < 0) continue;
            if (rarity != rolled)
                Platform::EngineLog::Warning("DrawCardProxy: no drawable anchor of rarity " +
                                             std::string(JsonEnumNames<AnchorRarity>::Name(rolled)) + ", the card draws " +
                                             std::string(JsonEnumNames<AnchorRarity>::Name(rarity)));
            // The card keeps its kind, anchor or fragment, but takes the class of the rarity that
            // was found, so type, anchorID and count agree with each other.
            data.type = GetDrawCardClassType(anchorCard, rarity);
            data.anchorID = id;
            data.count = anchorCard ? 1 : GetDrawFragmentNum(rarity);
            return;
        }
        Platform::EngineLog::Warning("DrawCardProxy: no drawable anchor at all, the card gives experience");
        data.type = DrawCardClassType::UpgradeExperence;
    }
    // Reached by experience and None rolls, and by anchor or fragment cards that found nobody and
    // were just turned into experience.
    data.anchorID = -1;
    if (data.type == DrawCardClassType::UpgradeExperence) {
        const DRAnchorCardRandom* row = GetDRAnchorCardRandom();
        // Both ends of ExpRange can come up, which is why 1 is added to the exclusive bound: 50
        // and 100 roll from 50 to 100. Without a row or a full pair the card carries 0.
        if (row && row->ExpRange.size() >= 2)
            data.count = RandomRange(row->ExpRange[0], row->ExpRange[1] + 1);
        else
            data.count = 0;
    } else {
        data.count = 1;
    }
}

// Collects the ids that may be drawn and picks one by index, which gives each the same chance.
// CantDraw rows are left out, AfterUnlockCanDraw rows count only while the roster has that anchor
// unlocked, and rows with another DrawCardType are kept.
std::int32_t DrawCardProxy::GetRandomAnchorId(AnchorRarity rarity) {
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    const auto* table = GameTable<DRAnchor>();
    if (!roster || !table) return -1;
    std::vector<std::int32_t> kept;
    for (const DRAnchor& row : *table) {
        if (row.Rarity != static_cast<std::int32_t>(rarity)) continue;
        if (row.DrawCardType == static_cast<std::int32_t>(DrawCardType::CantDraw)) continue;
        if (row.DrawCardType == static_cast<std::int32_t>(DrawCardType::AfterUnlockCanDraw)) {
            const AnchorData* anchor = roster->GetAnchorData(row.Id);
            if (!anchor || !anchor->isUnlock) continue;
        }
        kept.push_back(row.Id);
    }
    // The empty case must leave here: the index below needs at least one candidate.
    if (kept.empty()) return -1;
    return kept[static_cast<std::size_t>(RandomRange(0, static_cast<std::int32_t>(kept.size())))];
}

// An anchor the roster doesn't know, or a roster that isn't there, counts as not new.
bool DrawCardProxy::IsNew(DrawCardClassType type, std::int32_t anchorId) {
    if (type != DrawCardClassType::AnchorSSR && type != DrawCardClassType::AnchorSR && type != DrawCardClassType::AnchorR)
        return false;
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    const AnchorData* anchor = roster ? roster->GetAnchorData(anchorId) : nullptr;
    return anchor && !anchor->isUnlock;
}

// A None card matches no branch and grants nothing, even though Resolve gives it a count of 1.
void DrawCardProxy::AddCard(const AnchorDrawCardData& data) {
    if (data.IsAnchor()) {
        GameItemManager::AddItem(GameItemType::Anchor, 1, {data.anchorID});
    } else if (IsFragment(data.type)) {
        GameItemManager::AddItem(GameItemType::AnchorFragment, data.count, {data.anchorID});
    } else if (data.type == DrawCardClassType::UpgradeExperence) {
        GameItemManager::AddItem(GameItemType::AnchorUpgradeExp, data.count);
    }
}

// ---- what the forms read ----

std::int32_t DrawCardProxy::GetDisGetNum(AnchorRarity rarity) {
    // This read can write: a first query for a rarity adds its entry and saves, so the method
    // can't be const.
    auto& counters = Data.Counters();
    auto found = counters.find(rarity);
    if (found != counters.end()) return found->second;
    counters[rarity] = 0;
    Save();
    return 0;
}

const DRAnchorCardRandom* DrawCardProxy::GetDRAnchorCardRandom() const {
    const auto* table = GameTable<DRAnchorCardRandom>();
    return table ? table->GetDataRow(0) : nullptr;
}

std::int32_t DrawCardProxy::GetDrawFragmentNum(AnchorRarity rarity) const {
    const DRAnchorCardRandom* row = GetDRAnchorCardRandom();
    // FragmentNum is indexed by rarity value - 1, so the check below also turns away rarity None.
    const std::int32_t index = static_cast<std::int32_t>(rarity) - 1;
    if (!row || index < 0 || index >= static_cast<std::int32_t>(row->FragmentNum.size())) return 0;
    return row->FragmentNum[static_cast<std::size_t>(index)];
}

// A class weight of 300 with three rows of that rarity gives 100 per anchor, which the tip form
// shows as 1.00%. A rarity without rows gives 0 instead of dividing by zero.
float DrawCardProxy::GetProbility(DrawCardClassType drawCardClassType, AnchorRarity rarity) const {
    const DRAnchorCardRandom* row = GetDRAnchorCardRandom();
    const std::int32_t index = static_cast<std::int32_t>(drawCardClassType) - 1;
    if (!row || index < 0 || index >= static_cast<std::int32_t>(row->Random.size())) return 0.0f;
    const float weight = static_cast<float>(row->Random[static_cast<std::size_t>(index)]);
    if (rarity == AnchorRarity::None) return weight;
    std::int32_t rows = 0;
    if (const auto* table = GameTable<DRAnchor>())
        for (const DRAnchor& anchor : *table)
            if (anchor.Rarity == static_cast<std::int32_t>(rarity)) ++rows;
    return rows == 0 ? 0.0f : weight / static_cast<float>(rows);
}

// The reverse of DrawCardClassRarity for the six anchor and fragment classes; isAnchor supplies
// the half that the rarity can't tell.
DrawCardClassType DrawCardProxy::GetDrawCardClassType(bool isAnchor, AnchorRarity rarity) {
    switch (rarity) {
        case AnchorRarity::R:
            return isAnchor ? DrawCardClassType::AnchorR : DrawCardClassType::FragmentR;
        case AnchorRarity::SR:
            return isAnchor ? DrawCardClassType::AnchorSR : DrawCardClassType::FragmentSR;
        case AnchorRarity::SSR:
            return isAnchor ? DrawCardClassType::AnchorSSR : DrawCardClassType::FragmentSSR;
        default:
            return DrawCardClassType::None;
    }
}

}  // namespace QXGame
