#pragma once
// The points track of the daily and the seven-day forms: a bar of the family's points against
// the largest node threshold, the points counter (which counts up over 1 s and drags the bar
// and nodes along), the time left, and a row of claimable nodes. It lives with its form (a form
// child); a family fills in a PointsTrackFamily.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "core/data/DataTableAccess.h"
#include "tables/DataRows.h"
#include "ui/GameItemType.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class Button;
class Image;
class Text;
}  // namespace Platform
class DynamicCurrencyCell;
class ProgressLiner;
class RewardItemShow;
class UniversalRewardContent;
class UniversalTimeCountdown;

// One node's record as the widgets see it (the family's node record behind it).
struct TrackNodeRecord {
    std::int32_t point = 0;
    std::vector<GameItemData> rewards;
    std::function<bool()> isArrive;
    std::function<bool()> isClaim;
    std::function<void()> setClaim;
    bool IsArrive() const { return isArrive && isArrive(); }
    bool IsClaim() const { return isClaim && isClaim(); }
    bool CanClaim() const { return IsArrive() && !IsClaim(); }
};

struct PointsTrackFamily {
    GameItemType points = GameItemType::None;
    std::string_view atlas;
    std::string_view nodeBadgePath;
    std::function<std::int32_t()> nodeBadgeCount;
    // The largest threshold of the node table (0 without rows).
    std::function<std::int32_t()> totalPoint;
    // The record of node number n (1, 2, ... in the layout's order), made when missing.
    std::function<TrackNodeRecord(std::int32_t number)> node;
    std::function<std::int64_t()> endSeconds;
    // A remainder below 0 reads 0 (else it is passed on unchanged).
    bool clampNegative = false;
};

class PointsTrackNode : public Platform::Component {
public:
    enum class Kind {
        Normal,      // the first reward in a reward cell, which claims it
        LargeAll,    // a claim button granting every reward of the row, shown in a grid
        LargeFirst,  // a claim button granting the first reward (the anchor of the row)
    };
    Kind kind = Kind::Normal;
    std::string_view atlas;
    Platform::Text* pointText = nullptr;
    Platform::Image* image = nullptr;
    RewardItemShow* rewardCell = nullptr;
    UniversalRewardContent* rewardGrid = nullptr;
    Platform::Button* claimButton = nullptr;
    Platform::GameObjectRef tick;
    Platform::GameObjectRef particle;
    bool IsProgressChek = false;

    void Init(TrackNodeRecord record);
    void Spawn() { Refresh(); }
    void Refresh();
    void Claim();
    void DeSpawn();
    const TrackNodeRecord& Record() const { return _record; }

    static PointsTrackNode& Build(Platform::GameObject& parent, const std::string& name, Kind kind);

private:
    TrackNodeRecord _record;
};

class MissionPointsTrack : public Platform::Component, public IUGUIChild {
public:
    PointsTrackFamily family;
    DynamicCurrencyCell* counter = nullptr;
    ProgressLiner* bar = nullptr;
    UniversalTimeCountdown* countdown = nullptr;
    std::vector<PointsTrackNode*> nodes;

    void OnInit() override;
    void OnOpen() override;
    void OnUpdate(float, float) override {}
    void OnClose() override;

    // The bar and the nodes at this many points.
    void SetProgress(std::int64_t count);
    // count / total, 0 for a track without thresholds (no division by 0), at most 1.
    static float Fraction(std::int64_t count, std::int32_t total);

    std::int32_t TotalPoint() const { return _totalPoint; }

    // The track's nodes under `parent`: the bar, the counter, the countdown and one widget per
    // kind in `kinds` (node numbers follow that order).
    static MissionPointsTrack& Build(Platform::GameObject& parent, PointsTrackFamily family,
                                     const std::vector<PointsTrackNode::Kind>& kinds);

private:
    std::int64_t _currentPoint = 0;
    std::int32_t _totalPoint = 0;
    bool _listening = false;
};

// The largest Point of a node table.
template <class Row>
std::int32_t LargestPoint() {
    std::int32_t total = 0;
    if (const auto* table = GameTable<Row>())
        for (const Row* row : table->GetAllDataRows()) total = std::max(total, row->Point);
    return total;
}

}  // namespace QXGame
