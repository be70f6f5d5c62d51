/*
 * Shows the offline time and cash that BusinessProxy holds and marks the cash as shown.
 * RegisterTemplate must run first: it supplies the builder for the widget tree and adds an entry
 * to the start popups, whose condition asks the proxy and whose action opens the form. OnOpen
 * fills the widgets and then sets the proxy's cash to 0, the same field GetOfflineCashCount reads.
 * The Get button starts the icon flight and closes the dialog.
 */
#include "business/offline/OfflineProfitUI.h"

#include <algorithm>

#include "business/BusinessProxy.h"
#include "core/data/ProxyManager.h"
#include "core/time/TimeUtils.h"
#include "platform/framework/GameEntry.h"
#include "platform/media/SkeletonFigure.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "ui/FormTemplates.h"
#include "ui/GameItemManager.h"
#include "ui/ProgressLiner.h"
#include "ui/UIComponentExtend.h"
#include "ui/popup/UIPopupManager.h"

namespace QXGame {

using Platform::GameObject;
namespace UIBuild = Platform::UIBuild;

// The name must match the one RegisterTemplate binds to the button, or a tap finds no handler.
OfflineProfitUI::OfflineProfitUI() { RegisterClick("Get", [this] { OnClick_Get(); }); }

std::int64_t OfflineProfitUI::GetOfflineTime() {
    const BusinessProxy* business = ProxyManager::BusinessProxy();
    return business ? business->OfflineSecond : 0;
}

std::int64_t OfflineProfitUI::GetOfflineCashCount() {
    const BusinessProxy* business = ProxyManager::BusinessProxy();
    return business ? business->OfflineCash : 0;
}

// The duration is not limited to the allowance, unlike the bar in OfflineProgress.
std::string OfflineProfitUI::OfflineTimeText(std::int64_t seconds) {
    return "Offline time:" + TimeUtils::Seconds_To_DHM(seconds, true);
}

float OfflineProfitUI::OfflineProgress(std::int64_t seconds) {
    // The allowance is 6 * 3600 = 21600 seconds: 10800 gives 0.5, 36000 is held at 1 and a
    // negative time at 0. The casts matter, since whole-number division would give 0 for anything
    // short of the full allowance.
    return std::clamp(static_cast<float>(seconds) / static_cast<float>(MaxOfflineHour * 3600), 0.0f, 1.0f);
}

void OfflineProfitUI::OnOpen(const std::any& userData) {
    ScaleDialog::OnOpen(userData);
    const std::int64_t seconds = GetOfflineTime();
    if (Platform::Text* t = offlineTimeText.Get()) t->SetText(OfflineTimeText(seconds));
    if (ProgressLiner* bar = progress.Get()) bar->SetProgress(OfflineProgress(seconds));
    // Has to come before the cash is zeroed below, as GetOfflineCashCount would then return 0.
    if (Platform::Text* t = cashText.Get()) t->SetText(GameItemManager::ConversionNumToString(GetOfflineCashCount()));
    if (Platform::SkeletonFigure* figure = anchorFigure.Get()) {
        figure->ClearTrack(0);
        figure->SetAnimation(0, "Idle", true);
    }
    // Shown once: the queue asks again at the next day and finds nothing.
    if (BusinessProxy* business = ProxyManager::BusinessProxy()) business->OfflineCash = 0;
}

void OfflineProfitUI::OnClick_Get() {
    const Platform::Image* icon = cashIcon.Get();
    // Passes the fixed count of 20 whatever the cash amount was. The start point is the icon's
    // position, taken before the dialog closes; without an icon no position is given.
    GameItemManager::FlyItem(GameItemType::Cash, FlyIconCount,
                             icon ? std::optional<Platform::Vec3>(icon->gameObject()->Position()) : std::nullopt);
    Close();
}

void OfflineProfitUI::OnClose(bool isShutdown, const std::any& userData) {
    ScaleDialog::OnClose(isShutdown, userData);
    // Drops the looping Idle that OnOpen started, so it does not outlast the dialog.
    if (Platform::SkeletonFigure* figure = anchorFigure.Get()) figure->ClearTracks();
}

void OfflineProfitUI::RegisterTemplate() {
    FormTemplates::Register<OfflineProfitUI>(
        UIFormType::OfflineProfitUI, std::string(AssetPath),
        [](GameObject& root, OfflineProfitUI& form) {
            UIBuild::Widget<Platform::Image>(root, "Background").SetColor(Platform::Color{0.0f, 0.0f, 0.0f, 0.7f});
            GameObject& panel = UIBuild::Node(root, "panel");
            form.panel = panel.Ref();
            auto& figure = UIBuild::Widget<Platform::SkeletonFigure>(panel, "AnchorFigure");
            figure.SetSkeletonData(Platform::SkeletonData::Parse(R"({"animations": {"Idle": 3.0}, "width": 600, "height": 900})",
                                                                 "Anchor_" + std::to_string(FigureAnchorType) + "_" +
                                                                     std::to_string(FigureClothesPathId)));
            form.anchorFigure = &figure;
            form.offlineTimeText = &UIBuild::Widget<Platform::Text>(panel, "OfflineTimeText");
            GameObject& track = UIBuild::Node(panel, "Progress");
            track.GetComponent<Platform::RectTransform>()->sizeDelta = {600.0f, 30.0f};
            UIBuild::Widget<Platform::Image>(track, "Bar");
            auto* bar = track.AddComponent<ProgressLiner>();
            // The track object is the background and its child "Bar" the progress image; the liner
            // gets both as object references, while the form keeps the liner.
            bar->progressBackGround = track.Ref();
            bar->progressImage = UIBuild::Node(track, "Bar").Ref();
            form.progress = bar;
            form.cashIcon = &UIBuild::Widget<Platform::Image>(panel, "Cash/CashIcon");
            form.cashText = &UIBuild::Widget<Platform::Text>(panel, "Cash/CashText");
            auto& get = UIBuild::Widget<Platform::Button>(panel, "Get");
            UIBuild::Widget<Platform::Image>(panel, "Get");
            UIBuild::Widget<Platform::Text>(panel, "Get/Text").SetText("Get");
            UIBuild::Bind(root, "Get", get);
        },
        "OfflineProfitUI");
    // The start-of-game popup: opened while the business has offline cash the dialog has not shown.
    const auto& popups = UIPopupManager::StartPopups();
    // A repeated call finds the entry by its name and does not add the popup twice.
    const bool added = std::any_of(popups.begin(), popups.end(), [](const UIPopupData& p) { return p.Name == PopupName; });
    if (!added)
        UIPopupManager::AddStartPopup({std::string(PopupName),
                                       [](BuildingType) {
                                           // The proxy is fetched at the time of asking, so the
                                           // answer follows the current state, and a missing proxy
                                           // means no popup.
                                           const BusinessProxy* business = ProxyManager::BusinessProxy();
                                           return business && business->CanPopOfflineProfitUI();
                                       },
                                       [](BuildingType) {
                                           if (GameEntry::UI)
                                               UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::OfflineProfitUI);
                                       }});
}

}  // namespace QXGame
