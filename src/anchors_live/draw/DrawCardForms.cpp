/*
 * Takes the player through a card draw in three forms: a showcase that cycles through the anchors
 * and starts draws, a process form that turns the cards one tap at a time, and a settlement form
 * that lays out the result. The process form hands the drawn list to the settlement as open
 * parameters, and either of these two closes itself when opened without a list. Constructors
 * register clicks by path, and the templates bind buttons under those same paths, so the two must
 * agree. Animations and loads finish later, so callbacks and flags decide when the next tap
 * counts.
 */
#include "anchors_live/draw/DrawCardForms.h"

#include "anchors_live/AnchorProxy.h"
#include "anchors_live/widgets/AnchorWidgets.h"
#include "core/audio/SoundExtension.h"
#include "core/data/ProxyManager.h"
#include "core/states/GameStateManager.h"
#include "core/states/GameStateServices.h"
#include "core/tools/YieldHelper.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Host.h"
#include "platform/media/SkeletonFigure.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "tables/LocalizationUtils.h"
#include "ui/FormTemplates.h"
#include "ui/UIComponentExtend.h"
#include "ui/rewards/DynamicCurrencyGroupHelper.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

using Platform::GameObject;
using Platform::Vec3;
namespace UIBuild = Platform::UIBuild;
namespace Tweens = Platform::Tweens;

namespace {

constexpr std::int32_t ClickSound = 82000;
constexpr std::int32_t RevealSound = 82006;
// The figure's clothes in the showcase and the reveal: the first outfit.
constexpr std::int32_t ShowClothesPath = 1;

// Does nothing while the sound component is absent, so callers need no test of their own.
void PlaySound(std::int32_t id) {
    if (GameEntry::Sound) SoundExtension::PlaySound(*GameEntry::Sound, id);
}

// Wraps the cards as open parameters, filed under the draw proxy's own key so that sender and
// reader share one name.
UGUIParamsPtr CardsBag(const DrawCardList& cards) {
    UGUIParamsPtr bag = UGUIParams::Create();
    bag->AddValue(DrawCardProxy::DrawCardListKey, DrawCardList(cards));
    return bag;
}

// Ids of 0 or less are turned away before the roster is asked. The result can be null, and callers
// must test it.
AnchorData* AnchorOf(std::int32_t anchorId) {
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    return roster && anchorId > 0 ? roster->GetAnchorData(anchorId) : nullptr;
}

void SizeRoot(GameObject& root) {
    auto* rect = root.GetComponent<Platform::RectTransform>();
    if (!rect) rect = root.AddComponent<Platform::RectTransform>();
    rect->sizeDelta = {1080.0f, 1920.0f};
}

// A button with its image; bound under its own path when `root` is given.
Platform::Button& ImageButton(GameObject& parent, const std::string& path, GameObject* root = nullptr) {
    auto& button = UIBuild::Widget<Platform::Button>(parent, path);
    UIBuild::Widget<Platform::Image>(parent, path);
    if (root) UIBuild::Bind(*root, path, button);
    return button;
}

// `parent` places the button while `root` takes its binding: Claim sits inside the Buttons group
// yet answers to the plain path "Claim". The inner call gets no root, so the button is bound once,
// here.
Platform::Button& TextButton(GameObject& root, GameObject& parent, const std::string& path, std::int32_t key,
                             std::string_view fallback) {
    Platform::Button& button = ImageButton(parent, path);
    UIBuild::Widget<Platform::Text>(parent, path + "/Text", LocalizationUtils::GetString(key, fallback));
    UIBuild::Bind(root, path, button);
    return button;
}

}  // namespace

// ---- DrawCardUI 10404 ----

DrawCardUI::DrawCardUI() {
    // The draw proxy is looked up at each click, not kept. Only the single draw is registered
    // here; the multi-draw button is set up by its own Init in OnOpen.
    RegisterClick("OneDraw", [] {
        PlaySound(ClickSound);
        if (DrawCardProxy* draw = ProxyManager::DrawCardProxy()) draw->DrawCards(UIFormType::DrawCardUI, 1, false);
    });
    RegisterClick("Close", [] {
        GameStateManager::ChangeUIInGameState(UIFormType::DrawCardUI, UIFormType::AnchorDataShowUI, nullptr);
    });
    RegisterClick("Tips", [] {
        if (GameEntry::UI) UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::DrawCardTipUI);
    });
}

