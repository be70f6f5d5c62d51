/*
 * Runs a vertical wheel of live platforms, snaps one onto the centre mark and, on Start, hands its
 * table row to the scene choice in a new broadcast record. Opening fills the list with nodes and
 * jumps to a default row; after that a tap goes through SwitchTarget and a drag or glide through
 * ValueChange, and both end in ScrollToTarget. They share the target node, the _isSwitching flag
 * that keeps a running scroll from starting another, and the grey state of the Start button. The
 * button goes grey when a move begins and comes back only once the wheel rests on an unlocked
 * platform. Live power is looked at here but not spent.
 */
#include "anchors_live/setup/LiveChoosePlatformUI.h"

#include <cmath>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "anchors_live/LiveProxy.h"
#include "anchors_live/live/LiveSceneData.h"
#include "anchors_live/screens/LiveSceneUnlockUI.h"
#include "business/shortfall/InsufficientResourcesUI.h"
#include "core/data/DataTableAccess.h"
#include "core/data/UserProxy.h"
#include "core/states/GameStateManager.h"
#include "core/tools/DebugTool.h"
#include "core/tools/GameAnimationManager.h"
#include "platform/resources/TextFormat.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "progression/unlock/FunctionEnterButtonGroup.h"
#include "tables/AtlasID.h"
#include "tables/LocalizationUtils.h"
#include "ui/FormTemplates.h"
#include "ui/GameItemManager.h"
#include "ui/rewards/DynamicCurrencyGroupHelper.h"
#include "ui/sprites/SpriteAtlasManager.h"
#include "ui/widgets/ButtonWithScale.h"
#include "ui/widgets/UIGray.h"

