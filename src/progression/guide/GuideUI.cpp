/*
 * Shows one guide step as a form: a darkened screen with a hand over a lifted button, or a figure
 * speaking a line. OnOpen reads the step id from the form's parameters, picks the finger or dialog
 * cell by the row's style and starts it. The finger cell runs a routine that finds the targets,
 * lifts them, lays a tap area over the first and spawns the hand; undo steps for the lifting are
 * kept in _restores and run when the step is tapped or the form closes. A tap closes the form
 * first and calls GuideManager::FinishGuide last, which may bring the form up again for the next
 * step. A step that cannot be shown goes to GuideManager::FailGuide, which closes the form and
 * ends the chain.
 */
#include "progression/guide/GuideUI.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "anchors_live/widgets/AnchorWidgets.h"
#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/UnitData.h"
#include "core/data/DataTableAccess.h"
#include "core/tools/BoundsTool.h"
#include "core/tools/CameraTool.h"
#include "core/tools/GameAnimationManager.h"
#include "core/tools/SceneTool.h"
#include "core/tools/TransformExtension.h"
#include "platform/framework/GameEntry.h"
#include "platform/media/SkeletonFigure.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/scene/Camera.h"
#include "platform/scene/ObjectLayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "progression/guide/GuideHelperTool.h"
#include "progression/guide/GuideManager.h"
#include "tables/AnchorTypeNames.h"
#include "tables/LocalizationUtils.h"
#include "ui/FormTemplates.h"
#include "ui/UIComponentExtend.h"