void DrawCardUI::OnInit(const std::any& userData) { UGuiForm::OnInit(userData); }

void DrawCardUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    // The roster is read again at every opening, and the pointers from the last one are dropped
    // first.
    drAnchors.clear();
    if (AnchorProxy* roster = ProxyManager::AnchorProxy()) drAnchors = roster->GetAllDrAnchor();
    if (DynamicCurrencyGroupHelper* currencies = currencyGroup.Get()) {
        currencies->InitCurrencyGroup({CurrencyStruct(GameItemType::CardTicket)}, 50.0f);
    }
    if (AnchorSpineComponent* figure = spine.Get()) {
        figure->Init(false);
        figure->Spawn();
    }
    if (DrawCardProgress* p = progress.Get()) p->Init();
    if (!drAnchors.empty()) {
        // The index is not reset on opening, so a form opened again carries on where the showcase
        // stopped. The test covers a roster that has become shorter since.
        if (index >= static_cast<std::int32_t>(drAnchors.size())) index = 0;
        ShowAnchor(drAnchors[static_cast<std::size_t>(index)]->Id);
    }
    // While the draw guide runs, the multi-draw button offers the guide's number of cards in place
    // of 10.
    const bool guide = GameStateServices::RunningGuideId() == DrawCardGuideId;
    if (DrawCardButton* multi = multiDrawButton.Get())
        multi->Init(guide ? DrawCardProxy::GuideDrawNum : 10, guide);
}

void DrawCardUI::ShowAnchor(std::int32_t anchorId) {
    AnchorData* anchor = AnchorOf(anchorId);
    // An unknown id returns before anything changes, the index included.
    if (!anchor) return;
    if (AnchorSpineComponent* figure = spine.Get()) {
        // Loading may end after the figure is gone, so the callback goes through a reference that
        // then gives null instead of keeping the raw pointer.
        Platform::ComponentRef<AnchorSpineComponent> ref(figure);
        figure->LoadSpine(anchor->GetAnchorTypeName(), ShowClothesPath, [ref] {
            if (AnchorSpineComponent* f = ref.Get()) f->PlayTouch();
        });
    }
    if (AnchorStyleShow* style = styleShow.Get()) style->Init(*anchor);
    if (AnchorTagInfo* tags = tagInfo.Get()) tags->Init(*anchor);
    // The index already points at the next anchor once this one is shown, and wraps at the end:
    // with 5 anchors, 4 is followed by 0.
    if (!drAnchors.empty()) index = (index + 1) % static_cast<std::int32_t>(drAnchors.size());
}

void DrawCardUI::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    UGuiForm::OnUpdate(elapseSeconds, realElapseSeconds);
    Platform::Host* host = Platform::Host::Current();
    // The frame count belongs to the host and not to the form, so the first change after opening
    // can come sooner than a full ShowcaseFrames.
    if (!host || drAnchors.empty() || host->Time().frameCount % ShowcaseFrames != 0) return;
    ShowAnchor(drAnchors[static_cast<std::size_t>(index % static_cast<std::int32_t>(drAnchors.size()))]->Id);
}

void DrawCardUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    // Pairs with the Spawn in OnOpen, which spawns the figure anew at each opening.
    if (AnchorSpineComponent* figure = spine.Get()) figure->DeSpawn();
    if (AnchorTagInfo* tags = tagInfo.Get()) tags->ResetDefault();
}

