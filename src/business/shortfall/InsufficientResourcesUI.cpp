/*
 * Shows the dialog for an item the player lacks and carries out what its cells offer. Open packs
 * the request into a parameter bag, OnOpen reads it back and spawns a pooled cell for each source,
 * and the cells act on a tap: an exchange moves the items itself, an ad or a function goes through
 * its own button or manager. They then report to the dialog, which runs the caller's action, flies
 * a reward to the item and may close itself. Cells, tweens and callbacks can outlive each other,
 * so they are joined by refs that are checked before use.
 */
#include "business/shortfall/InsufficientResourcesUI.h"

#include "business/map/BusinessShortfall.h"
#include "business/shop/ADButton.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/UIUtility.h"
#include "core/states/GameStateManager.h"
#include "core/time/TimeUtils.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "platform_services/ADProxy.h"
#include "progression/UnifyFunctionManager.h"
#include "tables/AtlasID.h"
#include "tables/LocalizationUtils.h"
#include "ui/FormTemplates.h"
#include "ui/GameItemManager.h"
#include "ui/UIComponentExtend.h"
#include "ui/popup/Toast.h"
#include "ui/rewards/DynamicCurrency.h"
#include "ui/rewards/DynamicCurrencyGroupHelper.h"
#include "ui/rewards/RewardItemShow.h"
#include "ui/sprites/SpriteAtlasManager.h"
#include "ui/widgets/UIGray.h"