namespace QXGame {

using Platform::GameObject;
using Platform::RectTransform;
namespace UIBuild = Platform::UIBuild;

namespace {

std::string Localized(const std::string& key) { return LocalizationUtils::GetString(std::string_view(key), ""); }

// Such a path names no child: Run then searches for the button from the main target itself
// downwards.
bool IsSelfButtonPath(const std::string& path) { return path == "-1" || path == "-1.0"; }

// Spaces are removed everywhere, so node names in the list must not contain any. "A/B, C,,D" gives
// "A/B", "C" and "D"; empty parts are dropped, and an empty list is left for Run to reject.
std::vector<std::string> SplitTargets(std::string paths) {
    paths.erase(std::remove(paths.begin(), paths.end(), ' '), paths.end());
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= paths.size()) {
        const size_t comma = paths.find(',', start);
        const std::string part = paths.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!part.empty()) out.push_back(part);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// The whole text must be one number in range: "10014" parses, while "10014a", an empty text or an
// overflowing value gives nullopt. Run relies on this to tell a form id from the name of a scene
// root.
std::optional<int32_t> ParseInt(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// Presses a button as a fresh pointer would: down, up, click on the nearest handlers.
void Press(GameObject& node) {
    // A handler may destroy the node, so the reference is checked again between the passes. A pass
    // finishes before the next starts, so with several handlers on the node the downs all come
    // before the first up.
    const Platform::GameObjectRef keep = node.Ref();
    for (const auto& c : node.Components())
        if (auto* h = dynamic_cast<Platform::IPointerDownHandler*>(c.get())) h->OnPointerDown(node);
    if (!keep.IsAlive()) return;
    for (const auto& c : node.Components())
        if (auto* h = dynamic_cast<Platform::IPointerUpHandler*>(c.get())) h->OnPointerUp(node);
    if (!keep.IsAlive()) return;
    for (const auto& c : node.Components())
        if (auto* h = dynamic_cast<Platform::IPointerClickHandler*>(c.get())) h->OnPointerClick(node);
}

}  // namespace

// ---- FingerGuide ----

void FingerGuide::SetTarget(GameObject* target, std::optional<Platform::Vec2> pivot, bool force,
                            Platform::Camera* camera) {
    // A second call with the same target changes nothing: its pivot, force flag and camera are
    // ignored and the fade does not start again.
    if (!target || _targetTransform.Get() == target) return;
    _targetTransform = target->Ref();
    _isForce = force;
    const Platform::Bounds b = BoundsTool::GetBounds(target, target);
    const Platform::Vec3 world = target->Position();
    if (!pivot || (pivot->x == -1.0f && pivot->y == -1.0f)) {
        _targetGuidePosition = {world.x, world.y};
    } else {
        // The bounds are in the target's own space, so the offset is scaled before it is added to
        // the world position. With the target at x 100, min.x -50, width 100 and scale 2, pivot
        // 0.5 gives 100 + 0 * 2 = 100 and pivot 1 gives 100 + 50 * 2 = 200.
        const Platform::Vec3 scale = target->LossyScale();
        const Platform::Vec3 min = b.Min();
        _targetGuidePosition = {world.x + (min.x + b.size.x * pivot->x) * scale.x,
                                world.y + (min.y + b.size.y * pivot->y) * scale.y};
    }
    GameObject* self = gameObject();
    // As a child of its target the hand moves and hides with it. The world position is written
    // last, so that neither the new parent nor the reset shifts it.
    self->SetParent(target, false);
    TransformExtension::ResetOrigin(self);
    self->SetPosition({_targetGuidePosition.x, _targetGuidePosition.y, 0.0f});
    // Near the right edge the hand comes from the left.
    float screenX = _targetGuidePosition.x;
    // With a camera both values are pixels. Without one they are canvas units measured from the
    // left edge: on a 1080 wide canvas centred at 0, a target at x 400 lies at 400 + 540 = 940. If
    // neither gives a width it stays 0 and the hand is not mirrored.
    float screenWidth = 0.0f;
    if (camera) {
        screenX = camera->WorldToScreenPoint({_targetGuidePosition.x, _targetGuidePosition.y, 0.0f}).x;
        screenWidth = static_cast<float>(camera->PixelWidth());
    } else if (GameEntry::UI) {
        if (Platform::Canvas* canvas = UIComponentExtend::MainCanvas(*GameEntry::UI)) {
            GameObject* canvasNode = canvas->gameObject();
            const auto* rect = canvasNode->GetComponent<RectTransform>();
            screenWidth = rect ? rect->sizeDelta.x : 0.0f;
            screenX = _targetGuidePosition.x - canvasNode->Position().x + screenWidth * 0.5f;
        }
    }
    const bool mirrored = screenWidth > 0.0f && screenX >= screenWidth - MirrorMargin;
    self->SetLocalEulerAngles({0.0f, mirrored ? 180.0f : 0.0f, 0.0f});
    if (Platform::CanvasGroup* group = fade.Get()) {
        group->alpha = 0.0f;
        // A fade still running from an earlier target would write the same alpha as the new one.
        _tweener.Kill();
        _tweener = Platform::Tweens::Fade(*group, 1.0f, FadeSeconds);
    }
    if (Platform::SkeletonFigure* figure = graphic.Get()) figure->SetAnimation(0, "Loop", true);
}

// The exact comparison works because SetTarget writes either 0 or 180 and nothing in between.
bool FingerGuide::IsMirrored() const { return gameObject()->LocalEulerAngles().y == 180.0f; }

bool FingerGuide::GraphicShown() const {
    const Platform::SkeletonFigure* figure = graphic.Get();
    return figure && figure->gameObject()->ActiveSelf();
}

void FingerGuide::Update() {
    Platform::SkeletonFigure* figure = graphic.Get();
    if (!figure) return;
    // The strong guide's own form holds a guiding key, so its finger must be forced or it would
    // hide itself. Weak fingers give way to any held key. Only the hand's node is switched:
    // turning off the finger's own object would run OnDisable and lose the target.
    const bool shown = _isForce || !GuideHelperTool::IsGuiding();
    if (figure->gameObject()->ActiveSelf() != shown) figure->gameObject()->SetActive(shown);
}

// The action is moved out and the member cleared before the call, so it runs once even if it leads
// back here, and it still sees the old target and key. A weak finger that was disabled through its
// parent still has its own active flag set; clearing that flag keeps it from coming back when the
// parent is shown again.
void FingerGuide::OnDisable() {
    if (auto action = std::move(DisableAction)) {
        DisableAction = nullptr;
        action();
    }
    _targetTransform = {};
    if (WeaklyGuideKey != QXGame::WeaklyGuideKey::None) gameObject()->SetActive(false);
    WeaklyGuideKey = QXGame::WeaklyGuideKey::None;
}

// The object lives on in the pool, so the fade must not keep running on it. The target is cleared
// because SetTarget would otherwise skip a next use on the same target.
void FingerGuide::OnDeSpawn(PrefabObjectPoolManager* manager) {
    _tweener.Kill();
    _targetTransform = {};
    ActivatablePoolPrefabBase::OnDeSpawn(manager);
}

void FingerGuide::RegisterTemplate() {
    Platform::PrefabRegistry::Register(std::string(AssetPath), [](GameObject& root) {
        root.AddComponent<RectTransform>()->sizeDelta = {120.0f, 120.0f};
        auto* finger = root.AddComponent<FingerGuide>();
        finger->fade = root.AddComponent<Platform::CanvasGroup>();
        // The hand lies over the button it points at, so it must let the taps through.
        finger->fade->blocksRaycasts = false;
        auto& hand = UIBuild::Widget<Platform::SkeletonFigure>(root, "Hand");
        hand.SetSkeletonData(Platform::SkeletonData::Parse(R"({"animations": {"Loop": 1.0}, "width": 120, "height": 120})",
                                                           "FingerGuide"));
        hand.Initialize();
        finger->graphic = &hand;
    });
}

// ---- GuideFingerCell ----

Platform::Button* GuideFingerCell::TargetButton() const { return _targetButton.Get(); }

FingerGuide* GuideFingerCell::Finger() const { return _fingerGuide.Get(); }

// A new source per opening means that the Cancel in OnClose reaches the routine of that opening
// and not a later one.
void GuideFingerCell::OnOpen() {
    _cancellationTokenSource = std::make_unique<Platform::CancellationSource>();
    _ready = false;
}

// Stores what the tap will need and starts Run. Until Run has finished, _ready is false and
// Click_Button ignores taps. Without a host nothing starts and the step stays unready.
void GuideFingerCell::Guide(const DRFingerGuide& drFingerGuide, std::function<void()> clickAction) {
    _row = &drFingerGuide;
    _stepId = drFingerGuide.Id;
    _clickAction = std::move(clickAction);
    _ready = false;
    if (!_cancellationTokenSource) _cancellationTokenSource = std::make_unique<Platform::CancellationSource>();
    Platform::Host* host = Platform::Host::Current();
    if (!host) return;
    host->Scheduler().StartWithToken(_cancellationTokenSource->Token(),
                                     Run(drFingerGuide, _cancellationTokenSource->Token()));
}

// Resolves the root, the targets and the button, and changes the scene only once they are found.
// The row and the token are taken by value because the routine can be suspended for many frames,
// during which a reference might go stale.
Platform::Routine GuideFingerCell::Run(DRFingerGuide row, Platform::CancellationToken token) {
    GameObject* root = nullptr;
    _rootFormId = 0;
    // For the scene "UI" a root name such as "10014" is the id of an open form. A root name that
    // is no number, or another scene, is looked up in the scene instead, and _rootFormId stays 0.
    const std::optional<int32_t> formId = row.SceneName == "UI" ? ParseInt(row.RootName) : std::nullopt;
    if (formId) {
        UGuiForm* form = GameEntry::UI ? UIComponentExtend::GetUIForm(*GameEntry::UI, *formId) : nullptr;
        if (!form) {
            Fail(fmt::format("Cant find form formtype = {0}  guide Step={1} ", *formId, row.Id));
            co_return;
        }
        root = form->gameObject();
        _rootFormId = *formId;
    } else {
        root = SceneTool::GetSceneTransformRoot(row.SceneName, row.RootName).Get();
    }
    if (!root) {
        Fail(fmt::format("Cant find targetTrans path = {0}  guide Step={1} ", row.RootName, row.Id));
        co_return;
    }
    // The paths are resolved before anything is lifted, so a missing one fails with nothing to
    // undo. The first path becomes the main target, which gets the tap area and holds the button.
    std::vector<Platform::GameObjectRef> targets;
    for (const std::string& path : SplitTargets(row.HigtLightTargetPath)) {
        GameObject* target = root->Find(path).Get();
        if (!target) {
            Fail(fmt::format("Cant find targetTrans path = {0}  guide Step={1} ", path, row.Id));
            co_return;
        }
        targets.push_back(target->Ref());
    }
    if (targets.empty()) {
        Fail(fmt::format("Cant find targetTrans path = {0}  guide Step={1} ", row.HigtLightTargetPath, row.Id));
        co_return;
    }
    for (const Platform::GameObjectRef& target : targets) {
        // A destroyed target ends the wait as well; otherwise the routine would wait for it until
        // the form closes. The check after the wait tells the two cases apart.
        auto shown = Platform::Wait::Until([target] { return !target.IsAlive() || target->ActiveInHierarchy(); }, token);
        co_yield std::move(shown);
        // Cancelled means the form has closed. The routine leaves without Fail, since FailGuide
        // would end whatever chain is running by now.
        if (token.IsCancelled()) co_return;
        if (!target.IsAlive()) {
            Fail(fmt::format("Cant find targetTrans path = {0}  guide Step={1} ", row.HigtLightTargetPath, row.Id));
            co_return;
        }
    }
    GameObject* main = targets.front().Get();
    GameObject* buttonRoot = IsSelfButtonPath(row.ButtonPath) ? main : main->Find(row.ButtonPath).Get();
    Platform::Button* button = buttonRoot ? buttonRoot->GetComponentInChildren<Platform::Button>() : nullptr;
    if (!button) {
        Fail(fmt::format("Cant find targetTrans path = {0}  guide Step={1} ", row.ButtonPath, row.Id));
        co_return;
    }
    _mainTarget = main->Ref();
    _targetButton = button;
    Platform::Camera* camera = CameraTool::GetTargetTransformCamera(main);
    // Lift and LayTapArea read the camera from this member, so it has to be set before either is
    // called.
    _targetCamera = camera;
    std::vector<GameObject*> lifted;
    for (const Platform::GameObjectRef& t : targets) lifted.push_back(t.Get());
    Lift(lifted);
    LayTapArea(*main);
    // The spawn may finish after the cell is gone, so the callback holds a reference it can test.
    // With no cell left to own it, the finger goes straight back to the pool.
    Platform::ComponentRef<GuideFingerCell> self(this);
    _unitData = PrefabObjectPoolManager::Instance()->SpawnAsync<FingerGuide>(
        FingerGuide::AssetId, [self, button, camera, pivot = row.Pivot](FingerGuide* finger) {
            GuideFingerCell* cell = self.Get();
            if (!finger) return;
            if (!cell) {
                PrefabObjectPoolManager::Instance()->DeSpawnAsync(finger);
                return;
            }
            cell->_fingerGuide = finger;
            finger->gameObject()->SetActive(true);
            std::optional<Platform::Vec2> at;
            if (!(pivot.x == -1.0f && pivot.y == -1.0f)) at = pivot;
            // Forced, because the GuideUI key is held while this form is open and would hide an
            // unforced finger.
            finger->SetTarget(button->gameObject(), at, true, camera);
        });
    // Taps count from here on, even if the hand is still loading.
    _ready = true;
}

// Raises the targets above the darkening in one of two ways. Targets seen by another camera move
// to a layer that the guide camera films; UI targets get a canvas with a high sorting order. What
// was changed on a target is pushed to _restores as an undo step that tolerates the target being
// destroyed in the meantime.
void GuideFingerCell::Lift(const std::vector<GameObject*>& targets) {
    Platform::Camera* uiCamera = GameEntry::UI ? UIComponentExtend::UICamera(*GameEntry::UI) : nullptr;
    Platform::Camera* camera = _targetCamera.Get();
    // A target without a camera of its own is treated as UI.
    const bool uiTarget = !camera || camera == uiCamera;
    if (!uiTarget) {
        // A scene target: the guide camera films it above the darkening.
        if (Platform::Camera* guideCamera = GuideCamera_Camera.Get()) {
            guideCamera->gameObject()->SetActive(true);
            guideCamera->gameObject()->SetPosition(camera->gameObject()->Position());
            guideCamera->orthographicSize = camera->orthographicSize;
            guideCamera->nearClipPlane = camera->nearClipPlane;
            guideCamera->farClipPlane = camera->farClipPlane;
            guideCamera->cullingMask = 1 << FingerGuideLayer;
        }
        for (GameObject* t : targets) {
            auto* layer = t->GetComponent<Platform::ObjectLayer>();
            const bool added = !layer;
            if (!layer) layer = t->AddComponent<Platform::ObjectLayer>();
            // Read after the component may have been added, so for a new one this is its default
            // layer. The undo writes that value back but leaves the component on the target.
            const int32_t old = layer->layer;
            layer->layer = FingerGuideLayer;
            Platform::ComponentRef<Platform::ObjectLayer> ref(layer);
            _restores.push_back([ref, old, added] {
                if (Platform::ObjectLayer* l = ref.Get()) {
                    l->layer = old;
                    if (added) l->SetEnabled(true);
                }
            });
        }
    }
    for (GameObject* t : targets) {
        // Only targets on or under a canvas have taps to block and a sorting order to raise; plain
        // scene objects are done with the layer change above.
        if (!t->GetComponentInParent<Platform::Canvas>()) continue;
        auto* canvas = t->GetComponent<Platform::Canvas>();
        if (!canvas) canvas = t->AddComponent<Platform::Canvas>();
        auto* raycaster = t->GetComponent<Platform::GraphicRaycaster>();
        if (!raycaster) raycaster = t->AddComponent<Platform::GraphicRaycaster>();
        // Taps reach the target only through the tap area laid over it.
        raycaster->SetEnabled(false);
        Platform::ComponentRef<Platform::GraphicRaycaster> rayRef(raycaster);
        _restores.push_back([rayRef] {
            if (Platform::GraphicRaycaster* r = rayRef.Get()) r->SetEnabled(true);
        });
        if (uiTarget) {
            // If a node is listed twice, the second pass records the lifted order as the old one.
            // Restore runs backwards, so it writes the lifted order first and the real one last.
            const bool oldOverride = canvas->overrideSorting;
            const int oldOrder = canvas->sortingOrder;
            canvas->overrideSorting = true;
            canvas->sortingOrder = LiftedSortingOrder;
            Platform::ComponentRef<Platform::Canvas> canvasRef(canvas);
            _restores.push_back([canvasRef, oldOverride, oldOrder] {
                if (Platform::Canvas* c = canvasRef.Get()) {
                    c->overrideSorting = oldOverride;
                    c->sortingOrder = oldOrder;
                }
            });
        }
    }
}

void GuideFingerCell::LayTapArea(GameObject& mainTarget) {
    Platform::Button* area = GuideButton_Button.Get();
    if (!area) return;
    // Scales from the target camera's view to the UI camera's. With UI size 10 and scene camera
    // size 5, r is 2, and a target 1.5 wide gets a tap area 3 wide. For a target filmed by the UI
    // camera, or by none, r is 1.
    float r = 1.0f;
    Platform::Camera* uiCamera = GameEntry::UI ? UIComponentExtend::UICamera(*GameEntry::UI) : nullptr;
    if (Platform::Camera* camera = _targetCamera.Get(); camera && uiCamera && camera->orthographicSize > 0.0f)
        r = uiCamera->orthographicSize / camera->orthographicSize;
    const Platform::Bounds b = BoundsTool::GetBounds(gameObject(), &mainTarget);
    GameObject* node = area->gameObject();
    node->SetLocalPosition({b.center.x * r, b.center.y * r, 0.0f});
    if (auto* rect = node->GetComponent<RectTransform>()) rect->sizeDelta = {b.size.x * r, b.size.y * r};
    node->SetActive(true);
}

void GuideFingerCell::Restore() {
    // The list is emptied before the steps run, so a second call, from OnClose after a tap, undoes
    // nothing twice.
    auto restores = std::move(_restores);
    _restores.clear();
    // Last lifted, first put back: each step restores what it found.
    for (auto it = restores.rbegin(); it != restores.rend(); ++it) (*it)();
    if (Platform::Camera* guideCamera = GuideCamera_Camera.Get()) guideCamera->gameObject()->SetActive(false);
}

// The order matters. The button is remembered first, because closing clears _targetButton. The
// targets are put back before the press, so the button is in its normal state when pressed.
// FinishGuide comes last, so a form opened by the press can be the one the next step waits for. If
// the button has been destroyed by then, the press is skipped and the chain still moves on.
void GuideFingerCell::Click_Button() {
    if (!_ready) return;
    // Cleared before anything else, so a second tap cannot press the button or advance the chain
    // again.
    _ready = false;
    Platform::GameObjectRef pressed = _targetButton ? _targetButton->gameObject()->Ref() : Platform::GameObjectRef();
    Platform::ComponentRef<GuideFingerCell> self(this);
    // The call goes through a local copy because closing the form may destroy this cell and the
    // member with it.
    if (auto close = _clickAction) close();
    if (GuideFingerCell* cell = self.Get()) cell->Restore();
    if (GameObject* button = pressed.Get()) Press(*button);
    GuideManager::FinishGuide();
}

// FailGuide closes the form, which cancels the routine that called this, so Run returns at once
// after it and touches no member.
void GuideFingerCell::Fail(const std::string& error) {
    _ready = false;
    GuideManager::FailGuide(error);
}

void GuideFingerCell::OnUpdate(float, float) {
    Platform::Camera* guideCamera = GuideCamera_Camera.Get();
    Platform::Camera* target = _targetCamera.Get();
    // Follows a zoom of the scene camera during the step, so that the lifted targets keep the size
    // of the scene behind them. The position is copied once, in Lift, and not followed.
    if (guideCamera && target && guideCamera->gameObject()->ActiveSelf())
        guideCamera->orthographicSize = target->orthographicSize;
}

void GuideFingerCell::OnClose() {
    _ready = false;
    // Cancelled first, so that a Run still waiting for a target cannot go on to lift anything
    // after the restore.
    if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
    _cancellationTokenSource.reset();
    // However the form closes, nothing stays lifted.
    Restore();
    // The hand is given back through the spawn's own handle, because _fingerGuide stays empty
    // until the spawn callback has run.
    if (_unitData) PrefabObjectPoolManager::Instance()->DeSpawnAsync(*_unitData);
    _unitData = nullptr;
    _fingerGuide = {};
    _mainTarget = {};
    _targetButton = {};
    _targetCamera = {};
    _row = nullptr;
    if (Platform::Button* area = GuideButton_Button.Get()) area->gameObject()->SetActive(false);
}

// ---- GuideDialogCell ----

void GuideDialogCell::OnOpen() {
    if (figure) {
        figure->Spawn();
        figure->Init(false);
    }
}

// Loads the figure, writes the speaker's name and types out the line. A missing anchor row leaves
// the name empty and does not fail the step. The text is cleared and the old typewriter killed
// first, so that two of them never write into one line.
void GuideDialogCell::ShowDialog(const DRDialogGuide& row) {
    if (figure) figure->LoadSpine(AnchorTypeName(row.AnchorID), row.ClothID, {});
    const DRAnchor* anchor = GameTableRow<DRAnchor>(row.AnchorID);
    if (Platform::Text* name = nameText.Get()) name->SetText(anchor ? Localized(anchor->Name) : std::string());
    if (Platform::Text* line = dialogText.Get()) {
        line->SetText({});
        if (_sequence.IsActive()) _sequence.Kill();
        _sequence = GameAnimationManager::TypeWrite(*line, Localized(row.Content), 0.0f);
    }
}

void GuideDialogCell::OnClose() {
    // The typewriter would otherwise go on writing into a closed form.
    if (_sequence.IsActive()) _sequence.Kill();
    if (figure) figure->DeSpawn();
}

// ---- GuideUI ----

GuideUI::GuideUI() {
    // The name must match the node bound as "Button" in RegisterTemplate.
    RegisterClick("Button", [this] { OnClick_Button(); });
}

void GuideUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    // Taken before any of the early returns below, because OnClose drops the key without asking
    // how far the opening got.
    GuideHelperTool::StartGuiding(GuideHelperToolKey::GuideUI);
    if (GameObject* tips = tipsFrame.Get()) tips->SetActive(false);
    if (dialogCell) dialogCell->gameObject()->SetActive(false);
    if (fingerCell) fingerCell->gameObject()->SetActive(false);
    // Id 0 with no row marks a form opened by hand; OnClick_Button closes it on that ground.
    _guideID = 0;
    _drGuide = nullptr;
    _stepEnding = false;
    if (!m_Params || !m_Params->HasKey(GuideManager::GuideIdParam)) {
        // Opened by hand, not by a chain: there is no step to show, and a tap closes it.
        if (backGround) backGround->SetAlpha(0.0f);
        return;
    }
    _guideID = m_Params->GetIntParams(GuideManager::GuideIdParam);
    _drGuide = GameTableRow<DRGuide>(_guideID);
    if (!_drGuide) {
        GuideManager::FailGuide(fmt::format("ExecuteGuide fail ,DRGuide is null id={0}", _guideID));
        return;
    }
    const auto style = static_cast<GuideStyle>(_drGuide->GuideType);
    // A style that is neither of the two leaves both cells hidden and ends in the failure at the
    // bottom.
    if (dialogCell) dialogCell->gameObject()->SetActive(style == GuideStyle::Dialog);
    if (fingerCell) fingerCell->gameObject()->SetActive(style == GuideStyle::Finger);
    if (backGround) backGround->SetAlpha(style == GuideStyle::Finger ? FingerDarkening : 0.0f);
    Platform::ComponentRef<GuideUI> self(this);
    if (style == GuideStyle::Finger) {
        // The finger row, like the dialog row below, has the same id as its Guide row.
        const DRFingerGuide* row = GameTableRow<DRFingerGuide>(_guideID);
        if (!row || !fingerCell) {
            GuideManager::FailGuide(fmt::format("the finger step has no FingerGuide row, guide Step={0}", _guideID));
            return;
        }
        fingerCell->Guide(*row, [self] {
            if (GuideUI* form = self.Get()) {
                // Set before Close, so that OnClose takes this for a normal end and does not fail
                // the chain.
                form->_stepEnding = true;
                form->Close(true);
            }
        });
    } else if (style == GuideStyle::Dialog) {
        const DRDialogGuide* row = GameTableRow<DRDialogGuide>(_guideID);
        if (!row || !dialogCell) {
            GuideManager::FailGuide(fmt::format("the dialog step has no DialogGuide row, guide Step={0}", _guideID));
            return;
        }
        dialogCell->ShowDialog(*row);
    } else {
        GuideManager::FailGuide(fmt::format("guide Step={0} has style {1}, neither finger nor dialog", _guideID,
                                            _drGuide->GuideType));
    }
}

// Handles taps on the full-screen button. In a finger step they do nothing, since only the tap
// area counts there. In a dialog step the form closes first and the chain moves on after it.
void GuideUI::OnClick_Button() {
    if (!_drGuide) {
        if (_guideID == 0) Close(true);
        return;
    }
    if (static_cast<GuideStyle>(_drGuide->GuideType) != GuideStyle::Dialog) return;
    _stepEnding = true;
    Close(true);
    GuideManager::FinishGuide();
}

void GuideUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    // Pairs with the hold taken in OnOpen and comes before FailGuide, so the key is already free
    // when the chain ends.
    GuideHelperTool::FinishGuiding(GuideHelperToolKey::GuideUI);
    // Closed by something else while its step was still shown (a state switch): the chain ends
    // rather than stay "running" with nothing on screen.
    if (!isShutdown && !_stepEnding && _drGuide && GuideManager::CurrentGuideId() == _guideID)
        GuideManager::FailGuide(fmt::format("guide Step={0} was closed before it ended", _guideID), false);
    // Cleared only after the test above, which needs it. A late tap then finds no row and an id
    // other than 0, and does nothing.
    _drGuide = nullptr;
    if (GameObject* tips = tipsFrame.Get()) tips->SetActive(false);
}

