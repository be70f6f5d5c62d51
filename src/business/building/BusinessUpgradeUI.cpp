/*
 * Fills and drives two upgrade dialogs, one for a building paid in coins and one for the company
 * paid in upgrade tickets. RegisterTemplate gives FormTemplates a builder that lays out the nodes
 * and stores them in the form's fields; the constructor ties the buttons to handlers by tag.
 * OnOpen then borrows the model object from the business proxy, and RefreshBody draws either the
 * normal or the maximum-level content from it. A paid tap raises the level in that shared model,
 * takes the price and redraws. OnClose drops the borrowed pointer, and the refresh and click
 * methods do nothing while it is null.
 */
#include "business/building/BusinessUpgradeUI.h"

#include "business/BusinessProxy.h"
#include "business/building/BusinessUIParts.h"
#include "business/map/BusinessShortfall.h"
#include "core/audio/SoundExtension.h"
#include "core/data/ProxyManager.h"
#include "platform/framework/GameEntry.h"
#include "platform/media/Particles.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "tables/AtlasID.h"
#include "ui/FormTemplates.h"
#include "ui/GameItemManager.h"
#include "ui/ProgressLiner.h"
#include "ui/UIComponentExtend.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

using Platform::GameObject;

namespace {

// A missing text is skipped, so a layout may leave out any field written through here.
void SetText(Platform::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}

std::string Short(std::int64_t n) { return GameItemManager::ConversionNumToString(n); }

// The panel's height changes with the layout; its width stays.
void SetPanelHeight(const Platform::GameObjectRef& panel, float height) {
    GameObject* node = panel.Get();
    // A reference whose node is gone, or a node without a RectTransform, leaves the layout as it
    // is.
    auto* rect = node ? node->GetComponent<Platform::RectTransform>() : nullptr;
    if (rect) rect->sizeDelta.y = height;
}

// Stops before playing so that a second upgrade made while the effect still runs starts it again
// from a stopped state.
void RestartParticle(Platform::ParticleSystem* particle) {
    if (!particle) return;
    particle->Stop();
    particle->Play();
}

}  // namespace

using BusinessUI::BoundButton;
using BusinessUI::SetShown;
using BusinessUI::TextAt;

// Rich text "held/price" in which only the held part is coloured. The test is strict, so holding
// the exact price counts as enough: 50 held against 200 gives a red 50, while 200 against 200
// gives the normal blue. OnClickUpgrade in both dialogs uses the same comparison, so a red figure
// is one that leads a tap to the shortfall dialog.
std::string UpgradePriceText(std::int64_t held, std::int64_t price) {
    return "<color=" + std::string(held < price ? "#ff4e4e" : "#5E70A8") + ">" + Short(held) + "</color>/" + Short(price);
}

// ---- building upgrade ----

void BuildingUpgradeUI::OpenUI(BuildingType buildingType) {
    BusinessUI::OpenForBuilding(UIFormType::BuildingUpgradeUI, buildingType);
}

// The tags must match those bound while the template is built: the dialog frame binds "Close" and
// "Background", BoundButton binds "UpgradeButton".
BuildingUpgradeUI::BuildingUpgradeUI() {
    RegisterClick("Close", [this] { Close(); });
    RegisterClick("Background", [this] { Close(); });
    RegisterClick("UpgradeButton", [this] { OnClickUpgrade(); });
}

void BuildingUpgradeUI::OnOpen(const std::any& userData) {
    ScaleDialog::OnOpen(userData);
    // OpenForBuilding stores the type under the literal "BuildingTypeTag", so the constant used
    // here has to spell the same key. Without the key, _type keeps the value it had before.
    if (m_Params && m_Params->HasKey(std::string(BuildingTypeTag)))
        _type = m_Params->GetEnumParams<BuildingType>(std::string(BuildingTypeTag));
    BusinessProxy* business = ProxyManager::BusinessProxy();
    // The address of the proxy's own record is kept, not a copy, so UpgradeLevel on it changes the
    // game's data directly.
    _building = business ? &business->GetBuildingData(static_cast<std::int32_t>(_type)) : nullptr;
    if (!_building) return;
    if (buildingPicture)
        ImageExtension::SetSprite(*buildingPicture, AtlasID::BuildingImage, "Building_" + std::to_string(static_cast<std::int32_t>(_type)));
    SetText(title, _building->GetBuildingName());
    RefreshBody();
}

void BuildingUpgradeUI::OnClose(bool isShutdown, const std::any& userData) {
    // Clearing the pointer also disarms a shortfall callback that arrives after closing:
    // RefreshPrice finds null and returns.
    _building = nullptr;
    ScaleDialog::OnClose(isShutdown, userData);
}

