/*
 * Shows the main mission line in two places: a small tracker with the current mission, and a
 * dialog listing the current group with its group reward. The proxy owns the data; views fetch the
 * latest group or mission, keep a plain pointer to it and refresh when RefreshMainMissionEvent
 * fires. In the dialog, the group's reward row decides which of two reward views is spawned, and a
 * DeSpawn comes first so that listeners and pointers from the previous group are dropped. The
 * training plan view also has a reveal animation, which waits until the dialog has finished
 * scaling in.
 */
#include "progression/missions/MainMissionForms.h"

#include "anchors_live/AnchorProxy.h"
#include "core/audio/SoundExtension.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/ListenerIdentity.h"
#include "core/framework/RedPointSystem.h"
#include "core/states/GameStateServices.h"
#include "platform/framework/GameEntry.h"
#include "platform/resources/TextFormat.h"
#include "platform/ui/Image.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "progression/MainMissionProxy.h"
#include "progression/UnifyMissionManager.h"
#include "tables/AtlasID.h"
#include "tables/Constant.h"
#include "tables/LocalizationUtils.h"
#include "ui/FormTemplates.h"
#include "ui/GameItemManager.h"
#include "ui/UIComponentExtend.h"
#include "ui/rewards/RewardItemShow.h"
#include "ui/sprites/SpriteAtlasManager.h"
#include "ui/widgets/RedPoint.h"

namespace QXGame {

using Platform::GameObject;
namespace UIBuild = Platform::UIBuild;

namespace {

constexpr std::string_view kTrackerAtlas = "BusinessModule/BusinessMainUI";
constexpr std::int32_t kGetKey = 4608;
constexpr float kRevealSeconds = 0.15f;

MainMissionProxy* Proxy() { return ProxyManager::MainMissionProxy(); }

void SetActive(const Platform::GameObjectRef& ref, bool on) {
    if (GameObject* o = ref.Get()) o->SetActive(on);
}

void OpenMainMissionUI() {
    // The UI component is tested first, so the call does nothing while there is none.
    if (GameEntry::UI) UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::MainMissionUI);
}

template <class Self>
void Listen(Self* self, bool& listening, void (Self::*method)()) {
    // The flag belongs to the caller and is passed by reference. It stays false when there is no
    // proxy, so a later Spawn can try again, and it keeps a repeated Spawn from adding the same
    // handler twice.
    if (listening || !Proxy()) return;
    Proxy()->RefreshMainMissionEvent.AddListener(EventAction<>::ListenerType::Bind(self, method));
    listening = true;
}

template <class Self>
void Unlisten(Self* self, bool& listening, void (Self::*method)()) {
    if (!listening) return;
    // The flag is cleared even when the proxy is gone, so the next Listen starts afresh. The bound
    // object and method must be the ones given to Listen for the removal to match.
    listening = false;
    if (Proxy()) Proxy()->RefreshMainMissionEvent.RemoveListener(EventAction<>::ListenerType::Bind(self, method));
}

}  // namespace

// ---- the tracker ----

void MissionInfo::OnOpen() {
    // None differs from both states RefreshUI can compute, so the first refresh after opening sets
    // the sprites and the particle instead of returning early.
    _infoState = InfoState::None;
    // Runs before the guard, so a second OnOpen still updates what is shown even though it doesn't
    // register again.
    ChangeMission();
    if (_open || !Proxy()) return;
    _open = true;
    // From here on the tracker follows the proxy by itself: each event runs ChangeMission, which
    // fetches the mission anew.
    Proxy()->RefreshMainMissionEvent.AddListener(EventAction<>::ListenerType::Bind(this, &MissionInfo::ChangeMission));
    Platform::ComponentRef<MissionInfo> self(this);
    RedPointSystem::AddListener(Constant::RedPointPath::MainMission,
                                RedPointSystem::RedPointListener::Make(ListenerOwner::Of(this), "MissionInfo",
                                                                       [self](std::int32_t count) {
                                                                           if (auto* m = self.Get(); m && m->redPoint)
                                                                               m->redPoint->Refresh(RedPointType::Num, count);
                                                                       }),
                                [] { return Proxy() ? Proxy()->GetRedPoint() : 0; });
}

