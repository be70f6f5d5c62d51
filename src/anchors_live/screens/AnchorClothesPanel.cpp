/*
 * Fills and runs the clothes view for one anchor. AnchorShowClothesPanel::Init takes the selected
 * anchor, lets the list build a cell per clothes row, draws the details and subscribes to the
 * anchor's EquipClothesAction. A click on a cell goes to AnchorData::SelectClothes, and the cells
 * then redraw from the selection kept there, so AnchorData is the state they share and no cell
 * tracks its neighbours. Refresh rebuilds the bonuses, unlock button and title for the selected
 * clothes. OnClose must follow Init, because it takes the subscription back and resets the
 * selection.
 */
#include "anchors_live/screens/AnchorClothesPanel.h"

#include <algorithm>
#include <string>

#include "anchors_live/AnchorProxy.h"
#include "anchors_live/screens/AnchorDetailUI.h"
#include "anchors_live/screens/AnchorIntimacyUI.h"
#include "anchors_live/screens/AnchorScreenParts.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/RedPointSystem.h"
#include "core/states/GameStateManager.h"
#include "core/states/GameStates.h"
#include "platform/framework/GameEntry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "tables/AtlasID.h"
#include "tables/Constant.h"
#include "tables/LocalizationUtils.h"
#include "ui/UIComponentExtend.h"
#include "ui/UIFormType.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {

using Platform::GameObject;
using namespace AnchorScreenParts;
using RedPointListener = RedPointSystem::RedPointListener;
using Plain = EventAction<>::ListenerType;

namespace {

constexpr std::string_view kTypeAtlas = "Anchor/ChangeType";
// The bonus cells' template in the panel's pool.
constexpr std::int32_t kBuffTemplate = 0;

std::int32_t BonusOf(const DRAnchorClothes& row, AnchorDataType type) {
    switch (type) {
        case AnchorDataType::Charm: return row.CharmValue;
        case AnchorDataType::Talent: return row.TalentValue;
        case AnchorDataType::Operating: return row.OperatingValue;
        default: return 0;
    }
}

// Anchor 3 with path 2 gives "3_Likability2".
std::string PictureName(std::int32_t anchorId, std::int32_t pathId) {
    return std::to_string(anchorId) + "_Likability" + std::to_string(pathId);
}

}  // namespace

// ---- a bonus ----

void ClothesAddBuffCell::Init(AnchorDataType type, const DRAnchorClothes& row) {
    // Whatever is neither Charm nor Talent falls through to the last icon and text, which fits
    // because Refresh passes just the three bonus types.
    const char* sprite = type == AnchorDataType::Charm ? "icon_Charm-s" : type == AnchorDataType::Talent ? "icon_talent-s" : "icon_manage-s";
    const std::int32_t key = type == AnchorDataType::Charm ? 13 : type == AnchorDataType::Talent ? 14 : 15;
    if (icon) ImageExtension::SetSprite(*icon, kTypeAtlas, sprite);
    if (descriptionText) descriptionText->SetText(LocalizationUtils::GetString(key, ""));
    if (numText) numText->SetText("+" + std::to_string(BonusOf(row, type)) + "%");
}

// ---- one clothes ----

void AnchorClothesNode::Init(AnchorData* anchor, const DRAnchorClothes& row, AnchorSelectClothesPanel* panel) {
    // Views are reused, so this one may still listen for an earlier row. The old listener is found
    // through the old anchor id and row, hence it has to go before the fields are overwritten.
    DeSpawn();
    _anchorData = anchor;
    _drAnchorClothes = &row;
    _selectClothesPanel = panel;
    // None equals neither state that RefreshUI can ask for, so the first SwitchState gets past its
    // early return and draws the whole cell.
    _state = State::None;
    gameObject()->SetName("ClothNode_" + std::to_string(row.Id));
    RefreshUI();
    if (!anchor) return;
    AnchorData* a = anchor;
    const std::int32_t id = row.Id;
    _listenedAnchor = a->id;
    // The badge counts while the clothes are both owned and still listed in newClothes. The
    // condition holds the raw anchor pointer, so the anchor must outlive this registration.
    RedPointSystem::AddListener(Constant::RedPointPath::GetLikeabilityClothesPath(a->id, id),
                                RedPointListener::Bind(this, &AnchorClothesNode::RefreshRedPoint), [a, id] {
                                    return a->HaveClothes(id) &&
                                           std::find(a->newClothes.begin(), a->newClothes.end(), id) != a->newClothes.end();
                                });
}