namespace QXGame {

using Platform::GameObject;
using Platform::RectTransform;
namespace UIBuild = Platform::UIBuild;

namespace {

// Sizes the list when the template is built. Later calculations ask ListHeight for the real height
// instead, so the borders and the snap follow the rect if its size differs.
constexpr float kListHeight = 1200.0f;
constexpr float kCellWidth = 800.0f;
// With the -80 overlap a platform lies 500 below the one before it, and the borders of
// h / 4 + 10 bring the first and the last exactly onto the centre mark.
constexpr float kCellHeight = 580.0f;

void SetText(const Platform::ComponentRef<Platform::Text>& text, std::string value) {
    if (Platform::Text* t = text.Get()) t->SetText(std::move(value));
}

void SetActive(const Platform::GameObjectRef& node, bool active) {
    if (GameObject* n = node.Get()) n->SetActive(active);
}

// Gives 0 when the list has no rect; the borders in OnOpen then shrink to 10 and ScrollToTarget
// loses its half-height shift.
float ListHeight(const CircleScrollRect& scroll) {
    const RectTransform* rect = scroll.SelfRectTransform();
    return rect ? rect->Size().y : 0.0f;
}

Platform::Vec2 ContentAnchored(const CircleScrollRect& scroll) {
    const GameObject* content = scroll.content.Get();
    return content ? Platform::GetAnchoredPosition(*content) : Platform::Vec2{};
}

}  // namespace

// ---- LivePlatformInfoCell ----

bool LivePlatformInfoCell::IsUnlock() const {
    // The bound is inclusive: a platform with unlock level 5 is open to a player of level 5. A
    // cell that has not been given a row counts as locked.
    return _drLivePlatform && UserProxy::UserLevel() >= _drLivePlatform->UnlockByPlayerLevel;
}

// The row is kept by address, so it has to outlive the cell's use of it. It is stored first
// because IsUnlock and UnSelect below both read it.
void LivePlatformInfoCell::CustomSpawn(const DRLivePlatform& row) {
    _drLivePlatform = &row;
    gameObject()->SetName(fmt::format("PlatformInfoCell_{}", row.Id));
    SetText(titleText, LocalizationUtils::GetString(row.LocationName, ""));
    SetText(levelText, std::to_string(row.Id));
    if (Platform::Image* i = icon.Get()) ImageExtension::SetSprite(*i, AtlasID::LiveChoosePlatformUI, "icon_" + row.Icon);
    if (Platform::Image* bg = backGround.Get())
        ImageExtension::SetSprite(*bg, AtlasID::LiveChoosePlatformUI, "Bg_Live-" + row.BackGround);
    SetText(watchersText, row.Watchers);
    SetText(lockTipText, Platform::TextFormat::Format(LocalizationUtils::GetString(119, "{0}"),
                                                      std::to_string(row.UnlockByPlayerLevel)));
    // Both states are set, not just the one that applies, so a cell spawned again for another row
    // shows nothing of its former one. UnSelect then lowers the lock and hides the tip of a locked
    // row.
    const bool open = IsUnlock();
    SetActive(lockedState, !open);
    SetActive(unlockedState, open);
    UnSelect();
}

void LivePlatformInfoCell::KillLockTweens() {
    _lockIconTween.Kill();
    _lockTipTween.Kill();
}

// Raises the lock and fades its tip in, for locked platforms only; an open one has its locked part
// switched off and returns at once. The running tweens are killed first, or an earlier UnSelect
// would pull the same position and alpha the other way.
void LivePlatformInfoCell::Select(float duration) {
    if (IsUnlock()) return;
    KillLockTweens();
    if (GameObject* lock = lockIcon.Get()) _lockIconTween = Platform::Tweens::AnchorPosY(*lock, 43.0f, duration);
    if (Platform::CanvasGroup* tip = lockTipGroup.Get()) _lockTipTween = Platform::Tweens::Fade(*tip, 1.0f, duration);
}

// ValueChange calls this on the current target at each scroll change, so it has to bear being
// repeated: each call drops the tweens in flight and starts again from wherever the lock and the
// tip are.
void LivePlatformInfoCell::UnSelect() {
    if (IsUnlock()) return;
    KillLockTweens();
    if (GameObject* lock = lockIcon.Get()) _lockIconTween = Platform::Tweens::AnchorPosY(*lock, 0.0f, 0.1f);
    if (Platform::CanvasGroup* tip = lockTipGroup.Get()) _lockTipTween = Platform::Tweens::Fade(*tip, 0.0f, 0.1f);
}

void LivePlatformInfoCell::OnClick() {
    LiveChoosePlatformUI* owner = form.Get();
    if (!owner || !_drLivePlatform) return;
    // SwitchTarget gives false only when this platform is the target already, so a first tap
    // merely scrolls to it. An unlocked target has no lock to shake and stops here too.
    if (owner->SwitchTarget(_drLivePlatform, true) || IsUnlock()) return;
    // Tapping the locked platform already chosen shakes its lock.
    _sequence.Kill();
    if (GameObject* lock = lockIcon.Get())
        _sequence = GameAnimationManager::Shake(*lock, lock->LocalEulerAngles(), 15.0f, 0.7f, 0.3f);
}

// Stops the shake as well as the lock tweens, so none of them goes on moving the view after the
// cell has been given back.
void LivePlatformInfoCell::DeSpawn() {
    _sequence.Kill();
    KillLockTweens();
}

void LivePlatformInfoCell::Build(GameObject& view) {
    using namespace Platform;
    // The view must come with a RectTransform, as the result is used unchecked.
    auto* rect = view.GetComponent<RectTransform>();
    rect->sizeDelta = {kCellWidth, kCellHeight};
    rect->anchorMin = rect->anchorMax = {0.0f, 1.0f};
    auto& cell = *view.AddComponent<LivePlatformInfoCell>();
    cell.button = view.AddComponent<Button>();
    cell.backGround = &UIBuild::Widget<Image>(view, "BackGround");
    cell.icon = &UIBuild::Widget<Image>(view, "Icon");
    cell.titleText = &UIBuild::Widget<Text>(view, "Title");
    cell.levelText = &UIBuild::Widget<Text>(view, "Level");
    cell.watchersText = &UIBuild::Widget<Text>(view, "Watchers");
    cell.unlockedState = UIBuild::Node(view, "Unlocked").Ref();
    GameObject& locked = UIBuild::Node(view, "Locked");
    cell.lockedState = locked.Ref();
    GameObject& lock = UIBuild::Node(locked, "LockIcon");
    lock.AddComponent<Image>();
    cell.lockIcon = lock.Ref();
    GameObject& tip = UIBuild::Node(locked, "LockTip");
    auto* group = tip.AddComponent<CanvasGroup>();
    // Starts invisible; Select fades the tip in once the wheel rests on a locked platform.
    group->alpha = 0.0f;
    cell.lockTipGroup = group;
    cell.lockTipText = &UIBuild::Widget<Text>(tip, "Text");
    // The listener holds a component reference and looks it up at each click, so a click that
    // comes after the cell is gone does nothing.
    ComponentRef<LivePlatformInfoCell> self(&cell);
    cell.button->onClick.AddListener([self] {
        if (LivePlatformInfoCell* c = self.Get()) c->OnClick();
    });
}

// ---- the nodes ----

void LiveChoosePlatformUI::CirculateNode::CustomSpawnNode() {
    // The form is passed on before the row is shown, because the cell's OnClick reaches
    // SwitchTarget through it. A node with no view or no row is left alone.
    LivePlatformInfoCell* cell = GetLivePlatformInfoCell();
    if (!cell || !DrLivePlatform) return;
    cell->form = form;
    cell->CustomSpawn(*DrLivePlatform);
}

LivePlatformInfoCell* LiveChoosePlatformUI::CirculateNode::GetLivePlatformInfoCell() const {
    // Null while the node has no view of this type, so callers test the result before using it.
    return dynamic_cast<LivePlatformInfoCell*>(ObjectPrefab());
}

bool LiveChoosePlatformUI::CirculateNode::IsUnlock() const {
    // Judges by the row rather than by the cell, so CheckTargetNodeCanStart gets an answer even
    // when the node has no view at that moment.
    return DrLivePlatform && UserProxy::UserLevel() >= DrLivePlatform->UnlockByPlayerLevel;
}

// ---- LiveChoosePlatformUI ----

LiveChoosePlatformUI::LiveChoosePlatformUI() {
    RegisterClick("StartButton", [this] { Click_StartButton(); });
}

// Free live power goes before the other kind. With isTry set, nothing is spent and the result is
// the item type that would be used, or 0 when the player has neither. Without it, one unit is
// taken if there is one, and the result is 0 either way, so it can't tell the caller whether
// anything was spent.
std::int32_t LiveChoosePlatformUI::TryOrReduceGameItem(bool isTry) {
    if (GameItemManager::GetItemCount(GameItemType::FreeLivePower) >= 1) {
        if (isTry) return static_cast<std::int32_t>(GameItemType::FreeLivePower);
        GameItemManager::ReduceItem(GameItemType::FreeLivePower, 1);
        return 0;
    }
    if (GameItemManager::GetItemCount(GameItemType::LivePower) >= 1) {
        if (isTry) return static_cast<std::int32_t>(GameItemType::LivePower);
        GameItemManager::ReduceItem(GameItemType::LivePower, 1);
        return 0;
    }
    return 0;
}

// Picks the last unlocked row in table order, not the one with the highest unlock level. With
// unlock levels 1, 5 and 10, a player of level 7 gets the second row. If none is unlocked the
// first row is used, and a missing or empty table gives null, which SwitchTarget takes without
// moving.
const DRLivePlatform* LiveChoosePlatformUI::DefaultPlatform(std::int32_t playerLevel) {
    const auto* table = GameTable<DRLivePlatform>();
    if (!table) return nullptr;
    const std::vector<const DRLivePlatform*> rows = table->GetAllDataRows();
    if (rows.empty()) return nullptr;
    const DRLivePlatform* chosen = nullptr;
    for (const DRLivePlatform* row : rows)
        if (row->UnlockByPlayerLevel <= playerLevel) chosen = row;
    return chosen ? chosen : rows.front();
}

// The listeners are added here and not in OnOpen, which would add another set at each opening.
void LiveChoosePlatformUI::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    CircleScrollRect* scroll = ScrollView_CircleScrollRect.Get();
    if (!scroll) return;
    Platform::ComponentRef<LiveChoosePlatformUI> self(this);
    scroll->onValueChanged.AddListener([self](Platform::Vec2) {
        if (LiveChoosePlatformUI* f = self.Get()) f->ValueChange();
    });
    scroll->BeginDragEvent.AddListener([self] {
        LiveChoosePlatformUI* f = self.Get();
        if (!f) return;
        // The finger takes over from a running scroll. The flag is cleared by hand because the
        // callback that normally clears it belongs to the tween just killed; left set, it would
        // keep ValueChange from snapping after the drag.
        f->KillContentTweens();
        f->_isSwitching = false;
        f->SetButtonGray(true);
    });
    scroll->EndDragEvent.AddListener([self] {
        LiveChoosePlatformUI* f = self.Get();
        if (!f) return;
        f->_isSwitching = false;
        // Forgets the position noted before the drag, so the stop test doesn't compare against a
        // stale one. The direct ValueChange call covers a release without any glide, which may
        // bring no further scroll event.
        f->_lastAnchorPositionY.reset();
        f->ValueChange();
    });
}

void LiveChoosePlatformUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    // The target is a bare pointer to a node held by the scroll list, so it is dropped before the
    // list is emptied and filled again.
    _targetCirculateNode = nullptr;
    _isSwitching = false;
    _lastAnchorPositionY.reset();
    // Free live power is shown as a count over its cap, such as "2/" followed by MaxFreeLivePower;
    // the other kind shows no cap.
    if (DynamicCurrencyGroupHelper* currencies = dynamicCurrencyGroupHelper.Get())
        currencies->InitCurrencyGroup(
            {CurrencyStruct(GameItemType::FreeLivePower, {}, {},
                            [](std::int64_t n) {
                                return GameItemManager::ConversionNumToString(n) + "/" +
                                       std::to_string(LiveProxy::MaxFreeLivePower);
                            }),
             CurrencyStruct(GameItemType::LivePower)},
            70.0f);
    CircleScrollRect* scroll = ScrollView_CircleScrollRect.Get();
    AttachParentPrefabPool* pool = attachParentPrefabPool.Get();
    const auto* table = GameTable<DRLivePlatform>();
    if (scroll && pool && table) {
        const std::vector<const DRLivePlatform*> rows = table->GetAllDataRows();
        const float h = ListHeight(*scroll);
        scroll->DeSpawn();
        if (GameObject* content = scroll->content.Get()) Platform::SetAnchoredPosition(*content, {0.0f, 0.0f});
        Platform::ComponentRef<LiveChoosePlatformUI> self(this);
        // With a list height of 1200 the border is 1200 / 4 + 10 = 310, and half a cell of 580
        // adds 290, so the first cell's centre lies at 600, the middle of the list.
        CircleScrollRectUtility::InitData<LivePlatformInfoCell, CirculateNode, const DRLivePlatform*>(
            *scroll, *pool, rows,
            [self](CirculateNode& node, const DRLivePlatform* const& row) {
                node.DrLivePlatform = row;
                node.form = self;
            },
            0.0f, -80.0f, 1, 0, {0.0f, h / 4.0f + 10.0f, 0.0f, h / 4.0f + 10.0f}, 0.0f, 0, CircleScrollAxis::Vertical);
    }
    SetButtonGray(true);
    // Must follow InitData, since SwitchTarget looks for the row among the list's nodes. Without
    // animation the jump and its completion run inside this call, which can already lift the grey
    // set just above.
    SwitchTarget(DefaultPlatform(UserProxy::UserLevel()), false);
    RefreshCurrencyIcon();
}