void MissionInfo::OnClose() {
    if (!_open) return;
    _open = false;
    if (Proxy())
        Proxy()->RefreshMainMissionEvent.RemoveListener(EventAction<>::ListenerType::Bind(this, &MissionInfo::ChangeMission));
    // The owner and name repeat those used in OnOpen, which is what identifies the registration;
    // the empty body isn't meant to be called.
    RedPointSystem::RemoveListener(Constant::RedPointPath::MainMission,
                                   RedPointSystem::RedPointListener::Make(ListenerOwner::Of(this), "MissionInfo",
                                                                          [](std::int32_t) {}));
}

void MissionInfo::ChangeMission() {
    MainMissionProxy* proxy = Proxy();
    MainMissionGroupData* group = proxy ? proxy->GetLatestMissionGroupData() : nullptr;
    // The tracker's children hide with the main line; the component itself stays awake.
    for (GameObject* child : gameObject()->Children()) child->SetActive(group != nullptr);
    // The old pointer is replaced on each change, including by null when there is no mission, so
    // the tracker doesn't go on showing an earlier one.
    _mainMissionData = proxy ? proxy->GetLatestMainMissionData() : nullptr;
    // Has to follow the loop above, which switches on all direct children whenever a group exists.
    // With a group but no current mission, this hides the description bar again while the round
    // task button stays visible.
    if (backgroundImage) backgroundImage->gameObject()->SetActive(_mainMissionData != nullptr);
    RefreshUI();
}

void MissionInfo::RefreshUI() {
    // Without a mission the state is Normal, which also turns the particle off.
    const InfoState state = _mainMissionData && _mainMissionData->CanClaim() ? InfoState::CanClaim : InfoState::Normal;
    if (_mainMissionData && descriptionText) {
        MainMissionData& m = *_mainMissionData;
        // The text is rebuilt on every refresh, ahead of the early return below, because progress
        // can change while the state stays the same. The progress part is wrapped in a colour tag.
        descriptionText->SetText(UnifyMissionManager::GetDescription(m.MissionType(), m.TargetValue(), m.MissionDatas_Int()) +
                                 " (<color=#ffe953>" +
                                 UnifyMissionManager::GetProcessText(m.MissionType(), m.CurrentValue(), m.TargetValue()) +
                                 "</color>)");
    }
    // Sprites and the particle depend only on the state, so they are left alone until it changes.
    // A mission going from claimable to a new unfinished one passes this test and gets the plain
    // look back.
    if (state == _infoState) return;
    _infoState = state;
    const bool claim = state == InfoState::CanClaim;
    if (backgroundImage) ImageExtension::SetSprite(*backgroundImage, kTrackerAtlas, claim ? "dikuang_taskcompleted" : "dikuang_task");
    if (taskIcon) ImageExtension::SetSprite(*taskIcon, kTrackerAtlas, claim ? "icon_TaskCompleted" : "icon_taskBg");
    SetActive(particle, claim);
}

void MissionInfo::ClickMission() {
    MainMissionData* mission = _mainMissionData;
    if (!mission) return;
    // One button serves two purposes: an unfinished mission leads the player to where it can be
    // done, and a finished one is claimed here.
    if (!mission->CanClaim()) {
        UnifyMissionManager::SkipFunction(*mission);
        return;
    }
    // Rewards fly from the task icon, or from the tracker's own node when there is no icon. The
    // position is read once, before anything is refreshed, so the items share a starting point.
    const Platform::Vec3 from = taskIcon ? taskIcon->gameObject()->Position() : gameObject()->Position();
    // A mission without a table row grants nothing but is still marked as claimed below, so it
    // doesn't block the line.
    if (const DRMainMission* row = mission->GetDRMainMisson())
        for (const GameItemData& item : row->Rewards) {
            GameItemManager::AddItem(item);
            GameItemManager::FlyItem(item, from);
        }
    mission->SetClaimed();
    if (Proxy()) Proxy()->CheckAndOpenMainMissionUI();
    // Until this call _mainMissionData still points at the mission just claimed. Fetching the
    // latest one last means the tracker shows the line as it stands after the claim.
    ChangeMission();
}

