/*
 * Fills the shop screen with pooled tiles and handles what a tile does after a purchase. Opening
 * the form spawns a tile for each shop row, lays them out in a grid and pops them in one after
 * another; closing it stops the animation and returns the tiles. Each tile finds its product
 * through the shop row and hands it to its price button, which calls back into the tile once the
 * rewards are granted. Whether the bonus applies is read from the product's purchase record, so
 * badge and payout follow the same count.
 */
#include "business/shop/ShopUI.h"

#include "business/shop/PurchaseButton.h"
#include "core/assets/PrefabObjectPoolManager.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/UIUtility.h"
#include "core/tools/TransformExtension.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "platform_services/IAPProxy.h"
#include "tables/AtlasID.h"
#include "ui/FormTemplates.h"
#include "ui/GameItemManager.h"
#include "ui/rewards/DynamicCurrency.h"
#include "ui/rewards/DynamicCurrencyGroupHelper.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

using Platform::GameObject;
namespace UIBuild = Platform::UIBuild;

// ---- ShopItem ----

IAPGameData* ShopItem::Record() const {
    // Null without the proxy or a product; callers then show no badge and skip the bonus, the
    // flight and the count.
    IAPProxy* iap = ProxyManager::IAPProxy();
    return iap && _productRow ? &iap->GetIAPGameData(_productRow->Id) : nullptr;
}

void ShopItem::Init(const DRShopItem& shopRow) {
    _shopRow = &shopRow;
    // Tiles are told apart by their shop row (what a script clicks).
    gameObject()->SetName("ShopItem_" + std::to_string(shopRow.Id));
    _productRow = IAPProxy::GetDRItemIAP(shopRow.ProductId);
    if (Platform::Image* p = picture.Get()) ImageExtension::SetSprite(*p, AtlasID::ShopUI, shopRow.Icon);
    // Only the first reward is shown on the tile, though a purchase grants all of them; a product
    // without rewards gets empty count texts.
    const GameItemData* first = _productRow && !_productRow->Rewards.empty() ? &_productRow->Rewards.front() : nullptr;
    const std::string count = first ? "+" + std::to_string(first->Count) : std::string();
    if (Platform::Text* t = countText.Get()) t->SetText(count);
    if (Platform::Text* t = bonusCountText.Get()) t->SetText(count);
    if (first) {
        if (Platform::Image* i = countIcon.Get()) GameItemManager::SetGameItemSprite(*i, first->GameItemType, first->CustomDataInt);
        if (Platform::Image* i = bonusIcon.Get()) GameItemManager::SetGameItemSprite(*i, first->GameItemType, first->CustomDataInt);
    }
    RefreshBonus();
    if (PurchaseButton* b = purchaseButton.Get()) {
        Platform::ComponentRef<ShopItem> self(this);
        // The ref, not the raw pointer, is captured, so a callback that comes after the tile is
        // destroyed does nothing.
        b->InitButton(_productRow, {}, [self] {
            if (ShopItem* tile = self.Get()) tile->OnBuyComplete();
        });
    }
}

bool ShopItem::BonusShown() const {
    const GameObject* b = bonus.Get();
    return b && b->ActiveSelf();
}

void ShopItem::RefreshBonus() {
    const IAPGameData* record = Record();
    if (GameObject* b = bonus.Get()) b->SetActive(record && record->PurchaseTimes == 0);
}

// Runs after the button's own GetReward. With a reward of 60, a first purchase gives 60 there and
// 60 here, 120 in all; the next finds PurchaseTimes above 0 and gives 60.
void ShopItem::OnBuyComplete() {
    IAPGameData* record = Record();
    if (!_productRow || !record) return;
    if (record->PurchaseTimes == 0)
        for (const GameItemData& reward : _productRow->Rewards) GameItemManager::AddItem(reward);
    const GameObject* from = picture.Get() ? picture.Get()->gameObject() : gameObject();
    for (const GameItemData& reward : _productRow->Rewards) GameItemManager::FlyItem(reward, from->Position());
    // Counted only after the check above, or the first purchase would lose its bonus; RefreshBonus
    // then reads the new count and hides the badge.
    record->AddPurchaseTime();
    RefreshBonus();
}

void ShopItem::RegisterTemplate() {
    Platform::PrefabRegistry::Register(std::string(AssetPath), [](GameObject& root) {
        root.AddComponent<Platform::RectTransform>()->sizeDelta = {300.0f, 380.0f};
        auto* tile = root.AddComponent<ShopItem>();
        UIBuild::Widget<Platform::Image>(root, "Bg");
        tile->picture = &UIBuild::Widget<Platform::Image>(root, "Picture");
        tile->countText = &UIBuild::Widget<Platform::Text>(root, "Count/CountText");
        tile->countIcon = &UIBuild::Widget<Platform::Image>(root, "Count/CountIcon");
        // Badge, count and icon share this node, so RefreshBonus switches them with one SetActive.
        GameObject& bonus = UIBuild::Node(root, "Bonus");
        UIBuild::Widget<Platform::Image>(bonus, "Badge");
        tile->bonus = bonus.Ref();
        tile->bonusCountText = &UIBuild::Widget<Platform::Text>(bonus, "BonusCountText");
        tile->bonusIcon = &UIBuild::Widget<Platform::Image>(bonus, "BonusIcon");
        tile->purchaseButton = &PurchaseButton::Build(UIBuild::Node(root, "PurchaseButton"));
    });
}

