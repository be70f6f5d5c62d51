/*
 * Models one live broadcast: which anchors sit in which slots, how much heat their rooms make, and
 * the fans and rewards that follow. Placing an anchor adds her to LiveAnchorDataList, and a room
 * made from that entry copies her base charm and talent, rolls a video and loads her skills. The
 * scene's styles raise the starting values, skills add to them, and the heat of the rooms in
 * LiveRoomDataList is set against the platform's target. Rooms must therefore be in that list
 * before heat, fans or rewards are asked for. Video addresses and some rewards are drawn at
 * random, so keep a result rather than asking twice.
 */
#include "anchors_live/live/LiveSceneData.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "anchors_live/AnchorModel.h"
#include "anchors_live/AnchorModel.h"
#include "tables/AnchorTypeNames.h"
#include "anchors_live/AnchorProxy.h"
#include "anchors_live/LiveProxy.h"
#include "anchors_live/skills/AnchorSkillManager.h"
#include "business/BusinessFormula.h"
#include "business/BusinessProxy.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/data/UserProxy.h"
#include "core/launch/VideoPlayerUI.h"
#include "core/tools/DebugTool.h"
#include "core/tools/MathTool.h"
#include "ui/GameItemManager.h"

namespace QXGame {

namespace {

constexpr std::string_view LiveLogTag = "LiveSceneData";

// The upper bound is left out of the range: Draw(1, 6) gives 1 to 5, and Draw(0, n) gives a valid
// index into n items.
std::int32_t Draw(std::int32_t lo, std::int32_t hiExclusive) { return MathTool::RandomRange(lo, hiExclusive); }

// Goes through 64 bits before clamping, so a product too large for an int32 ends at the limit
// instead of wrapping.
std::int32_t TruncToInt32(float value) { return Economy::ClampToInt32(Economy::FloatToInt64(value)); }

GameItemData Reward(GameItemType type, std::int32_t count) {
    GameItemData item;
    item.GameItemType = type;
    item.Count = count;
    return item;
}

// PersonalStyles returns a reference, so its empty answer needs an object that outlives the call;
// a local one would dangle.
const Int32Cells kNoStyles{};

}  // namespace

// ---- formulas ----

namespace LiveFormula {

// The two matches are independent and their bonuses add up, so the result is 0, either bonus
// alone, or their sum.
std::int32_t HotPercent(bool personalStyleMatches, bool dancingStyleMatches) {
    std::int32_t p = personalStyleMatches ? LiveSceneData::personalStyleBuff : 0;
    if (dancingStyleMatches) p += LiveSceneData::dacingStyleBuff;
    return p;
}

// The percent is added on top of the base: 50 percent on a base of 200 gives 1.5 * 200 = 300, and
// 0 percent leaves the base. The division is done in float because 50 / 100 in integers would be
// 0.
std::int32_t StartValue(std::int32_t hotPercent, std::int32_t base) {
    return TruncToInt32((static_cast<float>(hotPercent) / 100.0f + 1.0f) * static_cast<float>(base));
}

// The buff is a fraction, not a percent: 0.25 on a base of 200 adds 50.
std::int32_t BuffValue(float buff, std::int32_t base) { return TruncToInt32(buff * static_cast<float>(base)); }

// Charm and talent weigh the same, and the conversion to an integer is done once, on the sum.
// Charm 100 and talent 200 give 70 + 140 = 210.
std::int32_t Heat(std::int32_t charm, std::int32_t talent) {
    return TruncToInt32(static_cast<float>(talent) * 0.7f + static_cast<float>(charm) * 0.7f);
}

// Multiplies a heat factor by a base gain. Heat equal to the target gives the factor 1, and twice
// the target gives 1.3. With 10,000 fans and 3 broadcasts the base is ln(100) * 0.015 * 10,000 +
// 300, about 990.8, so meeting the target gives 990. Below 100 fans the logarithm is negative and
// lowers the gain.
std::int64_t AddFans(std::int32_t heat, std::int32_t target, std::int64_t fans, std::int32_t allLiveTimes) {
    const float r = static_cast<float>(heat) / static_cast<float>(target) - 1.0f;
    const double a = static_cast<double>(r) * 0.3 + 1.0;
    const float hundredths = static_cast<float>(fans) / 100.0f;
    // The broadcasts' share is an int32 product; widened so a huge count cannot overflow first.
    const auto timesShare = static_cast<std::int32_t>(static_cast<std::int64_t>(allLiveTimes) * 100);
    const double b = std::log(static_cast<double>(hundredths)) * 0.015 * static_cast<double>(fans) +
                     static_cast<double>(timesShare);
    const double result = a * b;
    // NaN must be caught first, because it fails both comparisons below and would reach the cast.
    // It arises with 0 fans, where the logarithm is minus infinity and is multiplied by 0. The two
    // limits then keep the cast to int32 in range, as converting a double outside it is undefined.
    if (std::isnan(result)) return 0;
    if (result >= 2147483647.0) return 2147483647;
    if (result <= -2147483648.0) return -2147483648LL;
    return static_cast<std::int64_t>(static_cast<std::int32_t>(result));
}

// Heat above the target earns nothing extra: 50 of 200 gives 0.25, while 300 of 200 is capped at
// 1.
float RewardRatio(std::int32_t heat, std::int32_t target) {
    return std::min(static_cast<float>(heat) / static_cast<float>(target), 1.0f);
}

std::int32_t ScaledCount(float q, std::int64_t count) { return TruncToInt32(q * static_cast<float>(count)); }

}  // namespace LiveFormula

// ---- LiveAnchorData ----

std::int32_t LiveAnchorData::GetBaseLiveData(LiveDataType type) const {
    if (!AnchorData) return 0;
    switch (type) {
        case LiveDataType::Charm: return AnchorData->GetCharmValue();
        case LiveDataType::Talent: return AnchorData->GetTalentValue();
        default: return 0;
    }
}

// The old slot is cleared before the new one is filled. In the other order, setting the slot she
// already has would leave it empty. Passing null only takes her out of her slot.
void LiveAnchorData::SetAnchorSlot(::QXGame::AnchorSlot* anchorSlot) {
    if (AnchorSlot) AnchorSlot->SelectAnchor(nullptr);
    AnchorSlot = anchorSlot;
    if (AnchorSlot) AnchorSlot->SelectAnchor(this);
}

// Rolls a new video at each call, so two calls may give different addresses; LiveRoomData::Create
// calls it once and keeps the result in URL.
std::string LiveAnchorData::GetURL() const {
    const std::int32_t anchorId = AnchorData ? AnchorData->id : 0;
    const std::int32_t style = LiveSceneData ? LiveSceneData->LiveDacingstyle() : 0;
    const DRAnchor* row = AnchorData ? AnchorData->GetDRAnchor() : nullptr;
    std::int32_t n = 1;
    // Styles count from 1 and index DanceVideoCount at style - 1, so style 3 needs at least three
    // entries. Testing style < 1 first also keeps a negative value from turning into a huge size
    // in the cast.
    if (style < 1 || !row || row->DanceVideoCount.size() < static_cast<std::size_t>(style)) {
        // Nothing to roll: the anchor's first video of that style stands in.
        DebugTool::Error(LiveLogTag, [anchorId, style] {
            return fmt::format("GetURL: anchor {} has no video count for dancing style {}, video 1 is used", anchorId, style);
        });
    } else {
        // A count of 0 is an empty range: video 1, and nothing is drawn.
        const std::int32_t k = row->DanceVideoCount[static_cast<std::size_t>(style - 1)];
        // Videos are numbered from 1: with k = 4 the draw gives 0 to 3 and n is 1 to 4.
        if (k > 0) n = 1 + Draw(0, k);
    }
    const std::string type = AnchorTypeName(anchorId);
    return VideoPlayerUI::ClipAddress(fmt::format("Live/{}/{}_{}_{}", type, type, DancingStyleName(style), n));
}

// ---- LiveRoomData ----

LiveRoomDataPtr LiveRoomData::Create(::QXGame::LiveSceneData& live, const LiveAnchorDataPtr& anchor) {
    auto room = std::make_shared<LiveRoomData>();
    room->LiveSceneData = &live;
    room->LiveAnchorData = anchor;
    // Without an anchor the caller still gets a room, never null, but one with no base values,
    // address or skills set here.
    if (!anchor || !anchor->AnchorData) return room;
    // The base values are copied, so charm or talent the anchor gains later does not change this
    // room's. They are set before the log below, whose text works out the heat from them.
    room->BaseCharmCount = anchor->GetBaseLiveData(LiveDataType::Charm);
    room->BaseTalentCount = anchor->GetBaseLiveData(LiveDataType::Talent);
    room->URL = anchor->GetURL();
    // Logged before SkillDatas is assigned, so the heat in this line leaves out what the skills
    // add.
    DebugTool::Log("LiveManagerTag", [&room] { return "InitLiveRoomData:" + room->ToString(); }, "70a1ff");
    room->SkillDatas = AnchorSkillManager::GetOneLiveRoomCanTriggerSkillDatas(*anchor->AnchorData, live.PersonalStyles(),
                                                                              live.LiveDacingstyle());
    for (const auto& skill : room->SkillDatas) {
        skill->InitLiveSkillData();
        DebugTool::Log("LiveManagerTag", [&skill] { return "InitLiveRoomData, 技能数据:" + skill->ToString(); }, "e980b6");
    }
    return room;
}

// The base value raised by the style matches. The percent is worked out from the scene at each
// call, not stored; without a scene or an anchor it is 0 and the plain base comes back.
std::int32_t LiveRoomData::GetLiveStartDataCount(LiveDataType type) const {
    const std::int32_t hot =
        LiveSceneData && LiveAnchorData && LiveAnchorData->AnchorData ? LiveSceneData->GetHotPercent(*LiveAnchorData->AnchorData) : 0;
    switch (type) {
        case LiveDataType::Charm: return LiveFormula::StartValue(hot, BaseCharmCount);
        case LiveDataType::Talent: return LiveFormula::StartValue(hot, BaseTalentCount);
        default: return 0;
    }
}

// What one skill adds to charm or talent. The first two kinds scale this room's own base, the
// third the sum over all placed anchors: a buff of 0.5 with an own charm of 100 and a total of 300
// adds 50 or 150. Other kinds add nothing.
std::int32_t LiveRoomData::SkillAddCount(const LiveSkillData& skill, LiveDataType type) const {
    const bool charm = type == LiveDataType::Charm;
    const float buff = charm ? skill.CharmBuff : skill.TalentBuff;
    switch (skill.GetSkillBuffType()) {
        case AnchorSkillBuffType::AddCharmAndTalent:
        case AnchorSkillBuffType::AddGift: return LiveFormula::BuffValue(buff, charm ? BaseCharmCount : BaseTalentCount);
        case AnchorSkillBuffType::AddAllLiveAnchorCharmAndTalent:
            return LiveFormula::BuffValue(buff, LiveSceneData ? LiveSceneData->GetAllAnchorLiveDataSum(type) : 0);
        default: return 0;
    }
}

// Skill additions are put on top of the starting values, so the style percent does not multiply
// them. Nothing is cached: each call works through the skills again.
std::int32_t LiveRoomData::HeatCount() const {
    std::int32_t charm = GetLiveStartDataCount(LiveDataType::Charm);
    std::int32_t talent = GetLiveStartDataCount(LiveDataType::Talent);
    for (const auto& skill : SkillDatas) {
        if (!skill) continue;
        charm += SkillAddCount(*skill, LiveDataType::Charm);
        talent += SkillAddCount(*skill, LiveDataType::Talent);
    }
    return LiveFormula::Heat(charm, talent);
}

std::string LiveRoomData::ToString() const {
    const std::int32_t anchorId = LiveAnchorData && LiveAnchorData->AnchorData ? LiveAnchorData->AnchorData->id : 0;
    return fmt::format("直播角色:{}, 基础魅力值：{}, 基础才艺值：{}，URL:{}， 热度值：{}", AnchorTypeName(anchorId), BaseCharmCount,
                       BaseTalentCount, URL, HeatCount());
}

// ---- LiveSceneData ----

LiveSceneDataPtr LiveSceneData::Create(const DRLivePlatform* platform) {
    // Only the pointer to the platform row is kept, so the row has to outlive the scene. With a
    // null platform the target heat and the level read as 0.
    auto live = std::make_shared<LiveSceneData>();
    live->DrLivePlatform = platform;
    return live;
}

const DRLiveScene* LiveSceneData::DrLiveScene() const {
    return LiveSceneUnlockData ? LiveSceneUnlockData->GetDRLiveScene() : nullptr;
}

std::int32_t LiveSceneData::LiveDacingstyle() const {
    const DRLiveScene* scene = DrLiveScene();
    // 0 stands for no scene; GetURL treats any style below 1 as having no video count.
    return scene ? scene->DancingStyle : 0;
}

const Int32Cells& LiveSceneData::PersonalStyles() const {
    const DRLiveScene* scene = DrLiveScene();
    return scene ? scene->PersonalStyle : kNoStyles;
}

std::int64_t LiveSceneData::TargetHeatValue() const { return DrLivePlatform ? DrLivePlatform->TargetHeatValue : 0; }

std::int32_t LiveSceneData::PlatformLevel() const { return DrLivePlatform ? DrLivePlatform->Id : 0; }

std::int32_t LiveSceneData::GetAssistanceCount() const {
    return LiveSceneUnlockData ? LiveSceneUnlockData->GetAssistanceCount() : 0;
}

bool LiveSceneData::IsContainsPersonalStyle(std::int32_t personalStyle) const {
    const Int32Cells& styles = PersonalStyles();
    return std::find(styles.begin(), styles.end(), personalStyle) != styles.end();
}

std::int32_t LiveSceneData::GetHotPercent(const AnchorData& anchorData) const {
    return LiveFormula::HotPercent(IsContainsPersonalStyle(anchorData.GetPersonalStyle()),
                                   anchorData.HaveDacingStyle(LiveDacingstyle()));
}

// Adds up base values only, before style percents and skills, so a skill that scales this sum
// cannot feed on another skill's bonus.
std::int32_t LiveSceneData::GetAllAnchorLiveDataSum(LiveDataType type) const {
    std::int32_t sum = 0;
    for (const auto& anchor : LiveAnchorDataList) sum += anchor->GetBaseLiveData(type);
    return sum;
}

// Goes over the rooms, not the placed anchors: an anchor without a room in the list adds no heat,
// and an empty list gives 0.
std::int32_t LiveSceneData::GetHeatCount() const {
    std::int32_t sum = 0;
    for (const auto& room : LiveRoomDataList) sum += room->HeatCount();
    return sum;
}

std::int64_t LiveSceneData::GetAddFans() const {
    LiveProxy* live = ProxyManager::LiveProxy();
    return LiveFormula::AddFans(GetHeatCount(), static_cast<std::int32_t>(TargetHeatValue()), UserProxy::Fans(),
                                live ? live->GetLiveTimes(-1) : 0);
}

std::vector<GameItemData> LiveSceneData::GetLiveMaxReward() {
    // The amounts come from row 1 and are those for a full ratio; GetReward scales most of them
    // down. A missing row gives an empty list, and so no rewards.
    const DRLiveRewards* row = GameTableRow<DRLiveRewards>(1);
    return row ? row->Rewards : std::vector<GameItemData>{};
}

std::vector<GameItemData> LiveSceneData::GetReward() const {
    // Taken once before the loop, so one ratio applies to the whole list. Diamonds and fragments
    // do not use it: their amounts are drawn, whatever the heat.
    const float q = LiveFormula::RewardRatio(GetHeatCount(), static_cast<std::int32_t>(TargetHeatValue()));
    std::vector<GameItemData> rewards;
    for (const GameItemData& entry : GetLiveMaxReward()) {
        switch (entry.GameItemType) {
            case GameItemType::Diamond: rewards.push_back(Reward(GameItemType::Diamond, Draw(1, 6))); break;
            case GameItemType::Coin: {
                // Coins also grow with the number of unlocked buildings: a ratio of 0.5, a count
                // of 100 and 4 buildings give 200. Without the proxy the factor is 0 and an entry
                // of 0 coins is still added.
                BusinessProxy* business = ProxyManager::BusinessProxy();
                const auto buildings = business ? static_cast<float>(business->GetAllUnlockBuildingData().size()) : 0.0f;
                rewards.push_back(
                    Reward(GameItemType::Coin, TruncToInt32(q * static_cast<float>(entry.Count) * buildings)));
                break;
            }
            case GameItemType::AnchorFragment: {
                // The count first, then the anchor, so a seeded run draws the same.
                const std::int32_t count = Draw(1, 4);
                AnchorProxy* roster = ProxyManager::AnchorProxy();
                const std::vector<AnchorData*> owned = roster ? roster->GetAllUnlockAnchorDataList() : std::vector<AnchorData*>{};
                // Checked before the anchor is drawn, since an empty list has no valid index. The
                // count has been drawn by then, so the random sequence moves on by one even when
                // no fragments are given.
                if (owned.empty()) {
                    // Fragments need an anchor; a player without one gets none.
                    DebugTool::Warning(LiveLogTag, [] { return std::string("GetReward: no anchor is owned, no fragments"); });
                    // Leaves only the switch; the loop goes on with the next reward.
                    break;
                }
                GameItemData fragments = Reward(GameItemType::AnchorFragment, count);
                fragments.CustomDataInt = {owned[static_cast<std::size_t>(Draw(0, static_cast<std::int32_t>(owned.size())))]->id};
                rewards.push_back(std::move(fragments));
                break;
            }
            case GameItemType::CashByTimes: {
                // Two amounts are scaled: the times to hand out, and the cash that the full count
                // is worth. Either can fall to 0 at low heat: a ratio of 0.25 on a count of 1
                // leaves no whole time to grant.
                const std::int32_t granted = LiveFormula::ScaledCount(q, entry.Count);
                const std::int32_t cash =
                    LiveFormula::ScaledCount(q, GameItemManager::GetRewardCount(GameItemType::CashByTimes, entry.Count));
                // A reward that would pay no cash pays the fallback instead.
                if (cash == 0 || granted == 0)
                    rewards.push_back(Reward(GameItemType::Cash, FallbackCash));
                else
                    rewards.push_back(Reward(GameItemType::CashByTimes, granted));
                break;
            }
            default: rewards.push_back(Reward(entry.GameItemType, LiveFormula::ScaledCount(q, entry.Count))); break;
        }
    }
    return rewards;
}

// Matches by address, so it needs the same AnchorData object and not an equal copy. The list owns
// the returned entry; don't keep the pointer past its removal.
LiveAnchorData* LiveSceneData::GetLiveAnchorData(const AnchorData* anchorData) const {
    for (const auto& placed : LiveAnchorDataList)
        if (placed->AnchorData == anchorData) return placed.get();
    return nullptr;
}

// Seats an anchor, with four outcomes: a new anchor in a free slot is added, a new one in a taken
// slot replaces the occupant, a seated one moves to a free slot, and a seated one on a taken slot
// swaps. An anchor put on her own slot ends up where she was.
void LiveSceneData::AddLiveAnchorData(AnchorData* anchorData, AnchorSlot* anchorSlot) {
    if (!anchorData || !anchorSlot) return;
    LiveAnchorData* existing = GetLiveAnchorData(anchorData);
    LiveAnchorData* occupant = anchorSlot->GetLiveAnchorData();
    if (occupant && existing) {
        // A swap: the occupant moves to the seat the anchor leaves, which then shows her.
        ::QXGame::AnchorSlot* seat = existing->AnchorSlot;
        occupant->SetAnchorSlot(seat);
        occupant->IsAssistance = seat && seat->IsAssistance();
        // Forgets the old seat without telling it. SetAnchorSlot below would otherwise clear that
        // seat, which by now shows the occupant.
        existing->AnchorSlot = nullptr;
    } else if (occupant) {
        // The list may hold the last reference to the occupant, so the pointer must not be used
        // after this call. Listeners hear of this removal before they hear of the new anchor.
        RemoveLiveAnchorData(occupant);
    }
    if (!existing) {
        auto added = std::make_shared<LiveAnchorData>();
        added->AnchorData = anchorData;
        added->LiveSceneData = this;
        // The list takes ownership before the raw pointer is kept; without this the entry would be
        // destroyed at the end of the block and existing would dangle.
        LiveAnchorDataList.push_back(added);
        existing = added.get();
    }
    existing->IsAssistance = anchorSlot->IsAssistance();
    existing->SetAnchorSlot(anchorSlot);
    // Announced last, so listeners find the list and the slots already settled.
    RefreshAnchorSelectAction.Invoke(anchorData);
}

void LiveSceneData::RemoveLiveAnchorData(LiveAnchorData* liveAnchorData) {
    auto it = std::find_if(LiveAnchorDataList.begin(), LiveAnchorDataList.end(),
                           [liveAnchorData](const LiveAnchorDataPtr& p) { return p.get() == liveAnchorData; });
    // An entry that is not in the list, null included, is ignored: no slot is cleared and nothing
    // is announced.
    if (it == LiveAnchorDataList.end()) return;
    // Kept alive until the announcement is over.
    const LiveAnchorDataPtr removed = *it;
    // Erased before the announcement, so a listener that reads the list no longer finds this
    // anchor.
    LiveAnchorDataList.erase(it);
    if (CurrentAnchorSlot) CurrentAnchorSlot->SelectAnchor(nullptr);
    RefreshAnchorSelectAction.Invoke(removed->AnchorData);
}

}  // namespace QXGame
