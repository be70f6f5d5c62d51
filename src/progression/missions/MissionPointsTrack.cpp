/*
 * Runs a points bar with reward nodes along it. The family's callbacks supply the data: OnInit
 * fetches the point total and one record per node, and OnOpen registers the badge and starts the
 * counter and the countdown. A count reported by the counter goes to SetProgress, which moves the
 * bar and refreshes the nodes it has just reached. A claim marks the node's record and then grants
 * the items from the node itself. Build has to come first, then OnInit, then OnOpen, because
 * SetProgress needs the total and the records.
 */
#include "progression/missions/MissionPointsTrack.h"

#include "core/framework/RedPointSystem.h"
#include "core/framework/ListenerIdentity.h"
#include "core/time/TimeManager.h"
#include "core/time/TimeUtils.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "ui/GameItemManager.h"
#include "ui/ProgressLiner.h"
#include "ui/rewards/DynamicCurrency.h"
#include "ui/rewards/GeneralRewardUI.h"
#include "ui/rewards/RewardItemShow.h"
#include "ui/sprites/SpriteAtlasManager.h"
#include "ui/widgets/UniversalTimeCountdown.h"

namespace QXGame {

using Platform::GameObject;
namespace UIBuild = Platform::UIBuild;

namespace {

constexpr std::string_view kTimeLeft = "Time Left: ";

// A reference without an object is ignored. Normal nodes rely on this, as Build gives them no
// tick.
void SetActive(const Platform::GameObjectRef& ref, bool on) {
    if (GameObject* o = ref.Get()) o->SetActive(on);
}

}  // namespace

// ---- a node ----

void PointsTrackNode::Init(TrackNodeRecord record) {
    _record = std::move(record);
    if (pointText) pointText->SetText(std::to_string(_record.point));
    // A record without rewards leaves the cell untouched, with no click action set.
    if (rewardCell && !_record.rewards.empty()) {
        rewardCell->Init(_record.rewards.front());
        // The cell is the node's claim (its init leaves it without one).
        Platform::ComponentRef<PointsTrackNode> self(this);
        rewardCell->SetClickAction([self] {
            if (PointsTrackNode* p = self.Get()) p->Claim();
        });
    }
    if (rewardGrid) {
        std::vector<GameItemData> shown = _record.rewards;
        // A LargeFirst node shows just the reward that Claim will grant. With three rewards in the
        // record, one is shown and one is given.
        if (kind == Kind::LargeFirst && shown.size() > 1) shown.resize(1);
        rewardGrid->OnOpen(shown);
    }
}

void PointsTrackNode::Refresh() {
    // The result is cached because SetProgress skips nodes that already have this flag.
    IsProgressChek = _record.IsArrive();
    if (image && !atlas.empty()) ImageExtension::SetSprite(*image, atlas, IsProgressChek ? "point_arrive" : "point_normal");
    const bool claimable = _record.CanClaim();
    SetActive(particle, claimable);
    if (rewardCell) {
        rewardCell->SetParticle(claimable);
        rewardCell->SetClaim(_record.IsClaim());
    }
    SetActive(tick, _record.IsClaim());
}

void PointsTrackNode::Claim() {
    // Both the reward cell and the claim button end here, so this check keeps an early or repeated
    // tap from granting anything the record does not allow.
    if (!_record.CanClaim()) return;
    std::vector<GameItemData> granted = _record.rewards;
    // Only LargeAll grants the whole list. For a record with rewards A, B and C, Normal and
    // LargeFirst nodes grant A alone.
    if (kind != Kind::LargeAll && granted.size() > 1) granted.resize(1);
    // The record is marked before any item is added, so code that reacts to the new items already
    // finds the node claimed. Refresh has to follow, since it reads the claim back from the
    // record.
    if (_record.setClaim) _record.setClaim();
    const Platform::Vec3 from = gameObject()->Position();
    for (const GameItemData& item : granted) {
        GameItemManager::AddItem(item);
        GameItemManager::FlyItem(item, from);
    }
    Refresh();
}

void PointsTrackNode::DeSpawn() {
    if (rewardGrid) rewardGrid->OnClose();
}

PointsTrackNode& PointsTrackNode::Build(GameObject& parent, const std::string& name, Kind kind) {
    using namespace Platform;
    GameObject& node = UIBuild::Node(parent, name);
    auto* n = node.AddComponent<PointsTrackNode>();
    n->kind = kind;
    n->image = &UIBuild::Widget<Image>(node, "Point");
    n->pointText = &UIBuild::Widget<Text>(node, "Point/Text");
    n->particle = UIBuild::Node(node, "Particle").Ref();
    ComponentRef<PointsTrackNode> self(n);
    auto claim = [self] {
        if (PointsTrackNode* p = self.Get()) p->Claim();
    };
    // Normal nodes are claimed through their reward cell, whose click action is set in Init. The
    // large kinds have a reward grid instead and need a button of their own.
    if (kind == Kind::Normal) {
        n->rewardCell = &RewardItemShow::Build(UIBuild::Node(node, "Reward"));
    } else {
        n->claimButton = &UIBuild::Widget<Button>(node, "Claim");
        UIBuild::Widget<Image>(node, "Claim");
        n->claimButton->onClick.AddListener(claim);
        n->rewardGrid = &UniversalRewardContent::Build(UIBuild::Node(node, "Rewards"), {360.0f, 100.0f},
                                                       CircleScrollAxis::Horizontal);
        n->tick = UIBuild::Node(node, "Tick").Ref();
        UIBuild::Widget<Image>(node, "Tick");
    }
    return *n;
}

// ---- the track ----

float MissionPointsTrack::Fraction(std::int64_t count, std::int32_t total) {
    // A family without thresholds shows an empty bar, not count / 0.
    if (total <= 0) return 0.0f;
    // The cast to float comes before the division, which would otherwise drop the fraction: 150 of
    // 200 gives 0.75. Counts past the total stay at a full bar, so 250 of 200 gives 1.
    return std::clamp(static_cast<float>(count) / static_cast<float>(total), 0.0f, 1.0f);
}

void MissionPointsTrack::OnInit() {
    Platform::ComponentRef<MissionPointsTrack> self(this);
    if (counter)
        counter->Init(CurrencyStruct(family.points, {}, {}, {}, [self](std::int64_t shown) {
            if (MissionPointsTrack* t = self.Get()) t->SetProgress(shown);
        }));
    // Fetched once here and used for each later bar update, so a total that changes afterwards is
    // not picked up until OnInit runs again.
    _totalPoint = family.totalPoint ? family.totalPoint() : 0;
    // Record ids start at 1: the node at index 0 asks the family for id 1. The order of the nodes
    // therefore decides which record each one shows.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (family.node) nodes[i]->Init(family.node(static_cast<std::int32_t>(i + 1)));
}

void MissionPointsTrack::OnOpen() {
    if (!family.nodeBadgePath.empty()) {
        // The callback is empty because the track itself has nothing to redraw; what matters in
        // this registration is the count function, which falls back to 0 when the family gives
        // none.
        RedPointSystem::AddListener(family.nodeBadgePath,
                                    RedPointSystem::RedPointListener::Make(ListenerOwner::Of(this), "MissionPointsTrack",
                                                                           [](std::int32_t) {}),
                                    family.nodeBadgeCount ? family.nodeBadgeCount : std::function<std::int32_t()>([] { return 0; }));
        _listening = true;
    }
    if (counter) counter->Spawn();
    // Sets the bar from the owned amount directly, without waiting for the counter to report.
    SetProgress(GameItemManager::GetItemCount(family.points));
    if (countdown) {
        // Copied into a local so that the formatter does not depend on the track. With clamping, 5
        // seconds past the end is shown as 0 instead of -5.
        const bool clamp = family.clampNegative;
        countdown->SetTime(family.endSeconds ? family.endSeconds() : 0, [clamp](std::int64_t left) {
            return std::string(kTimeLeft) + TimeUtils::Seconds_To_DHMS(clamp && left < 0 ? 0 : left);
        });
    }
    for (PointsTrackNode* node : nodes) node->Spawn();
}

void MissionPointsTrack::SetProgress(std::int64_t count) {
    // The count may be the one the counter is showing, so nodes are compared with that number and
    // not with the owned amount.
    _currentPoint = count;
    if (bar) bar->SetProgress(Fraction(count, _totalPoint));
    bool reached = false;
    for (PointsTrackNode* node : nodes) {
        // Skips nodes already marked as reached and those still ahead. At 30 points, with nodes at
        // 20 and 40, only the first is refreshed. Refresh asks the record itself, so a node whose
        // record does not yet agree stays unmarked and is tried again on the next call.
        if (node->IsProgressChek || node->Record().point > _currentPoint) continue;
        node->Refresh();
        reached = true;
    }
    // One notification covers all nodes reached in this call, and none is sent when nothing new
    // was reached.
    if (reached && !family.nodeBadgePath.empty()) RedPointSystem::Notify(family.nodeBadgePath);
}

void MissionPointsTrack::OnClose() {
    // Removal names the same owner and listener name as OnOpen did; the two must be changed
    // together. The flag skips it when no listener was added.
    if (_listening)
        RedPointSystem::RemoveListener(family.nodeBadgePath, RedPointSystem::RedPointListener::Make(
                                                                 ListenerOwner::Of(this), "MissionPointsTrack", [](std::int32_t) {}));
    _listening = false;
    if (counter) counter->DeSpawn();
    for (PointsTrackNode* node : nodes) node->DeSpawn();
}

MissionPointsTrack& MissionPointsTrack::Build(GameObject& parent, PointsTrackFamily family,
                                              const std::vector<PointsTrackNode::Kind>& kinds) {
    using namespace Platform;
    GameObject& root = UIBuild::Node(parent, "ProgressContent");
    auto* track = root.AddComponent<MissionPointsTrack>();
    const std::string_view atlas = family.atlas;
    track->family = std::move(family);
    GameObject& barNode = UIBuild::Node(root, "Bar");
    track->bar = barNode.AddComponent<ProgressLiner>();
    barNode.GetComponent<RectTransform>()->sizeDelta = {800.0f, 24.0f};
    track->bar->progressBackGround = barNode.Ref();
    GameObject& fill = UIBuild::Node(barNode, "Fill");
    auto& fillImage = UIBuild::Widget<Image>(barNode, "Fill");
    fillImage.type = Image::Type::Filled;
    track->bar->progressImage = fill.Ref();
    track->counter = &DynamicCurrencyCell::Build(UIBuild::Node(root, "Points"));
    GameObject& time = UIBuild::Node(root, "Countdown");
    track->countdown = time.AddComponent<UniversalTimeCountdown>();
    track->countdown->timeText = &UIBuild::Widget<Text>(root, "Countdown");
    GameObject& row = UIBuild::Node(root, "Nodes");
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        PointsTrackNode& node = PointsTrackNode::Build(row, "Node" + std::to_string(i + 1), kinds[i]);
        node.atlas = atlas;
        // Stored in the order of the kinds, because OnInit derives the record ids from the
        // position.
        track->nodes.push_back(&node);
    }
    return *track;
}

}  // namespace QXGame