// ---- ShopUI ----

void ShopUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    if (DynamicCurrencyGroupHelper* currencies = currencyGroup.Get())
        currencies->InitCurrencyGroup({CurrencyStruct(GameItemType::Diamond)}, 50.0f);
    // Clears what an earlier opening may have left; the animation is stopped before its tiles go
    // back to the pool.
    _showSequence.Kill(false);
    Despawn();
    GameObject* content = scrollContent.Get();
    PrefabObjectPoolManager* pools = PrefabObjectPoolManager::Instance();
    const auto* table = GameTable<DRShopItem>();
    if (!content || !pools || !table) return;
    Platform::ComponentRef<ShopUI> self(this);
    for (const DRShopItem* row : table->GetAllDataRows()) {
        // The pool hands spawned tiles over at once, so the list is whole before the layout.
        _handles.push_back(pools->SpawnAsync<ShopItem>(row->PrefabAssetID, [self, row](ShopItem* tile) {
            ShopUI* shop = self.Get();
            // A tile that failed to spawn is left out, so _tiles holds no null and the loop below
            // needs no check.
            if (!shop || !tile) return;
            tile->gameObject()->SetParent(shop->scrollContent.Get(), false);
            TransformExtension::ResetOrigin(tile->gameObject());
            shop->_tiles.push_back(tile);
            tile->Init(*row);
        }));
    }
    UIUtility::Grid(_tiles, content->GetComponent<Platform::RectTransform>(), {20.0f, 20.0f}, UIBorder{0.0f, 220.0f, 0.0f, 0.0f},
                    Platform::Vec2{3.0f, 2.0f});
    _showSequence = Platform::Tweens::NewSequence();
    for (size_t i = 0; i < _tiles.size(); ++i) {
        GameObject& tile = *_tiles[i]->gameObject();
        // Hidden by scale until its turn: tile i starts at i * 0.05 s and grows for 0.2 s, so the
        // tenth tile runs from 0.45 s to 0.65 s.
        tile.SetLocalScale(Platform::Vec3::Zero());
        _showSequence.Insert(static_cast<float>(i) * TileStagger, Platform::Tweens::LocalScale(tile, 1.0f, TileSeconds));
    }
}

// Tiles go back through their handles, and both lists are emptied even when the pool is already
// gone, so a second call finds nothing to return.
void ShopUI::Despawn() {
    if (PrefabObjectPoolManager* pools = PrefabObjectPoolManager::InstanceIfAlive())
        for (const auto& handle : _handles)
            if (handle) pools->DeSpawnAsync(*handle);
    _handles.clear();
    _tiles.clear();
}

void ShopUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    // Before Despawn, or the sequence would go on scaling tiles the pool may have handed to
    // someone else.
    _showSequence.Kill(false);
    Despawn();
}

void ShopUI::RegisterTemplate() {
    FormTemplates::Register<ShopUI>(
        UIFormType::ShopUI, std::string(AssetPath),
        [](GameObject& root, ShopUI& form) {
            auto* rootRect = root.GetComponent<Platform::RectTransform>();
            if (!rootRect) rootRect = root.AddComponent<Platform::RectTransform>();
            rootRect->sizeDelta = {1080.0f, 1920.0f};
            UIBuild::Widget<Platform::Image>(root, "Bg");
            form.currencyGroup = &UIBuild::Widget<DynamicCurrencyGroupHelper>(root, "CurrencyGroup");
            GameObject& scroll = UIBuild::Node(root, "Scroll");
            scroll.GetComponent<Platform::RectTransform>()->sizeDelta = {1080.0f, 1600.0f};
            auto& view = UIBuild::Widget<Platform::ScrollRect>(scroll, "");
            view.vertical = true;
            view.horizontal = false;
            GameObject& content = UIBuild::Node(scroll, "Viewport/Content");
            content.GetComponent<Platform::RectTransform>()->sizeDelta = {1080.0f, 1600.0f};
            view.viewport = UIBuild::Node(scroll, "Viewport").Ref();
            view.content = content.Ref();
            // OnOpen parents the tiles to the same node the scroll view moves.
            form.scrollContent = content.Ref();
        },
        "ShopUI");
}

}  // namespace QXGame