namespace QXGame {

using Platform::GameObject;
using Kind = InsufficientResourcesSource::Kind;
namespace UIBuild = Platform::UIBuild;

namespace {

std::string Compact(std::int64_t n) { return GameItemManager::ConversionNumToString(n); }

}  // namespace

// ---- cells ----

void InsufficientResourcesCell::Init(InsufficientResourcesUI& dialog, const InsufficientResourcesSource& source) {
    _dialog = &dialog;
    // A copy, because the list OnOpen walks is gone once its loop ends, while clicks and
    // despawning still need the source.
    _source = source;
    if (Platform::Image* i = icon.Get()) GameItemManager::SetGameItemSprite(*i, source.rewardType, source.customDataInt);
    if (Platform::Text* t = rewardText.Get()) t->SetText("+" + Compact(source.rewardCount));
}

// A pooled cell may come back used, greyed and switched off from an earlier opening, so each of
// those states is set anew.
void InsufficientResourcesCell_GameItem::Init(InsufficientResourcesUI& dialog, const InsufficientResourcesSource& source) {
    InsufficientResourcesCell::Init(dialog, source);
    _used = false;
    if (Platform::Image* i = payIcon.Get()) GameItemManager::SetGameItemSprite(*i, source.payType);
    if (Platform::Text* t = payText.Get()) t->SetText(Compact(source.payCount));
    if (Platform::Button* b = button.Get()) b->interactable = true;
    if (UIGray* g = uiGray.Get()) g->SetIsGray(false);
}

void InsufficientResourcesCell_GameItem::OnClick() {
    InsufficientResourcesUI* dialog = _dialog.Get();
    if (!dialog || _used) return;
    const std::int64_t have = GameItemManager::GetItemCount(_source.payType);
    // Short of the payment, the same dialog is opened for the pay item: a price of 150 with 100 in
    // hand asks for 100 of 150, and nothing is spent.
    if (have < _source.payCount) {
        InsufficientResourcesUI::Open(_source.payType, have, _source.payCount);
        return;
    }
    // Set before the items move, so a further tap, even one from a handler run by these calls,
    // cannot pay twice. A one-unit offer leaves it unset and can be bought repeatedly.
    if (_source.autoClose) _used = true;
    // Payment leaves the store before the reward enters it; the dialog is told last, so the
    // caller's action finds both changes made.
    GameItemManager::ReduceItem(_source.payType, _source.payCount);
    GameItemManager::NotifyItem(_source.payType);
    GameItemManager::AddItem(_source.rewardType, _source.rewardCount, _source.customDataInt);
    dialog->OnExchanged(*this);
}

void InsufficientResourcesCell_AD::Init(InsufficientResourcesUI& dialog, const InsufficientResourcesSource& source) {
    InsufficientResourcesCell::Init(dialog, source);
    ADButton* ad = adButton.Get();
    ADProxy* ads = ProxyManager::ADProxy();
    if (!ad || !ads) return;
    Platform::ComponentRef<InsufficientResourcesCell_AD> self(this);
    // The ad can end long after the tap, so the cell is looked up again. The dialog reacts first,
    // then the button is switched off, which limits the cell to one ad per opening.
    ad->InitButton(&ads->GetADGameData(source.adID), {}, [self] {
        InsufficientResourcesCell_AD* cell = self.Get();
        if (!cell) return;
        if (InsufficientResourcesUI* d = cell->_dialog.Get()) d->OnAdRewarded(*cell);
        if (ADButton* b = cell->adButton.Get()) {
            b->SetButtonEnable(false);
            b->SetButtonGray(true);
        }
    });
    ad->SetButtonEnable(true);
    ad->SetButtonGray(false);
}

void InsufficientResourcesCell_Countdown::Init(InsufficientResourcesUI& dialog, const InsufficientResourcesSource& source) {
    InsufficientResourcesCell::Init(dialog, source);
    if (Platform::Image* i = icon.Get()) ImageExtension::SetSprite(*i, AtlasID::GameItemIcon, "FreeLivePower_Circle");
    Platform::Host* host = Platform::Host::Current();
    // The start point for SecondsLeft; the text is written here as well because Update may not
    // refresh it for up to 59 frames.
    _openedAt = host ? host->Time().realtimeSinceStartup : 0.0;
    if (Platform::Text* t = countdownText.Get()) t->SetText(TimeUtils::Seconds_To_DHM(SecondsLeft(), false));
}

// The time passed since Init is taken off the source's seconds: 3600 with 90.7 s passed gives
// 3510, as the fraction is dropped. Without a host no time passes.
std::int64_t InsufficientResourcesCell_Countdown::SecondsLeft() const {
    // Real seconds, so time spent in the background counts too.
    Platform::Host* host = Platform::Host::Current();
    const double passed = host ? host->Time().realtimeSinceStartup - _openedAt : 0.0;
    return InsufficientResourcesSources::SaturatingSub(_source.seconds, static_cast<std::int64_t>(passed));
}

void InsufficientResourcesCell_Countdown::Update() {
    Platform::Host* host = Platform::Host::Current();
    // The text is rebuilt on every 60th frame only, about once a second at 60 frames per second.
    if (!host || host->Time().frameCount % 60 != 0) return;
    if (Platform::Text* t = countdownText.Get()) t->SetText(TimeUtils::Seconds_To_DHM(SecondsLeft(), false));
}

void InsufficientResourcesCell_Function::Init(InsufficientResourcesUI& dialog, const InsufficientResourcesSource& source) {
    // Must run first: it writes an amount, which for a function is 0, and the lines below put the
    // function's icon and description over it.
    InsufficientResourcesCell::Init(dialog, source);
    if (Platform::Image* i = icon.Get()) UnifyFunctionManager::SetFunctionSprite(*i, source.function);
    if (Platform::Text* t = rewardText.Get()) t->SetText(UnifyFunctionManager::GetGetDescription(source.function));
}

void InsufficientResourcesCell_Function::OnClick() {
    // Dialog and function are copied out of the cell, since the skip can close the dialog and send
    // the cell back to the pool before the callback runs.
    Platform::ComponentRef<InsufficientResourcesUI> dialog = _dialog;
    const UnifyFunctionType function = _source.function;
    UnifyFunctionManager::SkipFunction(function, [dialog, function] {
        if (InsufficientResourcesUI* d = dialog.Get()) d->OnSkipFunction(function);
    });
}

// ---- the dialog ----

InsufficientResourcesUI::InsufficientResourcesUI() {
    RegisterClick("Background", [this] { Close(); });
    RegisterClick("Close", [this] { Close(); });
}

// Does nothing when there is no source to offer, and the caller is not told. The values are read
// back in OnOpen by exact type, so a count stored as anything but int64 would turn into the
// fallback 0.
void InsufficientResourcesUI::Open(GameItemType gameItemType, std::int64_t currentCount, std::int64_t targetCount,
                                   Action exchangeSuccessAction, Action skipFunctionSuccessAction,
                                   std::vector<std::int32_t> customDataInt) {
    if (!GameEntry::UI || !HaveSource(gameItemType, targetCount)) return;
    UGUIParamsPtr bag = UGUIParams::Create();
    bag->AddValue(GameItemTypeKey, gameItemType);
    bag->AddValue(CustomDataIntKey, std::move(customDataInt));
    bag->AddValue(CurrentCountKey, currentCount);
    bag->AddValue(TargetCountKey, targetCount);
    bag->AddValue(ExchangeSuccessKey, std::move(exchangeSuccessAction));
    bag->AddValue(SkipFunctionSuccessKey, std::move(skipFunctionSuccessAction));
    UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::InsufficientResourcesUI, bag);
}

