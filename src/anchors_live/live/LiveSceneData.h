#pragma once
// One live broadcast as the set-up forms build it and the broadcast and settlement read it:
// the platform, the scene, the anchors placed and the rooms (one video each), with every
// formula of a broadcast. The forms hand it on as a LiveSceneDataPtr under "LiveSceneDataTag".
// Nothing here is saved.
//
//   auto live = LiveSceneData::Create(platformRow);       // the platform form
//   live->LiveSceneUnlockData = &scene;                    // the scene form
//   live->AddLiveAnchorData(&anchor, slot);                // the anchor choice
//   std::int32_t heat = live->GetHeatCount();              // the settlement
//
// Arithmetic: percentages and ratios are single precision and every float becomes an integer by
// truncation toward zero, in exactly the order written at each formula; the fans are double.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "anchors_live/skills/AnchorSkillData.h"
#include "core/framework/EventAction.h"
#include "tables/DataRows.h"

namespace QXGame {

struct AnchorData;
struct LiveSceneUnlockData;
struct LiveAnchorData;
struct LiveRoomData;
class LiveSceneData;

using LiveSceneDataPtr = std::shared_ptr<LiveSceneData>;
using LiveAnchorDataPtr = std::shared_ptr<LiveAnchorData>;
using LiveRoomDataPtr = std::shared_ptr<LiveRoomData>;

enum class LiveDataType : std::int32_t { None = 0, Charm = 1, Talent = 2, Gifts = 3 };

// A seat of the anchor choice: a main seat shows the anchor's figure, an assistant seat her
// icon. The anchor-choice form's slot widget implements it.
class AnchorSlot {
public:
    virtual ~AnchorSlot() = default;
    virtual bool IsAssistance() const = 0;
    // Shows the anchor of that record, or no anchor for nullptr.
    virtual void SelectAnchor(LiveAnchorData* liveAnchorData) = 0;
    // The record the seat shows, or nullptr.
    virtual LiveAnchorData* GetLiveAnchorData() const = 0;
};

// A seat without a view, for broadcasts set up headless (tests, benchmarks, tools).
class PlainAnchorSlot : public AnchorSlot {
public:
    explicit PlainAnchorSlot(bool assistant = false) : _assistant(assistant) {}
    bool IsAssistance() const override { return _assistant; }
    void SelectAnchor(LiveAnchorData* liveAnchorData) override { _shown = liveAnchorData; }
    LiveAnchorData* GetLiveAnchorData() const override { return _shown; }

private:
    bool _assistant;
    LiveAnchorData* _shown = nullptr;
};

// An anchor placed in the broadcast.
struct LiveAnchorData {
    ::QXGame::AnchorData* AnchorData = nullptr;
    ::QXGame::LiveSceneData* LiveSceneData = nullptr;
    ::QXGame::AnchorSlot* AnchorSlot = nullptr;
    bool IsAssistance = false;

    // Her charm or talent now (0 for any other type).
    std::int32_t GetBaseLiveData(LiveDataType type) const;
    // Leaves the old seat empty, takes the new one and shows herself there.
    void SetAnchorSlot(::QXGame::AnchorSlot* anchorSlot);
    // A freshly rolled video path for a room of hers.
    std::string GetURL() const;
};

// One room: one video with one anchor on air.
struct LiveRoomData {
    ::QXGame::LiveSceneData* LiveSceneData = nullptr;
    LiveAnchorDataPtr LiveAnchorData;
    // Her charm and talent when the room was built.
    std::int32_t BaseCharmCount = 0;
    std::int32_t BaseTalentCount = 0;
    std::string URL;
    // The skills that fired here, in trigger order.
    std::vector<std::shared_ptr<LiveSkillData>> SkillDatas;

    // A new room for the anchor: her values now, a rolled video, the skills that fire (filled).
    static LiveRoomDataPtr Create(::QXGame::LiveSceneData& live, const LiveAnchorDataPtr& anchor);

