#pragma once
// Form ids. A form id is at the same time the key of the form's UIForm row and its asset id in
// the asset-id table, so callers name a form by this number alone.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QXGame {

enum class UIFormType : int32_t {
    Undefined = 0,
    BusinessMainUI = 10000,
    SettingUI = 10001,
    MainMissionUI = 10002,
    LaunchUI = 10003,
    GlobalToast = 10004,
    UIMainForm = 10005,
    TrainingPlansUI = 10006,
    NameUI = 10007,
    ShopUI = 10008,
    PromotionPackUI = 10009,
    VideoPlayerUI = 10011,
    GuideUI = 10014,
    LoadingUI = 10015,
    GeneralRewardUI = 10016,
    InsufficientResourcesUI = 10017,
    TrainingPlansUI2 = 10018,
    ProfitGoalUI = 10019,
    ProfitRankTipsUI = 10020,
    FeatureUnlockUI = 10096,
    OpenServerActivityUI = 10100,
    InvestMainUI = 10101,
    InvestTwoChooseOneUI = 10102,
    InvestDispatchUI = 10103,
    InvestDispatchChooseAnchorUI = 10104,
    DailyMissionUI = 10105,
    OfflineProfitUI = 10106,
    SelectedPackUI = 10191,
    LiveUI = 10301,
    LiveChooseSceneUI = 10302,
    LiveSettlement = 10303,
    LiveChooseAnchorUI = 10304,
    LiveTransitionUI = 10305,
    LiveChoosePlatformUI = 10306,
    LiveSceneUnlockUI = 10307,
    AnchorDataShowUI = 10401,
    AnchorDetailUI = 10402,
    ImprovedLikeabilityUI = 10403,
    DrawCardUI = 10404,
    DrawCardSettlementUI = 10405,
    DrawCardProcessUI = 10406,
    DrawCardTipUI = 10407,
    BuildingInfoUI = 10501,
    BuildingUpgradeUI = 10502,
    CompanyUpgradeUI = 10503,
    BuildingInfoAnchorSelectUI = 10504,
    PlayerUpgradeUI = 10505,
    PlayerUpgradeRewardUI = 10506,
    PlotUI = 10601,
    BottomFunctionTabUI = 10996,
    UIFloatForm = 10997,
    DebugDialog = 10998,
    AndroidExitUI = 11000,
    StoragePhoneUI = 9999999,
};

// Asset ids of forms that have no enumerator: the splash page (opened from built-in
// resources), the plot transition and the feedback dialog (which nothing opens).
inline constexpr int32_t SplashPageAssetId = 10025;
inline constexpr int32_t PlotTransitionAssetId = 10065;
inline constexpr int32_t FeedbackUIAssetId = 10300;

// The enumerator's name, or empty when the id has none.
std::string_view UIFormTypeName(int32_t formId);
inline std::string_view UIFormTypeName(UIFormType formId) { return UIFormTypeName(static_cast<int32_t>(formId)); }

// The enumerator's name, or the id's decimal text when it has none (what the log lines show).
std::string UIFormTypeText(int32_t formId);
inline std::string UIFormTypeText(UIFormType formId) { return UIFormTypeText(static_cast<int32_t>(formId)); }

// A form named by its enumerator name ("SettingUI") or its decimal id ("10001"); none otherwise.
// A decimal id need not have an enumerator.
std::optional<int32_t> ParseUIFormType(std::string_view text);

// Every enumerator (Undefined excluded), in id order.
const std::vector<UIFormType>& AllUIFormTypes();

}  // namespace QXGame
