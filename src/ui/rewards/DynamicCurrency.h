#pragma once
// The row of currency counters (the form child that holds it: DynamicCurrencyGroupHelper.h) at the top of a feature screen. A screen places a
// DynamicCurrencyGroupHelper in its layout (a child of the form's life cycle) and asks it for a
// row when it opens:
//
//   _currencies->InitCurrencyGroup({CurrencyStruct(GameItemType::Cash), CurrencyStruct(GameItemType::Coin)});
//
// Each cell shows its amount in the short number text, counts to a new amount over 1 s on
// CurrencyChange, pulses when reward icons land on it (it is the fly target of its currency)
// and opens the shortfall dialog when tapped. The row goes back to its pool when the form
// closes; asking again gives the previous row back first, and a row that arrives for a form
// already closed is given straight back.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets/QXPoolObjectBase.h"
#include "core/framework/AttachParentPrefabPool.h"
#include "core/framework/EventManager.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "ui/GameItemType.h"
#include "ui/rewards/RewardFly.h"

namespace QXGame {

namespace Platform {
class Button;
class Image;
class Text;
}  // namespace Platform

struct UnitData;

struct CurrencyStruct {
    QXGame::GameItemType GameItemType = QXGame::GameItemType::None;
    std::function<void()> ClickAction;
    std::function<int64_t()> CurrencyCountFunc;
    std::function<std::string(int64_t)> CustomTextFunc;
    std::function<void(int64_t)> CountChangAction;
    std::vector<int32_t> CustomDataInt;

    // Missing members: the store's count, the short number text, the shortfall dialog.
    explicit CurrencyStruct(QXGame::GameItemType gameItemType, std::function<int64_t()> currencyCountFunc = {},
                            std::function<void()> clickAction = {},
                            std::function<std::string(int64_t)> customTextFunc = {},
                            std::function<void(int64_t)> countChangAction = {},
                            std::vector<int32_t> customDataInt = {});

    // What a default tap does: asks the form layer for the shortfall dialog (10017) of the
    // currency, with no counts to reach. Every currency tap goes through here.
    static void OpenShortfallDialog(QXGame::GameItemType gameItemType);
};

class DynamicCurrencyCell : public Platform::Component, public IObjectPrefab, public ICurrencyFlyTarget {
public:
    static constexpr float CountSeconds = 1.0f;
    static constexpr float PulseSeconds = 0.15f;
    static constexpr float PulseScale = 1.2f;

    Platform::ComponentRef<Platform::Image> Icon;
    Platform::ComponentRef<Platform::Text> Text;
    Platform::ComponentRef<Platform::Button> CurrencyCell_Button;

    void Init();
    void Init(const CurrencyStruct& currencyStruct);
    void RefreshText();
    Platform::Sequence TriggerIconSequence();
    void CurrencyChange(const CustomEventArgs* args);

    QXGame::GameItemType GameItemType() const { return gameItemType; }
    Platform::Text* TextPublic() const;
    Platform::Image* IconImage() const;
    int64_t CurrentCount() const { return _currentCount; }

    // The view pool's hooks.
    void Spawn() override;
    void DeSpawn() override;

    // ICurrencyFlyTarget.
    int32_t CustomIndex() const override { return _customIndex; }
    void SetCustomIndex(int32_t index) override { _customIndex = index; }
    Platform::Component& FlyTargetComponent() override { return *this; }
    Platform::Vec3 FlyTargetWorldPosition() override;
    void TriggerFlyPulse() override { TriggerIconSequence(); }

    static DynamicCurrencyCell& Build(Platform::GameObject& view);

    QXGame::GameItemType gameItemType = QXGame::GameItemType::None;

protected:
    void OnDestroy() override;

private:
    std::unique_ptr<CurrencyStruct> _currencyStruct;
    EventGroup _eventGroup;
    int64_t _currentCount = 0;
    Platform::Sequence _sequence;
    Platform::Sequence _triggerIconSequence;
    int32_t _customIndex = 0;
};

class DynamicCurrencyGroup : public QXPoolObjectBase {
public:
    static constexpr int32_t AssetId = 30002;
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UIElement/CurrencyGroup.prefab";

    Platform::ComponentRef<AttachParentPrefabPool> attachParentPrefabPool;

    void Init(const std::vector<CurrencyStruct>& casualCurrencyStructs, float spaceY = 50.0f);
    DynamicCurrencyCell* GetDynamicCurrencyCell(QXGame::GameItemType type) const;
    const std::vector<DynamicCurrencyCell*>& Cells() const { return _dynamicCurrencyCellList; }
    void OnDeSpawn(PrefabObjectPoolManager* manager) override;

    static void RegisterTemplate();

private:
    void GiveCellsBack();
    std::vector<DynamicCurrencyCell*> _dynamicCurrencyCellList;
};

}  // namespace QXGame
