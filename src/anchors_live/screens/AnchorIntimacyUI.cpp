/*
 * Runs the intimacy tab, where the player picks a gift and sends it to raise the love level, and
 * the form that announces a new level. IntimacyContentPanel::Select starts the love bar, the gift
 * list and the send button, and UnSelect stops them and drops their listeners. A click on a gift
 * sets the selection on the AnchorProxy, whose SelectGiftAction refreshes both the gift nodes and
 * the send button. An animated refresh of the bar becomes a run that waits its turn and opens
 * ImprovedLikeabilityUI as a level is crossed. Listeners are added and removed in pairs, so a
 * reused view is not bound twice.
 */
#include "anchors_live/screens/AnchorIntimacyUI.h"

#include <algorithm>
#include <string>

#include "anchors_live/AnchorModel.h"
#include "anchors_live/AnchorProxy.h"
#include "anchors_live/screens/AnchorScreenParts.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/states/GameStateManager.h"
#include "core/states/GameStates.h"
#include "platform/framework/GameEntry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIText.h"
#include "progression/UnifyMissionManager.h"
#include "tables/AtlasID.h"
#include "ui/FormTemplates.h"
#include "ui/GameItemManager.h"
#include "ui/ProgressLiner.h"
#include "ui/UIComponentExtend.h"
#include "ui/UIFormType.h"
#include "ui/rewards/DynamicCurrencyGroupHelper.h"
#include "ui/rewards/RewardFly.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

using Platform::GameObject;
using namespace AnchorScreenParts;
using Plain = EventAction<>::ListenerType;

// ---- love badge ----

void GirlUILoveLock::Init(std::int32_t n) {
    // The level form passes the current level minus one for the old badge, so level 0 arrives here
    // as -1 and the badge is hidden, there being no earlier level to show.
    if (n < 0) {
        gameObject()->SetActive(false);
        return;
    }
    if (numText) numText->SetText(std::to_string(n));
}

// ---- the love level and its bar ----

void AnchorIntimacyPanel::Init() {
    // Called again on each anchor switch, so the old anchor's listener has to go before
    // _anchorData is replaced. ResetDefault returns early when there is no anchor, which is why
    // StopRuns is also called on its own.
    ResetDefault();
    StopRuns();
    _anchorData = SelectedAnchor();
    if (!_anchorData) return;
    _anchorData->intimacyChangeAction.AddListener(Plain::Bind(this, &AnchorIntimacyPanel::OnIntimacyChange));
    RefreshProgress(false);
}

void AnchorIntimacyPanel::ResetDefault() {
    if (!_anchorData) return;
    _anchorData->intimacyChangeAction.RemoveListener(Plain::Bind(this, &AnchorIntimacyPanel::OnIntimacyChange));
    _anchorData = nullptr;
    StopRuns();
}

void AnchorIntimacyPanel::OnDestroy() { StopRuns(); }

// The four resets belong together. If _running stayed true after the kill, RefreshProgress would
// queue later runs behind one that no longer plays; if _pendingRuns kept its count, the next run
// would be shortened for no reason.
void AnchorIntimacyPanel::StopRuns() {
    _progressSequence.Kill(false);
    _queued.clear();
    _running = false;
    _pendingRuns = 0;
}

