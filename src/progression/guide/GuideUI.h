#pragma once
// The guide form (10014) and its two cells. The form shows one step of a strong guide (see
// GuideManager.h) over every other form:
//   - a finger step (GuideFingerCell): the screen darkens, the step's targets are lifted above
//     the darkening (their own canvas, sorted above the guide form, its raycaster off), a tap
//     area is laid over the main target and the pooled finger points at its button. Only the tap
//     area takes taps: it closes the form, puts the targets back, presses the real button and
//     ends the step.
//   - a dialog step (GuideDialogCell): an anchor's figure, her name and her line typed out; a tap
//     anywhere ends the step.
// The form holds the guiding key "GuideUI" from its open to its close. However it closes, the
// lifted targets are put back (once).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets/BaseUnitObject.h"
#include "platform/kernel/Scheduler.h"
#include "platform/kernel/SceneObject.h"
#include "platform/kernel/Vec.h"
#include "platform/ui/Tween.h"
#include "progression/guide/WeaklyGuideKey.h"
#include "tables/DataRows.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class Button;
class Camera;
class CanvasGroup;
class Image;
class SkeletonFigure;
class Text;
}  // namespace Platform

class AnchorSpineComponent;
struct UnitData;

// The pointing finger (pooled, asset 10666): a looping hand that fades in on its target. A
// forced finger (a strong guide's) always shows; any other hides while a guiding key is held.
// A weak hint's finger that its target takes down with it (the form hides) stays off until its
// hint is placed again.
class FingerGuide : public ActivatablePoolPrefabBase {
public:
    static constexpr int32_t AssetId = 10666;
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/Guide/FingerGuide.prefab";
    static constexpr float FadeSeconds = 0.3f;
    // Within this many pixels of the right screen edge the finger turns to point from the left.
    static constexpr float MirrorMargin = 120.0f;

    Platform::ComponentRef<Platform::SkeletonFigure> graphic;
    Platform::ComponentRef<Platform::CanvasGroup> fade;
    // The weak hint this finger serves (None: a strong guide's).
    QXGame::WeaklyGuideKey WeaklyGuideKey = QXGame::WeaklyGuideKey::None;
    // Run once when the finger is disabled.
    std::function<void()> DisableAction;

    // Points at `target`: at its position, or with a pivot at that fraction of its bounds from
    // the lower left. The same target again changes nothing.
    void SetTarget(Platform::GameObject* target, std::optional<Platform::Vec2> pivot, bool force,
                   Platform::Camera* camera);

    Platform::GameObject* Target() const { return _targetTransform.Get(); }
    Platform::Vec2 TargetPosition() const { return _targetGuidePosition; }
    bool IsForce() const { return _isForce; }
    bool IsMirrored() const;
    bool GraphicShown() const;

    void Update() override;
    void OnDisable() override;
    void OnDeSpawn(PrefabObjectPoolManager* manager) override;

    static void RegisterTemplate();

private:
    Platform::Tween _tweener;
    bool _isForce = false;
    Platform::Vec2 _targetGuidePosition;
    Platform::GameObjectRef _targetTransform;
};

class GuideFingerCell : public Platform::Component, public IUGUIChild {
public:
    // The layer lifted scene objects move to; the guide camera draws it above the darkening.
    static constexpr int32_t FingerGuideLayer = 8;
    // The lifted UI targets' canvases draw above every form.
    static constexpr int32_t LiftedSortingOrder = 32000;

    Platform::ComponentRef<Platform::Camera> GuideCamera_Camera;
    Platform::ComponentRef<Platform::Button> GuideButton_Button;

    // Runs the step (fire and forget): finds the root and the targets, waits until they are
    // shown, lifts them, lays the tap area and points the finger. `clickAction` closes the form.
    void Guide(const DRFingerGuide& drFingerGuide, std::function<void()> clickAction);
    // The tap area: the form closes, the targets go back, the real button is pressed, the step ends.
    void Click_Button();

    // The step has found everything and waits for the tap.
    bool Ready() const { return _ready; }
    Platform::GameObject* MainTarget() const { return _mainTarget.Get(); }
    Platform::Button* TargetButton() const;
    FingerGuide* Finger() const;
    Platform::Camera* TargetCamera() const { return _targetCamera.Get(); }
    int32_t RootFormId() const { return _rootFormId; }

    void OnInit() override {}
    void OnOpen() override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnClose() override;

private:
    Platform::Routine Run(DRFingerGuide row, Platform::CancellationToken token);
    void Lift(const std::vector<Platform::GameObject*>& targets);
    void LayTapArea(Platform::GameObject& mainTarget);
    // Puts every lifted target back; a second call does nothing.
    void Restore();
    void Fail(const std::string& error);

    const DRFingerGuide* _row = nullptr;
    int32_t _stepId = 0;
    int32_t _rootFormId = 0;
    std::function<void()> _clickAction;
    std::vector<std::function<void()>> _restores;
    std::unique_ptr<Platform::CancellationSource> _cancellationTokenSource;
    Platform::GameObjectRef _mainTarget;
    Platform::ComponentRef<Platform::Button> _targetButton;
    Platform::ComponentRef<Platform::Camera> _targetCamera;
    Platform::ComponentRef<FingerGuide> _fingerGuide;
    std::shared_ptr<UnitData> _unitData;
    bool _ready = false;
};

class GuideDialogCell : public Platform::Component, public IUGUIChild {
public:
    AnchorSpineComponent* figure = nullptr;
    Platform::ComponentRef<Platform::Text> nameText;
    Platform::ComponentRef<Platform::Text> dialogText;

    void ShowDialog(const DRDialogGuide& row);
    bool IsTyping() const { return _sequence.IsActive(); }

    void OnInit() override {}
    void OnOpen() override;
    void OnUpdate(float, float) override {}
    void OnClose() override;

private:
    Platform::Sequence _sequence;
};

class GuideUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Guide/GuideUI#10014.prefab";
    static constexpr float FingerDarkening = 0.7f;

    GuideFingerCell* fingerCell = nullptr;
    GuideDialogCell* dialogCell = nullptr;
    Platform::Image* backGround = nullptr;
    Platform::GameObjectRef tipsFrame;

    GuideUI();

    int32_t GuideID() const { return _guideID; }
    const DRGuide* Step() const { return _drGuide; }
    // The full-screen area: a dialog step ends; a finger step takes only its tap area.
    void OnClick_Button();

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    const DRGuide* _drGuide = nullptr;
    int32_t _guideID = 0;
    // The step itself closes the form (its tap); any other close ends the chain.
    bool _stepEnding = false;
};

}  // namespace QXGame