// Draws the whole dialog for the present level and is run again after each upgrade, so reaching
// the last level switches to the maximum content at once. That branch returns early, because the
// next level's figures and the price belong to the normal content only.
void BuildingUpgradeUI::RefreshBody() {
    if (!_building) return;
    const bool max = _building->IsLevelMax();
    SetShown(maxContent, max);
    SetShown(normalContent, !max);
    if (max) {
        SetPanelHeight(panelBackGround, MaxLevelHeight);
        SetText(maxProfit, Short(_building->GetTotalProfitPerSeconds(false)));
        SetText(maxStaff, std::to_string(_building->hireStaffCount));
        return;
    }
    SetPanelHeight(panelBackGround, NormalHeight);
    SetText(currentLevel, std::to_string(_building->level));
    SetText(nextLevel, std::to_string(_building->level + 1));
    SetText(currentProfit, Short(_building->GetTotalProfitPerSeconds(false)));
    // The argument selects the figure after the upgrade; false, as above, gives the present one.
    SetText(nextProfit, Short(_building->GetTotalProfitPerSeconds(true)));
    const std::int32_t need = _building->GetStaffNumToUpgrade();
    if (staffProgress)
        staffProgress->SetProgress(need > 0 ? static_cast<float>(_building->hireStaffCount) / static_cast<float>(need) : 1.0f);
    SetText(staffText, std::to_string(_building->hireStaffCount) + "/" + std::to_string(need));
    RefreshPrice();
}

// Kept apart from RefreshBody so that the shortfall callback can redraw the price and button
// alone.
void BuildingUpgradeUI::RefreshPrice() {
    if (!_building) return;
    SetText(priceText, UpgradePriceText(GameItemManager::GetItemCount(GameItemType::Coin), _building->GetUpgradeNeedResource()));
    // The look of the button follows the same CanUpgrade test that makes OnClickUpgrade ignore a
    // tap, so a grey button is also a dead one.
    const bool can = _building->CanUpgrade();
    SetShown(normalCaption, can);
    SetShown(greyCaption, !can);
    if (upgradePicture) ImageExtension::SetSprite(*upgradePicture, AtlasID::BuildingInfoUI, can ? "btn_yellow_108" : "btn_gray_108");
}

void BuildingUpgradeUI::OnClickUpgrade() {
    if (!_building || _building->IsLevelMax() || !_building->CanUpgrade()) return;
    // Read before the level goes up, so that the amount checked against the coins is exactly the
    // amount taken afterwards.
    const std::int64_t price = _building->GetUpgradeNeedResource();
    const std::int64_t coins = GameItemManager::GetItemCount(GameItemType::Coin);
    if (coins < price) {
        // The callback may run when this form no longer exists. It therefore holds a component
        // reference and asks it for the form, rather than capturing this.
        Platform::ComponentRef<BuildingUpgradeUI> self(this);
        BusinessShortfall::Open(GameItemType::Coin, coins, price, [self] {
            if (BuildingUpgradeUI* form = self.Get()) form->RefreshPrice();
        });
        return;
    }
    BusinessUI::PlaySound(UpgradeSoundId);
    _building->UpgradeLevel();
    GameItemManager::ReduceItem(GameItemType::Coin, price);
    // Sent after the reduction, so a listener that reads the count on this notice sees the lowered
    // one.
    GameItemManager::NotifyItem(GameItemType::Coin);
    // Has to follow both the level change and the payment, since it reads the new level and the
    // coins that are left.
    RefreshBody();
    RestartParticle(particle);
}

// ---- company upgrade ----

CompanyUpgradeUI::CompanyUpgradeUI() {
    RegisterClick("Close", [this] { Close(); });
    RegisterClick("Background", [this] { Close(); });
    RegisterClick("UpgradeButton", [this] { OnClickUpgrade(); });
}

// No type is needed in the parameters, as there is a single company record. RefreshBody copes with
// a null one.
void CompanyUpgradeUI::OnOpen(const std::any& userData) {
    ScaleDialog::OnOpen(userData);
    BusinessProxy* business = ProxyManager::BusinessProxy();
    _company = business ? &business->GetCompanyData() : nullptr;
    RefreshBody();
}

void CompanyUpgradeUI::OnClose(bool isShutdown, const std::any& userData) {
    _company = nullptr;
    ScaleDialog::OnClose(isShutdown, userData);
}

