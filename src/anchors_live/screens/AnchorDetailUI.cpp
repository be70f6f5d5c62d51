/*
 * Runs the detail form for one anchor and keeps its parts in step with it. SwitchAnchor binds the
 * form to an AnchorData and hands it to each IChildAnchorUI found in OnInit; the panels here then
 * listen to that anchor's events and redraw themselves, dropping their listeners on the old anchor
 * before taking the new one. The parts are opened before the first SwitchAnchor, which the tab
 * panel depends on. The clothes panel is not one of these children, so the form opens and closes
 * it by hand. RegisterTemplate builds the object tree and connects the pointers used here.
 */
#include "anchors_live/screens/AnchorDetailUI.h"

#include <string>

#include "anchors_live/AnchorProxy.h"
#include "anchors_live/screens/AnchorClothesPanel.h"
#include "anchors_live/screens/AnchorIntimacyUI.h"
#include "anchors_live/screens/AnchorPages.h"
#include "anchors_live/screens/AnchorScreenParts.h"
#include "anchors_live/widgets/AnchorWidgets.h"
#include "core/data/ProxyManager.h"
#include "core/framework/RedPointSystem.h"
#include "core/states/GameStateManager.h"
#include "core/tools/GameAnimationManager.h"
#include "platform/media/Particles.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIText.h"
#include "tables/Constant.h"
#include "ui/FormTemplates.h"
#include "ui/UIFormType.h"
#include "ui/rewards/DynamicCurrencyGroupHelper.h"
#include "ui/sprites/SpriteAtlasManager.h"
#include "ui/widgets/UIGray.h"

