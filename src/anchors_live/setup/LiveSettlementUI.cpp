/*
 * Shows the result of a broadcast on two sliding pages and pays it out. OnOpen reads the broadcast
 * record from the parameter bag and starts the score page's counts; OnClickContinue rolls the
 * rewards, fills the reward page and slides both pages; OnClickClaim pays and picks the next
 * screen. The pages know nothing of the form: they receive numbers and a callback, and the
 * callback leads back through a component reference. The record, the rolled rewards and the claim
 * mark are the shared state that decides whether a tap has any effect.
 */
#include "anchors_live/setup/LiveSettlementUI.h"

#include <string>

#include "anchors_live/LiveProxy.h"
#include "business/BusinessProxy.h"
#include "core/audio/SoundExtension.h"
#include "core/data/ProxyManager.h"
#include "core/data/UserModel.h"
#include "core/data/UserProxy.h"
#include "core/states/GameStateManager.h"
#include "core/states/GameStates.h"
#include "core/tools/GameAnimationManager.h"
#include "platform/framework/GameEntry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "ui/FormTemplates.h"
#include "ui/GameItemManager.h"
#include "ui/ProgressLiner.h"
#include "ui/UGUIParams.h"
#include "ui/rewards/GeneralRewardUI.h"

namespace QXGame {

using Platform::GameObject;
using Platform::RectTransform;
namespace UIBuild = Platform::UIBuild;

namespace {

void SetText(const Platform::ComponentRef<Platform::Text>& text, std::string value) {
    if (Platform::Text* t = text.Get()) t->SetText(std::move(value));
}

void PlaceX(GameObject& node, float x) { Platform::SetAnchoredPosition(node, {x, 0.0f}); }

}  // namespace

// ---- LiveSettelmentProgress ----

Platform::Sequence LiveSettelmentProgress::SetCount(std::int64_t count, std::int64_t targetHeatValue) {
    ProgressLiner* bar = progressLiner.Get();
    if (bar) bar->SetProgress(0.0f);
    Platform::Sequence s = Platform::Tweens::NewSequence();
    Platform::Text* text = CountText.Get();
    if (!text) return s;
    Platform::ComponentRef<ProgressLiner> barRef(bar);
    // The number's tween also drives the bar, so both stay in step. The casts keep the fraction
    // that integer division would lose: with 600 against a target of 800 the bar stands at 0.375
    // when the number reads 300 and ends at 0.75.
    s.Insert(0.06f, GameAnimationManager::TextNumberChange(*text, std::int64_t{0}, count, 0.45f,
                                                           [barRef, targetHeatValue](std::int64_t v) {
                                                               if (ProgressLiner* b = barRef.Get())
                                                                   b->SetProgress(static_cast<float>(v) /
                                                                                  static_cast<float>(targetHeatValue));
                                                           }));
    return s;
}

// ---- LiveScorePanel ----

void LiveScorePanel::Init(std::int64_t heatNum, std::int64_t targetHeatNum, std::int64_t followerNum,
                          std::function<void()> continueAction) {
    // A count left from an earlier run would write to the same text as the new one, so it is
    // stopped first. The fans count starts at once and ends at 0.45 s, the heat count ends at 0.51
    // s.
    _fansSequence.Kill();
    if (Platform::Text* fans = fansText.Get())
        _fansSequence = GameAnimationManager::TextNumberChange(*fans, std::int64_t{0}, followerNum, 0.45f, {},
                                                               [](std::int64_t v) {
                                                                   return "+" + GameItemManager::ConversionNumToString(v);
                                                               });
    _sequence.Kill();
    if (LiveSettelmentProgress* bar = heatProgress.Get()) _sequence = bar->SetCount(heatNum, targetHeatNum);
    if (Platform::Button* b = continueButton.Get()) {
        // The panel is set up anew at each opening; without the removal, Continue would also run
        // the earlier actions.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(std::move(continueAction));
    }
    // Undoes the slide of an earlier Continue, which leaves this page at -1080.
    PlaceX(*gameObject(), 0.0f);
}

void LiveScorePanel::Close() {
    if (Platform::Button* b = continueButton.Get()) b->onClick.RemoveAllListeners();
    _sequence.Kill();
    _fansSequence.Kill();
}

// ---- LiveSettlementRewardPanel ----

void LiveSettlementRewardPanel::Init(const std::vector<GameItemData>& rewards, std::int64_t addProfit,
                                     std::int64_t addFlowers, std::function<void()> claimAction) {
    // Init runs again on a second Continue, so the new claim action replaces the former one
    // instead of joining it.
    if (Platform::Button* b = claimButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(std::move(claimAction));
    }
    SetText(levelText, "lv." + std::to_string(UserProxy::UserLevel()));
    SetText(nameText, UserProxy::UserName());
    const BusinessProxy* business = ProxyManager::BusinessProxy();
    SetText(profitText, std::to_string(business ? business->GetTotalProfitPerSeconds() : 0));
    // A gain of zero or less is left blank rather than shown as a number; OnClickContinue passes
    // 0, so the field stays empty there.
    SetText(profitGainText, addProfit > 0 ? std::to_string(addProfit) : std::string());
    // The total is read before Claim pays, so it does not yet include the gain beside it: 500 fans
    // with a gain of 20 read 500 and 20.
    SetText(fansText, std::to_string(UserProxy::Fans()));
    SetText(fansGainText, std::to_string(addFlowers));
    if (UniversalRewardContent* grid = universalRewardContent.Get()) grid->OnOpen(rewards);
}

void LiveSettlementRewardPanel::Close() {
    if (Platform::Button* b = claimButton.Get()) b->onClick.RemoveAllListeners();
    if (UniversalRewardContent* grid = universalRewardContent.Get()) grid->OnClose();
}

// ---- LiveSettlementUI ----

void LiveSettlementUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    if (GameEntry::Sound) SoundExtension::PlaySound(*GameEntry::Sound, CompleteSoundId);
    // The roll and the claim mark of the last opening are cleared before the record is looked at,
    // so an opening that closes at once leaves no old rewards behind.
    rewards.reset();
    _claimed = false;
    UGUIParamsPtr bag = UGUIParams::FromUserData(userData);
    _liveSceneData = bag ? bag->GetEnumParams<LiveSceneDataPtr>(std::string(LiveSceneData::LiveSceneDataTag)) : nullptr;
    if (!_liveSceneData) {
        Close();
        return;
    }
    // Parked one screen to the right, out of view, until Continue slides it in. The score page
    // puts itself at 0 in its own Init.
    if (LiveSettlementRewardPanel* page = RewardPanel_LiveSettlementRewardPanel.Get()) PlaceX(*page->gameObject(), PageOffset);
    const std::int32_t heat = _liveSceneData->GetHeatCount();
    const std::int64_t target = _liveSceneData->TargetHeatValue();
    const std::int64_t gain = _liveSceneData->GetAddFans();
    Platform::ComponentRef<LiveSettlementUI> self(this);
    if (LiveScorePanel* score = ScorePanel_LiveScorePanel.Get())
        score->Init(heat, target, gain, [self] {
            if (LiveSettlementUI* f = self.Get()) f->OnClickContinue();
        });
}

