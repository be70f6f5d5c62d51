#pragma once
// The promotion pack (form 10009): one fixed product (row 7) with its rewards, a preview of its
// anchor and a price button. Once bought it is counted, the dialog closes, the rewards show in
// the reward popup, and the pack's entry button is told to hide (it is offered until it has been
// bought once).
#include <cstdint>
#include <string_view>

#include "platform/kernel/SceneObject.h"
#include "tables/DataRows.h"
#include "ui/ScaleDialog.h"

namespace QXGame {

namespace Platform {
class Button;
class SkeletonFigure;
class Text;
}  // namespace Platform
class PurchaseButton;
class UniversalRewardContent;

class PromotionPackUI : public ScaleDialog {
public:
    static constexpr std::string_view AssetPath = "Assets/GameAsset/Prefabs/UI/Shop/PromotionPackUI#10009.prefab";
    static constexpr int32_t ProductId = 7;

    Platform::ComponentRef<PurchaseButton> purchaseButton;
    Platform::ComponentRef<UniversalRewardContent> rewardContent;
    Platform::ComponentRef<Platform::SkeletonFigure> skeletonPreview;
    Platform::ComponentRef<Platform::Text> professionTag;

    PromotionPackUI();
    // The pack was bought: counted, closed, rewards shown, entry button told.
    void OnBuyComplete();
    // The anchor of the pack's first reward (0 without one).
    static int32_t PackAnchorId(const DRItemIAP& row);

    static void RegisterTemplate();

protected:
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

private:
    const DRItemIAP* _row = nullptr;
};

}  // namespace QXGame