namespace QXGame {

using Platform::GameObject;
using namespace AnchorScreenParts;
using RedPointListener = RedPointSystem::RedPointListener;
using Plain = EventAction<>::ListenerType;

// ---- values ----

void AnchorSingleDataShowCell::Refresh(AnchorData& anchor, bool isUpgradePanel) {
    const std::int32_t gain = anchor.GetLevelUpAddValue(static_cast<std::int32_t>(type));
    // Needs both the upgrade flag and a positive gain, so "+0" does not appear.
    const bool showGain = isUpgradePanel && gain > 0;
    SetShown(addText, showGain);
    if (showGain && addText) addText->SetText("+" + std::to_string(gain));
    // The count starts from the number last shown, also across anchors: after 120, a switch to an
    // anchor with 150 runs from 120 to 150.
    const std::int32_t old = currentNum;
    // Any other type keeps its old number, so the count below runs from a value to itself.
    if (type == AnchorDataType::Charm || type == AnchorDataType::Talent || type == AnchorDataType::Operating)
        currentNum = anchor.GetValue(type);
    if (!numText) return;
    // Ends a count still running, otherwise two of them would write to the same text.
    _count.Kill(false);
    _count = GameAnimationManager::TextNumberChange(*numText, old, currentNum, CountSeconds);
}

void AnchorSingleDataShowCell::PlayEffect() {
    if (!effect) return;
    // Cleared before it starts again, so two level-ups in quick succession do not mix their
    // particles.
    effect->Stop();
    effect->Clear();
    effect->Play();
}

void AnchorSingleDataShowPanel::OnSwitcheAnchor(AnchorData* a) {
    // Has to come before anchorData changes, because the listeners are removed from the anchor
    // stored there.
    ResetDefault();
    anchorData = a;
    if (!a) return;
    // Draws once by hand, as the events below report later changes only.
    RefreshUI();
    a->EquipClothesAction.AddListener(Plain::Bind(this, &AnchorSingleDataShowPanel::RefreshUI));
    a->loveNumChangeAction.AddListener(Plain::Bind(this, &AnchorSingleDataShowPanel::RefreshUI));
    if (nameText) nameText->SetText(a->GetAnchorLocationName());
}

void AnchorSingleDataShowPanel::RefreshUI() {
    if (!anchorData) return;
    for (AnchorSingleDataShowCell* cell : cells) cell->Refresh(*anchorData, isUpgradePanel);
    const std::string profession = anchorData->GetProfessionName();
    // "Not" is the name that stands for no profession and is a marker, not text to show.
    const bool hasProfession = profession != "Not";
    SetShown(professionBlock, hasProfession);
    if (hasProfession && professionText) professionText->SetText(profession);
}

// Values are refreshed first, so the new numbers are already counting when the effects start.
void AnchorSingleDataShowPanel::OnLevelUp() {
    RefreshUI();
    for (AnchorSingleDataShowCell* cell : cells) cell->PlayEffect();
}

// Bind with the same object and method makes a listener equal to the one added, which is how the
// event finds it. A call without an anchor does nothing.
void AnchorSingleDataShowPanel::ResetDefault() {
    if (!anchorData) return;
    anchorData->EquipClothesAction.RemoveListener(Plain::Bind(this, &AnchorSingleDataShowPanel::RefreshUI));
    anchorData->loveNumChangeAction.RemoveListener(Plain::Bind(this, &AnchorSingleDataShowPanel::RefreshUI));
    anchorData = nullptr;
}

// Hides the numbers alone; name and profession sit outside valueBlock and stay.
void AnchorSingleDataShowPanel::SetTabDataState(bool shown) { SetShown(valueBlock, shown); }

// ---- figure ----

void AnchorSpineShowPanel::OnSwitcheAnchor(AnchorData* a) {
    ResetDefault();
    anchorData = a;
    if (!a) return;
    // Clothes changes reload the figure, while an intimacy change only plays a reaction on the one
    // already loaded.
    a->EquipClothesAction.AddListener(Plain::Bind(this, &AnchorSpineShowPanel::OnEquipClothes));
    a->intimacyChangeAction.AddListener(Plain::Bind(this, &AnchorSpineShowPanel::AnchorSpinePlayTouch));
    OnEquipClothes();
}

// The selected clothes count here, preview included, so both the picture and the ownership test
// follow the preview and not the worn set.
void AnchorSpineShowPanel::OnEquipClothes() {
    if (!anchorData || !figure) return;
    // A silhouette for clothes on show that she does not own (and for every locked anchor).
    const bool owned = anchorData->HaveClothes(anchorData->GetSelectClothes());
    tint = owned ? Platform::Color::White() : Platform::Color{0.0f, 0.0f, 0.0f, 1.0f};
    figure->LoadSpine(anchorData->GetAnchorTypeName(), anchorData->GetSelectClothesPathID(), {});
}

void AnchorSpineShowPanel::AnchorSpinePlayTouch() {
    if (effect) {
        effect->Stop();
        effect->Clear();
        effect->Play();
    }
    if (figure) figure->PlayTouch();
}

void AnchorSpineShowPanel::OnOpen() {
    if (figure) figure->Spawn();
}

// Listeners go first, so no anchor event can load or play a figure that has been given back.
void AnchorSpineShowPanel::OnClose() {
    ResetDefault();
    if (figure) figure->DeSpawn();
}

void AnchorSpineShowPanel::ResetDefault() {
    if (!anchorData) return;
    anchorData->EquipClothesAction.RemoveListener(Plain::Bind(this, &AnchorSpineShowPanel::OnEquipClothes));
    anchorData->intimacyChangeAction.RemoveListener(Plain::Bind(this, &AnchorSpineShowPanel::AnchorSpinePlayTouch));
    anchorData = nullptr;
}

// ---- rarity and tags ----

void AnchorTypeShowPanel::OnSwitcheAnchor(AnchorData* a) {
    // The panel itself keeps no pointer to the anchor and adds no listener, so nothing has to be
    // undone before a switch.
    if (!a) return;
    if (tags) tags->Init(*a);
    if (rarity) rarity->Init(a->GetRairityType(), 0.5f);
}

void AnchorTypeShowPanel::OnClose() {
    if (tags) tags->ResetDefault();
}

// ---- tabs ----

namespace {

// Base name to which the tab appends its state, as in "icon_skill-normal".
const char* TabIconName(AnchorUIChangeTabType type) {
    switch (type) {
        case AnchorUIChangeTabType::Upgrade: return "icon_upgrade";
        case AnchorUIChangeTabType::Skill: return "icon_skill";
        case AnchorUIChangeTabType::Intimacy: return "icon_likability";
        default: return "";
    }
}

// Used for both adding and removing a listener, so the two calls meet on one path. The empty
// result marks a type without a red point.
std::string TabPath(AnchorUIChangeTabType type, std::int32_t anchorId) {
    switch (type) {
        case AnchorUIChangeTabType::Upgrade: return Constant::RedPointPath::GetAnchorUpgradeTab(anchorId);
        case AnchorUIChangeTabType::Skill: return Constant::RedPointPath::GetAnchorSkillTab(anchorId);
        case AnchorUIChangeTabType::Intimacy: return Constant::RedPointPath::GetAnchorIntimacyTab(anchorId);
        default: return {};
    }
}

constexpr std::string_view kTabAtlas = "Anchor/ChangeType";

}  // namespace

void AnchorChangeTab::SelectEvent() {
    UniversalTab::SelectEvent();
    if (backImage) ImageExtension::SetSprite(*backImage, kTabAtlas, "btn_Selected");
    if (iconImage) ImageExtension::SetSprite(*iconImage, kTabAtlas, std::string(TabIconName(anchorUIChangeTabType)) + "-selected");
    // Opening the Skill tab counts as having seen the new skill. The flag is cleared and saved
    // before Notify, because the badge's condition reads it when the path is evaluated again.
    if (anchorUIChangeTabType == AnchorUIChangeTabType::Skill && anchorData && anchorData->hasNewSkill) {
        anchorData->hasNewSkill = false;
        anchorData->Save();
        RedPointSystem::Notify(Constant::RedPointPath::GetAnchorSkillTab(anchorData->id));
    }
}

void AnchorChangeTab::UnSelectEvent() {
    UniversalTab::UnSelectEvent();
    if (backImage) ImageExtension::SetSprite(*backImage, kTabAtlas, "btn_UnSelected");
    if (iconImage) ImageExtension::SetSprite(*iconImage, kTabAtlas, std::string(TabIconName(anchorUIChangeTabType)) + "-normal");
}

void AnchorChangeTab::RefreshUI(AnchorData* anchor) {
    ResetDefault();
    if (!anchor) return;
    AnchorData* a = anchor;
    const std::string path = TabPath(anchorUIChangeTabType, a->id);
    const RedPointListener listener = RedPointListener::Bind(this, &AnchorChangeTab::RefreshRedPoint);
    switch (anchorUIChangeTabType) {
        case AnchorUIChangeTabType::Upgrade:
            // The conditions are evaluated when the path is checked, not here, so they read the
            // anchor's state of that moment.
            RedPointSystem::AddListener(path, listener, [a] { return a->CanLevelUp(); });
            break;
        case AnchorUIChangeTabType::Skill:
            RedPointSystem::AddListener(path, listener, [a] { return a->hasNewSkill; });
            break;
        case AnchorUIChangeTabType::Intimacy:
            // This badge depends on the roster's gifts and not on the anchor, so it shows the same
            // for whichever one is open.
            RedPointSystem::AddListener(path, listener, [] {
                const AnchorProxy* roster = ProxyManager::AnchorProxy();
                return roster && roster->HaveNewGift();
            });
            break;
        default: break;
    }
    // Stored last, after ResetDefault has used the old value; a set pointer tells the next
    // ResetDefault to look for a listener.
    anchorData = a;
}

void AnchorChangeTab::ResetDefault() {
    if (!anchorData) return;
    const std::string path = TabPath(anchorUIChangeTabType, anchorData->id);
    if (!path.empty())
        RedPointSystem::RemoveListener(path, RedPointListener::Bind(this, &AnchorChangeTab::RefreshRedPoint));
    anchorData = nullptr;
}

void AnchorChangeTab::RefreshRedPoint(std::int32_t count) {
    if (!redPoint) return;
    if (count <= 0) {
        redPoint->Refresh(RedPointType::None, 0);
        return;
    }
    redPoint->Refresh(anchorUIChangeTabType == AnchorUIChangeTabType::Upgrade ? RedPointType::Point : RedPointType::New);
}

void AnchorTabPanel::OnOpen() {
    Init(false);
    // Each tab's number is its enum value, which lets SwitchTab be called with a cast
    // AnchorUIChangeTabType.
    for (UniversalTab* tab : GetAllUniversalTabs())
        if (auto* change = dynamic_cast<AnchorChangeTab*>(tab))
            change->Init(this, static_cast<int32_t>(change->anchorUIChangeTabType), change->selectTabPanel, {}, {});
    // Spent by the next OnSwitcheAnchor, so the form must open its children before it switches the
    // anchor.
    isEnter = true;
}

void AnchorTabPanel::OnSwitcheAnchor(AnchorData* a) {
    // The first anchor after an open starts on the Upgrade tab; switching keeps the tab.
    if (isEnter) {
        isEnter = false;
        SwitchTab(static_cast<int32_t>(AnchorUIChangeTabType::Upgrade));
    }
    anchorData = a;
    for (UniversalTab* tab : GetAllUniversalTabs())
        if (auto* change = dynamic_cast<AnchorChangeTab*>(tab)) change->RefreshUI(a);
}

void AnchorTabPanel::OnClose() {
    // None matches no tab built in RegisterTemplate, so closing leaves no tab chosen.
    SwitchTab(static_cast<int32_t>(AnchorUIChangeTabType::None));
    for (UniversalTab* tab : GetAllUniversalTabs())
        if (auto* change = dynamic_cast<AnchorChangeTab*>(tab)) change->ResetDefault();
    anchorData = nullptr;
}

// ---- the form ----

AnchorDetailUI::AnchorDetailUI() {
    // These names must match the ones given to BoundButton in RegisterTemplate, where the buttons
    // are created.
    RegisterClick("ClothesButton", [this] { ClickChangeClothesPanel_Button(); });
    RegisterClick("Close", [this] { OnClickCloseButton(); });
    RegisterClick("Next", [this] { OnClickNextButton(); });
    RegisterClick("Last", [this] { OnClickLastButton(); });
}

void AnchorDetailUI::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    // Collected here once; a part added later would get none of the calls that loop over this
    // list.
    childAnchorUIs = gameObject()->GetComponentsInChildren<IChildAnchorUI>(true);
}

void AnchorDetailUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    if (currencyGroup) currencyGroup->InitCurrencyGroup({CurrencyStruct(GameItemType::Diamond)}, 50.0f);
    for (IChildAnchorUI* child : childAnchorUIs) child->OnOpen();
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    if (!roster) return;
    SwitchAnchor(roster->GetSelectCharacter());
    drAnchors = roster->GetAllSortAnchorDataByRatity();
    // Position of the current anchor in the sorted list, from which Next and Last step; stays 0
    // when the anchor isn't found.
    index = 0;
    for (std::size_t i = 0; i < drAnchors.size(); ++i)
        if (anchorData && drAnchors[i]->Id == anchorData->id) index = static_cast<std::int32_t>(i);
    if (clothesPanel) clothesPanel->gameObject()->SetActive(false);
    SetShown(detailPanel, true);
    isInClothesPanel = false;
}

// The anchor already bound is left alone, so nothing is redrawn or subscribed twice. OnClose
// clears anchorData, which is why reopening on the same anchor still reaches the children.
void AnchorDetailUI::SwitchAnchor(std::int32_t anchorID) {
    if (anchorData && anchorData->id == anchorID) return;
    ResetDefault();
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    anchorData = roster ? roster->GetAnchorData(anchorID) : nullptr;
    if (!anchorData) return;
    anchorData->LevelUpAction.AddListener(Plain::Bind(this, &AnchorDetailUI::LevelUp));
    AnchorData* a = anchorData;
    RedPointSystem::AddListener(Constant::RedPointPath::GetLikeabilityEnter(a->id),
                                RedPointListener::Bind(this, &AnchorDetailUI::RefreshClothesButtonRedPoint),
                                [a] { return static_cast<std::int32_t>(a->newClothes.size()); }, true);
    for (IChildAnchorUI* child : childAnchorUIs) child->OnSwitcheAnchor(anchorData);
    // The grey matches ClickChangeClothesPanel_Button, which ignores clicks for a locked anchor.
    if (clothesButtonImage)
        clothesButtonImage->SetColor(anchorData->isUnlock
                                         ? Platform::Color::White()
                                         : Platform::Color{LockedClothesGrey, LockedClothesGrey, LockedClothesGrey, 1.0f});
}