// Compares row addresses, which works because the nodes were filled with the table's own row
// pointers.
LiveChoosePlatformUI::CirculateNode* LiveChoosePlatformUI::FindNode(const DRLivePlatform* row) const {
    const CircleScrollRect* scroll = ScrollView_CircleScrollRect.Get();
    if (!scroll || !row) return nullptr;
    for (const auto& node : scroll->GetCirculateNodes())
        if (auto* n = dynamic_cast<CirculateNode*>(node.get()); n && n->DrLivePlatform == row) return n;
    return nullptr;
}

void LiveChoosePlatformUI::KillContentTweens() {
    // ScrollToTarget marks its tween with the content as target, so a scroll can be stopped
    // through the stored handle or through the content.
    _scrollTween.Kill();
    if (CircleScrollRect* scroll = ScrollView_CircleScrollRect.Get())
        if (GameObject* content = scroll->content.Get()) Platform::Tweens::Kill(content->Ref());
}

const DRLivePlatform* LiveChoosePlatformUI::TargetPlatform() const {
    return _targetCirculateNode ? _targetCirculateNode->DrLivePlatform : nullptr;
}

// Returns false only if the row is the target already, which OnClick uses to tell a second tap. A
// row with no node also gives true, though nothing moves.
bool LiveChoosePlatformUI::SwitchTarget(const DRLivePlatform* row, bool isAnima) {
    CirculateNode* node = FindNode(row);
    if (!node) return true;
    if (node == _targetCirculateNode) return false;
    // The old target is lowered while the pointer still names it; after the reassignment below its
    // cell could no longer be reached this way.
    if (_targetCirculateNode)
        if (LivePlatformInfoCell* old = _targetCirculateNode->GetLivePlatformInfoCell()) old->UnSelect();
    SetButtonGray(true);
    _isSwitching = true;
    KillContentTweens();
    // Needs no null test: FindNode found a node, so the list exists. StopMovement ends any glide
    // that would work against the tween.
    CircleScrollRect* scroll = ScrollView_CircleScrollRect.Get();
    scroll->StopMovement();
    _targetCirculateNode = node;
    Platform::ComponentRef<LiveChoosePlatformUI> self(this);
    _scrollTween = ScrollToTarget(
        *scroll, 0.0f, node->AnchorPositionY_Public(), 0.5f,
        [self] {
            LiveChoosePlatformUI* f = self.Get();
            if (!f) return;
            if (f->_targetCirculateNode)
                if (LivePlatformInfoCell* cell = f->_targetCirculateNode->GetLivePlatformInfoCell()) cell->Select(0.5f);
            f->_isSwitching = false;
            f->CheckTargetNodeCanStart();
            // The nodes are refreshed for the new position before ValueChange runs, as that skips
            // nodes without a cell. ValueChange then sets the scales and, if the list is at rest
            // over a candidate, snaps onto it and selects it again.
            if (CircleScrollRect* s = f->ScrollView_CircleScrollRect.Get()) s->RefreshNodes();
            f->ValueChange();
        },
        isAnima);
    return true;
}

