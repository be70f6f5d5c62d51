/*
 * Makes the game's forms, the business map's scene and the pooled interface elements known by
 * calling the registration function of each class. Forms and pooled elements have separate entry
 * points, and the form one also installs the guide hooks and a callback for work that must wait
 * until the float form's layer exists. The pool table pairs asset ids with prefab paths; it is
 * handed to callers and also drives the registration of the particle effects, so one row can serve
 * both.
 */
#include "ui/FormCatalog.h"

#include "anchors_live/draw/DrawCardForms.h"
#include "anchors_live/draw/DrawCardTipUI.h"
#include "anchors_live/setup/LiveChooseAnchorUI.h"
#include "anchors_live/setup/LiveChoosePlatformUI.h"
#include "anchors_live/setup/LiveChooseSceneUI.h"
#include "anchors_live/setup/LiveSettlementUI.h"
#include "anchors_live/setup/LiveTransitionUI.h"
#include "anchors_live/screens/AnchorDetailUI.h"
#include "anchors_live/screens/AnchorIntimacyUI.h"
#include "anchors_live/screens/AnchorListUI.h"
#include "anchors_live/screens/LiveSceneUnlockUI.h"
#include "anchors_live/live/onair/LiveUI.h"
#include "business/offline/OfflineProfitUI.h"
#include "business/shop/PromotionPackUI.h"
#include "business/shop/ShopUI.h"
#include "business/shortfall/InsufficientResourcesUI.h"
#include "business/invest/InvestEventForms.h"
#include "business/invest/InvestMainUI.h"
#include "business/activity/ProfitRankForms.h"
#include "business/building/BuildingInfoUI.h"
#include "business/building/BusinessUpgradeUI.h"
#include "business/map/BusinessMainUI.h"
#include "business/map/BusinessMap.h"
#include "core/launch/AndroidExitUI.h"
#include "core/launch/LaunchPage.h"
#include "core/launch/LoadingUI.h"
#include "core/launch/VideoPlayerUI.h"
#include "devtools/DebugDialog.h"
#include "devtools/SettingGMButton.h"
#include "progression/guide/GuideHelperTool.h"
#include "progression/guide/GuideManager.h"
#include "progression/guide/GuideUI.h"
#include "progression/level/PlayerLevelForms.h"
#include "progression/missions/DayMissionForms.h"
#include "progression/missions/MainMissionForms.h"
#include "progression/missions/TrainingPlansUI.h"
#include "progression/plot/PlotUI.h"
#include "progression/tabbar/BottomFunctionBar.h"
#include "ui/FeedbackUI.h"
#include "ui/effects/ItemAnimation.h"
#include "ui/effects/ParticlePrefab.h"
#include "ui/rewards/DynamicCurrency.h"
#include "ui/rewards/GeneralRewardUI.h"
#include "ui/rewards/RewardFly.h"
#include "ui/rewards/RewardItemShow.h"
#include "ui/home/NameUI.h"
#include "ui/home/SettingDialog.h"
#include "ui/home/UIFloatForm.h"
#include "ui/home/UIMainForm.h"
#include "ui/popup/Toast.h"
#include "ui/widgets/PackScrollRect.h"
#include "ui/widgets/UniversalBubble.h"

