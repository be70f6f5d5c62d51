/*
 * Lays out rewards in a scrolling grid and shows them in a popup that sends them flying as it
 * closes. Open packs the list into the form parameters, OnOpen unpacks it and hands it to the
 * grid, and a tap on the panel closes the form. Closing has a fixed order: the cells in view fly
 * first and are despawned after. The popup itself never adds to the store.
 */
#include "ui/rewards/GeneralRewardUI.h"

#include <algorithm>
#include <set>

#include "platform/framework/GameEntry.h"
#include "platform/media/Particles.h"
#include "platform/media/SkeletonFigure.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/Widgets.h"
#include "ui/FormTemplates.h"
#include "ui/GameItemManager.h"
#include "ui/UIComponentExtend.h"
#include "ui/rewards/RewardItemShow.h"

namespace QXGame {

using Platform::GameObject;
using Platform::RectTransform;
using Platform::Vec2;
namespace UIBuild = Platform::UIBuild;

// ---- UniversalRewardContent ----

void UniversalRewardContent::CirculateNode::CustomSpawnNode() {
    // Copies the node's data into its cell; a node without a cell is skipped.
    if (RewardItemShow* cell = Cell()) cell->Init(gameItemData, ShowRewardNum);
}

RewardItemShow* UniversalRewardContent::CirculateNode::Cell() const { return dynamic_cast<RewardItemShow*>(ObjectPrefab()); }

void UniversalRewardContent::OnOpen(const std::vector<GameItemData>& gameItemDatas) {
    // Kept before the checks below, so AddReward and Rewards work even when the grid can't be laid
    // out.
    _gameItemDatas = gameItemDatas;
    AttachParentPrefabPool* pool = attachParentPrefabPool.Get();
    CircleScrollRect* scroll = circleScrollRect.Get();
    const RectTransform* own = GetComponent<RectTransform>();
    if (!pool || !scroll || !own) return;
    RectTransform* scrollRect = scroll->SelfRectTransform();
    if (RewardItemShow* cellTemplate = pool->GetObjectPrefabComponent<RewardItemShow>(0))
        if (auto* r = cellTemplate->GetComponent<RectTransform>()) r->sizeDelta = cellSize;
    const Vec2 ownSize = own->Size();
    // The view starts at the full size of the grid for the layout and is cut down to the content
    // afterwards.
    if (scrollRect) scrollRect->sizeDelta = ownSize;
    const bool show = showRewardNum;
    const CircleScrollData data = CircleScrollRectUtility::InitData<RewardItemShow, CirculateNode, GameItemData>(
        *scroll, *pool, _gameItemDatas,
        [show](CirculateNode& node, const GameItemData& item) {
            node.gameItemData = item;
            node.ShowRewardNum = show;
        },
        space.x, space.y, 0, 0, {}, 0.0f, 0, axis);
    const float w = data.ContentLimitSizeDelta.x + 2.0f * data.OffsetX;
    const float h = data.ContentLimitSizeDelta.y;
    const bool horizontalGrid = axis == CircleScrollAxis::Horizontal;
    // The view shrinks to the content when that fits, and is capped at the grid's own size when it
    // doesn't. In a 900 wide grid, content of 330 gives a view of 330 and content of 1200 gives
    // 900. With needCenter off, the grid's own axis keeps its full size even for short content;
    // the other axis still shrinks.
    const float viewW = (w > ownSize.x || (!needCenter && horizontalGrid)) ? ownSize.x : w;
    const float viewH = (h > ownSize.y || (!needCenter && !horizontalGrid)) ? ownSize.y : h;
    if (scrollRect) scrollRect->sizeDelta = {viewW, viewH};
    // Scrolling is on only where the content is strictly larger, so an exact fit stays put. If
    // both directions fit, the whole scroll component is disabled.
    scroll->horizontal = w > ownSize.x;
    scroll->vertical = h > ownSize.y;
    scroll->SetEnabled(scroll->horizontal || scroll->vertical);
    // The window changed with the view: start at the first cell and show what now lies in it.
    if (GameObject* content = scroll->content.Get())
        if (auto* c = content->GetComponent<RectTransform>()) c->SetAnchoredPosition({0.0f, 0.0f});
    scroll->RefreshNodes();
}

std::vector<RewardItemShow*> UniversalRewardContent::ShownCells() const {
    std::vector<RewardItemShow*> cells;
    if (CircleScrollRect* scroll = circleScrollRect.Get())
        for (const auto& node : scroll->GetCirculateNodes())
            if (auto* n = dynamic_cast<CirculateNode*>(node.get()))
                if (RewardItemShow* cell = n->Cell()) cells.push_back(cell);
    return cells;
}

// Adds the full list on each call, so calling it twice grants the rewards twice. Rewards that the
// caller has already stored must not go through here.
void UniversalRewardContent::AddReward() {
    for (const GameItemData& item : _gameItemDatas) GameItemManager::AddItem(item);
}

// Needs the cells still spawned: after OnClose there are none to start from. Say Cash is in view
// and again below it, and Coin only below. The visible Cash flies, unseen collects Cash and Coin,
// and the last loop drops Cash because it flew, leaving one notice for Coin.
void UniversalRewardContent::FlyReward() {
    CircleScrollRect* scroll = circleScrollRect.Get();
    if (!scroll) return;
    std::set<GameItemType> flown;
    std::vector<GameItemType> unseen;
    for (const auto& node : scroll->GetCirculateNodes()) {
        auto* n = dynamic_cast<CirculateNode*>(node.get());
        if (!n) continue;
        if (RewardItemShow* cell = n->Cell()) {
            GameItemManager::FlyItem(cell->GetGameItemData(), cell->gameObject()->Position());
            // Cells of the same kind each fly; the set matters only for the notices after the
            // loop.
            flown.insert(cell->GetGameItemData().GameItemType);
        } else if (std::find(unseen.begin(), unseen.end(), n->gameItemData.GameItemType) == unseen.end()) {
            unseen.push_back(n->gameItemData.GameItemType);
        }
    }
    // A kind that also flies is announced at its first landing.
    for (GameItemType type : unseen)
        if (!flown.count(type)) GameItemManager::NotifyItem(type);
}

void UniversalRewardContent::SetRewardParticle(bool isShowParticle) {
    for (RewardItemShow* cell : ShownCells()) cell->SetParticle(isShowParticle);
}

// Only the cells go; the reward list stays until the next OnOpen replaces it.
void UniversalRewardContent::OnClose() {
    if (CircleScrollRect* scroll = circleScrollRect.Get()) scroll->DeSpawn();
}

UniversalRewardContent& UniversalRewardContent::Build(GameObject& node, Vec2 size, CircleScrollAxis axis) {
    node.GetComponent<RectTransform>()->sizeDelta = size;
    auto* grid = node.AddComponent<UniversalRewardContent>();
    grid->axis = axis;
    UIBuild::Widget<Platform::Image>(node, "Scroll");
    CircleScrollRect* scroll = &CircleScrollRectUtility::BuildList(UIBuild::Node(node, "Scroll"), size);
    auto& pool = UIBuild::Widget<AttachParentPrefabPool>(node, "Pool");
    pool.AddTemplate("RewardItemShow", [](GameObject& view) {
        RewardItemShow& cell = RewardItemShow::Build(view);
        auto* r = cell.GetComponent<RectTransform>();
        // Anchors each cell to the top left corner of its parent.
        r->anchorMin = r->anchorMax = {0.0f, 1.0f};
    });
    grid->attachParentPrefabPool = &pool;
    grid->circleScrollRect = scroll;
    return *grid;
}

// ---- GeneralRewardUI ----

void GeneralRewardUI::Open(const std::vector<GameItemData>& gameItemDatas) {
    // Without the UI component the call is dropped, and nothing is shown.
    if (!GameEntry::UI) return;
    UGUIParamsPtr bag = UGUIParams::Create();
    bag->AddValue(RewardKey, gameItemDatas);
    UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::GeneralRewardUI, bag);
}