void MissionInfo::ClickTask() {
    if (GameEntry::Sound) SoundExtension::PlaySound(*GameEntry::Sound, TaskSoundId);
    MainMissionProxy* proxy = Proxy();
    // The form's opening is handed over as a callback for the case where the training plan screen
    // comes first. When the proxy is missing or reports false, the form is opened directly.
    if (!proxy || !proxy->CheckAndShowTrainingPlansUI({}, [] { OpenMainMissionUI(); }, false)) OpenMainMissionUI();
}

MissionInfo& MissionInfo::Build(GameObject& parent) {
    using namespace Platform;
    GameObject& root = UIBuild::Node(parent, "MissionInfo");
    auto* info = root.AddComponent<MissionInfo>();
    info->backgroundButton = &UIBuild::Widget<Button>(root, "BackGround");
    // Button and image use the same path, so the image that changes with the state is the one on
    // the clickable bar.
    info->backgroundImage = &UIBuild::Widget<Image>(root, "BackGround");
    UIBuild::Widget<Image>(root, "BackGround/Icon");
    info->descriptionText = &UIBuild::Widget<Text>(root, "BackGround/Description");
    info->taskButton = &UIBuild::Widget<Button>(root, "TaskRound");
    info->taskIcon = &UIBuild::Widget<Image>(root, "TaskRound");
    info->particle = UIBuild::Node(root, "TaskRound/Particle").Ref();
    GameObject& badge = UIBuild::Node(root, "TaskRound/RedPoint");
    info->redPoint = badge.AddComponent<RedPoint>();
    info->redPoint->numHolder = UIBuild::Node(badge, "Num").Ref();
    info->redPoint->numText = &UIBuild::Widget<Text>(badge, "Num/Text");
    // Gives the number badge a defined look before OnOpen adds its listener.
    info->redPoint->Refresh(RedPointType::Num, 0);
    // The click handlers hold a ComponentRef, not the raw pointer, so a click arriving after the
    // tracker is gone does nothing.
    ComponentRef<MissionInfo> self(info);
    info->backgroundButton->onClick.AddListener([self] {
        if (MissionInfo* m = self.Get()) m->ClickMission();
    });
    info->taskButton->onClick.AddListener([self] {
        if (MissionInfo* m = self.Get()) m->ClickTask();
    });
    return *info;
}

// ---- the group rewards ----

void MainMissionNormalRewardGroup::Spawn(MainMissionGroupData& group) {
    _group = &group;
    const DRMainMissionGroupReward* row = group.GetDRMainMissionGroupReward();
    // The rewards are copied, and a missing row gives an empty list, which hides all the cells.
    _shown = row ? row->Rewards : std::vector<GameItemData>{};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Cells are reused between groups, so the surplus ones must be hidden explicitly. With 2
        // rewards and 4 cells, cells 0 and 1 are filled while 2 and 3 are switched off.
        cells[i]->gameObject()->SetActive(i < _shown.size());
        if (i < _shown.size()) cells[i]->Init(_shown[i]);
    }
    Listen(this, _listening, &MainMissionNormalRewardGroup::Refresh);
    // The event reports only later changes, so the current progress and button state are set by
    // hand once.
    Refresh();
}

void MainMissionNormalRewardGroup::Refresh() {
    if (countText && Proxy()) countText->SetText(Proxy()->GetProgressText());
    // The active and the grey button are switched by opposite values, so one of them is shown at a
    // time. Without a group it is the grey one.
    const bool can = _group && _group->CanClaimReward();
    if (getButton) getButton->gameObject()->SetActive(can);
    if (getButtonGray) getButtonGray->gameObject()->SetActive(!can);
}

void MainMissionNormalRewardGroup::Get() {
    // Whether the claim goes through is left to the group. The refresh follows in either case, so
    // the buttons show the outcome.
    if (_group) _group->TryClaimGroupReward();
    Refresh();
}

void MainMissionNormalRewardGroup::DeSpawn() {
    // Can run without a Spawn before it, as MainMissionUI::RefreshUI does: Unlisten returns at
    // once, and hiding hidden cells changes nothing.
    Unlisten(this, _listening, &MainMissionNormalRewardGroup::Refresh);
    for (RewardItemShow* cell : cells) cell->gameObject()->SetActive(false);
    _group = nullptr;
}

