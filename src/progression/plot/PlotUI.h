#pragma once
// The story form (10601): plays the rows of one plot (DRPlotsText, in table order) one after
// another. A dialogue row (style 1) shows the speaking anchor's figure, her name and a line
// typed out character by character, with choice buttons once the line is typed; a transition
// row (style 2) shows a full-screen text. The figure is the roster's anchor figure widget, loaded
// by the anchor's type name in the row's clothes; it takes no taps here. Any row may add a pooled particle effect and sets the
// background picture. Rows advance only by taps (and once by the name dialog, before the third
// row of plot 1); when the last row is done the form runs the payload's finish action, whose
// state change closes it.
//
// Opened only by the plot game state, with the payload under "ChangeGameStateDataPlotTag":
//   GameState_Plot::OpenPlot(1, [] { ... });
//
// Rows of any other style cannot be left by a tap: they are skipped with a log line. An effect
// that arrives after its row was left (or the form closed) goes straight back to its pool.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/framework/AttachParentPrefabPool.h"
#include "core/states/ChangeGameStateData.h"
#include "core/states/GameStates.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "tables/DataRows.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class Button;
class Image;
class SkeletonFigure;
class Text;
}  // namespace Platform

class AnchorSpineComponent;
class BaseUnitObject;
struct UnitData;

enum class PlotStyle : int32_t { None = 0, Dialog = 1, Transitioning = 2 };

class PlotUIChooseButton : public Platform::Component, public IObjectPrefab {
public:
    Platform::Button* button = nullptr;
    Platform::Text* text = nullptr;

    // The text, the action of a tap, and the button as tall as its text (width kept).
    void InitButton(const std::string& content, std::function<void()> clickAction);
    void OnClick();

    void Spawn() override {}
    void DeSpawn() override {}

private:
    std::function<void()> _clickAction;
};

class PlotUIDialogContent : public Platform::Component {
public:
    static constexpr float ButtonSpacing = 10.0f;
    static constexpr float ShowButtonSeconds = 0.3f;

    Platform::Text* lineText = nullptr;
    Platform::Text* nameText = nullptr;
    Platform::Button* tapButton = nullptr;
    AttachParentPrefabPool* pool = nullptr;
    Platform::GameObjectRef buttonContainer;

    // Names the speaker, lays the row's choice buttons out (hidden at scale 0) and types the
    // line; once typed the buttons show. A finished line continues with `clickAction`.
    void OnOpen(const std::string& anchorName, const DRPlotsText& row, std::function<void()> clickAction);
    // A tap while typing finishes the line; with choices up it does nothing; else it goes on.
    void OnClick_Button();
    void ShowButton();
    // Every choice button back to the pool.
    void OnClose();

    bool IsTyping() const { return _sequence.IsActive(); }
    const std::vector<PlotUIChooseButton*>& Buttons() const { return _plotUIChooseButtons; }

private:
    std::function<void()> _clickAction;
    Platform::Sequence _sequence;
    std::vector<PlotUIChooseButton*> _plotUIChooseButtons;
};

class PlotUITransitioningContent : public Platform::Component {
public:
    Platform::Text* text = nullptr;
    Platform::Button* tapButton = nullptr;

    void ShowText(const std::string& content, std::function<void()> clickAction);
    void OnClick();

private:
    std::function<void()> _clickAction;
};

class PlotUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Plot/PlotUI#10601.prefab";
    static constexpr const char* ChangeGameStateDataPlotTag = GameState_Plot::ChangeGameStateDataPlotTag;
    // Plot 1 asks for the player's name before this row.
    static constexpr int32_t NamePlotId = 1;
    static constexpr int32_t NameRowIndex = 2;

    AnchorSpineComponent* figure = nullptr;
    PlotUIDialogContent* dialogContent = nullptr;
    PlotUITransitioningContent* transitioningContent = nullptr;
    Platform::Image* backGround = nullptr;
    Platform::GameObjectRef effectPoint;

    PlotUI();

    void NextPlot();
    void EndPlot();
    void ShowNameUIInPlot(std::function<void()> onFinish);
    // Where the pool hands an effect asked for by the row at `rowIndex` of opening `opening`; an
    // effect for a row already left goes back to its pool.
    void OnEffectArrived(int32_t opening, int32_t rowIndex, BaseUnitObject* effect);

    int32_t PlotIndex() const { return _plotIndex; }
    const std::vector<const DRPlotsText*>& Rows() const { return _drPlotsTexts; }
    BaseUnitObject* EffectOnScreen() const;
    int32_t Opening() const { return _opening; }

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    void RecycleEffect();

    std::shared_ptr<ChangeGameStateData_Plot> _plotData;
    std::vector<const DRPlotsText*> _drPlotsTexts;
    int32_t _plotIndex = -1;
    // Counts openings, so an effect of an earlier opening is known as late.
    int32_t _opening = 0;
    bool _finished = false;
    Platform::ComponentRef<BaseUnitObject> _effect;
    std::shared_ptr<UnitData> _effectHandle;
};

}  // namespace QXGame
