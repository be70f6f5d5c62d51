/*
 * Shows the anchors as cards in a scrolling list and keeps the badges on the cards and on the
 * anchor tab current. Opening and refocusing the form both rebuild the list: the panel picks the
 * rows, gives one to each scroll node, and the node fills a card from its table row and the
 * roster's data. A filled card listens on its anchor's badge path until it is refilled or
 * despawned, so adding and removing that listener must stay paired. A tap stores the selection in
 * the roster before the forms are swapped.
 */
#include "anchors_live/screens/AnchorListUI.h"

#include <string>

#include "anchors_live/AnchorModel.h"
#include "anchors_live/AnchorProxy.h"
#include "anchors_live/draw/DrawCardForms.h"
#include "anchors_live/screens/AnchorScreenParts.h"
#include "anchors_live/widgets/AnchorWidgets.h"
#include "core/data/ProxyManager.h"
#include "core/framework/RedPointSystem.h"
#include "core/states/GameStateManager.h"
#include "core/states/GameStateServices.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "tables/AtlasID.h"
#include "tables/Constant.h"
#include "ui/FormTemplates.h"
#include "ui/UIFormType.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

using Platform::GameObject;
using namespace AnchorScreenParts;
using RedPointListener = RedPointSystem::RedPointListener;

// ---- badges ----

RedPointType AnchorBadge::TypeOf(std::int32_t count) {
    if (count < 0) return RedPointType::New;
    if (count > 0) return RedPointType::Point;
    return RedPointType::None;
}

void AnchorBadge::Show(RedPoint* badge, std::int32_t count) {
    if (!badge) return;
    // A dot or a "new" mark, never a number.
    badge->Refresh(TypeOf(count), count == 0 ? 0 : -1);
}

// Stops at the first negative count, since nothing later can outrank it: {2, 0, -1} gives -1, {0,
// 3} gives 1, and an empty list gives 0.
std::int32_t AnchorBadge::Combine(const std::vector<std::int32_t>& counts) {
    bool any = false;
    for (std::int32_t c : counts) {
        if (c < 0) return -1;
        any = any || c > 0;
    }
    return any ? 1 : 0;
}

std::int32_t AnchorBadge::OwnedAnchorsCount() {
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    // Without a roster the result is 0, which reads as no badge.
    if (!roster) return 0;
    std::vector<std::int32_t> counts;
    for (AnchorData* anchor : roster->GetAllUnlockAnchorDataList()) counts.push_back(anchor->GetRePointCount());
    return Combine(counts);
}

// ---- the card ----

void AnchorDataShowUICell::Init(const DRAnchor& anchor, AnchorDataShowPanel* panel) {
    // A card can be filled again for another anchor, so the old badge listener goes first, while
    // _listenedId still names the path it was added on.
    StopListening();
    _panel = panel;
    drAnchor = &anchor;
    gameObject()->SetName("AnchorDataShowCell_" + std::to_string(anchor.Id));
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    anchorData = roster ? roster->GetAnchorData(anchor.Id) : nullptr;
    // For an anchor missing from the roster no listener is added and _listenedId stays 0, so a
    // later StopListening has nothing to remove.
    if (!anchorData) return;
    const std::string rarityNumber = std::to_string(anchor.Rarity);
    // The rarity number picks the sprites by name: rarity 3 gives Bg_3 and NameBg_3.
    if (background) ImageExtension::SetSprite(*background, AtlasID::AnchorRarityBg, "Bg_" + rarityNumber);
    if (nameBackground) ImageExtension::SetSprite(*nameBackground, AtlasID::AnchorRarityBg, "NameBg_" + rarityNumber);
    if (rarity) rarity->Init(anchor.Rarity, 0.0f);
    if (nameColor) nameColor->Init(anchor.Rarity, anchorData->GetAnchorLocationName());
    if (levelText) levelText->SetText("Lv " + std::to_string(anchorData->level));
    // The sprite name joins the anchor id and the path id of the chosen clothes: id 12 with path
    // id 2 gives 12_Likability2.
    if (picture)
        ImageExtension::SetSprite(*picture, AtlasID::AnchorCardShowImage,
                                  std::to_string(anchor.Id) + "_Likability" + std::to_string(anchorData->GetSelectClothesPathID()));
    // Both branches set the tint, the alphas and the visibility of lock and progress, because a
    // reused card keeps what the previous anchor left on it.
    if (anchorData->isUnlock) {
        if (picture) picture->SetColor(Platform::Color::White());
        if (background) background->SetAlpha(1.0f);
        if (nameColor) nameColor->SetAlpha(1.0f);
        SetShown(lockIcon, false);
        const bool showProgress = !anchorData->IsMaxLevel();
        SetShown(progress, showProgress);
        if (showProgress && progress) progress->Init(*anchorData);
    } else {
        if (picture) picture->SetColor({LockedGrey, LockedGrey, LockedGrey, 1.0f});
        if (background) background->SetAlpha(0.8f);
        if (nameColor) nameColor->SetAlpha(0.5f);
        // Clears the level written above, which is set before the lock state is looked at.
        if (levelText) levelText->SetText("");
        SetShown(progress, false);
        SetShown(lockIcon, true);
    }
    _listenedId = anchor.Id;
    // The count is read through this local copy, not the member, which changes when the card is
    // refilled. The anchor data has to outlive the listener.
    AnchorData* shown = anchorData;
    RedPointSystem::AddListener(Constant::RedPointPath::GetAnchorRedPointPath(anchor.Id),
                                RedPointListener::Bind(this, &AnchorDataShowUICell::RefreshRedpoint),
                                [shown] { return shown->GetRePointCount(); });
}