// Without animation the bar jumps to the present state and waiting runs are dropped. With
// animation the state is captured in a Run, which plays at once or joins the queue.
void AnchorIntimacyPanel::RefreshProgress(bool isAnim) {
    if (!_anchorData) return;
    if (!isAnim) {
        _progressSequence.Kill(false);
        _queued.clear();
        _running = false;
        const std::int32_t level = _anchorData->GetLoveNum();
        if (loveLevelText) loveLevelText->SetText(std::to_string(level));
        // The starting level for the next animated run: StartRun climbs from oldLoveNum to the
        // level stored in the run.
        oldLoveNum = level;
        // Tested before the target is read, because the top level has no next target to divide by.
        // The bar is full and the text blank.
        if (_anchorData->IsMaxLoveNum()) {
            if (progressText) progressText->SetText("");
            _percent = 1.0f;
        } else {
            const std::int32_t target = _anchorData->TargetIntimacy();
            // Both values are cast first, since integer division would give 0 for any part-filled
            // bar; 30 of 200 gives 0.15.
            _percent = static_cast<float>(_anchorData->intimacy) / static_cast<float>(target);
            if (progressText) progressText->SetText(std::to_string(_anchorData->intimacy) + "/" + std::to_string(target));
        }
        if (progress) progress->SetProgress(_percent);
        return;
    }
    // The state after the change is read now; the run plays it later.
    Run run;
    run.newLoveNum = _anchorData->GetLoveNum();
    run.newTarget = _anchorData->TargetIntimacy();
    run.newIntimacy = _anchorData->intimacy;
    // The count includes the runs still waiting, and StartRun divides its time by it. Three quick
    // changes get n = 1, 2 and 3, so their segments last the full RunSeconds, a half and a third,
    // which lets the display catch up.
    run.n = ++_pendingRuns;
    // Runs never overlap: one started while another plays waits for it.
    if (_running)
        _queued.push_back(run);
    else
        StartRun(run);
}

// Builds one sequence out of a fill segment for each level crossed plus a last segment inside the
// new level. Going from 80/100 at level 2 to 30/200 at level 3 plays 80 to 100 of 100, then the
// level-up callback, then 0 to 30 of 200. The time d applies to each segment, so a run that
// crosses levels lasts longer.
void AnchorIntimacyPanel::StartRun(const Run& run) {
    if (!_anchorData) return;
    _running = true;
    const float d = RunSeconds / static_cast<float>(run.n > 0 ? run.n : 1);
    std::int32_t oldTarget = _anchorData->TargetIntimacy(oldLoveNum);
    // Turns the filled share back into points of the old target, so the run starts where the bar
    // stands: 0.25 of 100 gives 25.
    std::int32_t shown = static_cast<std::int32_t>(_percent * static_cast<float>(oldTarget));
    // The tweens can outlive the panel, so their callbacks hold this reference and check it
    // instead of capturing this.
    Platform::ComponentRef<AnchorIntimacyPanel> self(this);
    Platform::Sequence sequence = Platform::Tweens::NewSequence();
    bool any = false;
    while (oldLoveNum < run.newLoveNum) {
        const std::int32_t segmentTarget = oldTarget;
        // Copied for the lambdas: the loop moves oldLoveNum on while the sequence is being built,
        // before a callback has run.
        const std::int32_t level = oldLoveNum;
        sequence.Append(Platform::Tweens::FromTo(
                            [self, segmentTarget](std::int32_t v) {
                                if (AnchorIntimacyPanel* p = self.Get()) p->RefreshUI_Progress(v, segmentTarget);
                            },
                            shown, segmentTarget, d)
                            .SetEase(Platform::Ease::Linear));
        sequence.AppendCallback([self, level] {
            AnchorIntimacyPanel* p = self.Get();
            if (!p || !p->_anchorData) return;
            p->LoveUpgrade();
            // Starts the next level's bar from empty, matching shown = 0 for the segment that
            // follows.
            p->RefreshUI_Progress(0, p->_anchorData->TargetIntimacy(level + 1));
        });
        any = true;
        shown = 0;
        ++oldLoveNum;
        oldTarget = _anchorData->TargetIntimacy(oldLoveNum);
    }
    // A target of -1 stands for the top level, which has no further segment; the bar then stays as
    // the last callback left it.
    if (run.newTarget != -1) {
        const std::int32_t target = run.newTarget;
        sequence.Append(Platform::Tweens::FromTo(
                            [self, target](std::int32_t v) {
                                if (AnchorIntimacyPanel* p = self.Get()) p->RefreshUI_Progress(v, target);
                            },
                            shown, run.newIntimacy, d)
                            .SetEase(Platform::Ease::Linear));
        any = true;
    }
    auto finish = [self] {
        AnchorIntimacyPanel* p = self.Get();
        if (!p) return;
        // Gives back the count taken in RefreshProgress, and clears _running before the next run
        // is started, because StartRun sets it again.
        --p->_pendingRuns;
        p->_running = false;
        if (!p->_queued.empty()) {
            // Copied before the pop, since StartRun takes a reference and the queue's own element
            // is gone by then.
            const Run next = p->_queued.front();
            p->_queued.pop_front();
            p->StartRun(next);
        }
    };
    // Happens when the level has not changed and there is no target, as with a change at the top
    // level. The run still has to finish, or _running would stay true and the queue would stall.
    if (!any) {
        sequence.Kill(false);
        finish();
        // finish may already have started the next run and stored its sequence, so this return
        // also keeps _progressSequence from being overwritten below.
        return;
    }
    sequence.OnComplete(finish);
    _progressSequence = sequence;
}

