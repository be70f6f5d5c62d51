#pragma once
// The pieces every mission form shares: the mission cell (description, count, Go and Get, tick,
// reward grid) and the vertical mission list that spawns one cell per record. The main, daily
// and seven-day forms differ only in a cell style.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/framework/AttachParentPrefabPool.h"
#include "core/framework/CircleScrollRect.h"
#include "platform/kernel/SceneObject.h"
#include "progression/UnifyMissionData.h"
#include "tables/DataRows.h"
#include "ui/UIFormType.h"

namespace QXGame {

namespace Platform {
class Button;
class Image;
class Text;
}  // namespace Platform
class UniversalRewardContent;

struct MissionCellStyle {
    // The form a Go that leads somewhere closes.
    UIFormType form = UIFormType::Undefined;
    // The atlas of the frame sprites; empty: the cell keeps one frame.
    std::string_view atlas;
    // The count as the kind's progress text (main missions) or as raw "current/target".
    bool processText = false;
    std::int32_t claimSound = 0;
};

class MissionCell : public Platform::Component, public IObjectPrefab {
public:
    static constexpr float ClaimedAlpha = 0.6f;

    Platform::Text* descriptionText = nullptr;
    Platform::Text* countText = nullptr;
    Platform::Button* goButton = nullptr;
    Platform::Button* getButton = nullptr;
    Platform::GameObjectRef tick;
    Platform::GameObjectRef countBox;
    Platform::Image* frame = nullptr;
    Platform::GameObjectRef yellowTitle;
    Platform::GameObjectRef blueTitle;
    UniversalRewardContent* rewardContent = nullptr;

    void Show(UnifyMissionData& mission, const std::vector<GameItemData>& rewards, const MissionCellStyle& style);
    void RefreshLook();
    void Go();
    void Get();
    UnifyMissionData* Mission() const { return _mission; }

    void Spawn() override {}
    void DeSpawn() override;

    // The cell's nodes under `cell` (a list template's view).
    static MissionCell& Build(Platform::GameObject& cell);

private:
    UnifyMissionData* _mission = nullptr;
    MissionCellStyle _style;
};

// A vertical one-column list of mission cells.
struct MissionList {
    struct Item {
        UnifyMissionData* mission = nullptr;
        std::vector<GameItemData> rewards;
    };

    CircleScrollRect* scroll = nullptr;
    AttachParentPrefabPool* pool = nullptr;

    // Empties the list, scrolls to the top and builds one node per item (spacing 10 by 20).
    void Fill(std::vector<Item> items, const MissionCellStyle& style, CircleScrollBorder border);
    void Clear();
    // The cells with a view, in list order.
    std::vector<MissionCell*> Cells() const;

    static MissionList Build(Platform::GameObject& parent, Platform::Vec2 size);
};

// The rewards of a family's row, or none without a row.
template <class Row>
std::vector<GameItemData> RowRewards(const Row* row) {
    return row ? row->Rewards : std::vector<GameItemData>{};
}

}  // namespace QXGame