void DrawCardUI::RegisterTemplate() {
    FormTemplates::Register<DrawCardUI>(
        UIFormType::DrawCardUI, std::string(AssetPath),
        [](GameObject& root, DrawCardUI& form) {
            SizeRoot(root);
            UIBuild::Widget<Platform::Image>(root, "Background");
            UIBuild::Widget<Platform::Text>(root, "Title", LocalizationUtils::GetString(DrawCardText::Title, "Card Draw"));
            form.spine = &AnchorSpineComponent::Build(UIBuild::Node(root, "Figure"));
            auto& style = UIBuild::Widget<AnchorStyleShow>(root, "StyleShow");
            auto& rarity = UIBuild::Widget<AnchorRarityInfo>(root, "StyleShow/Rarity");
            rarity.icon = &UIBuild::Widget<Platform::Image>(root, "StyleShow/Rarity/Icon");
            rarity.icon.Get()->gameObject()->AddComponent<Platform::RectTransform>();
            style.rarityInfo = &rarity;
            style.nameText = &UIBuild::Widget<Platform::Text>(root, "StyleShow/Name");
            form.styleShow = &style;
            form.tagInfo = &AnchorTagInfo::Build(UIBuild::Node(root, "Tags"));
            form.progress = &DrawCardProgress::Build(UIBuild::Node(root, "Progress"));
            GameObject& one = UIBuild::Node(root, "OneDraw");
            DrawCardButton& oneButton = DrawCardButton::Build(one);
            // The single draw's texts are fixed here because OnOpen calls Init on the multi-draw
            // button only. They must match the count of 1 that the OneDraw click passes.
            oneButton.buttonNumText.Get()->SetText("X1");
            oneButton.ticketNumText.Get()->SetText("1");
            form.oneDrawButton = oneButton.button.Get();
            // The binding lets the click registered in the constructor reach this button.
            UIBuild::Bind(root, "OneDraw", *oneButton.button.Get());
            form.multiDrawButton = &DrawCardButton::Build(UIBuild::Node(root, "MultiDraw"));
            ImageButton(root, "Tips", &root);
            ImageButton(root, "Close", &root);
            form.currencyGroup = &UIBuild::Widget<DynamicCurrencyGroupHelper>(root, "CurrencyGroup");
        },
        "DrawCardUI");
}

// ---- DrawCardProcessUI 10406 ----

DrawCardProcessUI::DrawCardProcessUI() {
    RegisterClick("TapArea", [this] { OnTap(); });
    RegisterClick("Skip", [this] { ShowResults(); });
}

void DrawCardProcessUI::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    if (Platform::SkeletonFigure* figure = revealSkeleton.Get()) {
        // The listener is added once in OnInit; adding it in OnOpen would stack one more at each
        // opening. The reference keeps a late event from reaching a form that is gone.
        Platform::ComponentRef<DrawCardProcessUI> self(this);
        figure->onComplete.AddListener([self](Platform::SkeletonTrackEntry& entry) {
            if (DrawCardProcessUI* form = self.Get()) form->OnRevealComplete(entry.Animation());
        });
    }
}

void DrawCardProcessUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    _anchorDrawCardDatas = DrawCardListOf(m_Params);
    if (!_anchorDrawCardDatas) {
        Close(true);
        return;
    }
    // The draw opens on the plain background with taps locked; after WaitSeconds the background
    // goes and the first card comes without a tap.
    if (GameObject* bg = noNewAnchorBackGround.Get()) bg->SetActive(true);
    if (GameObject* panel = revealPanel.Get()) panel->SetActive(false);
    if (AnchorSpineComponent* figure = spine.Get()) {
        figure->Spawn();
        figure->Init(false);
    }
    // `index` is the card to show next, and hasShowAnhcor tells that this card has already had its
    // reveal. Both start afresh, as the form may be opened again with another list.
    index = 0;
    hasShowAnhcor = false;
    revealing = false;
    // Hidden again at each opening, since an earlier draw may have left it visible; ShowCard
    // brings it back.
    if (GameObject* skip = skipButton.Get()) skip->SetActive(false);
    canClick = false;
    // A form routine: closing the form (or opening it again) stops the wait with it.
    StartFormRoutine(YieldHelper::CallAfterOnSecondsIE(
        [this] {
            if (GameObject* bg = noNewAnchorBackGround.Get()) bg->SetActive(false);
            NextCard();
        },
        WaitSeconds));
}

// An anchor card takes two passes, first its reveal and then its card, and the index moves only
// after the second. For an item followed by an anchor, the item shows by itself, the first tap
// plays the reveal, the second shows the anchor's card and the third opens the results.
void DrawCardProcessUI::NextCard() {
    // Taps stay locked until the reveal or the card's animation has ended.
    canClick = false;
    if (!_anchorDrawCardDatas || index >= static_cast<std::int32_t>(_anchorDrawCardDatas->size())) return;
    AnchorDrawCardData& data = (*_anchorDrawCardDatas)[static_cast<std::size_t>(index)];
    if (data.IsAnchor() && !hasShowAnhcor) {
        ShowAnchorReveal(data);
    } else {
        ShowCard(data);
    }
}

