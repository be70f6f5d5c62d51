/*
 * Fills and runs the rows of a scrolling mission list. MissionList::Fill turns records into nodes,
 * and a node hands its record to a pooled MissionCell through Show, which writes the texts and
 * rewards and leaves buttons, tick and titles to RefreshLook. Go and Get act on the record that
 * Show stored, until DeSpawn drops it. Nodes and cells hold plain pointers to the mission records,
 * so a record must stay at its address while the list shows it. Fill does nothing until
 * MissionList::Build has supplied the scroll and the pool.
 */
#include "progression/missions/MissionCells.h"

#include "core/audio/SoundExtension.h"
#include "platform/framework/GameEntry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "progression/UnifyMissionManager.h"
#include "tables/LocalizationUtils.h"
#include "ui/UIComponentExtend.h"
#include "ui/rewards/GeneralRewardUI.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

using Platform::GameObject;
namespace UIBuild = Platform::UIBuild;

namespace {

constexpr std::int32_t kGoKey = 4607;
constexpr std::int32_t kGetKey = 4608;

void SetActive(const Platform::GameObjectRef& ref, bool on) {
    if (GameObject* o = ref.Get()) o->SetActive(on);
}

// Joins one list item to the cell view it is given. The style is kept as a pointer, so the object
// passed to Fill must outlive the nodes.
class MissionNode : public CirculateNodeBase {
public:
    MissionList::Item item;
    const MissionCellStyle* style = nullptr;
    void CustomSpawnNode() override {
        if (auto* cell = dynamic_cast<MissionCell*>(ObjectPrefab()); cell && item.mission && style)
            cell->Show(*item.mission, item.rewards, *style);
    }
};

}  // namespace

// ---- the cell ----

void MissionCell::Show(UnifyMissionData& mission, const std::vector<GameItemData>& rewards, const MissionCellStyle& style) {
    // The record is stored as a pointer and the style as a copy. Both must be in place before
    // RefreshLook runs at the end, because it reads nothing else.
    _mission = &mission;
    _style = style;
    gameObject()->SetName("MissionCell_" + std::to_string(mission.id));
    const UnifyMissionType kind = mission.MissionType();
    const std::string description = UnifyMissionManager::GetDescription(kind, mission.TargetValue(), mission.MissionDatas_Int());
    if (descriptionText) descriptionText->SetText(description);
    // With a current value of 3 and a target of 5 the raw form reads "3/5"; the other form leaves
    // the wording to the mission kind.
    if (countText)
        countText->SetText(style.processText
                               ? UnifyMissionManager::GetProcessText(kind, mission.CurrentValue(), mission.TargetValue())
                               : std::to_string(mission.CurrentValue()) + "/" + std::to_string(mission.TargetValue()));
    if (rewardContent) rewardContent->OnOpen(rewards);
    RefreshLook();
}

// Picks one of three looks from the record: claimable shows Get and the yellow title, unfinished
// shows Go and the blue one, claimed shows the tick, hides the count and fades text and rewards to
// 0.6. Parts are switched off as well as on, since a reused cell still carries the look of its
// previous mission.
void MissionCell::RefreshLook() {
    if (!_mission) return;
    const bool claimed = _mission->IsClaimed();
    const bool claimable = _mission->CanClaim();
    if (getButton) getButton->gameObject()->SetActive(claimable);
    if (goButton) goButton->gameObject()->SetActive(!claimable && !claimed);
    SetActive(tick, claimed);
    SetActive(countBox, !claimed);
    const float alpha = claimed ? ClaimedAlpha : 1.0f;
    if (rewardContent)
        if (auto* group = rewardContent->GetComponent<Platform::CanvasGroup>()) group->alpha = alpha;
    if (descriptionText) {
        // Only the alpha is replaced, so the text keeps its own tint.
        Platform::Color color = descriptionText->GetColor();
        color.a = alpha;
        descriptionText->SetColor(color);
    }
    SetActive(yellowTitle, claimable);
    SetActive(blueTitle, !claimable);
    if (frame && !_style.atlas.empty())
        ImageExtension::SetSprite(*frame, _style.atlas, claimable ? "outline_lightyellow" : "outline_lightblue");
}

void MissionCell::Go() {
    if (!_mission) return;
    // The form closes only when SkipFunction reports true; otherwise the player stays on the list.
    if (UnifyMissionManager::SkipFunction(*_mission) && GameEntry::UI)
        UIComponentExtend::CloseUIForm(*GameEntry::UI, _style.form);
}

void MissionCell::Get() {
    // The state is checked again at the tap, so an emptied cell or a mission that cannot be
    // claimed grants nothing.
    if (!_mission || !_mission->CanClaim()) return;
    if (_style.claimSound > 0 && GameEntry::Sound) SoundExtension::PlaySound(*GameEntry::Sound, _style.claimSound);
    if (rewardContent) {
        rewardContent->AddReward();
        rewardContent->FlyReward();
    }
    // RefreshLook reads the state back from the record, so the claim has to be set before it for
    // the cell to change.
    _mission->SetClaimed();
    RefreshLook();
}

