#pragma once
// The training-plan introduction (forms 10006 and 10018, one layout each): a row of anchor
// cards, ticked when the anchor's plan is complete and grey until her plan was introduced; the
// plan just finished gets its tick animated and the new plan's anchor moves into place. Opening
// marks the current plan's anchor as introduced, so the form is offered once per plan. Start
// closes it and opens the main-mission form.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class Button;
}  // namespace Platform
class UIGray;

class TrainingPlansAnchorCell : public Platform::Component {
public:
    std::int32_t _anchorType = 0;
    Platform::GameObjectRef tick;
    UIGray* gray = nullptr;

    std::int32_t AnchorType() const { return _anchorType; }
    void SetTickState(bool on);
    bool TickShown() const;
    // The tick pops in: shown at scale 5, then down to 1 in 0.3 s.
    Platform::Sequence ShowTick();
};

class TrainingPlansUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Mission/TrainingPlansUI#10006.prefab";
    // The strong guide the first plan's start button begins.
    static constexpr std::int32_t FirstPlanGuideId = 9;

    Platform::Button* startButton = nullptr;
    Platform::GameObjectRef cardContainer;
    std::vector<TrainingPlansAnchorCell*> trainingPlansAnchorCells;

    TrainingPlansUI();
    void OnStart();
    std::int32_t CurrentAnchorID() const { return _currentAnchorID; }

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;
    // The layout: the cards of these anchors in this order.
    static void BuildLayout(Platform::GameObject& root, TrainingPlansUI& form, const std::vector<std::int32_t>& anchors,
                            Platform::Vec2 cardSize);

private:
    Platform::Sequence _sequence;
    std::int32_t _currentAnchorID = 0;
};

class TrainingPlansUI2 : public TrainingPlansUI {
public:
    static constexpr std::string_view AssetPath2 = "Assets/GameAsset/Prefabs/UI/Mission/TrainingPlansUI2#10018.prefab";
    static void RegisterTemplate();
};

}  // namespace QXGame