    // trunc((hot / 100 + 1) x base) for Charm and Talent; 0 otherwise.
    std::int32_t GetLiveStartDataCount(LiveDataType type) const;
    // The start values plus every skill's share, trunc(0.7 x talent + 0.7 x charm).
    std::int32_t HeatCount() const;
    // The share one skill adds to charm (or talent): its buff times the room's base (own-room
    // and gift skills) or times the cast's sum (whole-cast skills), truncated.
    std::int32_t SkillAddCount(const LiveSkillData& skill, LiveDataType type) const;
    std::string ToString() const;
};

class LiveSceneData {
public:
    static constexpr std::string_view LiveSceneDataTag = "LiveSceneDataTag";
    // Hot percentage of a matching personal style, and of a matching dancing style.
    static constexpr std::int32_t personalStyleBuff = 60;
    static constexpr std::int32_t dacingStyleBuff = 40;
    // Cash paid in place of a cash reward that comes to nothing (a player without profit).
    static constexpr std::int32_t FallbackCash = 200;

    static LiveSceneDataPtr Create(const DRLivePlatform* platform);

    ::QXGame::LiveSceneUnlockData* LiveSceneUnlockData = nullptr;
    const DRLivePlatform* DrLivePlatform = nullptr;
    AnchorSlot* CurrentAnchorSlot = nullptr;
    // In the order the anchors were first placed.
    std::vector<LiveAnchorDataPtr> LiveAnchorDataList;
    // In room order.
    std::vector<LiveRoomDataPtr> LiveRoomDataList;
    // After an anchor was placed or removed.
    EventAction<AnchorData*> RefreshAnchorSelectAction;

    const DRLiveScene* DrLiveScene() const;
    std::int32_t LiveDacingstyle() const;
    // The scene's personal styles (empty without a scene).
    const Int32Cells& PersonalStyles() const;
    std::int64_t TargetHeatValue() const;
    std::int32_t PlatformLevel() const;
    std::int32_t GetAssistanceCount() const;

    bool IsContainsPersonalStyle(std::int32_t personalStyle) const;
    // 0, 40, 60 or 100.
    std::int32_t GetHotPercent(const AnchorData& anchorData) const;
    // Charm or talent summed over every placed anchor, each once.
    std::int32_t GetAllAnchorLiveDataSum(LiveDataType type) const;
    // The sum of the rooms' heat.
    std::int32_t GetHeatCount() const;
    // (1 + 0.3 (heat / target - 1)) x (ln(fans / 100) x 0.015 x fans + 100 x all broadcasts).
    std::int64_t GetAddFans() const;
    // Row 1 of the broadcast rewards.
    static std::vector<GameItemData> GetLiveMaxReward();
    // The settlement's rewards, with fresh draws on every call.
    std::vector<GameItemData> GetReward() const;

    LiveAnchorData* GetLiveAnchorData(const AnchorData* anchorData) const;
    bool IsSelectedAnchor(const AnchorData* anchorData) const { return GetLiveAnchorData(anchorData) != nullptr; }
    // Places the anchor in the seat: swaps with the anchor already there when she sat
    // elsewhere, else takes the seat from its occupant.
    void AddLiveAnchorData(AnchorData* anchorData, AnchorSlot* anchorSlot);
    void AddLiveAnchorData(AnchorData* anchorData) { AddLiveAnchorData(anchorData, CurrentAnchorSlot); }
    // Takes the record out and empties the current seat (callers remove only its anchor).
    void RemoveLiveAnchorData(LiveAnchorData* liveAnchorData);
};

// ---- the formulas over plain numbers (what the records above compute) ----
namespace LiveFormula {
std::int32_t HotPercent(bool personalStyleMatches, bool dancingStyleMatches);
// trunc((hot / 100f + 1f) x base).
std::int32_t StartValue(std::int32_t hotPercent, std::int32_t base);
// trunc(buff x base).
std::int32_t BuffValue(float buff, std::int32_t base);
// trunc(talent x 0.7f + charm x 0.7f).
std::int32_t Heat(std::int32_t charm, std::int32_t talent);
std::int64_t AddFans(std::int32_t heat, std::int32_t target, std::int64_t fans, std::int32_t allLiveTimes);
// min(heat / target, 1f).
float RewardRatio(std::int32_t heat, std::int32_t target);
// trunc(q x count).
std::int32_t ScaledCount(float q, std::int64_t count);
}  // namespace LiveFormula

}  // namespace QXGame
