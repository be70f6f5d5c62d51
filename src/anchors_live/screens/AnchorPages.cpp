/*
 * Runs two pages of the anchor detail form: one levels up the selected anchor, the other lists her
 * skills. Selecting a tab loads its page and subscribes the page's Init to the roster's selection
 * change, so switching anchors reloads it in place; unselecting drops the subscription. The
 * upgrade page holds the anchor together with her next-level row, and its badge, button shade and
 * click all rest on CanLevelUp. A click either levels up and redraws the page or opens the
 * shortage form for what is lacking. Both pages are built inactive and wait for their Select.
 */
#include "anchors_live/screens/AnchorPages.h"

#include <string>

#include "anchors_live/AnchorModel.h"
#include "anchors_live/AnchorProxy.h"
#include "anchors_live/screens/AnchorDetailUI.h"
#include "anchors_live/screens/AnchorScreenParts.h"
#include "anchors_live/skills/AnchorSkillManager.h"
#include "anchors_live/widgets/AnchorWidgets.h"
#include "business/shortfall/InsufficientResourcesUI.h"
#include "core/data/ProxyManager.h"
#include "core/framework/RedPointSystem.h"
#include "platform/framework/GameEntry.h"
#include "platform/resources/TextFormat.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "tables/Constant.h"
#include "tables/LocalizationUtils.h"
#include "ui/GameItemManager.h"
#include "ui/UIComponentExtend.h"
#include "ui/UIFormType.h"
#include "ui/popup/Toast.h"
#include "ui/widgets/UIGray.h"

