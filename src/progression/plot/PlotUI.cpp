/*
 * Plays a plot by stepping an index through its table rows. Opening the form collects the rows and
 * calls NextPlot, which hands each playable row to the dialogue or the transition widget together
 * with a callback that leads back to NextPlot; past the last row EndPlot runs the payload's finish
 * action. Effects, figures and the name dialog answer later, so their callbacks hold component
 * references, and the effect and name callbacks also compare the opening they were made for. The
 * opening counter, the row index and the payload pointer together decide whether such an answer
 * still counts.
 */
#include "progression/plot/PlotUI.h"

#include <fmt/format.h>

#include "anchors_live/widgets/AnchorWidgets.h"
#include "core/assets/BaseUnitObject.h"
#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/UnitData.h"
#include "core/data/DataTableAccess.h"
#include "core/framework/UIUtility.h"
#include "core/tools/GameAnimationManager.h"
#include "core/tools/TransformExtension.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Log.h"
#include "platform/media/SkeletonFigure.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "tables/AnchorTypeNames.h"
#include "tables/LocalizationUtils.h"
#include "ui/FormTemplates.h"
#include "ui/UIComponentExtend.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

using Platform::GameObject;
using Platform::RectTransform;
namespace UIBuild = Platform::UIBuild;
namespace Tweens = Platform::Tweens;

namespace {

// Table texts hold their dictionary key as decimal text.
std::string Localized(const std::string& key) { return LocalizationUtils::GetString(std::string_view(key), ""); }

// An anchor id without a table row gives an empty name, so the line still plays without a speaker.
std::string AnchorName(int32_t anchorId) {
    const DRAnchor* row = GameTableRow<DRAnchor>(anchorId);
    return row ? Localized(row->Name) : std::string();
}

// Accepts null, so callers can pass widgets that a layout does not have.
void SetShown(Platform::Component* c, bool shown) {
    if (c && c->gameObject()) c->gameObject()->SetActive(shown);
}

}  // namespace

// ---- PlotUIChooseButton ----

void PlotUIChooseButton::InitButton(const std::string& content, std::function<void()> clickAction) {
    // Stored before the text check, so a button without a text widget still reacts to taps.
    _clickAction = std::move(clickAction);
    if (!text) return;
    text->SetText(content);
    // Measured after SetText, because the preferred height depends on the new content.
    if (auto* rect = GetComponent<RectTransform>()) rect->sizeDelta = {rect->sizeDelta.x, text->PreferredHeight()};
}

void PlotUIChooseButton::OnClick() {
    if (_clickAction) _clickAction();
}

// ---- PlotUIDialogContent ----

void PlotUIDialogContent::OnOpen(const std::string& anchorName, const DRPlotsText& row,
                                 std::function<void()> clickAction) {
    if (nameText) nameText->SetText(anchorName);
    if (lineText) lineText->SetText({});
    // Works in a fixed order: the buttons are spawned and sized, then stacked, then the typing
    // starts, whose end reveals them.
    GameObject* container = buttonContainer.Get();
    Platform::ComponentRef<PlotUIDialogContent> self(this);
    int index = 0;
    for (int32_t key : row.ChooseText) {
        // Keys of 0 or below are empty slots. They do not use up a number: keys 0, 12, 15 give
        // Choice1 and Choice2.
        if (key <= 0 || !pool || !container) continue;
        auto* choice = pool->Spawn<PlotUIChooseButton>(0, container);
        if (!choice) continue;
        // Numbered in the order they show, so each can be told apart.
        choice->gameObject()->SetName("Choice" + std::to_string(++index));
        // Each choice runs the dialogue's own action, looked up at the moment of the tap. Which
        // choice was taken is not passed on, so they all lead to the same next step.
        choice->InitButton(LocalizationUtils::GetString(key, ""), [self] {
            if (PlotUIDialogContent* d = self.Get())
                if (d->_clickAction) d->_clickAction();
        });
        choice->gameObject()->SetLocalScale(Platform::Vec3::Zero());
        // Not there to tap until it has come up with the typed line.
        if (choice->button) choice->button->interactable = false;
        _plotUIChooseButtons.push_back(choice);
    }
    // Stacked after InitButton has given each button its height, which differs with the length of
    // its text.
    UIUtility::Vertical(_plotUIChooseButtons, TextAnchor::MiddleCenter, ButtonSpacing);
    if (lineText) {
        _sequence = GameAnimationManager::TypeWrite(*lineText, Localized(row.ConversationText), 0.0f);
        // Kept as a reference, since the typing runs on after this method returns and the widget
        // may be gone when it ends.
        _sequence.OnComplete([self] {
            if (PlotUIDialogContent* d = self.Get()) d->ShowButton();
        });
    }
    _clickAction = std::move(clickAction);
}