void MainMissionTrainingPlansUI::Spawn(MainMissionGroupData& group) {
    // The sparkle starts switched off, even for a claimable reward, and comes on through
    // GuideCheck.
    SetActive(particle, false);
    _group = &group;
    std::int32_t last = 0;
    std::int32_t form = 0;
    _currentAnchorID = Proxy() ? Proxy()->GetTrainingPlansShowAnchor(last, form) : 0;
    const DRMainMissionGroupReward* row = group.GetDRMainMissionGroupReward();
    const GameItemData* first = row && !row->Rewards.empty() ? &row->Rewards.front() : nullptr;
    // The outfit id is the second custom number of the first reward. Custom data of {5, 301} gives
    // 301; a single number, no reward or no row gives 0.
    const std::int32_t clothesId = first && first->CustomDataInt.size() > 1 ? first->CustomDataInt[1] : 0;
    const DRAnchorClothes* clothes = GameTableRow<DRAnchorClothes>(clothesId);
    if (clothesImage && clothes)
        ImageExtension::SetSprite(*clothesImage, AtlasID::AnchorCardShowImage,
                                  std::to_string(_currentAnchorID) + "_Likability" + std::to_string(clothes->PathId));
    if (descriptionText)
        descriptionText->SetText(Platform::TextFormat::Format(LocalizationUtils::GetString(DescriptionKey, "{0}"),
                                                              clothes ? LocalizationUtils::GetString(clothes->Name, clothes->Name)
                                                                      : std::string()));
    if (anchorName) {
        const DRAnchor* anchor = GameTableRow<DRAnchor>(_currentAnchorID);
        anchorName->SetText(anchor ? LocalizationUtils::GetString(anchor->Name, anchor->Name) : std::string());
    }
    if (clothesCard) {
        // Card and pin are hidden and enlarged here, ready for Reveal to shrink them to normal
        // size. Doing this on each Spawn lets the animation play again from its start for another
        // group.
        clothesCard->gameObject()->SetActive(false);
        clothesCard->gameObject()->SetLocalScale({2.0f, 2.0f, 2.0f});
    }
    if (GameObject* p = pin.Get()) {
        p->SetActive(false);
        p->SetLocalScale({2.21f, 2.21f, 2.21f});
    }
    Listen(this, _listening, &MainMissionTrainingPlansUI::OnMainMissionChanged);
    Refresh();
}

void MainMissionTrainingPlansUI::Refresh() {
    if (countText && Proxy()) countText->SetText(Proxy()->GetProgressText());
}

void MainMissionTrainingPlansUI::GuideCheck() {
    // The claimable outfit sparkles and the finger leads the player onto it; a guide already
    // running on it is not started twice.
    const bool claimable = _group && _group->CanClaimReward();
    // Also turns the sparkle off, for instance once the reward has been claimed or when there is
    // no group.
    SetActive(particle, claimable);
    if (claimable) GameStateServices::Guide(ClaimClothesGuideId);
}

void MainMissionTrainingPlansUI::OnMainMissionChanged() {
    GuideCheck();
    Refresh();
}

void MainMissionTrainingPlansUI::Reveal() {
    // Tweening a card inside a hidden view would use the animation up unseen, so the reveal is
    // skipped until the view is really showing.
    if (!gameObject()->ActiveInHierarchy() || !clothesCard) return;
    // Reveal can be called more than once, so the running sequence is stopped before a new one
    // takes over the same nodes.
    _sequence.Kill();
    GameObject& card = *clothesCard->gameObject();
    card.SetActive(true);
    _sequence = Platform::Tweens::NewSequence();
    // The card shrinks from 2 to 1 in 0.2 seconds, then the pin appears and goes from 2.21 to 1 in
    // 0.1. The guide check therefore comes about 0.3 seconds after the start, when the card has
    // settled.
    _sequence.Append(Platform::Tweens::LocalScale(card, 1.0f, 0.2f));
    // The callback runs later, so it takes a copy of the reference and checks it again instead of
    // relying on the pin existing now.
    Platform::GameObjectRef pinRef = pin;
    _sequence.AppendCallback([pinRef] {
        if (GameObject* p = pinRef.Get()) p->SetActive(true);
    });
    if (GameObject* p = pin.Get()) _sequence.Append(Platform::Tweens::LocalScale(*p, 1.0f, 0.1f));
    Platform::ComponentRef<MainMissionTrainingPlansUI> self(this);
    _sequence.AppendCallback([self] {
        if (auto* t = self.Get()) t->GuideCheck();
    });
}

