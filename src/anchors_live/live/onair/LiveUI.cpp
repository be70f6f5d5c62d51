/*
 * Builds the broadcast form's widget tree in code and ties it to a LiveManager. RegisterTemplate
 * supplies the builder: it creates the manager first, and the helper functions then add nodes and
 * components under the root and write references to them into the manager. OnOpen takes the scene
 * data out of the form's parameters and passes it to the manager's Spawn, which starts the
 * broadcast; OnClose calls the matching DeSpawn. The form itself keeps just two references, the
 * manager and the scene's tag row.
 */
#include "anchors_live/live/onair/LiveUI.h"

#include <string>

#include "anchors_live/live/LiveSceneData.h"
#include "anchors_live/live/onair/LiveHeat.h"
#include "anchors_live/live/onair/LiveManager.h"
#include "anchors_live/live/onair/LiveOnAirWidgets.h"
#include "anchors_live/live/onair/LiveStreams.h"
#include "anchors_live/live/video/MultipleCacheVideoPlayer.h"
#include "anchors_live/setup/LiveSetupWidgets.h"
#include "anchors_live/widgets/AnchorWidgets.h"
#include "core/framework/EventManager.h"
#include "platform/media/Particles.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "tables/Constant.h"
#include "ui/FormTemplates.h"
#include "ui/ProgressLiner.h"
#include "ui/UGUIParams.h"