// Runs at each scroll change. It always rescales the cells, but picks a new target only when no
// scroll or drag is under way and the list has slowed enough, so a tween that moves the content
// can't start a second snap.
void LiveChoosePlatformUI::ValueChange() {
    CircleScrollRect* scroll = ScrollView_CircleScrollRect.Get();
    GameObject* centre = CenterPoint_RectTransform.Get();
    if (!scroll || !centre) return;
    if (_targetCirculateNode)
        if (LivePlatformInfoCell* cell = _targetCirculateNode->GetLivePlatformInfoCell()) cell->UnSelect();
    CirculateNode* candidate = nullptr;
    const float centreY = centre->Position().y;
    for (const auto& base : scroll->GetCirculateNodes()) {
        auto* node = dynamic_cast<CirculateNode*>(base.get());
        LivePlatformInfoCell* cell = node ? node->GetLivePlatformInfoCell() : nullptr;
        if (!cell) continue;
        const float d = std::abs(cell->gameObject()->Position().y - centreY) / LayoutUnitsPerWorldUnit;
        if (d < 1.0f) {
            // Runs from 1.0 at the centre down to 0.6 at distance 1: at 0.5 it is 0.5 * 0.4 + 0.6
            // = 0.8. It meets the fixed 0.6 of the other branch, so a cell doesn't jump in size.
            // If several cells are this close, the last in node order becomes the candidate.
            const float s = (1.0f - d) * 0.4f + 0.6f;
            cell->gameObject()->SetLocalScale({s, s, s});
            candidate = node;
        } else {
            cell->gameObject()->SetLocalScale({0.6f, 0.6f, 0.6f});
        }
    }
    const Platform::Vec2 velocity = scroll->Velocity();
    DebugTool::Log(LogTag, [&] {
        return fmt::format(
            "ValueChange,velocity.y:{}, _isSwitching:{}, targetCirculateNode != null:{}, ScrollView_CircleScrollRect.IsDraging:{}",
            velocity.y, _isSwitching, candidate != nullptr, scroll->IsDraging);
    });
    if (_isSwitching || !candidate || scroll->IsDraging) return;
    const float y = ContentAnchored(*scroll).y;
    const bool slow = std::abs(velocity.y) <= SlowVelocity;
    // Without a noted position this is false, so the first call after a reset can pass only on low
    // speed. From the second on, a move of less than 0.01 also counts as rest.
    const bool stopped = _lastAnchorPositionY && std::abs(y - *_lastAnchorPositionY) < 0.01f;
    _lastAnchorPositionY = y;
    DebugTool::Log(LogTag, [&] { return fmt::format("isSlowVelocity:{}, isStop:{}", slow, stopped); });
    if (!slow && !stopped) return;
    scroll->StopMovement();
    _isSwitching = true;
    _targetCirculateNode = candidate;
    Platform::ComponentRef<LiveChoosePlatformUI> self(this);
    // A duration of -1 asks ScrollToTarget to work the time out from the distance. Unlike
    // SwitchTarget's callback, this one doesn't call ValueChange, which could find the same
    // candidate and begin yet another snap.
    _scrollTween = ScrollToTarget(
        *scroll, 0.0f, candidate->AnchorPositionY_Public(), -1.0f,
        [self] {
            LiveChoosePlatformUI* f = self.Get();
            if (!f) return;
            f->_isSwitching = false;
            if (f->_targetCirculateNode)
                if (LivePlatformInfoCell* cell = f->_targetCirculateNode->GetLivePlatformInfoCell()) cell->Select(0.5f);
            f->CheckTargetNodeCanStart();
        },
        true);
}