void AnchorDetailUI::ResetDefault() {
    // The red-point path is built from the anchor's id, so the pointer is cleared last.
    if (!anchorData) return;
    RedPointSystem::RemoveListener(Constant::RedPointPath::GetLikeabilityEnter(anchorData->id),
                                   RedPointListener::Bind(this, &AnchorDetailUI::RefreshClothesButtonRedPoint));
    anchorData->LevelUpAction.RemoveListener(Plain::Bind(this, &AnchorDetailUI::LevelUp));
    anchorData = nullptr;
}

// Passes the event on, so a child need not subscribe to LevelUpAction itself.
void AnchorDetailUI::LevelUp() {
    for (IChildAnchorUI* child : childAnchorUIs) child->OnLevelUp();
}

void AnchorDetailUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    // The game is going: the resets below are for the next opening, and they would load sprites
    // from a resource component that is already gone.
    if (isShutdown) return;
    // The form can close while the clothes panel is open. That panel must then drop its listener
    // and end the preview, and the detail view is put back for the next opening.
    if (isInClothesPanel) {
        if (clothesPanel) {
            clothesPanel->OnClose();
            clothesPanel->gameObject()->SetActive(false);
        }
        SetShown(detailPanel, true);
        isInClothesPanel = false;
    }
    for (IChildAnchorUI* child : childAnchorUIs) child->OnClose();
    ResetDefault();
}