// Works like the building's version, but the title changes with the state too, so both branches
// set it.
void CompanyUpgradeUI::RefreshBody() {
    if (!_company) return;
    const std::int32_t level = _company->GetLevel();
    const bool max = _company->IsLevelMax();
    SetShown(maxContent, max);
    SetShown(normalContent, !max);
    // The style number picks the sprite by name: style 2 gives "HeadOffice_2".
    auto picture = [](Platform::Image* image, std::int32_t style) {
        if (image) ImageExtension::SetSprite(*image, AtlasID::CompanyUpgradeUI, "HeadOffice_" + std::to_string(style));
    };
    if (max) {
        picture(maxPicture, _company->GetCompanyStyle(false));
        // Comes after the sprite is set, because the native size is taken from the sprite then in
        // place.
        if (maxPicture) maxPicture->SetNativeSize();
        SetText(maxLevel, "Lv." + std::to_string(level));
        SetText(maxMultiple, "x" + std::to_string(_company->GetAllBuildingProfitMultiple(false)));
        SetText(maxClickProfit, Short(_company->GetClickProfit(false)));
        SetPanelHeight(panelBackGround, MaxLevelHeight);
        SetText(title, "Max Level");
        return;
    }
    picture(currentPicture, _company->GetCompanyStyle(false));
    // With true the style is the one after the upgrade, so the two pictures can be compared side
    // by side.
    picture(nextPicture, _company->GetCompanyStyle(true));
    SetText(currentLevel, "Lv." + std::to_string(level));
    SetText(nextLevel, "Lv." + std::to_string(level + 1));
    SetText(currentMultiple, "x" + std::to_string(_company->GetAllBuildingProfitMultiple(false)));
    SetText(nextMultiple, "x" + std::to_string(_company->GetAllBuildingProfitMultiple(true)));
    SetText(currentClickProfit, Short(_company->GetClickProfit(false)));
    SetText(nextClickProfit, Short(_company->GetClickProfit(true)));
    RefreshPrice();
    SetPanelHeight(panelBackGround, NormalHeight);
    SetText(title, "Level UP!");
}

void CompanyUpgradeUI::RefreshPrice() {
    // The shortfall callback calls this directly, without RefreshBody's branch on the maximum
    // level, so the test is made here as well.
    if (!_company || _company->IsLevelMax()) return;
    SetText(priceText, UpgradePriceText(GameItemManager::GetItemCount(GameItemType::CompanyUpgradeTicket),
                                        _company->GetUpgradeNeedResource()));
}

// Apart from the maximum level, tickets are the only condition, and the button has no grey look: a
// tap without enough tickets opens the shortfall dialog. As with buildings, the price is fixed
// before the level rises and the redraw comes after the payment.
void CompanyUpgradeUI::OnClickUpgrade() {
    if (!_company || _company->IsLevelMax()) return;
    const std::int64_t price = _company->GetUpgradeNeedResource();
    const std::int64_t tickets = GameItemManager::GetItemCount(GameItemType::CompanyUpgradeTicket);
    if (tickets < price) {
        Platform::ComponentRef<CompanyUpgradeUI> self(this);
        BusinessShortfall::Open(GameItemType::CompanyUpgradeTicket, tickets, price, [self] {
            if (CompanyUpgradeUI* form = self.Get()) form->RefreshPrice();
        });
        return;
    }
    BusinessUI::PlaySound(UpgradeSoundId);
    _company->UpgradeLevel();
    GameItemManager::ReduceItem(GameItemType::CompanyUpgradeTicket, price);
    GameItemManager::NotifyItem(GameItemType::CompanyUpgradeTicket);
    RefreshBody();
    RestartParticle(particle);
}

// ---- templates ----

namespace {

// What both dialogs share: the background and close buttons, the panel with its background,
// the normal and maximum-level contents and the particle.
template <class Form>
void BuildUpgradeFrame(GameObject& root, Form& form) {
    using namespace Platform;
    // Comes first because it makes the panel that the paths below are placed under.
    BusinessUI::BuildDialogFrame(root, form);
    auto& back = UIBuild::Widget<Image>(root, "panel/PanelBackGround");
    // The picture is decoration, so it must not catch taps.
    back.raycastTarget = false;
    // The starting size uses the form's own NormalHeight, so each Form type has to declare one.
    // Later SetPanelHeight changes only the height and leaves the 900 width.
    back.GetComponent<RectTransform>()->sizeDelta = {900.0f, Form::NormalHeight};
    form.panelBackGround = back.gameObject()->Ref();
    form.title = TextAt(root, "panel/Title");
    form.normalContent = UIBuild::Node(root, "panel/Normal").Ref();
    form.maxContent = UIBuild::Node(root, "panel/Max").Ref();
    form.particle = &UIBuild::Widget<ParticleSystem>(root, "panel/Particle");
    // Keeps the effect quiet when the dialog appears; RestartParticle plays it after a paid
    // upgrade.
    form.particle->playOnAwake = false;
}

}  // namespace