// An id of 0 means nothing is registered, so a second call in a row does nothing.
void AnchorClothesNode::DeSpawn() {
    if (_listenedAnchor != 0 && _drAnchorClothes)
        RedPointSystem::RemoveListener(Constant::RedPointPath::GetLikeabilityClothesPath(_listenedAnchor, _drAnchorClothes->Id),
                                       RedPointListener::Bind(this, &AnchorClothesNode::RefreshRedPoint));
    _listenedAnchor = 0;
}

// The whole list is refreshed, not just this cell, because the one selected before has to shrink
// back and become clickable again.
void AnchorClothesNode::OnClick() {
    if (!_anchorData || !_drAnchorClothes) return;
    _anchorData->SelectClothes(_drAnchorClothes->Id);
    if (_selectClothesPanel) _selectClothesPanel->RefreshAllClothesNode();
}

void AnchorClothesNode::RefreshUI() {
    if (!_anchorData || !_drAnchorClothes) return;
    SwitchState(_anchorData->GetSelectClothes() == _drAnchorClothes->Id ? State::Select : State::UnSelect);
}

// Redraws the parts that depend on the selection only when the state differs from the last one
// drawn.
void AnchorClothesNode::SwitchState(State state) {
    if (!_anchorData || !_drAnchorClothes) return;
    // The worn clothes' marker follows every refresh, even when the state stays.
    SetShown(equippedMarker, _anchorData->GetDressedClothes() == _drAnchorClothes->Id);
    if (state == _state) return;
    _state = state;
    if (button) button->interactable = state != State::Select;
    SetShown(selectBackground, state == State::Select);
    RefreshLockState(_anchorData->HaveClothes(_drAnchorClothes->Id));
    if (icon) ImageExtension::SetSprite(*icon, AtlasID::AnchorCardShowImage, PictureName(_anchorData->id, _drAnchorClothes->PathId));
    const float scale = state == State::Select ? 1.15f : 1.0f;
    gameObject()->SetLocalScale({scale, scale, 1.0f});
}

// Both branches set the icon colour, since a reused view may still carry the grey of an earlier,
// locked row.
void AnchorClothesNode::RefreshLockState(bool owned) {
    SetShown(lockOverlay, !owned);
    if (!owned) {
        if (loveLock && _drAnchorClothes) loveLock->Init(_drAnchorClothes->LoveLevel);
        if (icon) icon->SetColor({LockedGrey, LockedGrey, LockedGrey, 1.0f});
    } else if (icon) {
        icon->SetColor(Platform::Color::White());
    }
}

void AnchorClothesNode::RefreshRedPoint(std::int32_t n) {
    if (redPoint) redPoint->Refresh(n > 0 ? RedPointType::New : RedPointType::None, n > 0 ? -1 : 0);
}

// ---- the list ----

void AnchorSelectClothesPanel::ClothesCirculateNode::CustomSpawnNode() {
    // Hands the view the data that InitClothes stored on this node. A view of another type, or a
    // node without a row, is left untouched.
    if (auto* view = dynamic_cast<AnchorClothesNode*>(ObjectPrefab()); view && row) view->Init(anchor, *row, panel);
}

// The old list is cleared before the checks, so a null anchor or one without a table row leaves an
// empty list rather than the previous anchor's clothes.
void AnchorSelectClothesPanel::InitClothes(AnchorData* anchor) {
    ResetDefault();
    if (!anchor || !scroll || !pool) return;
    const DRAnchor* drAnchor = anchor->GetDRAnchor();
    if (!drAnchor) return;
    // Ids without a clothes row are left out (the content check reports them).
    std::vector<const DRAnchorClothes*> rows;
    for (std::int32_t id : drAnchor->AllClothes)
        if (const DRAnchorClothes* row = anchor->GetDrAnchorClothes(id)) rows.push_back(row);
    AnchorSelectClothesPanel* self = this;
    CircleScrollRectUtility::InitData<AnchorClothesNode, ClothesCirculateNode, const DRAnchorClothes*>(
        *scroll, *pool, rows,
        [anchor, self](ClothesCirculateNode& node, const DRAnchorClothes* const& row) {
            // The vector of rows ends with this call, so the node copies the row pointer itself
            // and keeps no reference into the vector.
            node.anchor = anchor;
            node.row = row;
            node.panel = self;
        },
        15.0f, 10.0f, 0, 0, {15, 0, 15, 0}, 0.0f, 0, CircleScrollAxis::Horizontal);
}

void AnchorSelectClothesPanel::RefreshAllClothesNode() {
    for (AnchorClothesNode* node : Nodes()) node->RefreshUI();
}

void AnchorSelectClothesPanel::ResetDefault() {
    if (scroll) scroll->DeSpawn();
}

std::vector<AnchorClothesNode*> AnchorSelectClothesPanel::Nodes() const {
    return scroll ? scroll->ShownViews<AnchorClothesNode>() : std::vector<AnchorClothesNode*>();
}