void LiveChoosePlatformUI::CheckTargetNodeCanStart() {
    // Only lifts the grey and never sets it; that is left to OnOpen, the start of a drag and
    // SwitchTarget. On a locked target the button therefore stays as they left it.
    if (_targetCirculateNode && _targetCirculateNode->IsUnlock()) SetButtonGray(false);
}

void LiveChoosePlatformUI::SetButtonGray(bool isGray) {
    if (UIGray* gray = StartButton_UIGray.Get()) gray->SetIsGray(isGray);
    // Kept in step with the look of the button, since Click_StartButton tests this flag and not
    // the UIGray component.
    _canClickButton = !isGray;
}

void LiveChoosePlatformUI::RefreshCurrencyIcon() {
    Platform::Image* image = CurrencyIcon_Image.Get();
    if (!image) return;
    // With neither kind in stock the result is 0, so the icon falls back to LivePower, the item
    // the shortfall dialog is opened for.
    const bool free = TryOrReduceGameItem(true) == static_cast<std::int32_t>(GameItemType::FreeLivePower);
    GameItemManager::SetGameItemSprite(*image, free ? GameItemType::FreeLivePower : GameItemType::LivePower);
}

void LiveChoosePlatformUI::Click_StartButton() {
    if (!_canClickButton || !_targetCirculateNode) return;
    // A trial call that spends nothing. Without live power the dialog opens and this form stays,
    // its target unchanged.
    if (TryOrReduceGameItem(true) == 0) {
        InsufficientResourcesUI::Open(GameItemType::LivePower, 0, 1);
        return;
    }
    // Each start makes a new record for the chosen platform, and the scene form finds it in the
    // parameters under LiveSceneDataTag.
    LiveSceneDataPtr record = LiveSceneData::Create(_targetCirculateNode->DrLivePlatform);
    UGUIParamsPtr bag = UGUIParams::Create();
    bag->AddValue(std::string(LiveSceneData::LiveSceneDataTag), record);
    GameStateManager::ChangeUIInGameState(UIFormType::LiveChoosePlatformUI, UIFormType::LiveChooseSceneUI, bag);
}

void LiveChoosePlatformUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    // Cleared before the nodes are despawned, so a completion callback that still ran would find
    // no target and select nothing.
    _targetCirculateNode = nullptr;
    if (CircleScrollRect* scroll = ScrollView_CircleScrollRect.Get()) scroll->DeSpawn();
    KillContentTweens();
}