// The order of the tests matters. Typing comes first, so one tap cannot both finish a line and
// leave it; the choices come next, so a tap beside them does not skip the decision.
void PlotUIDialogContent::OnClick_Button() {
    if (IsTyping()) {
        _sequence.Complete();
        return;
    }
    if (!_plotUIChooseButtons.empty()) return;
    if (_clickAction) _clickAction();
}

void PlotUIDialogContent::ShowButton() {
    for (PlotUIChooseButton* choice : _plotUIChooseButtons) {
        // The button can be tapped from the start of its growth, not after the 0.3 s.
        if (choice->button) choice->button->interactable = true;
        Tweens::LocalScale(*choice->gameObject(), 1.0f, ShowButtonSeconds);
    }
}

// Called before each dialogue row and again when the form closes. The list is emptied at the end,
// so a second call gives nothing back twice.
void PlotUIDialogContent::OnClose() {
    // Typing stops first; its completion would otherwise show buttons that are already on their
    // way back to the pool.
    if (_sequence.IsActive()) _sequence.Kill();
    for (PlotUIChooseButton* choice : _plotUIChooseButtons) {
        // A growth tween may still be running. It is ended before the button returns to the pool,
        // or it would go on scaling a view that another row may have spawned.
        Tweens::Kill(choice->gameObject()->Ref());
        if (pool) pool->DeSpawn(0, choice);
    }
    _plotUIChooseButtons.clear();
}

// ---- PlotUITransitioningContent ----

void PlotUITransitioningContent::ShowText(const std::string& content, std::function<void()> clickAction) {
    if (text) text->SetText(content);
    _clickAction = std::move(clickAction);
}

void PlotUITransitioningContent::OnClick() {
    if (_clickAction) _clickAction();
}

// ---- PlotUI ----

PlotUI::PlotUI() {
    // The widgets are looked up at the tap, since the template assigns them after this constructor
    // has run.
    RegisterClick("Dialog", [this] {
        if (dialogContent) dialogContent->OnClick_Button();
    });
    RegisterClick("Transition", [this] {
        if (transitioningContent) transitioningContent->OnClick();
    });
}

void PlotUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    // Raised before any row is played, so answers meant for an earlier opening no longer match.
    ++_opening;
    _finished = false;
    _plotData = nullptr;
    if (m_Params)
        _plotData = std::dynamic_pointer_cast<ChangeGameStateData_Plot>(
            m_Params->GetEnumParams<ChangeGameStateDataPtr>(ChangeGameStateDataPlotTag));
    // Holds pointers into the table, not copies, so the table's rows have to stay in place while
    // the plot plays. Without a payload or a table the list stays empty, and NextPlot goes
    // straight to EndPlot.
    _drPlotsTexts.clear();
    if (_plotData)
        if (const auto* table = GameTable<DRPlotsText>())
            for (const DRPlotsText& row : *table)
                if (row.PlotsId == _plotData->PlotID) _drPlotsTexts.push_back(&row);
    if (figure) {
        figure->Spawn();
        figure->Init(false);
    }
    // NextPlot raises the index before using it, so -1 makes row 0 the first.
    _plotIndex = -1;
    NextPlot();
}

