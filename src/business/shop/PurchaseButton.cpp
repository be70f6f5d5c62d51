/*
 * Runs a product purchase from one tap: InitButton stores the row and the owner's two actions and
 * wires the tap, and OnPurchase grants the rewards and reports the sale. The stored row decides
 * everything, so without one a tap does nothing. OnPurchase works on local copies, because the
 * owner's actions may replace or destroy the button while it runs.
 */
#include "business/shop/PurchaseButton.h"

#include <charconv>

#include "core/data/ProxyManager.h"
#include "core/tools/DebugTool.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "platform_services/IAPProxy.h"
#include "progression/UnifyMissionManager.h"
#include "ui/GameItemManager.h"

namespace QXGame {

namespace {
constexpr std::string_view LogTag = "PurchaseButtonTag";
}

float DRItemIAPExtension::GetPrize(const DRItemIAP& row) { return static_cast<float>(row.PrizeValue) / 100.0f; }

std::string DRItemIAPExtension::GetPrizeText(const DRItemIAP& row) {
    char buffer[32];
    // The shortest text that reads back as the same float: 4.99, not 4.9899998.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, GetPrize(row));
    // A failed conversion leaves an empty range, so the text is just the dollar sign and a space.
    return "$ " + std::string(buffer, ec == std::errc() ? end : buffer);
}

void PurchaseButton::Awake() {
    if (!button) button = gameObject()->GetComponentInChildren<Platform::Button>(true);
}

// May be called again on the same button, for another row or after SetButtonState(false): the
// button becomes tappable again. With a null row, the stored null makes OnPurchase return at once.
void PurchaseButton::InitButton(const DRItemIAP* row, Action clickAction, Action buyCompleteAction) {
    _row = row;
    _clickAction = std::move(clickAction);
    _buyCompleteAction = std::move(buyCompleteAction);
    Platform::Button* b = button.Get();
    if (b) b->interactable = true;
    if (!row) {
        DebugTool::Error(LogTag, [] { return std::string("内购按钮日志:表格数据为空"); });
        return;
    }
    RefreshPrice(*row);
    if (!b) return;
    // Without this a second InitButton would stack a second handler, and one tap would buy twice.
    b->onClick.RemoveAllListeners();
    Platform::ComponentRef<PurchaseButton> self(this);
    b->onClick.AddListener([self] {
        // A switched-off button (a bought pack) takes no tap that was already on its way.
        if (PurchaseButton* p = self.Get(); p && p->button && p->button->interactable) p->OnPurchase();
    });
}

void PurchaseButton::RefreshPrice(const DRItemIAP& row) {
    if (Platform::Text* t = priceText.Get()) t->SetText(DRItemIAPExtension::GetPrizeText(row));
}

void PurchaseButton::SetButtonState(bool enabled) {
    if (Platform::Button* b = button.Get()) b->interactable = enabled;
}

void PurchaseButton::GetReward() const {
    if (!_row) return;
    for (const GameItemData& reward : _row->Rewards) GameItemManager::AddItem(reward);
}

// The order matters: the rewards are in the store before the owner's action runs, so a shop tile
// adds its bonus on top of them, and the click action comes last.
void PurchaseButton::OnPurchase() {
    if (!_row || _purchasing) return;
    _purchasing = true;
    // The owner's actions may close the form this button lives in; what is reported after them
    // is read now.
    const DRItemIAP* row = _row;
    Action buyComplete = _buyCompleteAction;
    Action click = _clickAction;
    Platform::ComponentRef<PurchaseButton> self(this);
    GetReward();
    if (buyComplete) buyComplete();
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::PurchaseIAPTimes, 1);
    if (IAPProxy* iap = ProxyManager::IAPProxy()) iap->OnPurchaseSuccess(DRItemIAPExtension::GetPrize(*row));
    if (click) click();
    // Looked up again, since the button may be gone after the actions; a surviving one must take
    // taps again.
    if (PurchaseButton* still = self.Get()) still->_purchasing = false;
}

PurchaseButton& PurchaseButton::Build(Platform::GameObject& node) {
    namespace UIBuild = Platform::UIBuild;
    auto& b = UIBuild::Widget<Platform::Button>(node, "Button");
    UIBuild::Widget<Platform::Image>(node, "Button");
    auto& price = UIBuild::Widget<Platform::Text>(node, "Button/PriceText");
    auto& original = UIBuild::Widget<Platform::Text>(node, "Button/OriginalPriceText");
    auto* purchase = node.AddComponent<PurchaseButton>();
    purchase->button = &b;
    purchase->priceText = &price;
    purchase->originalPriceText = &original;
    return *purchase;
}

}  // namespace QXGame
