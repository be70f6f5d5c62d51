#pragma once
// The shop (form 10008, the shop state's screen): one tile per shop row, in table order, three
// to a row, each with its product's first reward, a first-purchase bonus badge and a price
// button. A product's first purchase grants its rewards twice (the bonus); later ones once.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/assets/QXPoolObjectBase.h"
#include "platform/kernel/SceneObject.h"
#include "platform/ui/Tween.h"
#include "tables/DataRows.h"
#include "ui/UGuiForm.h"

namespace QXGame {

namespace Platform {
class Image;
class Text;
}  // namespace Platform
class DynamicCurrencyGroupHelper;
class PurchaseButton;
struct IAPGameData;
struct UnitData;

class ShopItem : public QXPoolObjectBase {
public:
    static constexpr int32_t AssetId = 30004;
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UIElement/ShopItem.prefab";

    Platform::ComponentRef<Platform::Image> picture;
    Platform::ComponentRef<Platform::Text> countText;
    Platform::ComponentRef<Platform::Image> countIcon;
    Platform::GameObjectRef bonus;
    Platform::ComponentRef<Platform::Text> bonusCountText;
    Platform::ComponentRef<Platform::Image> bonusIcon;
    Platform::ComponentRef<PurchaseButton> purchaseButton;

    void Init(const DRShopItem& shopRow);
    // After the price button granted the rewards once: the first purchase grants them again,
    // every reward flies from the picture to its counter, and the purchase is counted.
    void OnBuyComplete();
    void RefreshBonus();

    const DRShopItem* ShopRow() const { return _shopRow; }
    const DRItemIAP* ProductRow() const { return _productRow; }
    bool BonusShown() const;

    static void RegisterTemplate();

private:
    IAPGameData* Record() const;

    const DRShopItem* _shopRow = nullptr;
    const DRItemIAP* _productRow = nullptr;
};

class ShopUI : public UGuiForm {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Shop/ShopUI#10008.prefab";
    static constexpr float TileSeconds = 0.2f;
    static constexpr float TileStagger = 0.05f;

    Platform::ComponentRef<DynamicCurrencyGroupHelper> currencyGroup;
    Platform::GameObjectRef scrollContent;

    const std::vector<ShopItem*>& Tiles() const { return _tiles; }

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    void Despawn();

    std::vector<ShopItem*> _tiles;
    std::vector<std::shared_ptr<UnitData>> _handles;
    Platform::Sequence _showSequence;
};

}  // namespace QXGame