void PlotUI::NextPlot() {
    // The finish action's state change takes frames; taps meanwhile change nothing.
    if (_finished) return;
    ++_plotIndex;
    // Done before the check for the end, so the last row's effect is given back too. The index has
    // already moved on, which makes an effect still loading for the old row count as late.
    RecycleEffect();
    // With three rows, indices 0 to 2 play and the fourth call, at index 3, ends the plot.
    if (_plotIndex >= static_cast<int32_t>(_drPlotsTexts.size())) {
        EndPlot();
        return;
    }
    // Everything is hidden first and the row's style then shows its own part, so nothing of a
    // previous row of the other style remains.
    SetShown(figure, false);
    SetShown(dialogContent, false);
    SetShown(transitioningContent, false);
    const DRPlotsText& row = *_drPlotsTexts[static_cast<size_t>(_plotIndex)];
    if (backGround) ImageExtension::SetBigSprite(*backGround, row.BackGround);
    Platform::ComponentRef<PlotUI> self(this);
    const auto style = static_cast<PlotStyle>(row.PlotStyle);
    if (style != PlotStyle::Dialog && style != PlotStyle::Transitioning) {
        // Nothing on screen could take the player on: skip the row rather than stall the story.
        Platform::EngineLog::Warning(fmt::format("PlotUI: row {} of plot {} has style {} (neither dialogue nor "
                                                 "transition) and is skipped",
                                                 row.Id, row.PlotsId, row.PlotStyle));
        // Goes on by calling itself, so a skipped last row still reaches EndPlot. The background
        // of a skipped row has already been set by then, but its effect is not requested.
        NextPlot();
        return;
    }
    if (row.EffectPrefabID > 0) {
        // Copied by value, because both members may have changed by the time the effect arrives.
        const int32_t opening = _opening, rowIndex = _plotIndex;
        PrefabObjectPoolManager::Instance()->SpawnAsync<BaseUnitObject>(
            row.EffectPrefabID, [self, opening, rowIndex](BaseUnitObject* effect) {
                // If the form itself is gone, nobody is left to judge the effect, and it goes back
                // to the pool here.
                if (PlotUI* form = self.Get()) form->OnEffectArrived(opening, rowIndex, effect);
                else if (effect) PrefabObjectPoolManager::Instance()->DeSpawnAsync(effect);
            });
    }
    if (style == PlotStyle::Transitioning) {
        SetShown(transitioningContent, true);
        if (transitioningContent)
            transitioningContent->ShowText(Localized(row.ConversationText), [self] {
                if (PlotUI* form = self.Get()) form->NextPlot();
            });
        return;
    }
    SetShown(figure, true);
    SetShown(dialogContent, true);
    if (figure) {
        // Loading may end after the figure is gone, so the callback checks the reference before it
        // plays the touch animation.
        Platform::ComponentRef<AnchorSpineComponent> f(figure);
        figure->LoadSpine(AnchorTypeName(row.AnchorID), row.ClothID, [f] {
            if (AnchorSpineComponent* fig = f.Get()) fig->PlayTouch();
        });
    }
    // Clears the choices and typing of the previous dialogue row now, not in openDialog, which may
    // have to wait for the name dialog.
    if (dialogContent) dialogContent->OnClose();
    const DRPlotsText* rowRef = &row;
    // Held as a function so that it can run at once or after the name dialog. The row is captured
    // as a pointer into the table.
    auto openDialog = [self, rowRef] {
        PlotUI* form = self.Get();
        if (!form || !form->dialogContent) return;
        form->dialogContent->OnOpen(AnchorName(rowRef->AnchorID), *rowRef, [self] {
            if (PlotUI* f = self.Get()) f->NextPlot();
        });
    };
    if (_plotIndex == NameRowIndex && _plotData && _plotData->PlotID == NamePlotId) {
        // If opening 1 closes and the form is opened again as 2, the answer for 1 is dropped by
        // this number. Between the two the number is still 1, and the cleared payload stops it
        // instead.
        const int32_t opening = _opening;
        ShowNameUIInPlot([self, opening, openDialog] {
            // The name dialog may outlive this opening (the form closed meanwhile).
            if (PlotUI* form = self.Get(); form && form->_opening == opening && form->_plotData) openDialog();
        });
    } else {
        openDialog();
    }
}

void PlotUI::EndPlot() {
    if (_finished) return;
    // Set before the action runs, so taps or a second call during the state change cannot start
    // the action again.
    _finished = true;
    if (_plotData && _plotData->StateFinishAction) {
        // A copy: the action's state change releases the payload.
        auto action = _plotData->StateFinishAction;
        action();
    }
}

void PlotUI::ShowNameUIInPlot(std::function<void()> onFinish) {
    if (!GameEntry::UI) return;
    UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::NameUI, UGUIParams::Create([onFinish] {
                                      if (onFinish) onFinish();
                                  }));
}

// Takes over an effect from the pool; from here on the form either shows it or gives it back.
void PlotUI::OnEffectArrived(int32_t opening, int32_t rowIndex, BaseUnitObject* effect) {
    if (!effect) return;
    GameObject* point = effectPoint.Get();
    // An effect asked for at row 0 that arrives at row 1 fails on the row index. One from an
    // earlier opening fails on the counter, which matters when both openings stand at the same
    // row. A null payload means the form was closed.
    if (opening != _opening || rowIndex != _plotIndex || _finished || !point || !_plotData) {
        Platform::EngineLog::Warning(
            fmt::format("PlotUI: effect {} arrived after its row was left; given back", effect->AssetId));
        PrefabObjectPoolManager::Instance()->DeSpawnAsync(effect);
        return;
    }
    // Makes room first, so the point holds one effect of this form at a time and the old handle is
    // not overwritten while still in use.
    RecycleEffect();
    effect->gameObject()->SetParent(point, false);
    TransformExtension::ResetOrigin(effect->gameObject());
    _effect = Platform::ComponentRef<BaseUnitObject>(effect);
    // A copy of the unit's data, kept apart from the effect object, so later changes to the
    // object's own data do not alter what RecycleEffect hands back.
    if (effect->UnitData) _effectHandle = std::make_shared<UnitData>(*effect->UnitData);
}

BaseUnitObject* PlotUI::EffectOnScreen() const { return _effect.Get(); }