void AnchorIntimacyPanel::RefreshUI_Progress(std::int32_t current, std::int32_t target) {
    if (target != -1 && progressText) progressText->SetText(std::to_string(current) + "/" + std::to_string(target));
    // Written on every tick, so that the next StartRun can begin from what is on screen. A target
    // of -1 gives a full bar and avoids dividing by it.
    _percent = target == -1 ? 1.0f : static_cast<float>(current) / static_cast<float>(target);
    if (progress) progress->SetProgress(_percent);
}

void AnchorIntimacyPanel::LoveUpgrade() {
    if (_anchorData && loveLevelText) loveLevelText->SetText(std::to_string(_anchorData->GetLoveNum()));
    if (GameEntry::UI) UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::ImprovedLikeabilityUI);
}

// ---- gifts ----

void AchorUIGiftNode::CustomSpawn(const DRGirlGift& row) {
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    if (!roster) return;
    _dRGirlGift = &row;
    _giftData = &roster->GetGiftData(row.Id);
    gameObject()->SetName("Gift_" + std::to_string(row.Id));
    _giftData->giftNumChangeAction.AddListener(Plain::Bind(this, &AchorUIGiftNode::RefreshUI));
    _giftData->flyGiftAction.AddListener(Plain::Bind(this, &AchorUIGiftNode::PlayAnimation));
    roster->SelectGiftAction.AddListener(Plain::Bind(this, &AchorUIGiftNode::RefreshSelectType));
    RefreshSelectType();
    RefreshUI();
    // Type 2 gets the purple card and type 3 the yellow one; any other type falls back to blue.
    if (background)
        ImageExtension::SetSprite(*background, "GameItem/GameItemBg",
                                  row.Type == 2 ? "card_purple_2X" : row.Type == 3 ? "card_yellow_2X" : "card_blue_2X");
    if (icon) ImageExtension::SetSprite(*icon, AtlasID::AnchorGiftIcon, "Gift_" + std::to_string(row.Id));
    if (intimacyText) intimacyText->SetText("+" + std::to_string(row.AddIntimacy));
    // Seen now.
    _giftData->SetNewState(false);
}

// Each bound node compares its own ID with the selection, so one event clears the old marker and
// sets the new one without the nodes knowing each other.
void AchorUIGiftNode::RefreshSelectType() {
    const AnchorProxy* roster = ProxyManager::AnchorProxy();
    SetShown(selectedMarker, roster && _dRGirlGift && roster->GetSelectGift() == _dRGirlGift->Id);
}

void AchorUIGiftNode::RefreshUI() {
    if (!_giftData) return;
    if (numText) numText->SetText("X" + std::to_string(_giftData->giftNum));
    // A gift the player does not hold still reads "X0", but without the badge.
    SetShown(numBadge, _giftData->giftNum > 0);
}

void AchorUIGiftNode::OnClick() {
    // The node does not mark itself; the marker follows from RefreshSelectType when
    // SelectGiftAction fires.
    if (AnchorProxy* roster = ProxyManager::AnchorProxy(); roster && _dRGirlGift) roster->SelectGift(_dRGirlGift->Id);
}