namespace QXGame {

using Platform::GameObject;
using namespace AnchorScreenParts;
using RedPointListener = RedPointSystem::RedPointListener;
using Plain = EventAction<>::ListenerType;

namespace {

// Given to the shortage form as a callback, so it takes no arguments; it does nothing when there
// is no UI component.
void CloseDetailForm() {
    if (GameEntry::UI) UIComponentExtend::CloseUIForm(*GameEntry::UI, UIFormType::AnchorDetailUI);
}

}  // namespace

// ---- upgrade page ----

void AnchorUpgradeUI::Select(std::int32_t) {
    gameObject()->SetActive(true);
    if (dataPanel) {
        // The flag is set before RefreshUI so that the data panel redraws with the new value;
        // UnSelect turns it back in the same order.
        dataPanel->isUpgradePanel = true;
        dataPanel->RefreshUI();
        dataPanel->SetTabDataState(true);
    }
    // Loads the current anchor directly, since the listener added next reports later selection
    // changes.
    Init();
    if (AnchorProxy* roster = ProxyManager::AnchorProxy())
        roster->SelectCharacterAction.AddListener(Plain::Bind(this, &AnchorUpgradeUI::Init));
}

// The selection listener goes before ResetDefault. If it stayed, a change of anchor would run Init
// on the hidden page and register the badge listener again.
void AnchorUpgradeUI::UnSelect(std::int32_t) {
    gameObject()->SetActive(false);
    if (dataPanel) {
        dataPanel->isUpgradePanel = false;
        dataPanel->RefreshUI();
        dataPanel->SetTabDataState(false);
    }
    if (AnchorProxy* roster = ProxyManager::AnchorProxy())
        roster->SelectCharacterAction.RemoveListener(Plain::Bind(this, &AnchorUpgradeUI::Init));
    // Ends a level-up toast that is still playing when the page is left.
    sequence.Kill(true);
    ResetDefault();
}

// Also runs as the selection listener, so it first drops the badge listener and the pointers of
// the previous anchor. With no anchor selected the page stays reset, and a click on the upgrade
// button does nothing.
void AnchorUpgradeUI::Init() {
    ResetDefault();
    anchorData = SelectedAnchor();
    if (!anchorData) return;
    // The cost of a level is kept in the row of the level to be reached: at level 4, row 5 is
    // read. A null row is treated as the top level by RefreshUI.
    drUpgrade = anchorData->GetDRAnchorUpgrade(anchorData->level + 1);
    // The listener reads this copy because ResetDefault clears the member. The anchor data has to
    // stay alive until the listener is removed.
    AnchorData* a = anchorData;
    _listenedId = a->id;
    RedPointSystem::AddListener(Constant::RedPointPath::GetAnchorUpgradeButton(a->id),
                                RedPointListener::Bind(this, &AnchorUpgradeUI::RefreshRedPoint),
                                [a] { return a->CanLevelUp() ? 1 : 0; });
    // At the top level there is no next row: the progress is left alone.
    if (drUpgrade && progress) progress->Init(*anchorData);
    RefreshUI();
}

// An id of 0 means no listener is registered. The id is cleared after the removal, since the path
// is made from it, and a second call then changes nothing.
void AnchorUpgradeUI::ResetDefault() {
    if (_listenedId != 0)
        RedPointSystem::RemoveListener(Constant::RedPointPath::GetAnchorUpgradeButton(_listenedId),
                                       RedPointListener::Bind(this, &AnchorUpgradeUI::RefreshRedPoint));
    _listenedId = 0;
    anchorData = nullptr;
    drUpgrade = nullptr;
}

void AnchorUpgradeUI::RefreshUI() {
    if (!anchorData) return;
    // Either condition ends here, because the code below reads drUpgrade and needs it to be set.
    // Both branches switch the blocks explicitly, as the same page goes on to show other anchors.
    if (anchorData->IsMaxLevel() || !drUpgrade) {
        SetShown(levelBlock, false);
        SetShown(maxLevelBlock, true);
        SetShown(upgradeBlock, false);
        SetShown(nextSkillText, false);
        return;
    }
    SetShown(levelBlock, true);
    SetShown(upgradeBlock, true);
    SetShown(maxLevelBlock, false);
    RefreshUpgradeProgressUI();
    // An anchor at level 4 shows Lv.4 and Lv.5.
    if (currentLevelText) currentLevelText->SetText("Lv." + std::to_string(anchorData->level));
    if (nextLevelText) nextLevelText->SetText("Lv." + std::to_string(anchorData->level + 1));
    if (expText)
        expText->SetText(GameItemManager::ConversionNumToString(GameItemManager::GetItemCount(GameItemType::AnchorUpgradeExp)) +
                         "/" + GameItemManager::ConversionNumToString(drUpgrade->Experience));
    const DRAnchorSkill* next = anchorData->GetNextLevelSkill();
    // The page height depends on whether the next level brings a skill, since the line about that
    // skill takes room of its own.
    if (pagePanel) pagePanel->sizeDelta.y = next ? SkillPageHeight : PlainPageHeight;
    SetShown(nextSkillText, next != nullptr);
    // The level to be reached goes into the {0} of the text, 5 for an anchor at level 4, and the
    // skill's description is appended.
    if (next && nextSkillText)
        nextSkillText->SetText(Platform::TextFormat::Format(LocalizationUtils::GetString(NextSkillTextKey, "{0}"),
                                                            std::to_string(anchorData->level + 1)) +
                               AnchorSkillManager::GetDescription(*next));
}

// Kept apart from RefreshUI so that the shortage form's callback can renew just the bar and the
// button shade. After ResetDefault the anchor is null, so a callback that comes late changes
// nothing.
void AnchorUpgradeUI::RefreshUpgradeProgressUI() {
    if (!anchorData) return;
    if (drUpgrade && progress) progress->Refresh(*drUpgrade, *anchorData);
    if (upgradeGray) upgradeGray->SetGray(!anchorData->CanLevelUp());
}

// Init's count function gives 1 or 0. The -1 that goes with the dot keeps it free of a number, as
// on the anchor badges.
void AnchorUpgradeUI::RefreshRedPoint(std::int32_t count) {
    if (buttonRedPoint) buttonRedPoint->Refresh(count > 0 ? RedPointType::Point : RedPointType::None, count > 0 ? -1 : 0);
}

void AnchorUpgradeUI::OnClickUpgradeButton() {
    // At the top level drUpgrade is null, so a click ends here.
    if (!anchorData || !drUpgrade) return;
    const std::int32_t anchorId = anchorData->id;
    if (anchorData->CanLevelUp()) {
        BusinessUI::PlaySound(UpgradeSoundId);
        anchorData->LevelUp();
        // The level-up may have run the listeners; read the anchor again.
        anchorData = SelectedAnchor();
        if (!anchorData) return;
        // The cost row has to move on with the level: after going from 4 to 5, row 6 is needed. If
        // there is none, RefreshUI shows the max-level block.
        drUpgrade = anchorData->GetDRAnchorUpgrade(anchorData->level + 1);
        RefreshUI();
        if (GameObject* parent = toastParent.Get()) {
            // A toast from an earlier click is ended first, so quick level-ups do not leave
            // several running while just the last one can be stopped by UnSelect.
            sequence.Kill(true);
            sequence = ToastManager::Instance()->ToastSequence({0.0f, -250.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
                                                               LocalizationUtils::GetString(LevelUpToastKey, ""), *parent, 1.0f,
                                                               UnifyToastPrefab::AnchorLevelUpAssetId);
        }
        return;
    }
    // Fragments are asked for first, even when experience is short too.
    if (!anchorData->IsFragmentNumEnough()) {
        // The shortage form may call back after this page is destroyed; the reference then gives
        // null and the refresh is skipped.
        Platform::ComponentRef<AnchorUpgradeUI> self(this);
        // The amount held comes first, then the amount the next level asks for, for example 3 and
        // 10.
        InsufficientResourcesUI::Open(
            GameItemType::AnchorFragment, anchorData->fragmentNum, drUpgrade->FragmentNum,
            [self] {
                if (AnchorUpgradeUI* page = self.Get()) page->RefreshUpgradeProgressUI();
            },
            CloseDetailForm, {anchorId});
        return;
    }
    // Reached when the fragments suffice, so experience is the remaining cost to check.
    if (!anchorData->IsAnchorUpgradeExpEnough()) {
        InsufficientResourcesUI::Open(GameItemType::AnchorUpgradeExp,
                                      GameItemManager::GetItemCount(GameItemType::AnchorUpgradeExp), drUpgrade->Experience,
                                      {}, CloseDetailForm, {anchorId});
    }
    // A locked anchor holding both: nothing.
}

// Builds the page under the given node, which must have a RectTransform, as its size is set at
// once and changed again by RefreshUI. dataPanel is not set here; Select and UnSelect also work
// without it.
AnchorUpgradeUI* AnchorUpgradeUI::Build(GameObject& root, GameObject& node) {
    using namespace Platform;
    auto* page = node.AddComponent<AnchorUpgradeUI>();
    page->pagePanel = node.GetComponent<RectTransform>();
    page->pagePanel->sizeDelta = {700.0f, PlainPageHeight};
    GameObject& level = UIBuild::Node(node, "LevelBlock");
    page->levelBlock = level.Ref();
    page->currentLevelText = TextAt(level, "CurrentLevel");
    page->nextLevelText = TextAt(level, "NextLevel");
    page->maxLevelBlock = UIBuild::Widget<Text>(node, "MaxLevelBlock", std::string("Max level")).gameObject()->Ref();
    // The fragments, the experience and the button share one parent, so RefreshUI can hide them
    // together at the top level.
    GameObject& upgrade = UIBuild::Node(node, "UpgradeBlock");
    page->upgradeBlock = upgrade.Ref();
    page->progress = BuildUpgradeProgress(upgrade, "Fragments");
    page->expText = TextAt(upgrade, "ExpText");
    auto& button = UIBuild::Widget<Image>(upgrade, "UpgradeButton");
    page->upgradeButton = button.gameObject()->AddComponent<Button>();
    page->upgradeGray = button.gameObject()->AddComponent<UIGray>();
    // The caption lies over the button image and must let taps through to it.
    UIBuild::Widget<Text>(upgrade, "UpgradeButton/Caption", std::string("Upgrade")).raycastTarget = false;
    page->buttonRedPoint = &UIBuild::Widget<RedPoint>(upgrade, "UpgradeButton/Badge");
    UIBuild::Bind(root, "UpgradeButton", *page->upgradeButton);
    // The handler outlives this function and may outlive the page, so it keeps a reference that
    // turns null with the page.
    ComponentRef<AnchorUpgradeUI> self(page);
    page->upgradeButton->onClick.AddListener([self] {
        if (AnchorUpgradeUI* p = self.Get()) p->OnClickUpgradeButton();
    });
    page->nextSkillText = TextAt(node, "NextSkillText");
    page->toastParent = UIBuild::Node(node, "ToastParent").Ref();
    node.SetActive(false);
    return page;
}

// ---- skill page ----

void AnchorSkillShowNode::Init(const AnchorSkillData& skillData, const AnchorData& anchorData) {
    // Without a skill row there is nothing to show, and the node is left as it was.
    if (!skillData.drAnchorSkill) return;
    gameObject()->SetName("Skill_" + std::to_string(skillData.drAnchorSkill->Id));
    if (icon) AnchorSkillManager::SetSkillIcon(*icon, *skillData.drAnchorSkill, anchorData.GetDRAnchor(), nullptr);
    if (descriptionText) descriptionText->SetText(skillData.GetDescription());
    SetShown(lockOverlay, !skillData.isUnlock);
    // The level text is a child of the lock overlay and is hidden with it, so it needs no update
    // for an unlocked skill.
    if (!skillData.isUnlock && levelText) levelText->SetText("Lv." + std::to_string(skillData.drAnchorSkill->Level));
}

void AnchorSkillShowPanel::CirculateNode::CustomSpawnNode() {
    // The node is filled only when its view has the expected type and an anchor was assigned in
    // the panel's Init.
    if (auto* view = dynamic_cast<AnchorSkillShowNode*>(ObjectPrefab()); view && anchor) view->Init(data, *anchor);
}

void AnchorSkillShowPanel::Select(std::int32_t tabType) {
    // Only the Skill tab type activates the object; the list is loaded and the listener added for
    // other types as well.
    if (tabType == static_cast<std::int32_t>(AnchorUIChangeTabType::Skill)) gameObject()->SetActive(true);
    Init();
    if (AnchorProxy* roster = ProxyManager::AnchorProxy())
        roster->SelectCharacterAction.AddListener(Plain::Bind(this, &AnchorSkillShowPanel::Init));
}

// Empties the list and removes the listener added in Select, so a change of anchor does not refill
// the hidden page.
void AnchorSkillShowPanel::UnSelect(std::int32_t) {
    ResetDefault();
    gameObject()->SetActive(false);
    if (AnchorProxy* roster = ProxyManager::AnchorProxy())
        roster->SelectCharacterAction.RemoveListener(Plain::Bind(this, &AnchorSkillShowPanel::Init));
}

void AnchorSkillShowPanel::Init() {
    // The old list goes first, so when no anchor is selected the page is empty instead of showing
    // the previous anchor's skills.
    ResetDefault();
    anchorData = SelectedAnchor();
    if (!anchorData || !scroll || !pool) return;
    AnchorData* a = anchorData;
    // The node stores the skill data itself but just a pointer to the anchor, which therefore has
    // to live as long as the list is shown.
    CircleScrollRectUtility::InitData<AnchorSkillShowNode, CirculateNode, AnchorSkillData>(
        *scroll, *pool, AnchorSkillManager::GetAnchorOwnSkillData(*a),
        [a](CirculateNode& node, const AnchorSkillData& d) {
            node.data = d;
            node.anchor = a;
        },
        10.0f, 30.0f, 1, 0, {0, 20, 0, 20}, 0.0f, 0, CircleScrollAxis::Vertical);
}

void AnchorSkillShowPanel::ResetDefault() {
    if (scroll) scroll->DeSpawn();
}

std::vector<AnchorSkillShowNode*> AnchorSkillShowPanel::Nodes() const {
    return scroll ? scroll->ShownViews<AnchorSkillShowNode>() : std::vector<AnchorSkillShowNode*>();
}

AnchorSkillShowPanel* AnchorSkillShowPanel::Build(GameObject& node) {
    using namespace Platform;
    auto* page = node.AddComponent<AnchorSkillShowPanel>();
    const ListParts list = BuildList(node, {700.0f, 600.0f}, true);
    page->scroll = list.scroll;
    auto& pool = *list.pool;
    pool.AddTemplate("SkillNode", [](GameObject& view) {
        CellRect(view, {660.0f, 120.0f});
        auto* skill = view.AddComponent<AnchorSkillShowNode>();
        skill->icon = &UIBuild::Widget<Image>(view, "Icon");
        skill->descriptionText = TextAt(view, "Description");
        // The lock node is created first, then given its image by the same name, and the level
        // text is placed under it so that one switch shows or hides all of it.
        GameObject& lock = UIBuild::Node(view, "Lock");
        UIBuild::Widget<Image>(view, "Lock").raycastTarget = false;
        skill->lockOverlay = lock.Ref();
        skill->levelText = TextAt(lock, "Level");
    });
    page->pool = &pool;
    node.SetActive(false);
    return page;
}

}  // namespace QXGame