// ---- the unlock button ----

void AnchorClothesUnLockButton::Init(UnLockType type, std::int32_t level, std::function<void()> action) {
    // Refresh may call Init many times; without this the actions would pile up and one click would
    // run them all.
    if (button) button->onClick.RemoveAllListeners();
    _type = type;
    if (type == UnLockType::MissionUnlock) {
        SetShown(loveStyle, false);
        SetShown(normalStyle, true);
    } else if (type == UnLockType::LoveNumUnlock) {
        SetShown(loveStyle, true);
        SetShown(normalStyle, false);
        if (loveLock) loveLock->Init(level);
    } else {
        return;
    }
    if (button && action) button->onClick.AddListener(std::move(action));
}

// ---- the panel ----

void AnchorShowClothesPanel::Init(AnchorDetailUI* detail) {
    _anchorDetailUI = detail;
    _anchorData = SelectedAnchor();
    if (!_anchorData) return;
    if (clothesList) clothesList->InitClothes(_anchorData);
    Refresh();
    // Subscribed last, so the setup above can't set off a second Refresh through this listener.
    // OnClose removes it with an equal Bind.
    _anchorData->EquipClothesAction.AddListener(Plain::Bind(this, &AnchorShowClothesPanel::Refresh));
}

void AnchorShowClothesPanel::GiveCellsBack() {
    for (ClothesAddBuffCell* cell : _clothesAddBuffCells)
        if (pool) pool->DeSpawn(kBuffTemplate, cell);
    _clothesAddBuffCells.clear();
}

// Follows the selected clothes, which may be a preview, and not the worn ones. Runs from Init and
// again whenever EquipClothesAction is raised.
void AnchorShowClothesPanel::Refresh() {
    if (!_anchorData) return;
    const std::int32_t shown = _anchorData->GetSelectClothes();
    const DRAnchorClothes* row = _anchorData->GetDrAnchorClothes(shown);
    // Done before the row check, so clothes without a table row leave no bonuses of the previous
    // ones behind.
    GiveCellsBack();
    if (!row) return;
    if (pool && buffParent.Get()) {
        for (AnchorDataType type : {AnchorDataType::Charm, AnchorDataType::Talent, AnchorDataType::Operating}) {
            if (BonusOf(*row, type) <= 0) continue;
            if (auto* cell = pool->Spawn<ClothesAddBuffCell>(kBuffTemplate, buffParent.Get())) {
                cell->Init(type, *row);
                _clothesAddBuffCells.push_back(cell);
            }
        }
        // Centred on the middle cell (with two, the second sits in the middle).
        const auto k = static_cast<std::int32_t>(_clothesAddBuffCells.size());
        // The division k / 2 drops the remainder: three cells stand at -160, 0 and 160, two at
        // -160 and 0, a single one at 0.
        for (std::int32_t i = 0; i < k; ++i)
            Platform::SetAnchoredPosition(*_clothesAddBuffCells[static_cast<std::size_t>(i)]->gameObject(),
                                          {BuffCellWidth * static_cast<float>(i - k / 2), 0.0f});
    }
    if (unlockButton) {
        const bool owned = _anchorData->HaveClothes(shown);
        unlockButton->gameObject()->SetActive(!owned);
        if (!owned) {
            // Holds a reference that can be asked whether the panel still exists, so a click after
            // it is gone does nothing.
            Platform::ComponentRef<AnchorShowClothesPanel> self(this);
            // A love level of 3 shows the lock with 3 and leads to the intimacy tab; 0 takes the
            // mission style, which hides the lock, so its level argument goes unread.
            if (row->LoveLevel > 0)
                unlockButton->Init(AnchorClothesUnLockButton::UnLockType::LoveNumUnlock, row->LoveLevel, [self] {
                    if (AnchorShowClothesPanel* p = self.Get()) p->OnClickLoveUnlock();
                });
            else
                unlockButton->Init(AnchorClothesUnLockButton::UnLockType::MissionUnlock, 0, [self] {
                    if (AnchorShowClothesPanel* p = self.Get()) p->OnClickMissionUnlock();
                });
        }
    }
    if (titleText) titleText->SetText(LocalizationUtils::GetString(row->Name, ""));
}

void AnchorShowClothesPanel::OnClickLoveUnlock() {
    // The detail form calls OnClose on this panel along the way, so _anchorData is null once the
    // call returns.
    if (_anchorDetailUI) _anchorDetailUI->CloseClothesPanelAndChangeTab(AnchorUIChangeTabType::Intimacy);
}