// Without a target only the count is shown. With one, a count below it is red, as in 20 of 50, and
// a count that reaches it is plain, as in 50/50.
std::string InsufficientResourcesUI::CountText(std::int64_t count, std::int64_t target) {
    if (target <= 0) return Compact(count);
    if (count < target) return "<color=#ff4e4e>" + Compact(count) + "</color>/" + Compact(target);
    return Compact(count) + "/" + Compact(target);
}

GameObject* InsufficientResourcesUI::ItemShowObject() const {
    RewardItemShow* show = itemShow.Get();
    return show ? show->gameObject() : nullptr;
}

namespace {

// Gives the fallback for a missing bag, a missing key or another type; the pointer form of
// any_cast yields null on a type mismatch where the reference form would throw.
template <class T>
T Param(const UGUIParamsPtr& bag, const char* key, T fallback) {
    if (!bag) return fallback;
    const std::any* v = bag->GetObjectParams(key);
    const T* t = v ? std::any_cast<T>(v) : nullptr;
    return t ? *t : fallback;
}

}  // namespace

void InsufficientResourcesUI::OnOpen(const std::any& userData) {
    ScaleDialog::OnOpen(userData);
    DespawnCells();
    _gameItemType = Param(m_Params, GameItemTypeKey, GameItemType::None);
    _customDataInt = Param(m_Params, CustomDataIntKey, std::vector<std::int32_t>());
    _currentCount = Param(m_Params, CurrentCountKey, std::int64_t{0});
    _targetCount = Param(m_Params, TargetCountKey, std::int64_t{0});
    _exchangeSuccessAction = Param(m_Params, ExchangeSuccessKey, Action());
    _skipFunctionSuccessAction = Param(m_Params, SkipFunctionSuccessKey, Action());

    if (RewardItemShow* show = itemShow.Get()) show->Init(GameItemData{_gameItemType, 0, _customDataInt, {}}, false);
    if (DynamicCurrencyCell* cell = currencyCell.Get()) {
        cell->gameObject()->SetActive(true);
        // A fixed width stands until the cell is spawned; then the text's own width plus 20
        // replaces it, 180 giving 200.
        if (Platform::Image* bg = currencyBackground.Get())
            bg->GetComponent<Platform::RectTransform>()->sizeDelta.x = CurrencyBackgroundWidth;
        const std::int64_t target = _targetCount;
        cell->Init(CurrencyStruct(_gameItemType, {}, [] {}, [target](std::int64_t n) { return CountText(n, target); }, {},
                                  _customDataInt));
        cell->Spawn();
        if (Platform::Image* bg = currencyBackground.Get())
            if (Platform::Text* t = cell->TextPublic())
                bg->GetComponent<Platform::RectTransform>()->sizeDelta.x = t->PreferredWidth() + 20.0f;
    }
    const DRGameItem* row = GameItemManager::GetDRGameItem(_gameItemType);
    if (Platform::Text* t = nameText.Get()) t->SetText(row ? LocalizationUtils::GetString(row->NameLocationKey, "") : "");
    if (Platform::Text* t = tipsText.Get()) t->SetText(row ? LocalizationUtils::GetString(row->TipsLocationKey, "") : "");

    AttachParentPrefabPool* pool = cellPool.Get();
    if (!pool) return;
    // The currency row shows what the exchanges are paid in (the last exchange decides).
    GameItemType payType = GameItemType::None;
    for (const InsufficientResourcesSource& source :
         InsufficientResourcesSources::Sources(_gameItemType, _currentCount, _targetCount, _customDataInt)) {
        auto* cell = pool->Spawn<InsufficientResourcesCell>(static_cast<std::int32_t>(source.kind), cellContent.Get());
        if (!cell) continue;
        cell->Init(*this, source);
        _cells.push_back(cell);
        if (source.kind == Kind::Exchange) payType = source.payType;
    }
    if (DynamicCurrencyGroupHelper* group = currencyGroup.Get(); group && payType != GameItemType::None)
        group->InitCurrencyGroup({CurrencyStruct(payType)}, 50.0f);
    UIUtility::Vertical(_cells, TextAnchor::UpperCenter, CellSpacing);
}

