#pragma once
// The resource-shortfall dialog (form 10017): where more of an item can be had. A price check
// that finds too little, or a tap on a currency counter, asks for it:
//
//   InsufficientResourcesUI::Open(GameItemType::Cash, held, price, [this] { RefreshPrice(); });
//
// It opens only when the item has a source (InsufficientResourcesSources::HaveSource) and lists
// one cell per source: an exchange (other shards, diamonds), a rewarded ad, the free live power
// countdown, the functions that give the item. An exchange that covered the shortfall, or an ad
// reward, flies the items to the dialog's item and closes it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "business/shortfall/InsufficientResourcesSources.h"
#include "core/framework/AttachParentPrefabPool.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "ui/ScaleDialog.h"

namespace QXGame {

namespace Platform {
class Button;
class Image;
class Text;
}  // namespace Platform
class ADButton;
class DynamicCurrencyCell;
class DynamicCurrencyGroupHelper;
class RewardItemShow;
class UIGray;
class InsufficientResourcesUI;

// The common part of the four cells: the source it shows, and the dialog it belongs to.
class InsufficientResourcesCell : public Platform::Component, public IObjectPrefab {
public:
    Platform::ComponentRef<Platform::Image> icon;
    Platform::ComponentRef<Platform::Text> rewardText;

    const InsufficientResourcesSource& Source() const { return _source; }
    virtual void Init(InsufficientResourcesUI& dialog, const InsufficientResourcesSource& source);
    void Spawn() override {}
    void DeSpawn() override {}

protected:
    InsufficientResourcesSource _source;
    Platform::ComponentRef<InsufficientResourcesUI> _dialog;
};

// An exchange: pay `payCount` of one kind for `rewardCount` of another.
class InsufficientResourcesCell_GameItem : public InsufficientResourcesCell {
public:
    Platform::ComponentRef<Platform::Button> button;
    Platform::ComponentRef<UIGray> uiGray;
    Platform::ComponentRef<Platform::Image> payIcon;
    Platform::ComponentRef<Platform::Text> payText;

    void Init(InsufficientResourcesUI& dialog, const InsufficientResourcesSource& source) override;
    // Too little to pay with: the shortfall dialog of the paying kind is asked for instead.
    void OnClick();
    bool Used() const { return _used; }

private:
    // An exchange that closes the dialog happens once.
    bool _used = false;
};

class InsufficientResourcesCell_AD : public InsufficientResourcesCell {
public:
    Platform::ComponentRef<ADButton> adButton;
    void Init(InsufficientResourcesUI& dialog, const InsufficientResourcesSource& source) override;
};

// The free live power countdown, its text refreshed once a second (every 60th frame).
class InsufficientResourcesCell_Countdown : public InsufficientResourcesCell {
public:
    Platform::ComponentRef<Platform::Text> countdownText;
    void Init(InsufficientResourcesUI& dialog, const InsufficientResourcesSource& source) override;
    std::int64_t SecondsLeft() const;

protected:
    void Update() override;

private:
    double _openedAt = 0.0;
};

// A function that gives the item; a tap takes the player there (a locked one shows its tip).
class InsufficientResourcesCell_Function : public InsufficientResourcesCell {
public:
    Platform::ComponentRef<Platform::Button> button;
    void Init(InsufficientResourcesUI& dialog, const InsufficientResourcesSource& source) override;
    void OnClick();
    // The cell shows the function's icon and name; a tap takes the player there
    // (UnifyFunctionManager::SkipFunction).
};

class InsufficientResourcesUI : public ScaleDialog {
public:
    using Action = std::function<void()>;

    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Common/InsufficientResourcesUI#10017.prefab";
    static constexpr const char* GameItemTypeKey = "GameItemTypeKey";
    static constexpr const char* CustomDataIntKey = "CustomDataIntKey";
    static constexpr const char* CurrentCountKey = "CurrentCountKey";
    static constexpr const char* TargetCountKey = "TargetCountKey";
    static constexpr const char* ExchangeSuccessKey = "ExchangeSuccessKey";
    static constexpr const char* SkipFunctionSuccessKey = "SkipFunctionSuccessKey";
    static constexpr float CurrencyBackgroundWidth = 588.0f;
    static constexpr float CellSpacing = 10.0f;

    Platform::ComponentRef<AttachParentPrefabPool> cellPool;
    Platform::GameObjectRef cellContent;
    Platform::ComponentRef<RewardItemShow> itemShow;
    Platform::ComponentRef<DynamicCurrencyCell> currencyCell;
    Platform::ComponentRef<Platform::Image> currencyBackground;
    Platform::ComponentRef<DynamicCurrencyGroupHelper> currencyGroup;
    Platform::ComponentRef<Platform::Text> nameText;
    Platform::ComponentRef<Platform::Text> tipsText;

    InsufficientResourcesUI();

    // Opens the dialog when the item has a source; does nothing otherwise.
    static void Open(GameItemType gameItemType, std::int64_t currentCount, std::int64_t targetCount,
                     Action exchangeSuccessAction = {}, Action skipFunctionSuccessAction = {},
                     std::vector<std::int32_t> customDataInt = {});
    static bool HaveSource(GameItemType gameItemType, std::int64_t targetCount) {
        return InsufficientResourcesSources::HaveSource(gameItemType, targetCount);
    }
    // The counter's text: the plain short count for a tap (target 0), else count/target with a
    // count below the target in red.
    static std::string CountText(std::int64_t count, std::int64_t target);

    GameItemType RequestedType() const { return _gameItemType; }
    const std::vector<InsufficientResourcesCell*>& Cells() const { return _cells; }

    // What the cells call.
    void OnExchanged(InsufficientResourcesCell_GameItem& cell);
    void OnAdRewarded(InsufficientResourcesCell_AD& cell);
    void OnSkipFunction(UnifyFunctionType function);
    Platform::GameObject* ItemShowObject() const;
    const std::vector<std::int32_t>& CustomDataInt() const { return _customDataInt; }

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    // Flies `count` icons of the kind from `from` to the item and, when `closeAfter`, closes
    // the dialog once they have all arrived.
    void FlyToItem(GameItemType type, std::int64_t count, const Platform::GameObject& from, bool closeAfter);
    void DespawnCells();

    GameItemType _gameItemType = GameItemType::None;
    std::vector<std::int32_t> _customDataInt;
    std::int64_t _currentCount = 0;
    std::int64_t _targetCount = 0;
    Action _exchangeSuccessAction;
    Action _skipFunctionSuccessAction;
    std::vector<InsufficientResourcesCell*> _cells;
    Platform::Sequence _flySequence;
};

}  // namespace QXGame