void AnchorShowClothesPanel::OnClickMissionUnlock() {
    // The panel closes first, which ends the preview; the missions form opens from the callback
    // handed to the state change.
    if (_anchorDetailUI) _anchorDetailUI->CloseClothesPanelAndChangeTab(AnchorUIChangeTabType::Upgrade);
    GameStateManager::ChangeGameState<GameState_Home>([] {
        if (GameEntry::UI) UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::MainMissionUI);
    });
}

void AnchorShowClothesPanel::OnClose() {
    if (_anchorData) {
        // Removed before the selection is reset, so this panel doesn't rebuild its cells in the
        // middle of closing if that reset raises the event.
        _anchorData->EquipClothesAction.RemoveListener(Plain::Bind(this, &AnchorShowClothesPanel::Refresh));
        // Wearing the worn clothes again ends any preview.
        _anchorData->tempSelectClothes = -1;
        _anchorData->SelectClothes(_anchorData->GetSelectClothes());
    }
    if (clothesList) clothesList->ResetDefault();
    GiveCellsBack();
    _anchorData = nullptr;
}

// The node must be the child of root named ClothesPanel, because the unlock button is bound from
// root by a path that starts with that name.
AnchorShowClothesPanel* AnchorShowClothesPanel::Build(GameObject& root, GameObject& node) {
    using namespace Platform;
    auto* panel = node.AddComponent<AnchorShowClothesPanel>();
    panel->titleText = TextAt(node, "Title");

    GameObject& listNode = UIBuild::Node(node, "Clothes");
    auto* list = listNode.AddComponent<AnchorSelectClothesPanel>();
    const ListParts parts = BuildList(listNode, {750.0f, 260.0f}, false);
    list->scroll = parts.scroll;
    auto& listPool = *parts.pool;
    listPool.AddTemplate("ClothNode", [](GameObject& view) {
        CellRect(view, {160.0f, 220.0f});
        auto* cloth = view.AddComponent<AnchorClothesNode>();
        auto& selected = UIBuild::Widget<Image>(view, "SelectBg");
        selected.raycastTarget = false;
        cloth->selectBackground = selected.gameObject()->Ref();
        cloth->icon = view.AddComponent<Image>();
        cloth->button = view.AddComponent<Button>();
        ComponentRef<AnchorClothesNode> self(cloth);
        cloth->button->onClick.AddListener([self] {
            if (AnchorClothesNode* c = self.Get()) c->OnClick();
        });
        GameObject& lock = UIBuild::Node(view, "Lock");
        UIBuild::Widget<Image>(view, "Lock").raycastTarget = false;
        cloth->lockOverlay = lock.Ref();
        cloth->loveLock = lock.AddComponent<GirlUILoveLock>();
        cloth->loveLock->numText = TextAt(lock, "LoveLevel");
        auto& worn = UIBuild::Widget<Image>(view, "Equipped");
        worn.raycastTarget = false;
        cloth->equippedMarker = worn.gameObject()->Ref();
        cloth->redPoint = &UIBuild::Widget<RedPoint>(view, "Badge");
    });
    list->pool = &listPool;
    panel->clothesList = list;

    GameObject& buffs = UIBuild::Node(node, "Buffs");
    panel->buffParent = buffs.Ref();
    auto& pool = UIBuild::Widget<AttachParentPrefabPool>(node, "Pool");
    pool.AddTemplate("Buff", [](GameObject& view) {
        // The width equals the spacing used in Refresh, so neighbouring cells meet without
        // overlapping.
        view.GetComponent<RectTransform>()->sizeDelta = {BuffCellWidth, 80.0f};
        auto* cell = view.AddComponent<ClothesAddBuffCell>();
        cell->icon = &UIBuild::Widget<Image>(view, "Icon");
        cell->descriptionText = TextAt(view, "Description");
        cell->numText = TextAt(view, "Num");
    });
    panel->pool = &pool;

    auto& unlock = BoundButton(root, "ClothesPanel/UnlockButton", "ClothesUnlock");
    auto* button = unlock.gameObject()->AddComponent<AnchorClothesUnLockButton>();
    button->button = &unlock;
    // Both styles are built under the button; AnchorClothesUnLockButton::Init shows one and hides
    // the other.
    button->normalStyle = UIBuild::Widget<Text>(*unlock.gameObject(), "Normal", std::string("Earn in missions")).gameObject()->Ref();
    GameObject& love = UIBuild::Node(*unlock.gameObject(), "Love");
    button->loveStyle = love.Ref();
    UIBuild::Widget<Text>(love, "Caption", std::string("Raise intimacy to"));
    button->loveLock = love.AddComponent<GirlUILoveLock>();
    button->loveLock->numText = TextAt(love, "LoveLevel");
    panel->unlockButton = button;
    return panel;
}

}  // namespace QXGame