// Moves the content until the given node position lies in the middle of the list. Without
// animation, or without content, it sets the position at once, calls onComplete before returning
// and gives back an empty tween, so callers must have their state ready beforehand.
Platform::Tween LiveChoosePlatformUI::ScrollToTarget(CircleScrollRect& scroll, float targetX, float targetY,
                                                     float duration, std::function<void()> onComplete, bool isAnima) {
    const float h = ListHeight(scroll);
    const Platform::Vec2 from = ContentAnchored(scroll);
    // For a list 1200 high, a node at -600 gives 600 - 600 = 0, and the next one, 500 lower at
    // -1100, gives 1100 - 600 = 500.
    const Platform::Vec2 goal{-targetX, -targetY - h / 2.0f};
    // -1 stands for "constant speed": the time becomes the distance divided by AutoScrollSpeed, so
    // a short correction ends sooner than a long one.
    if (std::abs(duration - -1.0f) <= 1e-6f) {
        duration = std::abs(from.y - goal.y) / AutoScrollSpeed;
        DebugTool::Log(LogTag, [&] {
            return fmt::format("ScrollToTarget, targetAnchorPosition:{}, anchorPosition:{},duration:{}", goal.y, from.y,
                               duration);
        });
    }
    GameObject* content = scroll.content.Get();
    if (!isAnima || !content) {
        scroll.SetContentPosition(goal);
        if (onComplete) onComplete();
        return {};
    }
    Platform::ComponentRef<CircleScrollRect> list(&scroll);
    // Only y is animated and x keeps its current value, so targetX matters only for the immediate
    // jump. Both callbacks look the list up again, as it may be gone before the tween ends.
    Platform::Tween tween = Platform::Tweens::To(
        [list] { return list.Get() ? list.Get()->ContentPosition().y : 0.0f; },
        [list](float y) {
            if (CircleScrollRect* s = list.Get()) s->SetContentPosition({s->ContentPosition().x, y});
        },
        goal.y, duration);
    tween.SetTarget(content->Ref());
    if (onComplete) tween.OnComplete(std::move(onComplete));
    return tween;
}

void LiveChoosePlatformUI::RegisterTemplate() {
    FormTemplates::Register<LiveChoosePlatformUI>(
        UIFormType::LiveChoosePlatformUI, std::string(AssetPath),
        [](GameObject& root, LiveChoosePlatformUI& form) {
            using namespace Platform;
            auto* rect = root.GetComponent<RectTransform>();
            if (!rect) rect = root.AddComponent<RectTransform>();
            rect->sizeDelta = {1080.0f, 1920.0f};
            GameObject& currencies = UIBuild::Node(root, "CurrencyGroup");
            currencies.GetComponent<RectTransform>()->sizeDelta = {1080.0f, 100.0f};
            form.dynamicCurrencyGroupHelper = currencies.AddComponent<DynamicCurrencyGroupHelper>();
            // The centre mark added below is a child of this list node and not of its scrolling
            // content, so it stays put while the cells pass it.
            GameObject& list = UIBuild::Node(root, "ScrollView");
            CircleScrollRect& scroll = CircleScrollRectUtility::BuildList(list, {kCellWidth, kListHeight});
            scroll.vertical = true;
            scroll.horizontal = false;
            form.ScrollView_CircleScrollRect = &scroll;
            // The mark the wheel snaps to: the middle of the list.
            form.CenterPoint_RectTransform = UIBuild::Node(list, "CenterPoint").Ref();
            auto& pool = UIBuild::Widget<AttachParentPrefabPool>(root, "Pool");
            pool.AddTemplate("LivePlatformInfoCell", [](GameObject& view) { LivePlatformInfoCell::Build(view); });
            form.attachParentPrefabPool = &pool;
            auto& start = UIBuild::Widget<ButtonWithScale>(root, "StartButton");
            UIBuild::Widget<Image>(root, "StartButton");
            // The bound name has to match the one given to RegisterClick in the constructor.
            UIBuild::Bind(root, "StartButton", start);
            form.StartButton_ButtonWithScale = &start;
            form.StartButton_UIGray = start.gameObject()->AddComponent<UIGray>();
            form.CurrencyIcon_Image = &UIBuild::Widget<Image>(root, "StartButton/CurrencyIcon");
            // The scene studio's entry; its group (a form child) drives it with the form.
            LiveSceneUnlockEnterButton& scenes = LiveSceneUnlockEnterButton::Build(root);
            scenes.gameObject()->AddComponent<FunctionEnterButtonGroup>();
        },
        "LiveChoosePlatformUI");
}

}  // namespace QXGame