void AnchorDetailUI::ClickChangeClothesPanel_Button() {
    if (!anchorData || !anchorData->isUnlock || !clothesPanel) return;
    SetShown(detailPanel, false);
    clothesPanel->gameObject()->SetActive(true);
    clothesPanel->Init(this);
    isInClothesPanel = true;
}

void AnchorDetailUI::RefreshClothesButtonRedPoint(std::int32_t count) {
    if (clothesRedPoint) clothesRedPoint->Refresh(count > 0 ? RedPointType::New : RedPointType::None, count > 0 ? -1 : 0);
}

void AnchorDetailUI::OnClickCloseButton() {
    // The one button has two meanings: in the clothes panel it goes back to the detail view,
    // otherwise it swaps this form for AnchorDataShowUI.
    if (!isInClothesPanel) {
        GameStateManager::ChangeUIInGameState(UIFormType::AnchorDetailUI, UIFormType::AnchorDataShowUI, nullptr);
        return;
    }
    // Closing the clothes panel ends any preview.
    if (clothesPanel) {
        clothesPanel->OnClose();
        clothesPanel->gameObject()->SetActive(false);
    }
    SetShown(detailPanel, true);
    isInClothesPanel = false;
}

void AnchorDetailUI::Step(std::int32_t by) {
    if (drAnchors.empty()) return;
    const auto n = static_cast<std::int32_t>(drAnchors.size());
    // C++ keeps the sign in %, so a step back from the first of 5 gives (-1 % 5 + 5) % 5 = 4, the
    // last one. The check for an empty list keeps n above 0.
    index = ((index + by) % n + n) % n;
    const std::int32_t id = drAnchors[static_cast<std::size_t>(index)]->Id;
    // The roster learns of the choice first, so parts that ask it during SwitchAnchor get the new
    // anchor.
    if (AnchorProxy* roster = ProxyManager::AnchorProxy()) roster->SelectCharacter(id);
    SwitchAnchor(id);
}