void DrawCardProcessUI::ShowAnchorReveal(const AnchorDrawCardData& data) {
    PlaySound(RevealSound);
    if (GameObject* panel = revealPanel.Get()) panel->SetActive(true);
    AnchorData* anchor = AnchorOf(data.anchorID);
    // An anchor not found in the roster counts as rarity 0 and skips name, tags and figure, but
    // the reveal still runs, so that its card can follow.
    const std::int32_t rarity = anchor ? anchor->GetRairityType() : 0;
    if (anchor) {
        if (DrawCardName* name = drawCardName.Get()) name->Init(rarity, anchor->GetAnchorLocationName());
        if (AnchorTagInfo* tags = tagInfo.Get()) tags->Init(*anchor);
        if (Platform::Image* bg = backGround.Get())
            ImageExtension::SetBigSprite(*bg, "DrawCard/card-cn-bg-" + std::to_string(rarity) + "_mts_512");
        if (AnchorSpineComponent* figure = spine.Get()) {
            figure->LoadSpine(anchor->GetAnchorTypeName(), ShowClothesPath, {});
            GameObject& node = *figure->gameObject();
            // A scale tween left from an earlier reveal would fight the new one over the same
            // node, so it is ended before the figure shrinks from 2.0 to 1.2.
            Tweens::Kill(node.Ref());
            node.SetLocalScale({2.0f, 2.0f, 2.0f});
            Tweens::LocalScale(node, 1.2f, 0.5f);
        }
    }
    // Shown for rarity 3 and hidden for the others, which also clears it after an earlier reveal.
    if (GameObject* marker = ssrMarker.Get()) marker->SetActive(rarity == 3);
    revealSkin = AnchorRarityName(rarity);
    // Must be set before the animation starts or the fallback below runs, as OnRevealComplete
    // ignores calls while it is false.
    revealing = true;
    if (Platform::SkeletonFigure* figure = revealSkeleton.Get()) {
        figure->ClearTracks();
        // If the animation cannot start, no completion event would follow and taps would stay
        // locked, so the reveal is ended by hand. The branch without a skeleton does the same.
        if (!figure->SetAnimation(0, RevealAnimation, false)) OnRevealComplete(RevealAnimation);
    } else {
        OnRevealComplete(RevealAnimation);
    }
}

void DrawCardProcessUI::OnRevealComplete(const std::string& animation) {
    // Drops completions of other animations, and those that arrive after OnClose has cleared the
    // flag.
    if (!revealing || animation != RevealAnimation) return;
    revealing = false;
    canClick = true;
    // The index has not moved, so this flag is what sends the next tap to the card itself instead
    // of repeating the reveal.
    hasShowAnhcor = true;
}