void PlotUI::RecycleEffect() {
    // By the handle: an effect that went back to its pool by itself may already serve another.
    if (_effectHandle) PrefabObjectPoolManager::Instance()->DeSpawnAsync(*_effectHandle);
    // Both are cleared, so repeated calls from NextPlot, a new effect or OnClose do not return the
    // same effect twice.
    _effectHandle = nullptr;
    _effect = {};
}

void PlotUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    if (figure) figure->DeSpawn();
    if (dialogContent) dialogContent->OnClose();
    // On shutdown the effect is not handed back, so the pool is not called from here at that
    // point.
    if (!isShutdown) RecycleEffect();
    // The null payload also marks the form as closed for the effect and name dialog callbacks.
    _plotData = nullptr;
}

void PlotUI::RegisterTemplate() {
    FormTemplates::Register<PlotUI>(
        UIFormType::PlotUI, std::string(AssetPath),
        [](GameObject& root, PlotUI& form) {
            using namespace Platform;
            // The root may come with or without a rect; one is added when missing, before its size
            // is set.
            auto* rootRect = root.GetComponent<RectTransform>();
            if (!rootRect) rootRect = root.AddComponent<RectTransform>();
            rootRect->sizeDelta = {1080.0f, 1920.0f};
            auto& bg = UIBuild::Widget<Image>(root, "BackGround");
            // The picture does not take part in hit tests, so taps are left to the tap areas.
            bg.raycastTarget = false;
            bg.GetComponent<RectTransform>()->sizeDelta = {1080.0f, 1920.0f};
            form.backGround = &bg;

            form.figure = &AnchorSpineComponent::Build(UIBuild::Node(root, "Figure"));

            GameObject& dialogNode = UIBuild::Node(root, "Dialog");
            auto* dialog = dialogNode.AddComponent<PlotUIDialogContent>();
            auto& tap = UIBuild::Widget<Button>(root, "Dialog/Tap");
            // The dialogue's tap area is 600 high, while the transition's covers the full 1920.
            UIBuild::Widget<Image>(root, "Dialog/Tap").GetComponent<RectTransform>()->sizeDelta = {1080.0f, 600.0f};
            dialog->tapButton = &tap;
            dialog->nameText = &UIBuild::Widget<Text>(root, "Dialog/Name");
            dialog->lineText = &UIBuild::Widget<Text>(root, "Dialog/Line");
            GameObject& choices = UIBuild::Node(root, "Dialog/Choices");
            choices.GetComponent<RectTransform>()->sizeDelta = {800.0f, 400.0f};
            dialog->buttonContainer = choices.Ref();
            auto& pool = UIBuild::Widget<AttachParentPrefabPool>(root, "Pool");
            // Builds one view for the pool. What differs from row to row, such as text and action,
            // is set later by InitButton.
            pool.AddTemplate("PlotUIChooseButton", [](GameObject& view) {
                auto* choice = view.AddComponent<PlotUIChooseButton>();
                view.GetComponent<RectTransform>()->sizeDelta = {700.0f, 80.0f};
                UIBuild::Widget<Image>(view, "");
                choice->button = view.AddComponent<Button>();
                choice->text = &UIBuild::Widget<Text>(view, "Text");
                ComponentRef<PlotUIChooseButton> self(choice);
                // The listener is added once per view and calls OnClick, which runs the current
                // action. Added in InitButton instead, the listeners would pile up each time the
                // view is reused.
                choice->button->onClick.AddListener([self] {
                    if (PlotUIChooseButton* c = self.Get()) c->OnClick();
                });
            });
            // Views waiting in the pool are not on screen.
            pool.gameObject()->SetActive(false);
            dialog->pool = &pool;
            form.dialogContent = dialog;
            // The names bound here and for the transition have to match those registered in the
            // constructor.
            UIBuild::Bind(root, "Dialog", tap);

            GameObject& transitionNode = UIBuild::Node(root, "Transition");
            auto* transition = transitionNode.AddComponent<PlotUITransitioningContent>();
            auto& fullTap = UIBuild::Widget<Button>(root, "Transition/Tap");
            UIBuild::Widget<Image>(root, "Transition/Tap").GetComponent<RectTransform>()->sizeDelta = {1080.0f, 1920.0f};
            transition->tapButton = &fullTap;
            transition->text = &UIBuild::Widget<Text>(root, "Transition/Text");
            form.transitioningContent = transition;
            UIBuild::Bind(root, "Transition", fullTap);

            // Parent of the row effects. When it is gone, OnEffectArrived gives the effect back
            // instead of showing it.
            form.effectPoint = UIBuild::Node(root, "EffectPoint").Ref();
        },
        "PlotUI");
}

}  // namespace QXGame
