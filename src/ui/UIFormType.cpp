/*
 * Translates form ids to names and back from one constant table, so the log lines, typed commands
 * and lists that use these functions agree on the spelling. Lookups scan the table from the top
 * and compare the id in one direction and the name in the other. Id 0 is not in the table, so both
 * directions handle "Undefined" themselves. The text function falls back to digits where the name
 * function returns empty, and the parser reads such digits back.
 */
#include "ui/UIFormType.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace QXGame {

namespace {

struct NamedForm {
    UIFormType id;
    std::string_view name;
};

// Builds the id and its text from one token, so they cannot drift apart: SettingUI becomes
// {UIFormType::SettingUI, "SettingUI"}. The names are string literals, so the views handed out
// stay valid for the whole run.
#define AGENCY_FORM(name) {UIFormType::name, #name}
// A new enumerator needs a line here as well. Without it the form has no name, its text is the
// bare number, and the sorted list omits it.
constexpr NamedForm kForms[] = {
    AGENCY_FORM(BusinessMainUI),
    AGENCY_FORM(SettingUI),
    AGENCY_FORM(MainMissionUI),
    AGENCY_FORM(LaunchUI),
    AGENCY_FORM(GlobalToast),
    AGENCY_FORM(UIMainForm),
    AGENCY_FORM(TrainingPlansUI),
    AGENCY_FORM(NameUI),
    AGENCY_FORM(ShopUI),
    AGENCY_FORM(PromotionPackUI),
    AGENCY_FORM(VideoPlayerUI),
    AGENCY_FORM(GuideUI),
    AGENCY_FORM(LoadingUI),
    AGENCY_FORM(GeneralRewardUI),
    AGENCY_FORM(InsufficientResourcesUI),
    AGENCY_FORM(TrainingPlansUI2),
    AGENCY_FORM(ProfitGoalUI),
    AGENCY_FORM(ProfitRankTipsUI),
    AGENCY_FORM(FeatureUnlockUI),
    AGENCY_FORM(OpenServerActivityUI),
    AGENCY_FORM(InvestMainUI),
    AGENCY_FORM(InvestTwoChooseOneUI),
    AGENCY_FORM(InvestDispatchUI),
    AGENCY_FORM(InvestDispatchChooseAnchorUI),
    AGENCY_FORM(DailyMissionUI),
    AGENCY_FORM(OfflineProfitUI),
    AGENCY_FORM(SelectedPackUI),
    AGENCY_FORM(LiveUI),
    AGENCY_FORM(LiveChooseSceneUI),
    AGENCY_FORM(LiveSettlement),
    AGENCY_FORM(LiveChooseAnchorUI),
    AGENCY_FORM(LiveTransitionUI),
    AGENCY_FORM(LiveChoosePlatformUI),
    AGENCY_FORM(LiveSceneUnlockUI),
    AGENCY_FORM(AnchorDataShowUI),
    AGENCY_FORM(AnchorDetailUI),
    AGENCY_FORM(ImprovedLikeabilityUI),
    AGENCY_FORM(DrawCardUI),
    AGENCY_FORM(DrawCardSettlementUI),
    AGENCY_FORM(DrawCardProcessUI),
    AGENCY_FORM(DrawCardTipUI),
    AGENCY_FORM(BuildingInfoUI),
    AGENCY_FORM(BuildingUpgradeUI),
    AGENCY_FORM(CompanyUpgradeUI),
    AGENCY_FORM(BuildingInfoAnchorSelectUI),
    AGENCY_FORM(PlayerUpgradeUI),
    AGENCY_FORM(PlayerUpgradeRewardUI),
    AGENCY_FORM(PlotUI),
    AGENCY_FORM(BottomFunctionTabUI),
    AGENCY_FORM(UIFloatForm),
    AGENCY_FORM(DebugDialog),
    AGENCY_FORM(AndroidExitUI),
    AGENCY_FORM(StoragePhoneUI),
};
#undef AGENCY_FORM

}  // namespace

std::string_view UIFormTypeName(int32_t formId) {
    if (formId == 0) return "Undefined";
    for (const NamedForm& f : kForms)
        if (static_cast<int32_t>(f.id) == formId) return f.name;
    return {};
}

std::string UIFormTypeText(int32_t formId) {
    std::string_view name = UIFormTypeName(formId);
    return name.empty() ? std::to_string(formId) : std::string(name);
}

std::optional<int32_t> ParseUIFormType(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits count only when they make up the whole text: "10001" gives 10001, while "10001x"
    // stops early and falls through to the names. A number too large for 32 bits falls through too
    // and ends as no result.
    if (ec == std::errc() && end == text.data() + text.size()) return value;
    for (const NamedForm& f : kForms)
        if (f.name == text) return static_cast<int32_t>(f.id);
    if (text == "Undefined") return 0;
    return std::nullopt;
}

const std::vector<UIFormType>& AllUIFormTypes() {
    // Built and sorted on the first call, then shared by reference, so the table above may stand
    // in any order.
    static const std::vector<UIFormType> all = [] {
        std::vector<UIFormType> v;
        for (const NamedForm& f : kForms) v.push_back(f.id);
        std::sort(v.begin(), v.end());
        return v;
    }();
    return all;
}

}  // namespace QXGame