void DrawCardProcessUI::ShowCard(AnchorDrawCardData& data) {
    // Skip appears with the second card. A single draw never gets that far, and the guide draw is
    // kept without it.
    if (index == 1 && _anchorDrawCardDatas->size() != DrawCardProxy::GuideDrawNum)
        if (GameObject* skip = skipButton.Get()) skip->SetActive(true);
    // Cleared for the card after this one, so that an anchor there gets a reveal of its own.
    hasShowAnhcor = false;
    if (GameObject* panel = revealPanel.Get()) panel->SetActive(false);
    // One sequence runs at a time, since the end of each one moves the index by one.
    if (_sequence.IsActive()) _sequence.Kill();
    AttachParentPrefabPool* cards = pool.Get();
    DrawCardDataCell* cell = cards ? cards->Spawn<DrawCardDataCell>(0, cardPanel.Get()) : nullptr;
    // Without a view the card is counted as shown and taps open again, so the draw can still reach
    // its results.
    if (!cell) {
        canClick = true;
        ++index;
        return;
    }
    GameObject& node = *cell->gameObject();
    // Every card starts 10 units below the centre. The first is then put straight in the centre,
    // while later ones slide up in 0.3 seconds.
    node.SetPosition({0.0f, -10.0f, 0.0f});
    cell->Init(data);
    _drawCardDataCells.push_back(cell);
    _sequence = Tweens::NewSequence();
    if (index == 0) {
        node.SetPosition({0.0f, 0.0f, 0.0f});
    } else {
        _sequence.Append(Tweens::Move(node, {0.0f, 0.0f, 0.0f}, 0.3f));
        if (_drawCardDataCells.size() >= 2) {
            DrawCardDataCell* previous = _drawCardDataCells[_drawCardDataCells.size() - 2];
            Platform::ComponentRef<DrawCardDataCell> previousRef(previous);
            // Joined to the slide above, so the old card leaves upwards while the new one arrives.
            _sequence.Join(Tweens::Move(*previous->gameObject(), {0.0f, 10.0f, 0.0f}, 0.3f));
            // Runs after both moves. The old card may be gone by then, hence the reference; once
            // returned to the pool it is also taken off the list, or ReturnCells would return it a
            // second time.
            _sequence.AppendCallback([this, previousRef] {
                DrawCardDataCell* p = previousRef.Get();
                if (!p) return;
                if (AttachParentPrefabPool* cardsPool = pool.Get()) cardsPool->DeSpawn(0, p);
                std::erase(_drawCardDataCells, p);
            });
        }
    }
    // Appended, so the punch waits until the card is in place.
    _sequence.Append(Tweens::PunchScale(node, {0.2f, 0.2f, 0.2f}, 0.2f, 5, 1.0f));
    // The index moves only here, at the very end, so until then it still names the card on screen
    // and taps are refused.
    _sequence.OnComplete([this] {
        canClick = true;
        ++index;
    });
}

void DrawCardProcessUI::OnTap() {
    if (!canClick || !_anchorDrawCardDatas) return;
    // The index passes the last card once that card's animation is over, so the tap after it opens
    // the results.
    if (index >= static_cast<std::int32_t>(_anchorDrawCardDatas->size()))
        ShowResults();
    else
        NextCard();
}

// Skip calls this directly without looking at canClick, so it can cut into a running animation;
// OnClose then ends what is left of it.
void DrawCardProcessUI::ShowResults() {
    if (!_anchorDrawCardDatas) return;
    GameStateManager::ChangeUIInGameState(UIFormType::DrawCardProcessUI, UIFormType::DrawCardSettlementUI,
                                          CardsBag(_anchorDrawCardDatas));
}

void DrawCardProcessUI::ReturnCells() {
    AttachParentPrefabPool* cards = pool.Get();
    // The list is emptied even when the pool is gone, so no stale views are carried into the next
    // opening.
    for (DrawCardDataCell* cell : _drawCardDataCells)
        if (cards && cell) cards->DeSpawn(0, cell);
    _drawCardDataCells.clear();
}

void DrawCardProcessUI::OnClose(bool isShutdown, const std::any& userData) {
    // Ended before the cells go back, so that its callbacks cannot act on returned cells or move
    // the index of a closed form.
    if (_sequence.IsActive()) _sequence.Kill();
    UGuiForm::OnClose(isShutdown, userData);
    ReturnCells();
    revealing = false;
    canClick = false;
    if (AnchorSpineComponent* figure = spine.Get()) {
        // Ends the scale tween that the reveal started on this node before the figure is given
        // back.
        Tweens::Kill(figure->gameObject()->Ref());
        figure->DeSpawn();
    }
}