void LiveSettlementUI::OnClickContinue() {
    if (!_liveSceneData) return;
    // Rolled once per opening: going on again must not offer a second draw.
    if (!rewards) rewards = _liveSceneData->GetReward();
    Platform::ComponentRef<LiveSettlementUI> self(this);
    // The fans gain is asked of the record again here and at Claim, so the amount paid matches the
    // amount shown as long as the record does not change in between.
    if (LiveSettlementRewardPanel* page = RewardPanel_LiveSettlementRewardPanel.Get())
        page->Init(*rewards, 0, _liveSceneData->GetAddFans(), [self] {
            if (LiveSettlementUI* f = self.Get()) f->OnClickClaim();
        });
    // A second Continue stops the running slide and starts a new one. The targets are fixed
    // positions, not offsets, so the pages still end at -1080 and 0.
    _sequence.Kill();
    _sequence = Platform::Tweens::NewSequence();
    if (LiveScorePanel* score = ScorePanel_LiveScorePanel.Get())
        _sequence.Insert(0.0f, Platform::Tweens::AnchorPos(*score->gameObject(), {-PageOffset, 0.0f}, 0.3f).SetEase(Platform::Ease::OutBack));
    if (LiveSettlementRewardPanel* page = RewardPanel_LiveSettlementRewardPanel.Get())
        _sequence.Insert(0.0f, Platform::Tweens::AnchorPos(*page->gameObject(), {0.0f, 0.0f}, 0.3f).SetEase(Platform::Ease::OutBack));
}