// Can be called repeatedly, as an id of 0 means there is no listener. The path and the bound
// method must match those given to AddListener in Init, or the card would go on receiving the
// counts of an anchor it no longer shows.
void AnchorDataShowUICell::StopListening() {
    if (_listenedId == 0) return;
    RedPointSystem::RemoveListener(Constant::RedPointPath::GetAnchorRedPointPath(_listenedId),
                                   RedPointListener::Bind(this, &AnchorDataShowUICell::RefreshRedpoint));
    _listenedId = 0;
}

// The listener is removed by the stored id, so this also works when the data pointers are null.
// Clearing drAnchor makes OnClickButton ignore a tap on an unfilled card.
void AnchorDataShowUICell::DeSpawn() {
    StopListening();
    anchorData = nullptr;
    drAnchor = nullptr;
}

void AnchorDataShowUICell::RefreshRedpoint(std::int32_t count) { AnchorBadge::Show(badge, count); }

void AnchorDataShowUICell::OnClickButton() {
    if (!drAnchor) return;
    // The selection has to be stored before the switch, because the detail pages load the selected
    // anchor when they are shown.
    if (AnchorProxy* roster = ProxyManager::AnchorProxy()) roster->SelectCharacter(drAnchor->Id);
    // Locked anchors open their detail form too.
    GameStateManager::ChangeUIInGameState(UIFormType::AnchorDataShowUI, UIFormType::AnchorDetailUI, nullptr);
}

// ---- the list ----

void AnchorDataShowPanel::CirculateNode::CustomSpawnNode() {
    // A node without a row, or with a view of another type, is left unfilled.
    if (auto* cell = dynamic_cast<AnchorDataShowUICell*>(ObjectPrefab()); cell && drAnchor) cell->Init(*drAnchor, panel);
}

// Runs on open and on each refocus, so the rows are read anew from the roster instead of patching
// single cards. If the roster, scroll or pool is missing, it returns before touching the current
// list.
void AnchorDataShowPanel::Init() {
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    if (!roster || !scroll || !pool) return;
    // The guide to the first broadcast points at the first card: the list holds only the
    // signed anchors then, in roster order.
    if (GameStateServices::RunningGuideId() == AnchorDataShowUI::ChangeToGameStateLiveGuide) {
        _rows.clear();
        // An anchor without a table row is skipped, since a card is filled from its row.
        for (AnchorData* anchor : roster->GetAllUnlockAnchorDataList())
            if (const DRAnchor* row = anchor->GetDRAnchor()) _rows.push_back(row);
    } else {
        _rows = roster->GetAllSortAnchorDataByRatity();
    }
    // The former list is dropped before the new one is set up, as this may be a refill of a list
    // already on screen.
    scroll->DeSpawn();
    AnchorDataShowPanel* self = this;
    // Only the row and the panel are stored in a node here; the card itself is filled when
    // CustomSpawnNode runs for that node.
    CircleScrollRectUtility::InitData<AnchorDataShowUICell, CirculateNode, const DRAnchor*>(
        *scroll, *pool, _rows,
        [self](CirculateNode& node, const DRAnchor* const& row) {
            node.drAnchor = row;
            node.panel = self;
        },
        10.0f, 24.0f, 0, 0, {0, 40, 0, 350}, 0.0f, 0, CircleScrollAxis::Vertical);
}

void AnchorDataShowPanel::ResetDefault() {
    if (scroll) scroll->DeSpawn();
}

std::vector<AnchorDataShowUICell*> AnchorDataShowPanel::Cells() const {
    return scroll ? scroll->ShownViews<AnchorDataShowUICell>() : std::vector<AnchorDataShowUICell*>();
}

// ---- the form ----

void AnchorDataShowUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    // The start-up draw guide's mark is consumed by the first open after it: the anchors it
    // signed are here, and the guide to the first broadcast begins.
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    // The guide has to start before the panel is filled below: Init asks for the running guide id
    // to choose between the signed anchors and the full list. Clearing the mark keeps later opens
    // from starting the guide again.
    if (roster && roster->IsGuiding) {
        roster->IsGuiding = false;
        GameStateServices::Guide(ChangeToGameStateLiveGuide);
    }
    if (panel) panel->Init();
}

void AnchorDataShowUI::OnRefocus(const std::any& userData) {
    UGuiForm::OnRefocus(userData);
    // The full refill also picks up levels, clothes and locks that changed while another form was
    // on top.
    if (panel) panel->Init();
}

void AnchorDataShowUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    // Empties the scroll but not _rows, which keep the last list until the next Init.
    if (panel) panel->ResetDefault();
}

// ---- the tab ----

void AnchorEnterButton::OnOpen() {
    FunctionEnterTabButtonBase::OnOpen();
    // The flag keeps a second OnOpen without an OnClose in between from registering the listener
    // twice.
    if (_listening) return;
    _listening = true;
    // The tree would sum the cards' counts (a "new" and a dot cancel); the tab reads its own.
    RedPointSystem::AddListener(Constant::RedPointPath::AnchorEnter,
                                RedPointListener::Bind(this, &AnchorEnterButton::RefreshRedPoint),
                                [] { return AnchorBadge::OwnedAnchorsCount(); });
}

void AnchorEnterButton::OnClose() {
    FunctionEnterTabButtonBase::OnClose();
    // Clearing the flag along with the listener lets the next OnOpen register again.
    if (!_listening) return;
    _listening = false;
    RedPointSystem::RemoveListener(Constant::RedPointPath::AnchorEnter,
                                   RedPointListener::Bind(this, &AnchorEnterButton::RefreshRedPoint));
}

// The passed count is ignored. With one anchor at -1 and another at 1 a sum would be 0 and show
// nothing, while OwnedAnchorsCount gives -1 and shows the "new" mark.
void AnchorEnterButton::RefreshRedPoint(std::int32_t) { AnchorBadge::Show(redPoint.Get(), AnchorBadge::OwnedAnchorsCount()); }

// ---- template ----

void AnchorDataShowUI::RegisterTemplate() {
    FormTemplates::Register<AnchorDataShowUI>(
        UIFormType::AnchorDataShowUI, std::string(AssetPath),
        [](GameObject& root, AnchorDataShowUI& form) {
            using namespace Platform;
            root.AddComponent<Canvas>();
            GameObject& panelNode = UIBuild::Node(root, "AnchorDataShowPanel");
            auto* panel = panelNode.AddComponent<AnchorDataShowPanel>();
            const ListParts list = BuildList(panelNode, {750.0f, 1334.0f}, true);
            panel->scroll = list.scroll;
            auto& pool = *list.pool;
            // The template builds and wires an empty card; which anchor it shows is decided later
            // by the cell's Init.
            pool.AddTemplate("AnchorDataShowCell", [](GameObject& view) {
                CellRect(view, {220.0f, 330.0f});
                auto* cell = view.AddComponent<AnchorDataShowUICell>();
                cell->background = view.AddComponent<Image>();
                cell->button = view.AddComponent<Button>();
                // The click handler holds a ComponentRef instead of a raw pointer, so a click that
                // arrives after the card is gone finds null and does nothing.
                ComponentRef<AnchorDataShowUICell> self(cell);
                cell->button->onClick.AddListener([self] {
                    if (AnchorDataShowUICell* c = self.Get()) c->OnClickButton();
                });
                cell->picture = &UIBuild::Widget<Image>(view, "Picture");
                cell->nameBackground = &UIBuild::Widget<Image>(view, "NameBg");
                cell->nameColor = BuildNameColor(view, "NameBg/Name");
                cell->rarity = BuildRarity(view, "Rarity");
                cell->levelText = TextAt(view, "Level");
                cell->progress = BuildUpgradeProgress(view, "Fragments");
                cell->lockIcon = UIBuild::Widget<Image>(view, "Lock").gameObject()->Ref();
                cell->badge = &UIBuild::Widget<RedPoint>(view, "Badge");
                // These graphics lie on top of the card and would take the tap meant for the
                // button on its root. Each name listed must exist under the card and carry a
                // Graphic, because the lookup result is used directly.
                for (const char* part : {"Picture", "NameBg", "Rarity", "Lock"})
                    view.Find(part).Get()->GetComponent<Graphic>()->raycastTarget = false;
            });
            panel->pool = &pool;
            form.panel = panel;
            // The way into the card draw (the scouting guide's finger points at it by this name).
            DrawCardEnterButton::Build(UIBuild::Node(root, "DrawCardEnterButton"));
        },
        "AnchorDataShowUI");
}

}  // namespace QXGame