void DrawCardProcessUI::RegisterTemplate() {
    FormTemplates::Register<DrawCardProcessUI>(
        UIFormType::DrawCardProcessUI, std::string(AssetPath),
        [](GameObject& root, DrawCardProcessUI& form) {
            SizeRoot(root);
            auto& tap = UIBuild::Widget<Platform::Button>(root, "TapArea");
            // The tap area covers the full 1080 by 1920 root, so a tap anywhere on it can move the
            // draw on.
            UIBuild::Widget<Platform::Image>(root, "TapArea").GetComponent<Platform::RectTransform>()->sizeDelta = {
                1080.0f, 1920.0f};
            UIBuild::Bind(root, "TapArea", tap);
            GameObject& panel = UIBuild::Node(root, "RevealPanel");
            form.revealPanel = panel.Ref();
            form.backGround = &UIBuild::Widget<Platform::Image>(panel, "Background");
            form.spine = &AnchorSpineComponent::Build(UIBuild::Node(panel, "Figure"));
            auto& reveal = UIBuild::Widget<Platform::SkeletonFigure>(panel, "RevealSkeleton");
            // The skeleton data is written in place, with a single animation named "Start" of
            // length 1.2. Taps reopen on the completion of RevealAnimation, so the names have to
            // match for the event to do so.
            reveal.SetSkeletonData(
                Platform::SkeletonData::Parse(R"({"animations": {"Start": 1.2}, "width": 1080, "height": 1920})",
                                              "DrawCardReveal"));
            form.revealSkeleton = &reveal;
            form.drawCardName = &DrawCardName::Build(UIBuild::Node(panel, "Name"));
            form.tagInfo = &AnchorTagInfo::Build(UIBuild::Node(panel, "Tags"));
            GameObject& marker = UIBuild::Node(panel, "SSRMarker");
            marker.AddComponent<Platform::Image>();
            form.ssrMarker = marker.Ref();
            GameObject& noNew = UIBuild::Node(root, "NoNewAnchorBackground");
            noNew.AddComponent<Platform::Image>();
            form.noNewAnchorBackGround = noNew.Ref();
            form.cardPanel = UIBuild::Node(root, "CardPanel").Ref();
            auto& pool = UIBuild::Widget<AttachParentPrefabPool>(root, "Pool");
            // The one template added to this pool, and the 0 that ShowCard and ReturnCells pass
            // when they spawn and return cells.
            pool.AddTemplate("DrawCardDataCell", [](GameObject& view) { DrawCardDataCell::Build(view); });
            form.pool = &pool;
            auto& skip = TextButton(root, root, "Skip", DrawCardText::Skip, "Skip");
            // Kept as a reference to the node, since OnOpen and ShowCard switch the whole button
            // on and off.
            form.skipButton = skip.gameObject()->Ref();
        },
        "DrawCardProcessUI");
}

// ---- DrawCardSettlementUI 10405 ----

DrawCardSettlementUI::DrawCardSettlementUI() {
    RegisterClick("Claim", [] {
        GameStateManager::ChangeUIInGameState(UIFormType::DrawCardSettlementUI, UIFormType::DrawCardUI, nullptr);
    });
    RegisterClick("TenDraw", [] {
        // Names this form as the one the draw starts from, so another ten can be drawn without
        // going back to the showcase.
        if (DrawCardProxy* draw = ProxyManager::DrawCardProxy()) draw->DrawCards(UIFormType::DrawCardSettlementUI, 10, false);
    });
    RegisterClick("GuideClaim", [] {
        GameStateManager::ChangeUIInGameState(UIFormType::DrawCardSettlementUI, UIFormType::AnchorDataShowUI, nullptr);
    });
}

void DrawCardSettlementUI::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    // Views are gathered in child order, so position k is the template's "Card" + k. Emptying the
    // list first keeps a second OnInit from listing them twice.
    _drawCardDataCells.clear();
    if (GameObject* group = tenCardGroup.Get())
        for (GameObject* child : group->Children())
            if (auto* cell = child->GetComponent<DrawCardDataCell>()) _drawCardDataCells.push_back(cell);
}

void DrawCardSettlementUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    _anchorDrawCardDatas = DrawCardListOf(m_Params);
    if (!_anchorDrawCardDatas) {
        Close(true);
        return;
    }
    const std::size_t n = _anchorDrawCardDatas->size();
    // The usual buttons are restored first, because an earlier guide draw may have swapped them.
    if (GameObject* normal = normalButtonGroup.Get()) normal->SetActive(true);
    if (GameObject* guide = guideClaimButton.Get()) guide->SetActive(false);
    // One card uses the large single view and any other count uses the group. An empty list shows
    // the group with all its views hidden.
    if (GameObject* group = tenCardGroup.Get()) group->SetActive(n != 1);
    DrawCardDataCell* single = oneCard.Get();
    if (single) single->gameObject()->SetActive(n == 1);
    if (n == 1) {
        if (!single) return;
        single->Init((*_anchorDrawCardDatas)[0]);
        GameObject& node = *single->gameObject();
        node.SetLocalScale({0.0f, 0.0f, 0.0f});
        _sequence = Tweens::NewSequence();
        // OutBack overshoots 1.28 for a moment and then settles on it. A single card returns here,
        // before the group is laid out.
        _sequence.Append(Tweens::LocalScale(node, 1.28f, 0.3f).SetEase(Platform::Ease::OutBack));
        return;
    }
    std::size_t offset = 0;
    // The guide draw swaps the usual buttons for the one leading back to the anchors, and places
    // its cards from view 3 on, leaving the first three views hidden.
    if (n == DrawCardProxy::GuideDrawNum) {
        if (GameObject* normal = normalButtonGroup.Get()) normal->SetActive(false);
        if (GameObject* guide = guideClaimButton.Get()) guide->SetActive(true);
        for (DrawCardDataCell* cell : _drawCardDataCells) cell->gameObject()->SetLocalScale({0.0f, 0.0f, 0.0f});
        offset = 3;
    }
    // Views beyond the cards stay hidden; a list longer than the views shows what fits.
    for (std::size_t k = 0; k < _drawCardDataCells.size(); ++k)
        _drawCardDataCells[k]->gameObject()->SetActive(k >= offset && k < offset + n);
    // Card j goes to view offset + j, so in the guide draw card 0 lands in view 3.
    for (std::size_t j = 0; j < n && offset + j < _drawCardDataCells.size(); ++j)
        _drawCardDataCells[offset + j]->Init((*_anchorDrawCardDatas)[j]);
    _sequence = Tweens::NewSequence();
    for (std::size_t k = offset; k < offset + n && k < _drawCardDataCells.size(); ++k) {
        GameObject& node = *_drawCardDataCells[k]->gameObject();
        node.SetLocalScale({0.0f, 0.0f, 0.0f});
        // The start time follows the view and not the card: view 0 starts at 0 s and view 9 at 0.9
        // s, while the guide's first card in view 3 starts at 0.3 s.
        _sequence.Insert(static_cast<float>(k) * 0.1f,
                         Tweens::LocalScale(node, 1.0f, 0.3f).SetEase(Platform::Ease::OutBack));
    }
}

void DrawCardSettlementUI::OnClose(bool isShutdown, const std::any& userData) {
    // Stops cards still growing when the form closes. The cells stay, as they belong to the form
    // and not to a pool.
    if (_sequence.IsActive()) _sequence.Kill();
    UGuiForm::OnClose(isShutdown, userData);
}

void DrawCardSettlementUI::RegisterTemplate() {
    FormTemplates::Register<DrawCardSettlementUI>(
        UIFormType::DrawCardSettlementUI, std::string(AssetPath),
        [](GameObject& root, DrawCardSettlementUI& form) {
            SizeRoot(root);
            UIBuild::Widget<Platform::Image>(root, "Background");
            GameObject& ten = UIBuild::Node(root, "TenCards");
            form.tenCardGroup = ten.Ref();
            // These cells are what OnInit collects, and CardViews caps how many results can be
            // shown at once.
            for (std::int32_t k = 0; k < CardViews; ++k) DrawCardDataCell::Build(UIBuild::Node(ten, "Card" + std::to_string(k)));
            form.oneCard = &DrawCardDataCell::Build(UIBuild::Node(root, "OneCard"));
            GameObject& normal = UIBuild::Node(root, "Buttons");
            form.normalButtonGroup = normal.Ref();
            TextButton(root, normal, "Claim", DrawCardText::Claim, "Claim");
            DrawCardButton& tenDraw = DrawCardButton::Build(UIBuild::Node(normal, "TenDraw"));
            // Fixed texts that must match the 10 passed by the TenDraw click.
            tenDraw.buttonNumText.Get()->SetText("X10");
            tenDraw.ticketNumText.Get()->SetText("10");
            // Bound on the root under its short path, although the node lies inside the Buttons
            // group.
            UIBuild::Bind(root, "TenDraw", *tenDraw.button.Get());
            // Placed on the root and not in the Buttons group, so hiding that group in the guide
            // draw leaves this button visible.
            auto& guide = TextButton(root, root, "GuideClaim", DrawCardText::BackToAnchors, "Back to anchors");
            form.guideClaimButton = guide.gameObject()->Ref();
        },
        "DrawCardSettlementUI");
}

}  // namespace QXGame
