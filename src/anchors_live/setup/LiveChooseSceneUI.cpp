/*
 * Draws the offer of scene cards, shows it through a cell pool and passes the chosen scene on.
 * OnOpen takes the broadcast record out of the parameter bag; Init then clears the old offer,
 * draws scene records from the live proxy, fills one pooled cell per draw and starts the pop-in
 * sequence. A tap runs from the cell's button through OnClickSelect to Select, which writes the
 * scene into the record and hands that record to the next form. Cells are held as plain pointers,
 * so ResetDefault returns them before a new draw and on closing.
 */
#include "anchors_live/setup/LiveChooseSceneUI.h"

#include <algorithm>
#include <string>

#include "anchors_live/LiveModel.h"
#include "anchors_live/LiveProxy.h"
#include "anchors_live/setup/LiveSetupWidgets.h"
#include "core/audio/SoundExtension.h"
#include "core/data/ProxyManager.h"
#include "core/states/GameStateManager.h"
#include "core/states/GameStateServices.h"
#include "core/tools/MathTool.h"
#include "platform/framework/GameEntry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "ui/FormTemplates.h"
#include "ui/UGUIParams.h"
#include "ui/rewards/GeneralRewardUI.h"
#include "ui/widgets/ButtonWithScale.h"

namespace QXGame {

using Platform::GameObject;
using Platform::RectTransform;
namespace UIBuild = Platform::UIBuild;

namespace {

void PlayClick() {
    if (GameEntry::Sound) SoundExtension::PlaySound(*GameEntry::Sound, LiveChooseSceneUI::ClickSoundId);
}

}  // namespace

// ---- LiveSceneCell ----

void LiveSceneCell::Init(LiveSceneUnlockData& record) {
    _liveSceneUnlockData = &record;
    if (SceneInfo* info = SceneInfo_SceneInfo.Get()) info->Init(record);
    const LiveProxy* live = ProxyManager::LiveProxy();
    // Neither the heat record nor the reward list below is asked for by scene. Without a live
    // proxy the text shows 0.
    if (Platform::Text* t = heatRecordText.Get()) t->SetText(std::to_string(live ? live->GetHeatRecord() : 0));
    if (UniversalRewardContent* grid = universalRewardContent.Get()) grid->OnOpen(LiveSceneData::GetLiveMaxReward());
}

void LiveSceneCell::OnClickSelect() {
    if (LiveChooseSceneUI* owner = form.Get(); owner && _liveSceneUnlockData) owner->Select(*_liveSceneUnlockData);
}

void LiveSceneCell::Spawn() { gameObject()->SetActive(true); }

// Clearing the record makes a late tap on a pooled cell do nothing, since OnClickSelect checks it;
// Init sets it again on reuse.
void LiveSceneCell::DeSpawn() {
    if (UniversalRewardContent* grid = universalRewardContent.Get()) grid->OnClose();
    gameObject()->SetActive(false);
    _liveSceneUnlockData = nullptr;
}

void LiveSceneCell::Build(GameObject& view) {
    using namespace Platform;
    auto* rect = view.GetComponent<RectTransform>();
    rect->sizeDelta = {900.0f, 344.0f};
    // Anchor and pivot both sit at the top left corner, so Init can place a card by its distance
    // from the top left of the row node, with y negative downwards.
    rect->anchorMin = rect->anchorMax = {0.0f, 1.0f};
    rect->pivot = {0.0f, 1.0f};
    view.AddComponent<Image>();
    auto& cell = *view.AddComponent<LiveSceneCell>();
    cell.SceneInfo_SceneInfo = &SceneInfo::Build(UIBuild::Node(view, "SceneInfo"));
    cell.heatRecordText = &UIBuild::Widget<Text>(view, "HeatRecord");
    cell.universalRewardContent =
        &UniversalRewardContent::Build(UIBuild::Node(view, "Rewards"), {560.0f, 120.0f}, CircleScrollAxis::Horizontal);
    auto& select = UIBuild::Widget<ButtonWithScale>(view, "SelectButton");
    UIBuild::Widget<Image>(view, "SelectButton");
    cell.selectButton = &select;
    ComponentRef<LiveSceneCell> self(&cell);
    // Added at build and not in Init, so a cell taken from the pool again does not gather a second
    // listener.
    select.onClick.AddListener([self] {
        if (LiveSceneCell* c = self.Get()) c->OnClickSelect();
    });
}

// ---- LiveChooseSceneUI ----

LiveChooseSceneUI::LiveChooseSceneUI() {
    RegisterClick("RefreshButton", [this] { OnClickRefreshButton(); });
    RegisterClick("BackButton", [this] { Click_BackButton(); });
}

void LiveChooseSceneUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    UGUIParamsPtr bag = UGUIParams::FromUserData(userData);
    _liveSceneData = bag ? bag->GetEnumParams<LiveSceneDataPtr>(std::string(LiveSceneData::LiveSceneDataTag)) : nullptr;
    if (!_liveSceneData) {
        Close();
        return;
    }
    Init();
}

void LiveChooseSceneUI::ResetDefault() {
    // The tweens must stop before the cells go back, or they would go on scaling nodes that the
    // pool may hand out again.
    _sequence.Kill();
    if (AttachParentPrefabPool* pool = attachParentPrefabPool.Get())
        for (LiveSceneCell* cell : _liveSceneCells) pool->DeSpawn(0, cell);
    _liveSceneCells.clear();
}