// Builds the form's nodes from back to front: the darkening, the full-screen button, the dialog
// cell, and the finger cell with its tap area.
void GuideUI::RegisterTemplate() {
    FormTemplates::Register<GuideUI>(
        UIFormType::GuideUI, std::string(AssetPath),
        [](GameObject& root, GuideUI& form) {
            using namespace Platform;
            auto* rootRect = root.GetComponent<RectTransform>();
            if (!rootRect) rootRect = root.AddComponent<RectTransform>();
            rootRect->sizeDelta = {1080.0f, 1920.0f};
            // The darkening catches every tap that misses the tap area.
            auto& dark = UIBuild::Widget<Image>(root, "BackGround");
            dark.SetColor(Color{0.0f, 0.0f, 0.0f, FingerDarkening});
            // Both full-screen pieces stretch with the form over whatever the screen's size is.
            dark.GetComponent<RectTransform>()->Stretch();
            form.backGround = &dark;
            auto& full = UIBuild::Widget<Button>(root, "Button");
            // The same path puts the image on the button's node. It is fully transparent and only
            // gives the button an area to be hit on.
            auto& fullImage = UIBuild::Widget<Image>(root, "Button");
            fullImage.SetColor(Color{0.0f, 0.0f, 0.0f, 0.0f});
            fullImage.GetComponent<RectTransform>()->Stretch();
            UIBuild::Bind(root, "Button", full);

            GameObject& dialogNode = UIBuild::Node(root, "DialogCell");
            auto* dialog = dialogNode.AddComponent<GuideDialogCell>();
            dialog->figure = &AnchorSpineComponent::Build(UIBuild::Node(root, "DialogCell/Figure"));
            dialog->nameText = &UIBuild::Widget<Text>(root, "DialogCell/Name");
            dialog->dialogText = &UIBuild::Widget<Text>(root, "DialogCell/Line");
            form.dialogCell = dialog;

            GameObject& fingerNode = UIBuild::Node(root, "FingerCell");
            auto* finger = fingerNode.AddComponent<GuideFingerCell>();
            GameObject& cameraNode = UIBuild::Node(root, "FingerCell/GuideCamera");
            finger->GuideCamera_Camera = cameraNode.AddComponent<Camera>();
            finger->GuideCamera_Camera->orthographic = true;
            // Stays off until Lift needs it for a scene target; Restore turns it off again.
            cameraNode.SetActive(false);
            auto& area = UIBuild::Widget<Button>(root, "FingerCell/GuideButton");
            auto& areaImage = UIBuild::Widget<Image>(root, "FingerCell/GuideButton");
            areaImage.SetColor(Color{0.0f, 0.0f, 0.0f, 0.0f});
            finger->GuideButton_Button = &area;
            // The listener belongs to the button, so it holds a reference it can test rather than
            // a bare pointer to the cell.
            ComponentRef<GuideFingerCell> cell(finger);
            area.onClick.AddListener([cell] {
                if (GuideFingerCell* c = cell.Get()) c->Click_Button();
            });
            // Hidden until LayTapArea has sized it over a target.
            area.gameObject()->SetActive(false);
            form.fingerCell = finger;

            GameObject& tips = UIBuild::Node(root, "TipsFrame");
            UIBuild::Bind(root, "TipsFrame", tips);
            tips.SetActive(false);
            form.tipsFrame = tips.Ref();
        },
        "GuideUI");
}

}  // namespace QXGame