void BuildingUpgradeUI::RegisterTemplate() {
    FormTemplates::Register<BuildingUpgradeUI>(
        UIFormType::BuildingUpgradeUI, std::string(AssetPath),
        [](GameObject& root, BuildingUpgradeUI& form) {
            using namespace Platform;
            BuildUpgradeFrame(root, form);
            form.buildingPicture = &UIBuild::Widget<Image>(root, "panel/BuildingPicture");
            form.currentLevel = TextAt(root, "panel/Normal/CurrentLevel");
            form.nextLevel = TextAt(root, "panel/Normal/NextLevel");
            form.currentProfit = TextAt(root, "panel/Normal/CurrentProfit");
            form.nextProfit = TextAt(root, "panel/Normal/NextProfit");
            GameObject& bar = UIBuild::Node(root, "panel/Normal/StaffProgress");
            // The progress component sits on the bar's own node, which serves as its background,
            // with the child "Bar" as the moving fill.
            form.staffProgress = bar.AddComponent<ProgressLiner>();
            form.staffProgress->progressBackGround = bar.Ref();
            form.staffProgress->progressImage = UIBuild::Widget<Image>(bar, "Bar").gameObject()->Ref();
            form.staffText = TextAt(root, "panel/Normal/StaffProgress/StaffText");
            form.priceText = TextAt(root, "panel/Normal/PriceText");
            BoundButton(root, "panel/Normal/UpgradeButton", "UpgradeButton");
            // Fetches the Image that BoundButton has just put on this node, so it must stay below
            // that call. RefreshPrice swaps its sprite between yellow and grey.
            form.upgradePicture = root.Find("panel/Normal/UpgradeButton").Get()->GetComponent<Image>();
            form.normalCaption = TextAt(root, "panel/Normal/UpgradeButton/Caption")->gameObject()->Ref();
            form.greyCaption = TextAt(root, "panel/Normal/UpgradeButton/GreyCaption")->gameObject()->Ref();
            // Both captions keep fixed texts; RefreshPrice shows one and hides the other.
            root.Find("panel/Normal/UpgradeButton/Caption").Get()->GetComponent<Text>()->SetText("Upgrade");
            root.Find("panel/Normal/UpgradeButton/GreyCaption").Get()->GetComponent<Text>()->SetText("More staff needed");
            form.maxProfit = TextAt(root, "panel/Max/Profit");
            form.maxStaff = TextAt(root, "panel/Max/Staff");
        },
        "BuildingUpgradeUI");
}

void CompanyUpgradeUI::RegisterTemplate() {
    FormTemplates::Register<CompanyUpgradeUI>(
        UIFormType::CompanyUpgradeUI, std::string(AssetPath),
        [](GameObject& root, CompanyUpgradeUI& form) {
            using namespace Platform;
            BuildUpgradeFrame(root, form);
            form.currentPicture = &UIBuild::Widget<Image>(root, "panel/Normal/CurrentPicture");
            form.nextPicture = &UIBuild::Widget<Image>(root, "panel/Normal/NextPicture");
            form.currentLevel = TextAt(root, "panel/Normal/CurrentLevel");
            form.nextLevel = TextAt(root, "panel/Normal/NextLevel");
            form.currentMultiple = TextAt(root, "panel/Normal/CurrentMultiple");
            form.nextMultiple = TextAt(root, "panel/Normal/NextMultiple");
            form.currentClickProfit = TextAt(root, "panel/Normal/CurrentClickProfit");
            form.nextClickProfit = TextAt(root, "panel/Normal/NextClickProfit");
            form.priceText = TextAt(root, "panel/Normal/PriceText");
            // Only the click binding is needed here: the form keeps no picture or captions of this
            // button, since its look does not change.
            BoundButton(root, "panel/Normal/UpgradeButton", "UpgradeButton");
            // The two automatic-income captions: their texts are the layout's own.
            TextAt(root, "panel/Normal/AutoIncomeCaption")->SetText("Auto income");
            TextAt(root, "panel/Max/AutoIncomeCaption")->SetText("Auto income");
            form.maxPicture = &UIBuild::Widget<Image>(root, "panel/Max/Picture");
            form.maxLevel = TextAt(root, "panel/Max/Level");
            form.maxMultiple = TextAt(root, "panel/Max/Multiple");
            form.maxClickProfit = TextAt(root, "panel/Max/ClickProfit");
        },
        "CompanyUpgradeUI");
}

}  // namespace QXGame