void AchorUIGiftNode::PlayAnimation() {
    // Needs a parent set on the fly manager to play under; without one the animation is skipped
    // and nothing else changes.
    if (!icon || !_dRGirlGift || !RewardFlyManager::Instance().HasParent()) return;
    _sequence.Kill(true);
    _sequence = RewardFlyManager::Instance().Fly(icon->gameObject()->Position(), {0.0f, 0.0f, 0.0f},
                                                 std::string(AtlasID::AnchorGiftIcon), "Gift_" + std::to_string(_dRGirlGift->Id));
}

// Undoes CustomSpawn. The listeners go first, while _giftData is still set; after that both
// pointers are cleared, so a late click or refresh on a pooled view does nothing.
void AchorUIGiftNode::DeSpawn() {
    gameObject()->SetActive(false);
    if (_giftData) {
        _giftData->giftNumChangeAction.RemoveListener(Plain::Bind(this, &AchorUIGiftNode::RefreshUI));
        _giftData->flyGiftAction.RemoveListener(Plain::Bind(this, &AchorUIGiftNode::PlayAnimation));
    }
    if (AnchorProxy* roster = ProxyManager::AnchorProxy())
        roster->SelectGiftAction.RemoveListener(Plain::Bind(this, &AchorUIGiftNode::RefreshSelectType));
    _sequence.Kill(true);
    _giftData = nullptr;
    _dRGirlGift = nullptr;
}

void AnchorUIGiftPanel::GiftCirculateNode::CustomSpawnNode() {
    // The cast gives null when no view is attached or it is of another type, and the node then
    // stays unbound.
    if (auto* view = dynamic_cast<AchorUIGiftNode*>(ObjectPrefab()); view && row) view->CustomSpawn(*row);
}

void AnchorUIGiftPanel::Init() {
    ResetDefault();
    const auto* table = GameTable<DRGirlGift>();
    if (!table || !scroll || !pool) return;
    // Takes every gift in the table, held or not, because a gift with a count of 0 can still be
    // bought through the send button.
    std::vector<const DRGirlGift*> rows;
    for (const DRGirlGift* row : table->GetAllDataRows()) rows.push_back(row);
    CircleScrollRectUtility::InitData<AchorUIGiftNode, GiftCirculateNode, const DRGirlGift*>(
        *scroll, *pool, rows, [](GiftCirculateNode& node, const DRGirlGift* const& row) { node.row = row; }, 18.0f, 18.0f,
        0, 0, {}, 0.0f, 0, CircleScrollAxis::Vertical);
}

void AnchorUIGiftPanel::ResetDefault() {
    if (scroll) scroll->DeSpawn();
}

std::vector<AchorUIGiftNode*> AnchorUIGiftPanel::Nodes() const {
    return scroll ? scroll->ShownViews<AchorUIGiftNode>() : std::vector<AchorUIGiftNode*>();
}

// ---- the send button ----

void GiftSendButton::Init() {
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    if (!roster) return;
    // Init can run again without OnClose in between, so the flag keeps Refresh from being
    // registered twice. The anchor and the labels are renewed each time.
    if (!_listening) roster->SelectGiftAction.AddListener(Plain::Bind(this, &GiftSendButton::Refresh));
    _listening = true;
    _anchor = SelectedAnchor();
    Refresh();
}

// Points the button at the roster's selected gift and shows one of two faces: the diamond price at
// a count of 0, the send text from 1 upwards.
void GiftSendButton::Refresh() {
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    if (!roster) return;
    giftData = &roster->GetGiftData(roster->GetSelectGift());
    _drGirlGift = giftData->GetDRGirlGift();
    SetShown(priceGroup, giftData->giftNum <= 0);
    SetShown(sendText, giftData->giftNum > 0);
    if (priceText && _drGirlGift) priceText->SetText(std::to_string(_drGirlGift->Diamond));
}

