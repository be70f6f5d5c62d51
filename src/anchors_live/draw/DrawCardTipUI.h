#pragma once
// The card draw's rates (form 10407, from the draw form's tips button): an overview of each
// result class's chance with its text, and a detail tab with one cell per anchor and per
// anchor's fragments, each with its rate, and one for experience. Weights are per 10,000, shown
// as percentages.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "anchors_live/draw/DrawCardProxy.h"
#include "core/framework/AttachParentPrefabPool.h"
#include "core/framework/UniversalSelectTabGroup.h"
#include "ui/GameItemType.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class Image;
class RectTransform;
class Text;
}  // namespace Platform
class RewardItemShow;

enum class DrawCardTabType : std::int32_t { Overview = 1, Detail = 2 };

// One result class of the overview: its rarity icon, text and chance.
class InstructionCell : public Platform::Component {
public:
    Platform::ComponentRef<Platform::Image> icon;
    Platform::ComponentRef<Platform::Text> descriptionText;
    Platform::ComponentRef<Platform::Text> percentText;
    DrawCardClassType _drawCardClassType = DrawCardClassType::None;
    void Init();
    // "12.34", "30": the weight / 100 in up to 7 significant digits.
    static std::string GeneralPercent(float percent);
};

class OverviewPanel : public Platform::Component, public IUniversalISelectTabPanel {
public:
    std::vector<InstructionCell*> _instructionCells;
    void Select(std::int32_t tabType) override;
    void UnSelect(std::int32_t tabType) override;
};

// One rate cell of the detail tab (pooled).
class DrawCardReward : public Platform::Component, public IObjectPrefab {
public:
    Platform::ComponentRef<Platform::Text> percentText;
    Platform::ComponentRef<RewardItemShow> itemShow;
    // The item and the rate (per 10,000) written as "0.50%".
    void Init(float rate, GameItemType type, std::int64_t count, const std::vector<std::int32_t>& customDataInt);
    void Spawn() override {}
    void DeSpawn() override {}
};

class DetailsPanel : public Platform::Component, public IUniversalISelectTabPanel {
public:
    static constexpr float CellWidth = 138.0f;
    static constexpr float CellHeight = 165.0f;
    static constexpr int32_t Columns = 4;

    Platform::ComponentRef<Platform::RectTransform> content;
    Platform::ComponentRef<Platform::RectTransform> anchorContent;
    Platform::ComponentRef<Platform::RectTransform> itemContent;
    Platform::ComponentRef<AttachParentPrefabPool> pool;
    std::vector<DrawCardReward*> anchorShowList;
    std::vector<DrawCardReward*> PropShowList;

    // The anchored position of grid cell i.
    static Platform::Vec2 CellPosition(std::int32_t i);
    void Select(std::int32_t tabType) override;
    void UnSelect(std::int32_t tabType) override;

protected:
    void OnDestroy() override {
        anchorShowList.clear();
        PropShowList.clear();
    }

private:
    DrawCardReward* SpawnInto(Platform::RectTransform* parent, std::int32_t gridIndex);
};

// A tab of the rates form: highlighted and in the first font material when selected.
class DrawCardTipTab : public UniversalTab {
public:
    Platform::ComponentRef<Platform::Text> label;
    Platform::ComponentRef<Platform::Image> highlight;
    void SelectEvent() override;
    void UnSelectEvent() override;
};

class DrawCardTipUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/DrawCard/DrawCardTipUI#10407.prefab";

    Platform::ComponentRef<UniversalSelectTabGroup> tabGroup;
    Platform::ComponentRef<OverviewPanel> overview;
    Platform::ComponentRef<DetailsPanel> details;

    static void RegisterTemplate();

protected:
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
};

}  // namespace QXGame