void InsufficientResourcesUI::OnExchanged(InsufficientResourcesCell_GameItem& cell) {
    // The items are already in the store, so the caller can go on at once without waiting for the
    // flight.
    if (_exchangeSuccessAction) _exchangeSuccessAction();
    const InsufficientResourcesSource& s = cell.Source();
    if (s.autoClose) {
        // The dialog stays open until the flight ends, and the spent offer must look and act dead
        // meanwhile.
        if (Platform::Button* b = cell.button.Get()) b->interactable = false;
        if (UIGray* g = cell.uiGray.Get()) g->SetIsGray(true);
    }
    const GameObject* from = cell.button.Get() ? cell.button.Get()->gameObject() : cell.gameObject();
    FlyToItem(s.rewardType, s.rewardCount, *from, s.autoClose);
}

// An ad counts as covering the shortfall: it runs the same action as an exchange and asks for the
// dialog to close after the flight.
void InsufficientResourcesUI::OnAdRewarded(InsufficientResourcesCell_AD& cell) {
    if (_exchangeSuccessAction) _exchangeSuccessAction();
    const GameObject* from = cell.adButton.Get() ? cell.adButton.Get()->gameObject() : cell.gameObject();
    FlyToItem(cell.Source().rewardType, cell.Source().rewardCount, *from, true);
}

// The action is copied and run after closing, so it does not depend on the form and can open this
// dialog again. The skip may have closed it already, hence the check.
void InsufficientResourcesUI::OnSkipFunction(UnifyFunctionType) {
    Action skip = _skipFunctionSuccessAction;
    if (GameEntry::UI && UIComponentExtend::GetUIForm(*GameEntry::UI, UIFormType::InsufficientResourcesUI)) Close();
    if (skip) skip();
}

void InsufficientResourcesUI::FlyToItem(GameItemType type, std::int64_t count, const GameObject& from, bool closeAfter) {
    Platform::ComponentRef<InsufficientResourcesUI> self(this);
    const GameObject* item = ItemShowObject();
    // Closing waits for the flight's end; by then the dialog may be gone, so it is looked up
    // through the ref.
    auto done = [self, closeAfter] {
        if (InsufficientResourcesUI* d = self.Get(); d && closeAfter) d->Close();
    };
    // Kept so that OnClose can end a flight that is still running; no target position is passed
    // when there is no item view.
    _flySequence = GameItemManager::FlyItem(type, count, from.Position(), _customDataInt,
                                            item ? std::optional<Platform::Vec3>(item->Position()) : std::nullopt, done);
    // Nothing flew (no fly layer): the items are in the store already, so the dialog is done.
    if (!_flySequence.IsValid() && closeAfter) Close();
}

// Each cell is returned under the kind of its stored source, so that source must not change while
// the cell is listed.
void InsufficientResourcesUI::DespawnCells() {
    if (AttachParentPrefabPool* pool = cellPool.Get())
        for (InsufficientResourcesCell* cell : _cells) pool->DeSpawn(static_cast<std::int32_t>(cell->Source().kind), cell);
    _cells.clear();
}

void InsufficientResourcesUI::OnClose(bool isShutdown, const std::any& userData) {
    ScaleDialog::OnClose(isShutdown, userData);
    DespawnCells();
    if (DynamicCurrencyCell* cell = currencyCell.Get())
        if (cell->gameObject()->ActiveSelf()) cell->DeSpawn();
    // Taken out of the field before the kill: if the kill runs the flight's callback, that may
    // call Close, and a nested OnClose then finds no flight to end.
    Platform::Sequence fly = _flySequence;
    _flySequence = {};
    if (fly.IsActive()) fly.Kill(true);
}