// Only the anchor is replaced. The gift selection and its listener belong to the roster, so they
// carry over.
void GiftSendButton::ChangeAnchor() { _anchor = SelectedAnchor(); }

void GiftSendButton::OnClickSendButton() {
    if (!_anchor || !giftData || !_drGirlGift) return;
    // Nothing is spent on a locked anchor or one at the top love level.
    if (!_anchor->isUnlock || _anchor->IsMaxLoveNum()) return;
    // A held gift is used first. If that fails, the gift is paid for in diamonds: at a price of
    // 50, a player with 40 is taken to the shop and nothing is sent, while one with exactly 50
    // pays and the send goes on.
    if (!giftData->UseGift(1)) {
        if (GameItemManager::GetItemCount(GameItemType::Diamond) < _drGirlGift->Diamond) {
            GameStateManager::ChangeGameState<GameState_Shop>();
            return;
        }
        GameItemManager::ReduceItem(GameItemType::Diamond, _drGirlGift->Diamond);
        GameItemManager::NotifyItem(GameItemType::Diamond);
    }
    // Reached by both ways of paying. A bought gift is applied straight away and is not added to
    // the held count here.
    _anchor->AddIntimacy(_drGirlGift->AddIntimacy);
    UnifyMissionManager::DoUnifyMission(UnifyMissionType::SendGift, 1);
    giftData->flyGift();
}

void GiftSendButton::OnClose() {
    if (!_listening) return;
    _listening = false;
    if (AnchorProxy* roster = ProxyManager::AnchorProxy())
        roster->SelectGiftAction.RemoveListener(Plain::Bind(this, &GiftSendButton::Refresh));
}

// ---- the tab page ----

void IntimacyContentPanel::Select(std::int32_t) {
    gameObject()->SetActive(true);
    if (intimacyPanel) intimacyPanel->Init();
    if (giftPanel) giftPanel->Init();
    if (sendButton) sendButton->Init();
    if (AnchorProxy* roster = ProxyManager::AnchorProxy(); roster && !_selected)
        roster->SelectCharacterAction.AddListener(Plain::Bind(this, &IntimacyContentPanel::RefreshOnSwitchAnchor));
    _selected = true;
    SetShown(currencyRow, true);
}

void IntimacyContentPanel::UnSelect(std::int32_t) {
    gameObject()->SetActive(false);
    // Hiding the page is not enough: the love bar listens to the anchor and the button to the
    // roster, so both must let go here or they would keep reacting while hidden.
    if (intimacyPanel) intimacyPanel->ResetDefault();
    if (giftPanel) giftPanel->ResetDefault();
    if (sendButton) sendButton->OnClose();
    if (AnchorProxy* roster = ProxyManager::AnchorProxy(); roster && _selected)
        roster->SelectCharacterAction.RemoveListener(Plain::Bind(this, &IntimacyContentPanel::RefreshOnSwitchAnchor));
    _selected = false;
    SetShown(currencyRow, false);
}

// The love bar needs a full Init because its listener sits on the anchor itself and has to move to
// the new one; the send button only needs the new pointer.
void IntimacyContentPanel::RefreshOnSwitchAnchor() {
    if (intimacyPanel) intimacyPanel->Init();
    if (giftPanel) giftPanel->Init();
    if (sendButton) sendButton->ChangeAnchor();
}