void MainMissionTrainingPlansUI::ClickCard() {
    // The card accepts clicks whether or not the reward is ready and leaves that decision to the
    // group.
    if (_group) _group->TryClaimGroupReward();
}

void MainMissionTrainingPlansUI::DeSpawn() {
    // Stopped first, so the sequence's last callback can't start the guide for a view that is
    // being put away.
    _sequence.Kill();
    Unlisten(this, _listening, &MainMissionTrainingPlansUI::OnMainMissionChanged);
    _group = nullptr;
}

// ---- the form ----

const MissionCellStyle MainMissionUI::CellStyle{UIFormType::MainMissionUI, {}, true, 82015};

MainMissionUI::MainMissionUI() {
    // One handler is shared by the background and the close button, so both play the same sound
    // before closing.
    auto close = [this] {
        if (GameEntry::Sound) SoundExtension::PlaySound(*GameEntry::Sound, CloseSoundId);
        Close();
    };
    RegisterClick("Background", close);
    RegisterClick("Close", close);
}

void MainMissionUI::OnOpen(const std::any& userData) {
    ScaleDialog::OnOpen(userData);
    RefreshUI();
}

void MainMissionUI::RefreshUI() {
    MainMissionProxy* proxy = Proxy();
    if (!proxy) return;
    MainMissionGroupData* group = proxy->GetLatestMissionGroupData();
    if (!group) {
        // The main line is over: nothing to show.
        Close();
        return;
    }
    std::vector<MissionList::Item> items;
    // The items point at the group's own mission records, so these must stay in place for as long
    // as the list shows them.
    for (MainMissionData& m : group->MainMissionDatas) {
        const DRMainMission* row = m.GetDRMainMisson();
        items.push_back({&m, RowRewards(row)});
    }
    list.Fill(std::move(items), CellStyle, {0.0f, 36.0f, 0.0f, 20.0f});
    // Both views are cleared before the type is looked at, since the previous group may have used
    // the other one. This also resets their listening flags, so the Spawn below registers anew.
    if (trainingPlans) trainingPlans->DeSpawn();
    if (normalRewards) normalRewards->DeSpawn();
    const DRMainMissionGroupReward* row = group->GetDRMainMissionGroupReward();
    // Type 1 shows the training plan view and type 2 the normal rewards. Any other value,
    // including the 0 of a missing row, hides both.
    const std::int32_t type = row ? row->GroupType : 0;
    if (trainingPlans) {
        // Activation has to come before Reveal, which returns early on an inactive node.
        trainingPlans->gameObject()->SetActive(type == 1);
        if (type == 1) {
            trainingPlans->Spawn(*group);
            // While the dialog is still scaling in, the reveal is left to OnCompleteScale. Once
            // that is over the hook won't come again for this opening, so a refresh has to start
            // it here.
            if (UIAnimationFinish()) trainingPlans->Reveal();
        }
    }
    if (normalRewards) {
        normalRewards->gameObject()->SetActive(type == 2);
        if (type == 2) normalRewards->Spawn(*group);
    }
    _sequence.Kill();
    _sequence = Platform::Tweens::NewSequence();
    for (MissionCell* cell : list.Cells()) {
        GameObject& node = *cell->gameObject();
        // Each cell is flattened at once and unfolds in its turn: the fourth begins after 3 * 0.15
        // = 0.45 seconds.
        node.SetLocalScale({1.0f, 0.0f, 1.0f});
        _sequence.Append(Platform::Tweens::LocalScale(node, Platform::Vec3{1.0f, 1.0f, 1.0f}, kRevealSeconds));
    }
}