void InsufficientResourcesUI::RegisterTemplate() {
    // The map and the upgrade dialogs send a price they cannot cover here.
    BusinessShortfall::Opener = [](GameItemType type, std::int64_t currentCount, std::int64_t targetCount,
                                   std::function<void()> exchangeSuccessAction) {
        // This route carries no skip action and no custom data, so those stay at Open's defaults.
        Open(type, currentCount, targetCount, std::move(exchangeSuccessAction));
    };
    FormTemplates::Register<InsufficientResourcesUI>(
        UIFormType::InsufficientResourcesUI, std::string(AssetPath),
        [](GameObject& root, InsufficientResourcesUI& form) {
            GameObject& panel = BuildFrame(root, form);
            form.itemShow = &RewardItemShow::Build(UIBuild::Node(panel, "Item"), {160.0f, 160.0f});
            form.currencyBackground = &UIBuild::Widget<Platform::Image>(panel, "CurrencyBg");
            form.currencyCell = &DynamicCurrencyCell::Build(UIBuild::Node(panel, "CurrencyBg/Currency"));
            form.currencyGroup = &UIBuild::Widget<DynamicCurrencyGroupHelper>(root, "CurrencyGroup");
            form.nameText = &UIBuild::Widget<Platform::Text>(panel, "NameText");
            form.tipsText = &UIBuild::Widget<Platform::Text>(panel, "TipsText");
            GameObject& content = UIBuild::Node(panel, "Cells");
            content.GetComponent<Platform::RectTransform>()->sizeDelta = {800.0f, 700.0f};
            form.cellContent = content.Ref();
            auto& pool = UIBuild::Widget<AttachParentPrefabPool>(root, "Pool");
            auto cellBase = [](GameObject& view, InsufficientResourcesCell& cell) {
                view.GetComponent<Platform::RectTransform>()->sizeDelta = {760.0f, 140.0f};
                UIBuild::Widget<Platform::Image>(view, "Bg");
                cell.icon = &UIBuild::Widget<Platform::Image>(view, "Icon");
                cell.rewardText = &UIBuild::Widget<Platform::Text>(view, "RewardText");
            };
            // A cell whose "Button" runs its OnClick.
            auto tapCell = [cellBase]<class Cell>(GameObject& view, Cell* cell) {
                cellBase(view, *cell);
                auto& button = UIBuild::Widget<Platform::Button>(view, "Button");
                UIBuild::Widget<Platform::Image>(view, "Button");
                cell->button = &button;
                Platform::ComponentRef<Cell> self(cell);
                // Added when the view is built and not in Init, so reusing a pooled cell does not
                // stack handlers.
                button.onClick.AddListener([self] {
                    if (Cell* c = self.Get()) c->OnClick();
                });
            };
            // The templates are added in the order of the Kind values, 0 exchange, 1 function, 2
            // ad, 3 countdown; Spawn picks by that number, so another order would give cells of
            // the wrong type.
            pool.AddTemplate("ExchangeCell", [tapCell](GameObject& view) {
                auto* cell = view.AddComponent<InsufficientResourcesCell_GameItem>();
                tapCell(view, cell);
                cell->uiGray = &UIBuild::Widget<UIGray>(view, "Button");
                cell->payIcon = &UIBuild::Widget<Platform::Image>(view, "Button/PayIcon");
                cell->payText = &UIBuild::Widget<Platform::Text>(view, "Button/PayText");
            });
            pool.AddTemplate("FunctionCell", [tapCell](GameObject& view) {
                tapCell(view, view.AddComponent<InsufficientResourcesCell_Function>());
            });
            pool.AddTemplate("ADCell", [cellBase](GameObject& view) {
                auto* cell = view.AddComponent<InsufficientResourcesCell_AD>();
                cellBase(view, *cell);
                cell->adButton = &ADButton::Build(view);
            });
            pool.AddTemplate("CountdownCell", [cellBase](GameObject& view) {
                auto* cell = view.AddComponent<InsufficientResourcesCell_Countdown>();
                cellBase(view, *cell);
                cell->countdownText = &UIBuild::Widget<Platform::Text>(view, "CountdownText");
            });
            form.cellPool = &pool;
        },
        "InsufficientResourcesUI");
}

}  // namespace QXGame