void MissionCell::DeSpawn() {
    if (rewardContent) rewardContent->OnClose();
    // Without a record Go, Get and RefreshLook return at once, so a despawned cell cannot act on
    // its old mission.
    _mission = nullptr;
}

MissionCell& MissionCell::Build(GameObject& cell) {
    using namespace Platform;
    auto* c = cell.AddComponent<MissionCell>();
    c->frame = &UIBuild::Widget<Image>(cell, "Frame");
    c->yellowTitle = UIBuild::Node(cell, "TitleYellow").Ref();
    c->blueTitle = UIBuild::Node(cell, "TitleBlue").Ref();
    c->descriptionText = &UIBuild::Widget<Text>(cell, "Description");
    c->countBox = UIBuild::Node(cell, "CountBox").Ref();
    c->countText = &UIBuild::Widget<Text>(cell, "CountBox/Count");
    c->goButton = &UIBuild::Widget<Button>(cell, "Go");
    UIBuild::Widget<Image>(cell, "Go");
    UIBuild::Widget<Text>(cell, "Go/Label").SetText(LocalizationUtils::GetString(kGoKey, "Go"));
    c->getButton = &UIBuild::Widget<Button>(cell, "Get");
    UIBuild::Widget<Image>(cell, "Get");
    UIBuild::Widget<Text>(cell, "Get/Label").SetText(LocalizationUtils::GetString(kGetKey, "Get"));
    c->tick = UIBuild::Node(cell, "Tick").Ref();
    UIBuild::Widget<Image>(cell, "Tick");
    GameObject& rewards = UIBuild::Node(cell, "Rewards");
    rewards.AddComponent<CanvasGroup>();
    c->rewardContent = &UniversalRewardContent::Build(rewards, {600.0f, 120.0f}, CircleScrollAxis::Horizontal);
    // The listeners look the cell up through this reference at each tap, so a tap after the cell
    // is gone does nothing.
    ComponentRef<MissionCell> self(c);
    c->goButton->onClick.AddListener([self] {
        if (MissionCell* m = self.Get()) m->Go();
    });
    c->getButton->onClick.AddListener([self] {
        if (MissionCell* m = self.Get()) m->Get();
    });
    return *c;
}

// ---- the list ----

void MissionList::Fill(std::vector<Item> items, const MissionCellStyle& style, CircleScrollBorder border) {
    if (!scroll || !pool) return;
    // The old nodes go first. The content then returns to the top and leftover scroll movement is
    // stopped, which could otherwise carry the new list away from its start.
    scroll->DeSpawn();
    if (GameObject* content = scroll->content.Get())
        if (auto* rect = content->GetComponent<Platform::RectTransform>()) rect->SetAnchoredPosition({0.0f, 0.0f});
    scroll->StopMovement();
    CircleScrollRectUtility::InitData<MissionCell, MissionNode, Item>(
        *scroll, *pool, items,
        [&style](MissionNode& node, const Item& item) {
            // The node copies the item with its rewards, so the vector may end with this call; the
            // mission inside is still borrowed.
            node.item = item;
            node.style = &style;
        },
        10.0f, 20.0f, 1, 0, border, 0.0f, 0, CircleScrollAxis::Vertical);
}

void MissionList::Clear() {
    if (scroll) scroll->DeSpawn();
}

std::vector<MissionCell*> MissionList::Cells() const {
    std::vector<MissionCell*> cells;
    if (!scroll) return cells;
    if (GameObject* content = scroll->content.Get())
        for (MissionCell* cell : content->GetComponentsInChildren<MissionCell>(false)) cells.push_back(cell);
    return cells;
}

MissionList MissionList::Build(GameObject& parent, Platform::Vec2 size) {
    using Platform::RectTransform;
    MissionList out;
    GameObject& view = UIBuild::Node(parent, "List");
    UIBuild::Widget<Platform::Image>(parent, "List");
    out.scroll = &CircleScrollRectUtility::BuildList(view, size);
    out.pool = &UIBuild::Widget<AttachParentPrefabPool>(parent, "Pool");
    const float width = size.x;
    // The width is captured by value, so the builder stays valid if the pool runs it after Build
    // has returned.
    out.pool->AddTemplate("MissionCell", [width](GameObject& cell) {
        auto* r = cell.GetComponent<RectTransform>();
        if (!r) r = cell.AddComponent<RectTransform>();
        r->sizeDelta = {width, 200.0f};
        // Both anchors are the same point, the top left corner, so the cell keeps its fixed size
        // instead of stretching with its parent.
        r->anchorMin = r->anchorMax = {0.0f, 1.0f};
        MissionCell::Build(cell);
    });
    return out;
}

}  // namespace QXGame