void AnchorDetailUI::OnClickNextButton() { Step(1); }
void AnchorDetailUI::OnClickLastButton() { Step(-1); }

// Meant for calls from the open clothes panel: with that panel closed, OnClickCloseButton would
// leave the form instead.
void AnchorDetailUI::CloseClothesPanelAndChangeTab(AnchorUIChangeTabType type) {
    OnClickCloseButton();
    if (tabPanel) tabPanel->SwitchTab(static_cast<int32_t>(type));
}

// ---- template ----

namespace {

AnchorSingleDataShowCell* BuildValueCell(GameObject& parent, std::string_view name, AnchorDataType type,
                                         std::string_view caption) {
    using namespace Platform;
    GameObject& node = UIBuild::Node(parent, name);
    auto* cell = node.AddComponent<AnchorSingleDataShowCell>();
    cell->type = type;
    UIBuild::Widget<Image>(node, "Icon");
    UIBuild::Widget<Text>(node, "Description", std::string(caption));
    cell->numText = TextAt(node, "Num");
    cell->numText->SetText("0");
    cell->addText = TextAt(node, "Add");
    cell->effect = &UIBuild::Widget<ParticleSystem>(node, "Effect");
    // Left to PlayEffect to start, not to the form appearing.
    cell->effect->playOnAwake = false;
    return cell;
}

AnchorChangeTab* BuildTab(GameObject& root, GameObject& tabs, std::string_view name, AnchorUIChangeTabType type,
                          IUniversalISelectTabPanel* page) {
    using namespace Platform;
    GameObject& node = UIBuild::Node(tabs, name);
    auto* back = node.AddComponent<Image>();
    auto* tab = node.AddComponent<AnchorChangeTab>();
    tab->anchorUIChangeTabType = type;
    tab->tabType = static_cast<int32_t>(type);
    tab->selectTabPanel = page;
    tab->backImage = back;
    tab->iconImage = &UIBuild::Widget<Image>(node, "Icon");
    tab->iconImage->raycastTarget = false;
    UIBuild::Widget<Text>(node, "Label", std::string(name)).raycastTarget = false;
    tab->redPoint = &UIBuild::Widget<RedPoint>(node, "Badge");
    // Bound under names such as "UpgradeTab", made from the node's name.
    UIBuild::Bind(root, std::string(name) + "Tab", node);
    return tab;
}

}  // namespace