void LiveSettlementUI::OnClickClaim() {
    if (_claimed || !_liveSceneData || !rewards) return;
    // Set before anything is paid or the form is swapped, so a further call returns at the check
    // above.
    _claimed = true;
    if (UserData* user = UserProxy::UserData()) user->AddFans(_liveSceneData->GetAddFans());
    for (const GameItemData& item : *rewards) GameItemManager::AddItem(item);
    LiveProxy* live = ProxyManager::LiveProxy();
    if (!live || !live->IsNewPlayerGuide) {
        GameStateManager::ChangeUIInGameState(UIFormType::LiveSettlement, UIFormType::LiveChoosePlatformUI, nullptr);
        return;
    }
    // Cleared before leaving, so a later settlement returns to the platform choice unless the
    // scene choice sets the flag again. The callback captures nothing, so it does not depend on
    // this form still being there when it runs.
    live->IsNewPlayerGuide = false;
    GameState_Plot::OpenPlot(GuidePlotId, [] { GameStateManager::ChangeGameState<GameState_Home>(); });
}

void LiveSettlementUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    // The pages own their listeners and counts, so closing the form has to close them too.
    // Dropping the record below makes a late Continue or Claim return early; the rolled rewards
    // stay until the next OnOpen.
    if (LiveScorePanel* score = ScorePanel_LiveScorePanel.Get()) score->Close();
    if (LiveSettlementRewardPanel* page = RewardPanel_LiveSettlementRewardPanel.Get()) page->Close();
    _sequence.Kill();
    _liveSceneData = nullptr;
}

void LiveSettlementUI::RegisterTemplate() {
    FormTemplates::Register<LiveSettlementUI>(
        UIFormType::LiveSettlement, std::string(AssetPath),
        [](GameObject& root, LiveSettlementUI& form) {
            using namespace Platform;
            auto* rect = root.GetComponent<RectTransform>();
            if (!rect) rect = root.AddComponent<RectTransform>();
            rect->sizeDelta = {1080.0f, 1920.0f};
            GameObject& scoreNode = UIBuild::Node(root, "ScorePanel");
            // Both pages are 1080 wide, the same as PageOffset, so a page moved by the offset lies
            // exactly beside the screen.
            scoreNode.GetComponent<RectTransform>()->sizeDelta = {1080.0f, 1920.0f};
            auto& score = *scoreNode.AddComponent<LiveScorePanel>();
            score.fansText = &UIBuild::Widget<Text>(scoreNode, "Fans");
            GameObject& heatNode = UIBuild::Node(scoreNode, "Heat");
            auto& heat = *heatNode.AddComponent<LiveSettelmentProgress>();
            heat.CountText = &UIBuild::Widget<Text>(heatNode, "Count");
            GameObject& barNode = UIBuild::Node(heatNode, "Bar");
            barNode.GetComponent<RectTransform>()->sizeDelta = {800.0f, 30.0f};
            auto& bar = *barNode.AddComponent<ProgressLiner>();
            UIBuild::Widget<Image>(barNode, "Track");
            GameObject& fill = UIBuild::Node(barNode, "Fill");
            fill.AddComponent<Image>()->type = Image::Type::Filled;
            bar.progressBackGround = barNode.Find("Track");
            bar.progressImage = fill.Ref();
            heat.progressLiner = &bar;
            score.heatProgress = &heat;
            auto& next = UIBuild::Widget<Button>(scoreNode, "ContinueButton");
            UIBuild::Widget<Image>(scoreNode, "ContinueButton");
            score.continueButton = &next;
            form.ScorePanel_LiveScorePanel = &score;

            GameObject& rewardNode = UIBuild::Node(root, "RewardPanel");
            rewardNode.GetComponent<RectTransform>()->sizeDelta = {1080.0f, 1920.0f};
            auto& page = *rewardNode.AddComponent<LiveSettlementRewardPanel>();
            GameObject& card = UIBuild::Node(rewardNode, "PlayerCard");
            page.levelText = &UIBuild::Widget<Text>(card, "Level");
            page.nameText = &UIBuild::Widget<Text>(card, "Name");
            page.profitText = &UIBuild::Widget<Text>(card, "Profit");
            page.profitGainText = &UIBuild::Widget<Text>(card, "ProfitGain");
            page.fansText = &UIBuild::Widget<Text>(card, "Fans");
            page.fansGainText = &UIBuild::Widget<Text>(card, "FansGain");
            page.universalRewardContent =
                &UniversalRewardContent::Build(UIBuild::Node(rewardNode, "Rewards"), {900.0f, 300.0f}, CircleScrollAxis::Vertical);
            auto& claim = UIBuild::Widget<Button>(rewardNode, "ClaimButton");
            UIBuild::Widget<Image>(rewardNode, "ClaimButton");
            page.claimButton = &claim;
            // The form reaches its pages through these two references; a page left unset is
            // skipped by the checks in OnOpen, OnClickContinue and OnClose.
            form.RewardPanel_LiveSettlementRewardPanel = &page;
        },
        "LiveSettlement");
}

}  // namespace QXGame
