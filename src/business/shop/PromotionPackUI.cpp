/*
 * Offers one in-app purchase row, found by ProductId, and follows it through to the reward popup.
 * RegisterTemplate supplies the widget tree; OnOpen looks up the row, keeps it in _row and sets up
 * the reward grid, price button, figure and profession tag. When the price button reports
 * completion, OnBuyComplete counts the purchase, closes the form, opens the popup and sends the
 * PromotionPack event.
 */
#include "business/shop/PromotionPackUI.h"

#include "business/shop/PurchaseButton.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/EventManager.h"
#include "platform/media/SkeletonFigure.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "platform_services/IAPProxy.h"
#include "progression/UnifyFunctionType.h"
#include "tables/Constant.h"
#include "tables/LocalizationUtils.h"
#include "ui/FormTemplates.h"
#include "ui/rewards/GeneralRewardUI.h"

namespace QXGame {

using Platform::GameObject;
namespace UIBuild = Platform::UIBuild;

PromotionPackUI::PromotionPackUI() {
    RegisterClick("Background", [this] { Close(); });
    RegisterClick("Close", [this] { Close(); });
}

// The anchor id is the first custom number of the first reward: {7, 2} gives 7. A row with no
// rewards, or a first reward without custom numbers, gives 0.
int32_t PromotionPackUI::PackAnchorId(const DRItemIAP& row) {
    if (row.Rewards.empty() || row.Rewards.front().CustomDataInt.empty()) return 0;
    return row.Rewards.front().CustomDataInt.front();
}

void PromotionPackUI::OnOpen(const std::any& userData) {
    ScaleDialog::OnOpen(userData);
    _row = IAPProxy::GetDRItemIAP(ProductId);
    IAPProxy* iap = ProxyManager::IAPProxy();
    const bool bought = iap && _row && iap->GetIAPGameData(_row->Id).PurchaseTimes > 0;
    if (UniversalRewardContent* grid = rewardContent.Get()) {
        // Without a row the grid is still opened, with an empty list.
        grid->OnOpen(_row ? _row->Rewards : std::vector<GameItemData>());
        grid->SetRewardParticle(true);
    }
    if (PurchaseButton* b = purchaseButton.Get()) {
        // The purchase may finish after the form is gone, so the callback checks a reference
        // instead of keeping a raw pointer.
        Platform::ComponentRef<PromotionPackUI> self(this);
        b->InitButton(_row, {}, [self] {
            if (PromotionPackUI* pack = self.Get()) pack->OnBuyComplete();
        });
        // The pack sells once: opened again after that (it should not be), it cannot be bought.
        b->SetButtonState(_row && !bought);
    }
    if (Platform::SkeletonFigure* figure = skeletonPreview.Get()) {
        figure->ClearTrack(0);
        figure->SetAnimation(0, "Start", false);
        // Queued behind Start on the same track: the entrance plays once, then the idle loops.
        figure->AddAnimation(0, "SSR_Idle", true, 0.0f);
    }
    if (Platform::Text* tag = professionTag.Get()) {
        const DRAnchor* anchor = _row ? GameTableRow<DRAnchor>(PackAnchorId(*_row)) : nullptr;
        // When the row or its anchor is missing, the empty text replaces whatever the tag held
        // before.
        tag->SetText(anchor ? LocalizationUtils::GetString(anchor->ProfessionName, "") : std::string());
    }
}

void PromotionPackUI::OnBuyComplete() {
    IAPProxy* iap = ProxyManager::IAPProxy();
    if (!_row || !iap) return;
    // OnOpen tests this count to see whether the pack was bought. It is raised before the event
    // goes out, so a listener that checks it sees the purchase.
    iap->GetIAPGameData(_row->Id).AddPurchaseTime();
    if (PurchaseButton* b = purchaseButton.Get()) b->SetButtonState(false);
    // Copied before Close, so nothing after it depends on the form's members.
    const std::vector<GameItemData> rewards = _row->Rewards;
    Close();
    // The items were granted by the price button; the popup only shows them.
    GeneralRewardUI::Open(rewards);
    EventManager::NotifyEvent(Constant::Event::NotifyFunctionEnterButton,
                              NotifyFunctionEnterButtonEventArgs::Create(UnifyFunctionType::PromotionPack));
}

void PromotionPackUI::OnClose(bool isShutdown, const std::any& userData) {
    ScaleDialog::OnClose(isShutdown, userData);
    if (UniversalRewardContent* grid = rewardContent.Get()) grid->OnClose();
}

void PromotionPackUI::RegisterTemplate() {
    FormTemplates::Register<PromotionPackUI>(
        UIFormType::PromotionPackUI, std::string(AssetPath),
        [](GameObject& root, PromotionPackUI& form) {
            GameObject& panel = BuildFrame(root, form);
            auto& figure = UIBuild::Widget<Platform::SkeletonFigure>(panel, "AnchorPreview");
            // The animation names must match the ones OnOpen plays.
            figure.SetSkeletonData(Platform::SkeletonData::Parse(
                R"({"animations": {"Start": 1.0, "SSR_Idle": 3.0}, "width": 600, "height": 900})", "PromotionPackAnchor"));
            form.skeletonPreview = &figure;
            form.professionTag = &UIBuild::Widget<Platform::Text>(panel, "ProfessionTag/Text");
            form.rewardContent = &UniversalRewardContent::Build(UIBuild::Node(panel, "RewardContent"), {800.0f, 160.0f},
                                                                 CircleScrollAxis::Horizontal);
            auto& buy = PurchaseButton::Build(UIBuild::Node(panel, "PurchaseButton"));
            UIBuild::Bind(root, "Buy", *buy.button.Get());
            form.purchaseButton = &buy;
        },
        "PromotionPackUI");
}

}  // namespace QXGame