namespace QXGame {

using Platform::GameObject;
using Platform::Vec2;
namespace UIBuild = Platform::UIBuild;

namespace {

// The node must carry a RectTransform, as the result is dereferenced without a check.
Platform::RectTransform& NodeRect(GameObject& node) { return *node.GetComponent<Platform::RectTransform>(); }

// Sets size and position but leaves anchors and pivot as UIBuild::Node made them. Nodes that need
// other anchors, like the two columns in BuildStreams, set their rectangle by hand instead.
GameObject& Placed(GameObject& parent, std::string_view path, Vec2 position, Vec2 size) {
    GameObject& node = UIBuild::Node(parent, path);
    NodeRect(node).sizeDelta = size;
    Platform::SetAnchoredPosition(node, position);
    return node;
}

// Shared by the heat area and the skill banner, so a charm or talent count has the same node
// layout in both; `type` is what tells two counters apart.
LiveData& Counter(GameObject& parent, std::string_view path, LiveDataType type, Vec2 position) {
    GameObject& node = Placed(parent, path, position, {160.0f, 60.0f});
    auto& data = *node.AddComponent<LiveData>();
    data.liveDataType = type;
    data.Icon = &UIBuild::Widget<Platform::Image>(node, "Icon");
    data.CountText = &UIBuild::Widget<Platform::Text>(node, "CountText");
    return data;
}

// Gives `parent` a child pool holding a single template. Name and builder are taken by value and
// moved in, so callers can pass a literal and a static Build function directly.
AttachParentPrefabPool& PoolUnder(GameObject& parent, std::string name, AttachParentPrefabPool::Builder builder) {
    auto& pool = UIBuild::Widget<AttachParentPrefabPool>(parent, "Pool");
    pool.AddTemplate(std::move(name), std::move(builder));
    return pool;
}

void BuildHeat(GameObject& root, LiveManager& manager) {
    GameObject& node = Placed(root, "HeatContent", {0.0f, 760.0f}, {1000.0f, 300.0f});
    auto& heat = *node.AddComponent<LiveHeatContent>();
    heat.Pool = &PoolUnder(node, "LiveDataAdd", LiveDataAdd::Build);
    heat.CardArea = Placed(node, "CardArea", {-300.0f, -200.0f}, {300.0f, 300.0f}).Ref();

    GameObject& bar = Placed(node, "Progress", {0.0f, 60.0f}, {700.0f, 40.0f});
    auto& progress = *bar.AddComponent<LiveHeatProgress>();
    progress.Icon = &UIBuild::Widget<Platform::Image>(bar, "Icon");
    progress.CountText = &UIBuild::Widget<Platform::Text>(bar, "CountText");
    progress.TargetCountText = &UIBuild::Widget<Platform::Text>(bar, "TargetCountText");
    GameObject& track = Placed(bar, "Track", {0.0f, 0.0f}, {600.0f, 30.0f});
    UIBuild::Widget<Platform::Image>(track, "Bar");
    auto& liner = *track.AddComponent<ProgressLiner>();
    liner.progressBackGround = track.Ref();
    liner.progressImage = UIBuild::Node(track, "Bar").Ref();
    progress.progressLiner = &liner;
    // The 600-wide track, not the 700-wide bar node around it that also holds the icon and the two
    // count texts.
    progress.BarRect = &NodeRect(track);
    progress.Glow = UIBuild::Widget<Platform::Image>(track, "Glow").gameObjectRef();
    auto& burst = UIBuild::Widget<Platform::UIParticle>(bar, "FullEffect");
    progress.FullEffect = &burst;
    heat.Progress = &progress;

    // Both counters sit 40 below the node's centre, 200 to either side of it, under the progress
    // bar at +60.
    heat.liveDatas.emplace_back(&Counter(node, "Charm", LiveDataType::Charm, {-200.0f, -40.0f}));
    heat.liveDatas.emplace_back(&Counter(node, "Talent", LiveDataType::Talent, {200.0f, -40.0f}));
    manager.HeatContent = &heat;
}

void BuildSkillBanner(GameObject& root, LiveManager& manager) {
    GameObject& node = Placed(root, "SkillContent", {0.0f, 200.0f}, {1080.0f, 400.0f});
    auto& content = *node.AddComponent<LiveSkillContent>();
    content.BackGroundImage = UIBuild::Widget<Platform::Image>(node, "BackGround").gameObjectRef();

    GameObject& cellNode = UIBuild::Node(node, "DataSkillCell");
    auto& cell = *cellNode.AddComponent<LiveDataSkillCell>();
    cell.BackGroundImage = UIBuild::Widget<Platform::Image>(cellNode, "BackGround").gameObjectRef();
    // The start position comes from the cell's own constant, so the built view and the code that
    // uses MaskStart cannot drift apart.
    cell.Mask = Placed(cellNode, "Mask", LiveDataSkillCell::MaskStart, {500.0f, 300.0f}).Ref();
    cell.SkillIcon = &UIBuild::Widget<Platform::Image>(cellNode, "Mask/SkillIcon");
    cell.AnchorSpine = &AnchorSpineComponent::Build(UIBuild::Node(cellNode, "Mask/AnchorSpine"));
    cell.LiveDataCharm = &Counter(cellNode, "Charm", LiveDataType::Charm, {200.0f, 40.0f});
    cell.LiveDataTalent = &Counter(cellNode, "Talent", LiveDataType::Talent, {200.0f, -40.0f});
    // The order fixes the indices: Particles[0] is Effects/Effect_R, [1] Effect_SR and [2]
    // Effect_SSR. A new entry put in the middle would shift those after it.
    for (const char* rarity : {"Effect_R", "Effect_SR", "Effect_SSR"}) {
        auto& particle = UIBuild::Widget<Platform::UIParticle>(cellNode, std::string("Effects/") + rarity);
        cell.Particles.emplace_back(&particle);
    }
    content.liveDataSkillCell = &cell;
    content.GiftSkillCell = &UIBuild::Widget<LiveGiftSkillCell>(node, "GiftSkillCell");
    manager.SkillContent = &content;
}

void BuildStreams(GameObject& root, LiveManager& manager) {
    // The gift cards' column, top left under the heat area.
    GameObject& gifts = UIBuild::Node(root, "GiftContent");
    auto& giftRect = NodeRect(gifts);
    // Anchors and pivot all at the top left make the anchored position the column's own top left
    // corner: 20 in from the left edge and 190 down from the top.
    giftRect.anchorMin = giftRect.anchorMax = {0.0f, 1.0f};
    giftRect.pivot = {0.0f, 1.0f};
    giftRect.sizeDelta = {440.0f, 160.0f};
    // The same height as LiveCommentContent::TopOffsetFree, so cards appear where the free feed
    // begins. A card in slot 0 moves the feed's top to -271.3, which is 81.3 lower, and one in
    // slot 1 to -343.6, 153.6 lower. Change these values together.
    Platform::SetAnchoredPosition(gifts, {20.0f, -190.0f});
    auto& giftContent = *gifts.AddComponent<LiveGiftContent>();
    giftContent.Pool = &PoolUnder(gifts, "LiveGiftCell", LiveGiftCell::Build);
    manager.GiftContent = &giftContent;

    // The feed: a column down the left side whose top the cards push down.
    GameObject& feed = UIBuild::Node(root, "CommentContent");
    NodeRect(feed).Stretch();
    auto& comments = *feed.AddComponent<LiveCommentContent>();
    GameObject& area = UIBuild::Node(feed, "Area");
    auto& areaRect = NodeRect(area);
    // Pinned to the left edge but stretched vertically, so sizeDelta.y below is the difference
    // from the parent's height and not a height of its own.
    areaRect.anchorMin = {0.0f, 0.0f};
    areaRect.anchorMax = {0.0f, 1.0f};
    areaRect.pivot = {0.0f, 0.0f};
    // With the pivot at the bottom and the position at y 700, the top edge lands exactly on
    // TopOffsetFree. In a parent 1920 high the height is 1920 - 890 = 1030, so the area runs from
    // 700 to 1730, and 1730 is 190 below the top. The 700 here and in the position must stay
    // equal.
    areaRect.sizeDelta = {600.0f, LiveCommentContent::TopOffsetFree - 700.0f};
    Platform::SetAnchoredPosition(area, {20.0f, 700.0f});
    comments.Area = area.Ref();
    comments.Pool = &PoolUnder(feed, "LiveCommentCell", LiveCommentCell::Build);
    manager.CommentContent = &comments;
}

}  // namespace

// The node must have its size before this call, because the row copies it once and does not follow
// later changes. RegisterTemplate does so by creating the node with Placed at 600 by 40.
void LiveUI::BuildRoomSlotContent(GameObject& node) {
    auto& marks = *node.AddComponent<LiveRoomSlotContent>();
    marks.Row = UIBuild::Node(node, "Row").Ref();
    NodeRect(*marks.Row.Get()).sizeDelta = NodeRect(node).sizeDelta;
    marks.Pool = &PoolUnder(node, "LiveRoomSlotCell", LiveRoomSlotCell::Build);
}

void LiveUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    // Sent before the data is checked, so the notice goes out even when the form closes again just
    // below.
    EventManager::NotifyEvent(Constant::Event::NotifyFinishLiveTransition);
    const UGUIParamsPtr bag = UGUIParams::FromUserData(userData);
    // Missing parameters give a null `live`, which takes the same early exit as a missing manager.
    LiveSceneDataPtr live = bag ? bag->GetEnumParams<LiveSceneDataPtr>(std::string(LiveSceneDataTag)) : nullptr;
    LiveManager* manager = liveManager.Get();
    if (!live || !manager) {
        Close(true);
        return;
    }
    // Read while `live` is still owned here, since Spawn takes the pointer over by move. A null
    // scene row leaves the tags unfilled but does not stop the broadcast.
    const DRLiveScene* scene = live->DrLiveScene();
    if (LiveTagsInfo* tags = SceneTagsInfo.Get(); tags && scene) tags->Init(scene->PersonalStyle, scene->DancingStyle);
    manager->Spawn(std::move(live));
}