void LiveChooseSceneUI::Init() {
    ResetDefault();
    LiveProxy* live = ProxyManager::LiveProxy();
    AttachParentPrefabPool* pool = attachParentPrefabPool.Get();
    GameObject* row = parent.Get();
    if (!live || !pool || !row) return;
    std::vector<LiveSceneUnlockData*> candidates = live->GetAllUnlockLiveSceneUnlockDataList();
    const bool guided = GameStateServices::RunningGuideId() == FirstBroadcastGuideId;
    for (std::int32_t i = 0; i < randomSceneNum; ++i) {
        LiveSceneUnlockData* record = nullptr;
        // The guide's scene is fetched by id, so the first card does not depend on the candidates.
        // The flag set here outlives this form: the settlement reads and clears it.
        if (i == 0 && guided) {
            live->IsNewPlayerGuide = true;
            record = &live->GetLiveSceneUnlockData(GuideSceneId);
        } else {
            if (candidates.empty()) break;
            // The result is used as an index, which needs the upper bound left out: with 3
            // candidates r has to be 0, 1 or 2.
            const std::int32_t r = MathTool::RandomRange(0, static_cast<std::int32_t>(candidates.size()));
            record = candidates[static_cast<std::size_t>(r)];
        }
        // Keeps the record out of later draws, the guide's scene included. With 2 unlocked scenes
        // and no guide, the third pass finds the list empty and the offer stays at 2 cards.
        std::erase(candidates, record);
        LiveSceneCell* cell = pool->Spawn<LiveSceneCell>(0, row);
        if (!cell) continue;
        _liveSceneCells.push_back(cell);
        cell->form = this;
        cell->Init(*record);
        cell->gameObject()->SetName("LiveSceneCell_" + std::to_string(i));
        // Cards are 344 high and start 364 apart, leaving a gap of 20: y is -20, -384 and -748 for
        // the default three, so the last one ends at 1092, within the 1200 high node.
        Platform::SetAnchoredPosition(*cell->gameObject(), {9.0f, -(static_cast<float>(i) * 364.0f + 20.0f)});
    }
    _sequence = Platform::Tweens::NewSequence();
    for (std::size_t i = 0; i < _liveSceneCells.size(); ++i) {
        GameObject& node = *_liveSceneCells[i]->gameObject();
        // The node has to start at zero, because the tween names just the end value 1. Cards begin
        // 0.1 s apart, so with three the last starts at 0.2 s and settles at 0.5 s.
        node.SetLocalScale({0.0f, 0.0f, 0.0f});
        _sequence.Insert(static_cast<float>(i) * 0.1f,
                         Platform::Tweens::LocalScale(node, 1.0f, 0.3f).SetEase(Platform::Ease::OutBack));
    }
}

void LiveChooseSceneUI::Select(LiveSceneUnlockData& record) {
    if (!_liveSceneData) return;
    _liveSceneData->LiveSceneUnlockData = &record;
    UGUIParamsPtr bag = UGUIParams::Create();
    bag->AddValue(std::string(LiveSceneData::LiveSceneDataTag), _liveSceneData);
    GameStateManager::ChangeUIInGameState(UIFormType::LiveChooseSceneUI, UIFormType::LiveChooseAnchorUI, bag);
    PlayClick();
}

void LiveChooseSceneUI::OnClickRefreshButton() {
    Init();
    PlayClick();
}

void LiveChooseSceneUI::Click_BackButton() {
    GameStateManager::ChangeUIInGameState(UIFormType::LiveChooseSceneUI, UIFormType::LiveChoosePlatformUI, nullptr);
    PlayClick();
}

void LiveChooseSceneUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    ResetDefault();
    _liveSceneData = nullptr;
}

void LiveChooseSceneUI::RegisterTemplate() {
    FormTemplates::Register<LiveChooseSceneUI>(
        UIFormType::LiveChooseSceneUI, std::string(AssetPath),
        [](GameObject& root, LiveChooseSceneUI& form) {
            using namespace Platform;
            auto* rect = root.GetComponent<RectTransform>();
            if (!rect) rect = root.AddComponent<RectTransform>();
            rect->sizeDelta = {1080.0f, 1920.0f};
            GameObject& cards = UIBuild::Node(root, "Cards");
            auto* cardsRect = cards.GetComponent<RectTransform>();
            cardsRect->sizeDelta = {920.0f, 1200.0f};
            form.parent = cards.Ref();
            auto& pool = UIBuild::Widget<AttachParentPrefabPool>(root, "Pool");
            // The pool's first template, which Init and ResetDefault address as index 0 when they
            // spawn and return cells.
            pool.AddTemplate("LiveSceneCell", [](GameObject& view) { LiveSceneCell::Build(view); });
            form.attachParentPrefabPool = &pool;
            auto& refresh = UIBuild::Widget<ButtonWithScale>(root, "RefreshButton");
            UIBuild::Widget<Image>(root, "RefreshButton");
            UIBuild::Bind(root, "RefreshButton", refresh);
            auto& back = UIBuild::Widget<Button>(root, "BackButton");
            UIBuild::Widget<Image>(root, "BackButton");
            UIBuild::Bind(root, "BackButton", back);
        },
        "LiveChooseSceneUI");
}

}  // namespace QXGame
