/*
 * Shows live currency amounts in a row of pooled cells. A CurrencyStruct fills in its missing
 * callbacks when it is built, and a cell keeps its own copy and calls through it for the amount,
 * the text and the tap. Change events drive the count-up and the icon pulse, while the event
 * subscription and the fly-target registration last from Spawn to DeSpawn. The group draws one
 * cell per record from its child pool, and has to return those cells before it takes new ones or
 * goes back to its own pool.
 */
#include "ui/rewards/DynamicCurrency.h"

#include "business/shortfall/InsufficientResourcesUI.h"
#include "core/assets/PrefabObjectPoolManager.h"
#include "core/framework/UIUtility.h"
#include "core/tools/GameAnimationManager.h"
#include "core/tools/TransformExtension.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "tables/Constant.h"
#include "platform/framework/GameEntry.h"
#include "ui/GameItemManager.h"
#include "ui/UGUIParams.h"
#include "ui/UIComponentExtend.h"

namespace QXGame {

using Platform::GameObject;
using Platform::Vec3;
namespace UIBuild = Platform::UIBuild;

// ---- CurrencyStruct ----

CurrencyStruct::CurrencyStruct(QXGame::GameItemType gameItemType, std::function<int64_t()> currencyCountFunc,
                               std::function<void()> clickAction, std::function<std::string(int64_t)> customTextFunc,
                               std::function<void(int64_t)> countChangAction, std::vector<int32_t> customDataInt)
    : GameItemType(gameItemType),
      ClickAction(std::move(clickAction)),
      CurrencyCountFunc(std::move(currencyCountFunc)),
      CustomTextFunc(std::move(customTextFunc)),
      CountChangAction(std::move(countChangAction)),
      CustomDataInt(std::move(customDataInt)) {
    // The default captures the type and a copy of the integers, never `this`, because records are
    // copied into cells and outlive the object built here. It reads the member CustomDataInt,
    // since the parameter was already moved from in the initializer list.
    if (!CurrencyCountFunc)
        CurrencyCountFunc = [gameItemType, ints = CustomDataInt] { return GameItemManager::GetItemCount(gameItemType, ints); };
    if (!CustomTextFunc) CustomTextFunc = [](int64_t n) { return GameItemManager::ConversionNumToString(n); };
    if (!ClickAction) ClickAction = [gameItemType] { OpenShortfallDialog(gameItemType); };
}

void CurrencyStruct::OpenShortfallDialog(QXGame::GameItemType gameItemType) {
    // The dialog itself refuses a currency that has no source.
    InsufficientResourcesUI::Open(gameItemType, 0, 0);
}

// ---- DynamicCurrencyCell ----

Platform::Text* DynamicCurrencyCell::TextPublic() const { return Text.Get(); }
Platform::Image* DynamicCurrencyCell::IconImage() const { return Icon.Get(); }

// Uses the public gameItemType field with every callback at its default, so the field has to be
// set beforehand.
void DynamicCurrencyCell::Init() { Init(CurrencyStruct(gameItemType)); }

// The record is stored first because RefreshText does nothing without one. A custom index set
// earlier is lost: it is reset here to the numeric value of the currency type.
void DynamicCurrencyCell::Init(const CurrencyStruct& currencyStruct) {
    _currencyStruct = std::make_unique<CurrencyStruct>(currencyStruct);
    gameItemType = currencyStruct.GameItemType;
    if (Platform::Image* icon = Icon.Get()) GameItemManager::SetGameItemSprite(*icon, gameItemType);
    _customIndex = static_cast<int32_t>(gameItemType);
    RefreshText();
}

// Jumps straight to the current amount without a count-up and without calling CountChangAction. A
// cell that has no record yet is left untouched.
void DynamicCurrencyCell::RefreshText() {
    if (!_currencyStruct) return;
    if (_currencyStruct->CurrencyCountFunc) _currentCount = _currencyStruct->CurrencyCountFunc();
    if (_currencyStruct->CustomTextFunc)
        if (Platform::Text* t = Text.Get()) t->SetText(_currencyStruct->CustomTextFunc(_currentCount));
}

// Kills the running pulse first, so icons landing in quick succession restart it instead of
// stacking several. The text pulses together with the icon, but without an icon the new sequence
// is returned empty and the text stays still.
Platform::Sequence DynamicCurrencyCell::TriggerIconSequence() {
    _triggerIconSequence.Kill();
    _triggerIconSequence = Platform::Tweens::NewSequence();
    Platform::Image* icon = Icon.Get();
    if (!icon) return _triggerIconSequence;
    const Vec3 one = Vec3::One();
    const Vec3 big{PulseScale, PulseScale, PulseScale};
    _triggerIconSequence.Append(GameAnimationManager::Zoom(*icon->gameObject(), one, big, PulseSeconds));
    if (Platform::Text* t = Text.Get())
        _triggerIconSequence.Join(GameAnimationManager::Zoom(*t->gameObject(), one, big, PulseSeconds));
    return _triggerIconSequence;
}

// A null argument, another event type or another currency ends here, because dynamic_cast turns
// the first two into null.
void DynamicCurrencyCell::CurrencyChange(const CustomEventArgs* args) {
    const auto* change = dynamic_cast<const CurrencyChangeEventArgs*>(args);
    if (!change || !_currencyStruct || change->GameItemType != _currencyStruct->GameItemType) return;
    // Each step of the count writes the shown number to _currentCount, so a new count picks up
    // where the killed one stood. If 100 to 200 is interrupted at 150 by a change to 300, the next
    // one runs from 150 to 300.
    _sequence.Kill();
    Platform::Text* text = Text.Get();
    if (text) {
        Platform::ComponentRef<DynamicCurrencyCell> self(this);
        _sequence = GameAnimationManager::TextNumberChange(
            *text, _currentCount, change->NewCount, CountSeconds,
            [self](int64_t shown) {
                // The cell may be gone by the time a step runs, hence the reference that is looked
                // up on each step instead of a raw `this`.
                DynamicCurrencyCell* cell = self.Get();
                if (!cell) return;
                cell->_currentCount = shown;
                if (cell->_currencyStruct && cell->_currencyStruct->CountChangAction) cell->_currencyStruct->CountChangAction(shown);
            },
            _currencyStruct->CustomTextFunc);
    } else {
        // With no text to animate, the amount is taken over at once and CountChangAction is not
        // called.
        _currentCount = change->NewCount;
    }
    TriggerIconSequence();
}

Vec3 DynamicCurrencyCell::FlyTargetWorldPosition() {
    if (Platform::Image* icon = Icon.Get()) return icon->gameObject()->Position();
    return gameObject()->Position();
}

// A reused cell still holds the record of its last use, so the refresh brings its number up to
// date; a new cell has no record and shows its amount only after Init.
void DynamicCurrencyCell::Spawn() {
    RefreshText();
    _eventGroup.AddListener(Constant::Event::CurrencyChange,
                            EventManager::EventDelegate::Bind(this, &DynamicCurrencyCell::CurrencyChange));
    RewardFlyTargetManager::Instance().RegisterRewardFlyTarget(this);
}

// Has to stay repeatable, since OnDestroy calls it too, possibly after the pool already did. The
// HasInstance check keeps teardown from calling Instance() when there is no manager.
void DynamicCurrencyCell::DeSpawn() {
    _eventGroup.RemoveAllListener();
    _sequence.Kill();
    _triggerIconSequence.Kill();
    if (RewardFlyTargetManager::HasInstance()) RewardFlyTargetManager::Instance().UnRegisterRewardFlyTarget(this);
}

void DynamicCurrencyCell::OnDestroy() { DeSpawn(); }

DynamicCurrencyCell& DynamicCurrencyCell::Build(GameObject& view) {
    view.GetComponent<Platform::RectTransform>()->sizeDelta = {220.0f, 70.0f};
    auto& icon = UIBuild::Widget<Platform::Image>(view, "Icon");
    icon.GetComponent<Platform::RectTransform>()->sizeDelta = {70.0f, 70.0f};
    auto& text = UIBuild::Widget<Platform::Text>(view, "Text", "");
    auto& button = UIBuild::Widget<Platform::Button>(view, "CurrencyCell_Button");
    UIBuild::Widget<Platform::Image>(view, "CurrencyCell_Button");
    auto* cell = view.AddComponent<DynamicCurrencyCell>();
    cell->Icon = &icon;
    cell->Text = &text;
    cell->CurrencyCell_Button = &button;
    Platform::ComponentRef<DynamicCurrencyCell> self(cell);
    // Registered once per view. The action is looked up at the tap, so a later Init with another
    // record takes effect without touching the listener.
    button.onClick.AddListener([self] {
        if (DynamicCurrencyCell* c = self.Get(); c && c->_currencyStruct && c->_currencyStruct->ClickAction)
            c->_currencyStruct->ClickAction();
    });
    return *cell;
}

// ---- DynamicCurrencyGroup ----

void DynamicCurrencyGroup::Init(const std::vector<CurrencyStruct>& casualCurrencyStructs, float spaceY) {
    // Comes before the pool check, so the old cells leave the list even when no new ones can be
    // made.
    GiveCellsBack();
    AttachParentPrefabPool* pool = attachParentPrefabPool.Get();
    if (!pool) return;
    for (const CurrencyStruct& record : casualCurrencyStructs) {
        // A cell that can't be spawned is skipped, so the list may be shorter than the records and
        // its indices need not match theirs.
        DynamicCurrencyCell* cell = pool->Spawn<DynamicCurrencyCell>(0, gameObject());
        if (!cell) continue;
        cell->Init(record);
        _dynamicCurrencyCellList.push_back(cell);
    }
    UIUtility::Horizontal(_dynamicCurrencyCellList, TextAnchor::MiddleRight, spaceY, {0.0f, 0.0f, 40.0f, 0.0f});
}

// Returns the first match in row order; if two records share a type, the second cell can't be
// reached this way.
DynamicCurrencyCell* DynamicCurrencyGroup::GetDynamicCurrencyCell(QXGame::GameItemType type) const {
    for (DynamicCurrencyCell* cell : _dynamicCurrencyCellList)
        if (cell->GameItemType() == type) return cell;
    return nullptr;
}

// The list is cleared even if the pool is gone, because its raw pointers must not be used after
// this.
void DynamicCurrencyGroup::GiveCellsBack() {
    if (AttachParentPrefabPool* pool = attachParentPrefabPool.Get())
        for (DynamicCurrencyCell* cell : _dynamicCurrencyCellList) pool->DeSpawn(0, cell);
    _dynamicCurrencyCellList.clear();
}

void DynamicCurrencyGroup::OnDeSpawn(PrefabObjectPoolManager* manager) {
    QXPoolObjectBase::OnDeSpawn(manager);
    GiveCellsBack();
}

void DynamicCurrencyGroup::RegisterTemplate() {
    Platform::PrefabRegistry::Register(std::string(AssetPath), [](GameObject& root) {
        auto* rect = root.AddComponent<Platform::RectTransform>();
        rect->sizeDelta = {1080.0f, 100.0f};
        auto* group = root.AddComponent<DynamicCurrencyGroup>();
        auto& pool = UIBuild::Widget<AttachParentPrefabPool>(root, "Pool");
        // The pool's single template, which is the index 0 that Init and GiveCellsBack pass.
        pool.AddTemplate("CurrencyCell", [](GameObject& view) { DynamicCurrencyCell::Build(view); });
        group->attachParentPrefabPool = &pool;
    });
}

}  // namespace QXGame