// Registers a builder that lays out the form. Order matters where parts refer to earlier ones: the
// upgrade page takes the data panel and the intimacy page the currency row, so both are made
// first.
void AnchorDetailUI::RegisterTemplate() {
    FormTemplates::Register<AnchorDetailUI>(
        UIFormType::AnchorDetailUI, std::string(AssetPath),
        [](GameObject& root, AnchorDetailUI& form) {
            using namespace Platform;
            root.AddComponent<Canvas>();
            form.currencyGroup = &UIBuild::Widget<DynamicCurrencyGroupHelper>(root, "CurrencyGroup");
            GameObject& detail = UIBuild::Node(root, "DetailPanel");
            form.detailPanel = detail.Ref();

            // The figure.
            GameObject& spineNode = UIBuild::Node(detail, "Figure");
            auto* spine = spineNode.AddComponent<AnchorSpineShowPanel>();
            spine->figure = &AnchorSpineComponent::Build(UIBuild::Node(spineNode, "Spine"));
            spine->effect = &UIBuild::Widget<ParticleSystem>(spineNode, "Effect");
            spine->effect->playOnAwake = false;

            // Name, profession and values.
            GameObject& dataNode = UIBuild::Node(detail, "Data");
            auto* data = dataNode.AddComponent<AnchorSingleDataShowPanel>();
            data->nameText = TextAt(dataNode, "Name");
            data->professionBlock = UIBuild::Widget<Image>(dataNode, "Profession").gameObject()->Ref();
            data->professionText = TextAt(dataNode, "Profession/Text");
            GameObject& values = UIBuild::Node(dataNode, "Values");
            data->valueBlock = values.Ref();
            data->cells = {BuildValueCell(values, "Charm", AnchorDataType::Charm, "Charm"),
                           BuildValueCell(values, "Talent", AnchorDataType::Talent, "Talent"),
                           BuildValueCell(values, "Operating", AnchorDataType::Operating, "Operating")};
            form.dataPanel = data;

            // Rarity and style tags.
            GameObject& typeNode = UIBuild::Node(detail, "Type");
            auto* type = typeNode.AddComponent<AnchorTypeShowPanel>();
            type->tags = &AnchorTagInfo::Build(UIBuild::Node(typeNode, "Tags"));
            type->rarity = BuildRarity(typeNode, "Rarity");

            // The clothes button.
            BoundButton(root, "DetailPanel/ClothesButton", "ClothesButton");
            form.clothesButtonImage = detail.Find("ClothesButton").Get()->GetComponent<Image>();
            UIBuild::Widget<Text>(detail, "ClothesButton/Caption", std::string("Clothes")).raycastTarget = false;
            form.clothesRedPoint = &UIBuild::Widget<RedPoint>(detail, "ClothesButton/Badge");

            // The pages and their tabs.
            GameObject& pages = UIBuild::Node(detail, "Pages");
            AnchorUpgradeUI* upgrade = AnchorUpgradeUI::Build(root, UIBuild::Node(pages, "UpgradePage"));
            // The upgrade page works on the same data panel the form shows, so there is one set of
            // value cells.
            upgrade->dataPanel = data;
            AnchorSkillShowPanel* skill = AnchorSkillShowPanel::Build(UIBuild::Node(pages, "SkillPage"));
            IntimacyContentPanel* intimacy = IntimacyContentPanel::Build(root, UIBuild::Node(pages, "IntimacyPage"));
            intimacy->currencyRow = form.currencyGroup->gameObject()->Ref();
            GameObject& tabs = UIBuild::Node(detail, "Tabs");
            auto* tabPanel = tabs.AddComponent<AnchorTabPanel>();
            // The page is handed over as the panel its tab selects; AnchorTabPanel::OnOpen later
            // passes it to the tab's Init.
            BuildTab(root, tabs, "Upgrade", AnchorUIChangeTabType::Upgrade, upgrade);
            BuildTab(root, tabs, "Skill", AnchorUIChangeTabType::Skill, skill);
            BuildTab(root, tabs, "Intimacy", AnchorUIChangeTabType::Intimacy, intimacy);
            form.tabPanel = tabPanel;

            BoundButton(root, "DetailPanel/NextButton", "Next");
            BoundButton(root, "DetailPanel/LastButton", "Last");

            // The clothes panel, shown in place of the detail view.
            GameObject& clothesNode = UIBuild::Node(root, "ClothesPanel");
            // Stands beside DetailPanel under root and not inside it, so hiding the detail view
            // leaves it visible.
            form.clothesPanel = AnchorShowClothesPanel::Build(root, clothesNode);
            clothesNode.SetActive(false);

            // Also directly under root, as it serves both views.
            BoundButton(root, "CloseButton", "Close");
        },
        "AnchorDetailUI");
}

}  // namespace QXGame
