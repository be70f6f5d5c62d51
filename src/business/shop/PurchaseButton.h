#pragma once
// The price button of a purchase product. There is no store to pay in: a tap completes the
// purchase at once. It grants the product's rewards, runs the owner's buy-complete action (the
// shop tile's first-purchase bonus, the promotion pack's reward popup), then reports the
// purchase: one PurchaseIAPTimes action to the missions and the price in dollars to the
// purchase records.
//
//   purchaseButton->InitButton(row, {}, [this] { OnBuyComplete(); });
#include <functional>
#include <string>

#include "platform/kernel/SceneObject.h"
#include "tables/DataRows.h"

namespace QXGame {

namespace Platform {
class Button;
class Text;
}  // namespace Platform

struct DRItemIAPExtension {
    // PrizeValue is in cents: 499 gives 4.99.
    static float GetPrize(const DRItemIAP& row);
    // "$ " and the price in its shortest decimal form: "$ 4.99", "$ 10".
    static std::string GetPrizeText(const DRItemIAP& row);
};

class PurchaseButton : public Platform::Component {
public:
    using Action = std::function<void()>;

    Platform::ComponentRef<Platform::Text> priceText;
    // A struck-through list price; no product has one.
    Platform::ComponentRef<Platform::Text> originalPriceText;
    Platform::ComponentRef<Platform::Button> button;

    // A missing row logs an error and leaves the button without a handler.
    void InitButton(const DRItemIAP* row, Action clickAction = {}, Action buyCompleteAction = {});
    void RefreshPrice(const DRItemIAP& row);
    void SetButtonState(bool enabled);
    // Grants every reward of the product through the item store.
    void GetReward() const;

    const DRItemIAP* Row() const { return _row; }
    // The purchase handler (what a tap runs).
    void OnPurchase();

    // The button among the children, inactive ones included (what the template's builder
    // gives when it sets none).
    static PurchaseButton& Build(Platform::GameObject& node);

protected:
    void Awake() override;

private:
    const DRItemIAP* _row = nullptr;
    Action _clickAction;
    Action _buyCompleteAction;
    // A purchase is being granted: a tap meanwhile (from a reward's own handlers) buys nothing.
    bool _purchasing = false;
};

}  // namespace QXGame