// The name has to match the one RegisterTemplate binds the button under.
GeneralRewardUI::GeneralRewardUI() { RegisterClick("Panel_Button", [this] { Close(); }); }

void GeneralRewardUI::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    if (Platform::SkeletonFigure* figure = banner.Get()) {
        // Added in OnInit and not in OnOpen, where each reopening would add another listener and
        // play the burst once more per opening. The name check in the callback filters out the
        // start of Idle.
        Platform::ComponentRef<GeneralRewardUI> self(this);
        // The burst goes off with the banner's entrance.
        _eventListener = figure->onStart.AddListener([self](Platform::SkeletonTrackEntry& entry) {
            if (entry.Animation() != "Show") return;
            if (GeneralRewardUI* form = self.Get())
                if (Platform::UIParticle* p = form->particle.Get()) p->Play();
        });
    }
}

void GeneralRewardUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    // Cleared first so that opening without a list shows an empty grid, not the rewards of the
    // last opening. The pointer form of any_cast yields null on a type mismatch instead of
    // throwing, so the value has to be exactly a vector of GameItemData.
    _gameItemDatas.clear();
    if (m_Params)
        if (const std::any* v = m_Params->GetObjectParams(RewardKey))
            if (const auto* items = std::any_cast<std::vector<GameItemData>>(v)) _gameItemDatas = *items;
    if (UniversalRewardContent* grid = universalRewardContent.Get()) grid->OnOpen(_gameItemDatas);
    if (Platform::SkeletonFigure* figure = banner.Get()) {
        // Clears what the last opening left on the track, so the entrance plays from its start;
        // Idle is queued behind it and loops until the form closes.
        figure->ClearTrack(0);
        figure->SetAnimation(0, "Show", false);
        figure->AddAnimation(0, "Idle", true, 0.0f);
    }
}

void GeneralRewardUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    if (UniversalRewardContent* grid = universalRewardContent.Get()) {
        // Must come before the grid's OnClose, which despawns the cells whose positions the flight
        // starts from.
        grid->FlyReward();
        grid->OnClose();
    }
    if (Platform::UIParticle* p = particle.Get()) {
        p->Stop();
        // Stop only ends the emission, so the particles already out are removed as well and can't
        // show up at the next opening.
        if (auto* s = p->System()) s->Clear();
    }
}

void GeneralRewardUI::RegisterTemplate() {
    FormTemplates::Register<GeneralRewardUI>(
        UIFormType::GeneralRewardUI, std::string(AssetPath),
        [](GameObject& root, GeneralRewardUI& form) {
            auto* rootRect = root.GetComponent<RectTransform>();
            if (!rootRect) rootRect = root.AddComponent<RectTransform>();
            rootRect->sizeDelta = {1080.0f, 1920.0f};
            auto& panel = UIBuild::Widget<Platform::Button>(root, "Panel_Button");
            UIBuild::Widget<Platform::Image>(root, "Panel_Button")
                .GetComponent<RectTransform>()
                ->sizeDelta = {1080.0f, 1920.0f};
            UIBuild::Bind(root, "Panel_Button", panel);
            auto& figure = UIBuild::Widget<Platform::SkeletonFigure>(root, "Banner");
            figure.SetSkeletonData(
                Platform::SkeletonData::Parse(R"({"animations": {"Show": 0.8, "Idle": 2.0}, "width": 800, "height": 300})",
                                              "GeneralRewardBanner"));
            auto& particle = UIBuild::Widget<Platform::UIParticle>(root, "Particle");
            auto* system = particle.gameObject()->AddComponent<Platform::ParticleSystem>();
            // Keeps the burst silent until the banner's Show animation starts it.
            system->playOnAwake = false;
            system->duration = 1.5f;
            form.banner = &figure;
            form.particle = &particle;
            form.universalRewardContent =
                &UniversalRewardContent::Build(UIBuild::Node(root, "RewardContent"), {900.0f, 520.0f},
                                               CircleScrollAxis::Horizontal);
        },
        "GeneralRewardUI");
}

}  // namespace QXGame