// Undoes OnOpen: the manager first, then the tag row. Each reference is checked on its own, so a
// missing one does not keep the other from being torn down.
void LiveUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    if (LiveManager* manager = liveManager.Get()) manager->DeSpawn();
    if (LiveTagsInfo* tags = SceneTagsInfo.Get()) tags->DeSpawn();
}

// The builder captures nothing and works just on the root and form it is handed, so no state is
// carried from one built form to another.
void LiveUI::RegisterTemplate() {
    FormTemplates::Register<LiveUI>(
        UIFormType::LiveUI, std::string(AssetPath),
        [](GameObject& root, LiveUI& form) {
            // Has to exist before the rest, because the Build helpers below store their components
            // in it.
            auto& manager = UIBuild::Widget<LiveManager>(root, "LiveManager");
            form.liveManager = &manager;
            // Behind everything: the scene picture, and the room video over it.
            auto& background = UIBuild::Widget<Platform::Image>(root, "SceneBackground");
            NodeRect(*background.gameObject()).Stretch();
            manager.SceneBackground = &background;
            auto& picture = UIBuild::Widget<Platform::RawImage>(root, "VideoImage");
            NodeRect(*picture.gameObject()).Stretch();
            auto& video = UIBuild::Widget<MultipleCacheVideoPlayer>(root, "VideoPlayer");
            // The player renders into textures and shows them through this image, so without this
            // link clips would run with no picture.
            video.RawImage = &picture;
            manager.VideoPlayer = &video;

            form.SceneTagsInfo = &LiveTagsInfo::Build(Placed(root, "SceneTagsInfo", {0.0f, 600.0f}, {800.0f, 60.0f}), true,
                                                      false, true);
            BuildHeat(root, manager);
            BuildSkillBanner(root, manager);
            BuildStreams(root, manager);

            GameObject& marks = Placed(root, "RoomSlotContent", {0.0f, 660.0f}, {600.0f, 40.0f});
            BuildRoomSlotContent(marks);
            // Fetched from the node, as BuildRoomSlotContent adds the component but returns
            // nothing.
            manager.RoomSlotContent = marks.GetComponent<LiveRoomSlotContent>();

            GameObject& company = Placed(root, "CompanyInfo", {300.0f, 880.0f}, {400.0f, 50.0f});
            auto& info = *company.AddComponent<LiveCompanyInfo>();
            info.name = &UIBuild::Widget<Platform::Text>(company, "Name");
            manager.CompanyInfo = &info;

            GameObject& skip = Placed(root, "SkipButton", {420.0f, -860.0f}, {160.0f, 80.0f});
            UIBuild::Widget<Platform::Image>(skip, "");
            auto& button = *skip.AddComponent<Platform::Button>();
            UIBuild::Widget<Platform::Text>(skip, "Text").SetText("Skip");
            auto& skipButton = *skip.AddComponent<LiveSkipButton>();
            skipButton.button = &button;
            manager.SkipButton = &skipButton;
            // Built and wired like the other widgets but starts inactive, so it stays out of sight
            // until other code activates it.
            skip.SetActive(false);
        },
        "LiveUI");
}

}  // namespace QXGame
