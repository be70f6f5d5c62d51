/*
 * Builds the business main form and keeps its live parts current. Opening the form fills the
 * currency row, while ProfitPerSecondsInfo and the entry badge each subscribe on opening and
 * unsubscribe on closing. Both take their numbers from BusinessProxy at the moment of a refresh
 * and fall back to 0 when there is none, so no copy of the business state is held here.
 */
#include "business/map/BusinessMainUI.h"

#include "business/BusinessProxy.h"
#include "business/activity/ProfitRankForms.h"
#include "core/data/ProxyManager.h"
#include "core/framework/RedPointSystem.h"
#include "platform/ui/UICanvas.h"
#include "progression/unlock/FunctionEnterButtonGroup.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "progression/level/PlayerLevelForms.h"
#include "progression/missions/MainMissionForms.h"
#include "tables/Constant.h"
#include "ui/FormTemplates.h"
#include "ui/GameItemManager.h"
#include "ui/rewards/DynamicCurrencyGroupHelper.h"
#include "ui/widgets/RedPoint.h"

namespace QXGame {

using Platform::GameObject;

std::string ProfitPerSecondsInfo::Text(std::int64_t perSecond) {
    return GameItemManager::ConversionNumToString(perSecond) + "/S";
}

void ProfitPerSecondsInfo::OnOpen() {
    // The event reports later changes only, so the first value is drawn by hand. Refresh ignores
    // its argument, which makes nullptr fine here.
    Refresh(nullptr);
    _events.AddListener(Constant::Event::RefreshBusinessTotalProfit,
                        EventManager::EventDelegate::Bind(this, &ProfitPerSecondsInfo::Refresh));
}

// The delegate is bound to this object, so it must not stay registered after the close.
void ProfitPerSecondsInfo::OnClose() { _events.RemoveAllListener(); }

void ProfitPerSecondsInfo::Refresh(const CustomEventArgs*) {
    BusinessProxy* business = ProxyManager::BusinessProxy();
    if (text) text->SetText(Text(business ? business->GetTotalProfitPerSeconds() : 0));
}

void BusinessMainUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    if (!currencies) return;
    std::vector<CurrencyStruct> row;
    // The order of CurrencyTypes is the order of the row.
    for (GameItemType type : CurrencyTypes) row.emplace_back(type);
    currencies->InitCurrencyGroup(std::move(row), CurrencySpacing);
}

void BusinessMainUI::RegisterTemplate() {
    FormTemplates::Register<BusinessMainUI>(
        UIFormType::BusinessMainUI, std::string(AssetPath),
        [](GameObject& root, BusinessMainUI& form) {
            using namespace Platform;
            root.AddComponent<Canvas>();
            form.currencies = &UIBuild::Widget<DynamicCurrencyGroupHelper>(root, "CurrencyGroup");
            GameObject& profit = UIBuild::Node(root, "ProfitPerSeconds");
            form.profit = profit.AddComponent<ProfitPerSecondsInfo>();
            // Set while the template is built, before an OnOpen can call Refresh; without a text,
            // Refresh shows nothing.
            form.profit->text = &UIBuild::Widget<Text>(profit, "ProfitText");
            GameObject& enter = UIBuild::Node(root, "EnterButtons");
            // The entry buttons follow the form through their group (a form child).
            enter.AddComponent<FunctionEnterButtonGroup>();
            form.profitRankEnter = &ProfitRankEnterButton::Build(enter);
            // Form children: the player's level and the main-mission tracker.
            PlayerInfo::Build(root);
            MissionInfo::Build(root);
        },
        "BusinessMainUI");
}

namespace {
// Open and Close both build their listener here, so the same owner and name reach AddListener and
// RemoveListener. The badge pointer is copied at that moment, so redPoint has to be set before
// Open.
RedPointSystem::RedPointListener TabListener(BusinessEnterButton* owner) {
    RedPoint* badge = owner->redPoint;
    return RedPointSystem::RedPointListener::Make(ListenerOwner::Of(owner), "BusinessEnterBadge", [badge](int32_t n) {
        if (badge) badge->Refresh(RedPointType::Point, n);
    });
}
}  // namespace

void BusinessEnterButton::Open() {
    // The count callback captures nothing and looks the proxy up on each call, so it keeps no
    // pointer to one that may be gone.
    RedPointSystem::AddListener(Constant::RedPointPath::BusinessEnter, TabListener(this), [] {
        BusinessProxy* business = ProxyManager::BusinessProxy();
        return business ? business->BusinessEnterRedPoint() : 0;
    });
}

void BusinessEnterButton::Close() { RedPointSystem::RemoveListener(Constant::RedPointPath::BusinessEnter, TabListener(this)); }

void BusinessEnterTabButton::OnOpen() {
    FunctionEnterTabButtonBase::OnOpen();
    // The badge is optional: a tab button without a BusinessEnterButton on its node opens and
    // closes as the base does.
    if (auto* badge = gameObject()->GetComponent<BusinessEnterButton>()) badge->Open();
}

void BusinessEnterTabButton::OnClose() {
    // Undoes OnOpen in reverse, dropping the badge's listener before the base closes.
    if (auto* badge = gameObject()->GetComponent<BusinessEnterButton>()) badge->Close();
    FunctionEnterTabButtonBase::OnClose();
}

}  // namespace QXGame