namespace QXGame {

// Takes no arguments and reports no failure. FeedbackUI shows what such a call does: it hands
// FormTemplates an asset id, a path and a builder for the form's nodes. Apart from the
// LayerCreated test at the end, nothing here guards against a second run, so call it once.
void RegisterGameFormTemplates() {
    // One line per form class; a feature that adds a form adds its line here.
    SplashPage::RegisterTemplate();
    LaunchPage::RegisterTemplate();
    LoadingUI::RegisterTemplate();
    AndroidExitUI::RegisterTemplate();
    VideoPlayerUI::RegisterTemplate();
    FeedbackUI::RegisterTemplate();
    GeneralRewardUI::RegisterTemplate();
    SettingDialog::RegisterTemplate();
    UIMainForm::RegisterTemplate();
    UIFloatForm::RegisterTemplate();
    GlobalToast::RegisterTemplate();
    BottomFunctionTabUI::RegisterTemplate();
    ShopUI::RegisterTemplate();
    PromotionPackUI::RegisterTemplate();
    InsufficientResourcesUI::RegisterTemplate();
    OfflineProfitUI::RegisterTemplate();
    InvestMainUI::RegisterTemplate();
    // Registration goes by class and not by header: several classes here, such as this one and
    // InvestDispatchUI, have no header of their own name above. A second form added to an existing
    // header still needs its own call.
    InvestTwoChooseOneUI::RegisterTemplate();
    InvestDispatchUI::RegisterTemplate();
    InvestDispatchChooseAnchorUI::RegisterTemplate();
    ProfitGoalUI::RegisterTemplate();
    ProfitRankTipsUI::RegisterTemplate();
    BusinessMainUI::RegisterTemplate();
    BuildingInfoUI::RegisterTemplate();
    BuildingInfoAnchorSelectUI::RegisterTemplate();
    BuildingUpgradeUI::RegisterTemplate();
    CompanyUpgradeUI::RegisterTemplate();
    // The business map's scene.
    BusinessManager::RegisterScene();
    NameUI::RegisterTemplate();
    PlotUI::RegisterTemplate();
    // This is an ordinary if and not conditional compilation, so DebugDialog has to compile and
    // link even where Available is false. The same flag decides about the GM button in the
    // callback below.
    if (DebugHandler::Available) DebugDialog::RegisterTemplate();
    DrawCardUI::RegisterTemplate();
    DrawCardProcessUI::RegisterTemplate();
    DrawCardSettlementUI::RegisterTemplate();
    DrawCardTipUI::RegisterTemplate();
    LiveChoosePlatformUI::RegisterTemplate();
    LiveChooseSceneUI::RegisterTemplate();
    LiveChooseAnchorUI::RegisterTemplate();
    LiveTransitionUI::RegisterTemplate();
    LiveSettlementUI::RegisterTemplate();
    AnchorDataShowUI::RegisterTemplate();
    AnchorDetailUI::RegisterTemplate();
    ImprovedLikeabilityUI::RegisterTemplate();
    LiveSceneUnlockUI::RegisterTemplate();
    LiveUI::RegisterTemplate();
    DailyMissionUI::RegisterTemplate();
    OpenServerActivityUI::RegisterTemplate();
    MainMissionUI::RegisterTemplate();
    TrainingPlansUI::RegisterTemplate();
    TrainingPlansUI2::RegisterTemplate();
    PlayerUpgradeUI::RegisterTemplate();
    PlayerUpgradeRewardUI::RegisterTemplate();
    // The popup queue, the game states and the back key ask the guiding keys.
    GuideHelperTool::InstallHooks();
    // The strong guides: their form, and the game states' and the presenter's ways to them.
    GuideUI::RegisterTemplate();
    GuideManager::InstallHooks();
    // Flying icons are laid out on the float form's layer as soon as that form exists.
    // The GM button floats on the same layer, above every form.
    if (!UIFloatForm::LayerCreated)
        UIFloatForm::LayerCreated = [](Platform::GameObject& layer) {
            // Runs when the callback is invoked with the layer, not during registration, and
            // Available is read at that moment too. The lambda captures nothing, so it can safely
            // outlive this function. If LayerCreated was already set, that callback is kept and
            // these two steps are not installed, so whoever sets it earlier takes over both of
            // them.
            RewardFlyManager::Instance().Init(layer);
            if (DebugHandler::Available) SettingGMButton::Create(layer);
        };
}

// The vector is built on the first call and the same one is returned afterwards, so references to
// its rows stay valid for the rest of the program.
const std::vector<PoolTemplate>& GamePoolTemplates() {
    // PoolTemplate keeps a bare const char*, and data() drops the length of the view, so an
    // AssetPath used here must view a null-terminated string, such as a whole literal. A class
    // with several prefabs has one row per asset id, as UniversalBubble does for its normal and
    // wide forms. The ids written as numbers are the particle effects, and their range matters:
    // RegisterGamePoolTemplates picks them out by it.
    static const std::vector<PoolTemplate> templates = {
        {UniversalBubble::AssetId, UniversalBubble::AssetPath.data()},
        {UniversalBubble::WideAssetId, UniversalBubble::WideAssetPath.data()},
        {DynamicCurrencyGroup::AssetId, DynamicCurrencyGroup::AssetPath.data()},
        {RewardIconPrefab::AssetId, RewardIconPrefab::AssetPath.data()},
        {RewardsBubble::BubbleAssetId, RewardsBubble::BubbleAssetPath.data()},
        {ShopItem::AssetId, ShopItem::AssetPath.data()},
        {FakeButton::AssetId, FakeButton::AssetPath.data()},
        {Point::AssetId, Point::AssetPath.data()},
        {FingerGuide::AssetId, FingerGuide::AssetPath.data()},
        {60001, "Assets/GameAsset/Prefabs/Effect/EffectGiftCrown.prefab"},
        {60002, "Assets/GameAsset/Prefabs/Effect/EffectGiftDiamond.prefab"},
        {60003, "Assets/GameAsset/Prefabs/Effect/EffectGiftFireworks.prefab"},
        {60101, "Assets/GameAsset/Prefabs/Effect/LiveDataRewadTail.prefab"},
        {60102, "Assets/GameAsset/Prefabs/Effect/EffectChangeClothes.prefab"},
        {UnifyToastPrefab::DefaultAssetId, "Assets/GameAsset/Prefabs/Toast/UnifyToastPrefab.prefab"},
        {UnifyToastPrefab::AnchorLevelUpAssetId, "Assets/GameAsset/Prefabs/Toast/AnchorLevelUpToast.prefab"},
        {UnifyToastPrefab::PlainAssetId, "Assets/GameAsset/Prefabs/Toast/ToastPrefab.prefab"},
        {UnifyToastPrefab::AnchorBuffAssetId, "Assets/GameAsset/Prefabs/Toast/AnchorBuffToastPrefab.prefab"},
        {BusinessModule::AssetId, BusinessModule::AssetPath.data()},
    };
    return templates;
}

// Classes with their own template code are called by name, while the effects are found by asset
// id, from 60000 up to but not including 70000. Row 60102 passes that test, so its path is
// registered through UIParticlePrefab with no call of its own. A new effect therefore needs just a
// table row with an id in that range. A pooled class of another kind must keep its id outside it,
// or its path would be registered as a particle as well.
void RegisterGamePoolTemplates() {
    // One line per pooled class; its asset ids go into GamePoolTemplates above.
    UniversalBubble::RegisterTemplates();
    DynamicCurrencyGroup::RegisterTemplate();
    RewardIconPrefab::RegisterTemplate();
    RewardsBubble::RegisterTemplate();
    ShopItem::RegisterTemplate();
    FakeButton::RegisterTemplate();
    Point::RegisterTemplate();
    FingerGuide::RegisterTemplate();
    UnifyToastPrefab::RegisterTemplates();
    BusinessModule::RegisterTemplate();
    AnchorBuffToast::RegisterTemplate();
    // The effects: pooled UI particles of one burst each.
    for (const PoolTemplate& t : GamePoolTemplates())
        if (t.assetId >= 60000 && t.assetId < 70000) UIParticlePrefab::RegisterTemplate(t.assetPath, 1.5f);
}

}  // namespace QXGame