IntimacyContentPanel* IntimacyContentPanel::Build(GameObject& root, GameObject& node) {
    using namespace Platform;
    auto* page = node.AddComponent<IntimacyContentPanel>();
    GameObject& love = UIBuild::Node(node, "Intimacy");
    page->intimacyPanel = love.AddComponent<AnchorIntimacyPanel>();
    page->intimacyPanel->loveLevelText = TextAt(love, "LoveLevel");
    page->intimacyPanel->progress = BuildBar(love, "Progress");
    page->intimacyPanel->progressText = TextAt(love, "Progress/Text");

    GameObject& gifts = UIBuild::Node(node, "Gifts");
    page->giftPanel = gifts.AddComponent<AnchorUIGiftPanel>();
    const ListParts list = BuildList(gifts, {700.0f, 420.0f}, true);
    page->giftPanel->scroll = list.scroll;
    auto& pool = *list.pool;
    // Describes how a gift view is built; the gift's own data comes later through CustomSpawn, so
    // nothing here may depend on a row.
    pool.AddTemplate("GiftNode", [](GameObject& view) {
        CellRect(view, {150.0f, 190.0f});
        auto* gift = view.AddComponent<AchorUIGiftNode>();
        gift->background = view.AddComponent<Image>();
        gift->button = view.AddComponent<Button>();
        ComponentRef<AchorUIGiftNode> self(gift);
        gift->button->onClick.AddListener([self] {
            if (AchorUIGiftNode* g = self.Get()) g->OnClick();
        });
        gift->icon = &UIBuild::Widget<Image>(view, "Icon");
        // Keeps the icon out of pointer hits, so a press lands on the background that carries the
        // button.
        gift->icon->raycastTarget = false;
        gift->intimacyText = TextAt(view, "Intimacy");
        gift->numText = TextAt(view, "Num");
        gift->numBadge = &UIBuild::Widget<RedPoint>(view, "Num/Badge");
        auto& marker = UIBuild::Widget<Image>(view, "Selected");
        marker.raycastTarget = false;
        gift->selectedMarker = marker.gameObject()->Ref();
    });
    page->giftPanel->pool = &pool;

    // This path starts at root, not at node, so root has to be the object that holds DetailPanel.
    auto& send = BoundButton(root, "DetailPanel/Pages/IntimacyPage/SendButton", "SendGift");
    page->sendButton = send.gameObject()->AddComponent<GiftSendButton>();
    GameObject& price = UIBuild::Node(*send.gameObject(), "PriceGroup");
    page->sendButton->priceGroup = price.Ref();
    UIBuild::Widget<Image>(price, "Diamond").raycastTarget = false;
    page->sendButton->priceText = TextAt(price, "PriceText");
    page->sendButton->sendText = UIBuild::Widget<Text>(*send.gameObject(), "SendText", std::string("Send")).gameObject()->Ref();
    ComponentRef<GiftSendButton> button(page->sendButton);
    send.onClick.AddListener([button] {
        if (GiftSendButton* b = button.Get()) b->OnClickSendButton();
    });
    // Built hidden; Select is what turns the page on and fills it.
    node.SetActive(false);
    return page;
}

// ---- the love-level form ----

ImprovedLikeabilityUI::ImprovedLikeabilityUI() {
    // The names must match the bindings RegisterTemplate gives its two buttons, or the clicks
    // reach nothing.
    RegisterClick("Close", [this] { Close(); });
    RegisterClick("Background", [this] { Close(); });
}

void ImprovedLikeabilityUI::Close() {
    // Refused until the opening animation has ended.
    if (canClick) UGuiForm::Close();
}

void ImprovedLikeabilityUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    // Blocks Close from the start. Each way out of this method therefore has to set canClick,
    // directly or at the end of the animation, or the player could not close the form.
    canClick = false;
    _clothes = nullptr;
    AnchorData* anchor = SelectedAnchor();
    if (!anchor) {
        canClick = true;
        return;
    }
    const std::int32_t now = anchor->GetLoveNum();
    const DRAnchor* row = anchor->GetDRAnchor();
    if (const auto* table = GameTable<DRAnchorClothes>(); table && row)
        _clothes = table->GetDataRow([&](const DRAnchorClothes& c) {
            return c.LoveLevel == now && std::find(row->AllClothes.begin(), row->AllClothes.end(), c.Id) != row->AllClothes.end();
        });
    if (lastLevel) lastLevel->Init(now - 1);
    if (newLevel) newLevel->Init(now);
    GameObject* parent = widgetsParent.Get();
    GameObject* back = background.Get();
    GameObject* inner = content.Get();
    // With no clothes for this level there is no animation. The scale is still set, because an
    // earlier opening with clothes leaves the background stretched to 3 in height.
    if (!_clothes) {
        if (back) back->SetLocalScale({1.0f, 1.0f, 1.0f});
        SetShown(clothesGroup, false);
        if (parent) Platform::SetAnchoredPosition(*parent, {0.0f, 0.0f});
        canClick = true;
        return;
    }
    SetShown(clothesGroup, true);
    if (parent) Platform::SetAnchoredPosition(*parent, {0.0f, 135.0f});
    // The sprite name joins the anchor's ID and the clothes' PathId: ID 12 with PathId 3 gives
    // "12_Likability3".
    if (clothesPicture)
        ImageExtension::SetSprite(*clothesPicture, AtlasID::AnchorCardShowImage,
                                  std::to_string(anchor->id) + "_Likability" + std::to_string(_clothes->PathId));
    if (!back || !inner) {
        canClick = true;
        return;
    }
    // The start state is set before the sequence exists, so the first frame does not show the
    // panel at full size.
    inner->SetLocalScale({0.0f, 0.0f, 1.0f});
    back->SetLocalScale({1.0f, 0.0f, 1.0f});
    Platform::ComponentRef<ImprovedLikeabilityUI> self(this);
    _sequence = Platform::Tweens::NewSequence();
    _sequence.Append(Platform::Tweens::LocalScale(*back, Platform::Vec3{1.0f, 3.0f, 1.0f}, 0.5f).SetEase(Platform::Ease::Linear));
    // Placed at 0.5 s, just when the background has finished growing. It runs for 0.3 s, so the
    // form can be closed about 0.8 s after opening. OutBack overshoots the final size a little
    // before settling.
    _sequence.Insert(0.5f, Platform::Tweens::LocalScale(*inner, Platform::Vec3{1.0f, 1.0f, 1.0f}, 0.3f)
                               .SetEase(Platform::Ease::OutBack)
                               .OnComplete([self] {
                                   if (ImprovedLikeabilityUI* form = self.Get()) form->canClick = true;
                               }));
}

void ImprovedLikeabilityUI::OnClose(bool isShutdown, const std::any& userData) {
    // Stops the tweens from writing scales to a form that has closed.
    _sequence.Kill(false);
    UGuiForm::OnClose(isShutdown, userData);
}

void ImprovedLikeabilityUI::RegisterTemplate() {
    FormTemplates::Register<ImprovedLikeabilityUI>(
        UIFormType::ImprovedLikeabilityUI, std::string(AssetPath),
        [](GameObject& root, ImprovedLikeabilityUI& form) {
            using namespace Platform;
            root.AddComponent<Canvas>();
            BoundButton(root, "Background", "Background");
            form.background = UIBuild::Widget<Image>(root, "Panel/Background").gameObject()->Ref();
            GameObject& widgets = UIBuild::Node(root, "Panel/Widgets");
            form.widgetsParent = widgets.Ref();
            // The same node as widgetsParent, so OnOpen both moves it and scales it; splitting the
            // two would change what grows with the animation.
            form.content = widgets.Ref();
            UIBuild::Widget<Text>(widgets, "Title", std::string("Intimacy up!"));
            auto badge = [&](std::string_view name) {
                GameObject& node = UIBuild::Node(widgets, name);
                UIBuild::Widget<Image>(node, "Heart").raycastTarget = false;
                auto* lock = node.AddComponent<GirlUILoveLock>();
                lock->numText = TextAt(node, "Num");
                return lock;
            };
            form.lastLevel = badge("LastLevel");
            form.newLevel = badge("NewLevel");
            GameObject& clothes = UIBuild::Node(widgets, "Clothes");
            form.clothesGroup = clothes.Ref();
            form.clothesPicture = &UIBuild::Widget<Image>(clothes, "Picture");
            UIBuild::Widget<Text>(clothes, "Caption", std::string("New outfit unlocked"));
            BoundButton(root, "Panel/Widgets/CloseButton", "Close");
        },
        "ImprovedLikeabilityUI");
}

}  // namespace QXGame