void MainMissionUI::OnCompleteScale() {
    ScaleDialog::OnCompleteScale();
    // ActiveSelf tells whether RefreshUI chose the training plan view for this group, so no
    // separate flag is needed.
    if (trainingPlans && trainingPlans->gameObject()->ActiveSelf()) trainingPlans->Reveal();
}

void MainMissionUI::OnClose(bool isShutdown, const std::any& userData) {
    ScaleDialog::OnClose(isShutdown, userData);
    // The cell animation ends before the list is cleared, because its tweens work on the cells'
    // nodes.
    _sequence.Kill(true);
    list.Clear();
    // Both views are despawned without asking which was in use, as DeSpawn copes with a view that
    // wasn't spawned.
    if (trainingPlans) trainingPlans->DeSpawn();
    if (normalRewards) normalRewards->DeSpawn();
}

void MainMissionUI::RegisterTemplate() {
    FormTemplates::Register<MainMissionUI>(
        UIFormType::MainMissionUI, std::string(AssetPath),
        [](GameObject& root, MainMissionUI& form) {
            using namespace Platform;
            GameObject& panel = ScaleDialog::BuildFrame(root, form);
            UIBuild::Widget<Text>(panel, "Title").SetText(LocalizationUtils::GetString(4702, "Missions"));
            form.list = MissionList::Build(panel, {1000.0f, 900.0f});

            GameObject& plans = UIBuild::Node(panel, "MainMissionTrainingPlansUI");
            auto* tp = plans.AddComponent<MainMissionTrainingPlansUI>();
            tp->clothesCard = &UIBuild::Widget<Button>(plans, "AnchorClothesBackGround");
            // The outfit image and the pin are children of the card, so they hide and scale along
            // with it. The pin's own scale therefore comes on top of the card's.
            tp->clothesImage = &UIBuild::Widget<Image>(plans, "AnchorClothesBackGround/Clothes");
            tp->pin = UIBuild::Node(plans, "AnchorClothesBackGround/Pin").Ref();
            tp->anchorName = &UIBuild::Widget<Text>(plans, "AnchorArtName");
            tp->particle = UIBuild::Node(plans, "Particle").Ref();
            tp->countText = &UIBuild::Widget<Text>(plans, "Count");
            tp->descriptionText = &UIBuild::Widget<Text>(plans, "Description");
            ComponentRef<MainMissionTrainingPlansUI> tpRef(tp);
            tp->clothesCard->onClick.AddListener([tpRef] {
                if (auto* t = tpRef.Get()) t->ClickCard();
            });
            form.trainingPlans = tp;

            GameObject& normal = UIBuild::Node(panel, "MainMissionNormalRewardGroup");
            auto* nr = normal.AddComponent<MainMissionNormalRewardGroup>();
            nr->countText = &UIBuild::Widget<Text>(normal, "Count");
            nr->getButton = &UIBuild::Widget<Button>(normal, "Get");
            UIBuild::Widget<Text>(normal, "Get/Label").SetText(LocalizationUtils::GetString(kGetKey, "Get"));
            nr->getButtonGray = &UIBuild::Widget<Button>(normal, "GetGray");
            // Both buttons carry the same text, so the switch between them changes only the look
            // and whether a click claims: the grey one gets no handler.
            UIBuild::Widget<Text>(normal, "GetGray/Label").SetText(LocalizationUtils::GetString(kGetKey, "Get"));
            GameObject& content = UIBuild::Node(normal, "Rewards");
            nr->content = content.Ref();
            // A group's reward row holds a few items: one cell each, laid out in a row.
            for (int i = 0; i < 4; ++i) {
                RewardItemShow& cell = RewardItemShow::Build(UIBuild::Node(content, "Reward" + std::to_string(i + 1)));
                // Cells stand 110 units apart from the left, at x = 0, 110, 220 and 330.
                cell.gameObject()->SetLocalPosition({110.0f * static_cast<float>(i), 0.0f, 0.0f});
                nr->cells.push_back(&cell);
            }
            ComponentRef<MainMissionNormalRewardGroup> nrRef(nr);
            nr->getButton->onClick.AddListener([nrRef] {
                if (auto* n = nrRef.Get()) n->Get();
            });
            form.normalRewards = nr;
        },
        "MainMissionUI");
}

}  // namespace QXGame
