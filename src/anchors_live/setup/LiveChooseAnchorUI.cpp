/*
 * Runs the step of a broadcast's setup in which anchors are put into seats. The form takes a
 * shared live record out of its open parameters, gives it to a sorted picker of anchors and to a
 * row of main and assistant seats, and drops its hold on it at close. The selected seat is kept in
 * the record's CurrentAnchorSlot: seat clicks set it and picker clicks read it. The record's
 * refresh event brings the picker marks and the auto-assign and start buttons up to date. Start
 * checks the power, plays the transition, and spends the power after the swap into the broadcast
 * is accepted.
 */
#include "anchors_live/setup/LiveChooseAnchorUI.h"

#include <algorithm>
#include <functional>
#include <string>

#include "anchors_live/AnchorModel.h"
#include "anchors_live/AnchorProxy.h"
#include "anchors_live/LiveModel.h"
#include "anchors_live/setup/LiveChoosePlatformUI.h"
#include "anchors_live/setup/LiveSetupWidgets.h"
#include "anchors_live/setup/LiveTransitionUI.h"
#include "anchors_live/widgets/AnchorWidgets.h"
#include "business/shortfall/InsufficientResourcesUI.h"
#include "core/audio/SoundExtension.h"
#include "core/data/ProxyManager.h"
#include "core/framework/UIUtility.h"
#include "core/states/GameStateManager.h"
#include "platform/framework/GameEntry.h"
#include "platform/kernel/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/Widgets.h"
#include "ui/FormTemplates.h"
#include "ui/UGUIParams.h"
#include "ui/UIComponentExtend.h"

namespace QXGame {

using Platform::GameObject;
using Platform::RectTransform;
namespace UIBuild = Platform::UIBuild;

namespace {

// These seats take Index 0 to 2 in the built form; assistant seats are numbered from 3 on.
constexpr std::int32_t kMainSlots = 3;

// Silent when the sound component is not there, so callers need no check of their own.
void PlayClick() {
    if (GameEntry::Sound) SoundExtension::PlaySound(*GameEntry::Sound, LiveChooseAnchorUI::ClickSoundId);
}

void SetActive(const Platform::GameObjectRef& node, bool active) {
    if (GameObject* n = node.Get()) n->SetActive(active);
}

// The node must already have a RectTransform; the result is used unchecked.
void Size(GameObject& node, Platform::Vec2 size) { node.GetComponent<RectTransform>()->sizeDelta = size; }

// The head icon's parts under `node`.
AnchorIcon& BuildAnchorIcon(GameObject& node) {
    auto& icon = *node.AddComponent<AnchorIcon>();
    icon.backGround = node.AddComponent<Platform::Image>();
    icon.icon = &UIBuild::Widget<Platform::Image>(node, "Icon");
    icon.levelText = &UIBuild::Widget<Platform::Text>(node, "Level");
    return icon;
}

// Walks the tree depth first and appends seats in hierarchy order, which later becomes their
// Index. An inactive child is skipped with everything below it, and `node` itself is not tested.
void CollectSlots(GameObject& node, std::vector<AnchorSlotWidget*>& out) {
    for (GameObject* child : node.Children()) {
        if (!child->ActiveSelf()) continue;
        if (auto* slot = child->GetComponent<AnchorSlotSpine>()) out.push_back(slot);
        CollectSlots(*child, out);
    }
}

}  // namespace

// ---- seats ----

LiveSceneData* AnchorSlotWidget::Record() const {
    // Null while the seat is not tied to a content or the content holds no record, so callers must
    // test the result.
    const AnchorSlotContent* content = anchorSlotContent.Get();
    return content ? content->Record() : nullptr;
}

// Puts an occupant in the seat, or empties it when given null. Emptying sets the percent to 0 and
// returns early, so the selection stays where it is and nothing bounces.
void AnchorSlotWidget::SelectAnchor(LiveAnchorData* liveAnchorData) {
    LiveAnchorData* old = _liveAnchorData;
    // Set before SwitchNextEmptySlot below, which looks for seats without an occupant; otherwise
    // this seat would still count as empty and be picked again.
    _liveAnchorData = liveAnchorData;
    LiveHotPercent* percent = liveHotPercent.Get();
    if (!liveAnchorData) {
        if (percent) percent->Init(0);
        return;
    }
    const LiveSceneData* live = Record();
    if (percent) percent->Init(live && liveAnchorData->AnchorData ? live->GetHotPercent(*liveAnchorData->AnchorData) : 0);
    if (AnchorSlotContent* content = anchorSlotContent.Get()) content->SwitchNextEmptySlot(Index);
    // Replacing one occupant with another skips the bounce, because `old` is then set.
    if (!old) {
        // Just filled: a short bounce.
        _punch.Kill(true);
        // Grows to 1.1 in 0.15 s, then springs back to 1.0 in 0.35 s, half a second in all.
        Platform::Sequence s = Platform::Tweens::NewSequence();
        s.Append(Platform::Tweens::LocalScale(*gameObject(), 1.1f, 0.15f));
        s.Append(Platform::Tweens::LocalScale(*gameObject(), 1.0f, 0.35f).SetEase(Platform::Ease::OutElastic));
        _punch = s;
    }
}

// Resets the seat for a new opening. The state is written directly because SetState ignores None;
// the highlight keeps its old look until SwitchSlot gives the seat a state.
void AnchorSlotWidget::Spawn() {
    _liveAnchorData = nullptr;
    _state = StateType::None;
    if (LiveHotPercent* percent = liveHotPercent.Get()) percent->Init(0);
}

void AnchorSlotWidget::DeSpawn() {
    _liveAnchorData = nullptr;
    _punch.Kill();
    // Also stops tweens on this node that are not held in _punch, such as the entry animation
    // AnchorSlotContent runs on the main seats.
    Platform::Tweens::Kill(gameObject()->Ref());
}

// None is refused, so a seat that has been given a state goes back to None through Spawn alone.
void AnchorSlotWidget::SetState(StateType state) {
    if (state == StateType::None) return;
    _state = state;
    SetActive(highlight, state == StateType::Selected);
}

// An occupied seat can be selected too; that is how its anchor is later replaced or removed from
// the picker.
void AnchorSlotWidget::OnClick() {
    if (AnchorSlotContent* content = anchorSlotContent.Get()) content->SwitchSlot(Index);
    PlayClick();
}

// Shared by both kinds of seat. The caller must have added the seat component to `node` first,
// since the click listener refers to it.
void AnchorSlotWidget::BuildParts(GameObject& node) {
    button = node.AddComponent<Platform::Button>();
    node.AddComponent<Platform::Image>();
    GameObject& light = UIBuild::Node(node, "Highlight");
    light.AddComponent<Platform::Image>();
    light.SetActive(false);
    highlight = light.Ref();
    liveHotPercent = &LiveHotPercent::Build(UIBuild::Node(node, "HotPercent"));
    // The listener looks the seat up at each click instead of keeping a raw pointer, so a click
    // after the component is gone does nothing.
    Platform::ComponentRef<AnchorSlotWidget> self(this);
    button->onClick.AddListener([self] {
        if (AnchorSlotWidget* s = self.Get()) s->OnClick();
    });
}

// The base call comes first and handles the occupant, percent and selection; this part then
// updates the figure, rarity and level. An occupant without AnchorData is drawn like an empty
// seat.
void AnchorSlotSpine::SelectAnchor(LiveAnchorData* liveAnchorData) {
    AnchorSlotWidget::SelectAnchor(liveAnchorData);
    AnchorData* anchor = liveAnchorData ? liveAnchorData->AnchorData : nullptr;
    SetActive(levelObject, anchor != nullptr);
    AnchorSpineComponent* figure = anchorSpineComponent.Get();
    if (!anchor) {
        if (figure) figure->ResetDefault();
        return;
    }
    if (figure) figure->LoadSpine(anchor->GetAnchorTypeName(), anchor->GetSelectClothesPathID(), {});
    if (AnchorRarityInfo* rarity = anchorRarityInfo.Get()) rarity->Init(anchor->GetRairityType(), 1.0f);
    if (Platform::Text* t = levelText.Get()) t->SetText("Lv." + std::to_string(anchor->level));
}

// The figure is spawned before it is initialised, and the level label stays hidden until
// SelectAnchor brings an anchor.
void AnchorSlotSpine::Spawn() {
    AnchorSlotWidget::Spawn();
    if (AnchorSpineComponent* figure = anchorSpineComponent.Get()) {
        figure->Spawn();
        figure->Init(false);
    }
    SetActive(levelObject, false);
}

void AnchorSlotSpine::DeSpawn() {
    AnchorSlotWidget::DeSpawn();
    if (AnchorSpineComponent* figure = anchorSpineComponent.Get()) figure->DeSpawn();
}

AnchorSlotSpine& AnchorSlotSpine::Build(GameObject& node) {
    Size(node, {300.0f, 560.0f});
    auto& slot = *node.AddComponent<AnchorSlotSpine>();
    slot.BuildParts(node);
    slot.anchorSpineComponent = &AnchorSpineComponent::Build(UIBuild::Node(node, "Figure"));
    GameObject& rarity = UIBuild::Node(node, "Rarity");
    auto& info = *rarity.AddComponent<AnchorRarityInfo>();
    info.icon = rarity.AddComponent<Platform::Image>();
    slot.anchorRarityInfo = &info;
    GameObject& level = UIBuild::Node(node, "LevelLabel");
    level.SetActive(false);
    slot.levelObject = level.Ref();
    slot.levelText = &UIBuild::Widget<Platform::Text>(level, "Level");
    return slot;
}

// The assistant seat's counterpart of the figure seat: a head icon that is hidden whenever there
// is no anchor to show.
void AnchorSlotIcon::SelectAnchor(LiveAnchorData* liveAnchorData) {
    AnchorSlotWidget::SelectAnchor(liveAnchorData);
    AnchorIcon* icon = anchorIcon.Get();
    if (!icon) return;
    AnchorData* anchor = liveAnchorData ? liveAnchorData->AnchorData : nullptr;
    icon->gameObject()->SetActive(anchor != nullptr);
    if (anchor) icon->InitUI(anchor->GetRairityType(), anchor->id, anchor->level);
}

void AnchorSlotIcon::Spawn() {
    AnchorSlotWidget::Spawn();
    if (AnchorIcon* icon = anchorIcon.Get()) icon->gameObject()->SetActive(false);
}

void AnchorSlotIcon::Build(GameObject& view) {
    // AnchorSlotContent::Spawn reads this width from the template to size the assistant row, so a
    // change here changes the row as well.
    Size(view, {160.0f, 160.0f});
    auto& slot = *view.AddComponent<AnchorSlotIcon>();
    slot.BuildParts(view);
    GameObject& head = UIBuild::Node(view, "AnchorIcon");
    slot.anchorIcon = &BuildAnchorIcon(head);
    head.SetActive(false);
}

// ---- AnchorSlotContent ----

void AnchorSlotContent::CollectMainSlots() {
    _mainAnchorSlot.clear();
    if (GameObject* area = mainSlotArea.Get()) CollectSlots(*area, _mainAnchorSlot);
    for (std::size_t i = 0; i < _mainAnchorSlot.size(); ++i) {
        _mainAnchorSlot[i]->Index = static_cast<std::int32_t>(i);
        _mainAnchorSlot[i]->anchorSlotContent = this;
    }
}

// Opens the seats for one record. The main seats already exist in the form; the assistant seats
// are taken from the pool, and with a count of 0 their row is hidden.
void AnchorSlotContent::Spawn(LiveSceneData& liveSceneData, std::int32_t littleSlotCount) {
    _liveSceneData = &liveSceneData;
    SetActive(littleSlotRow, littleSlotCount > 0);
    AttachParentPrefabPool* pool = attachParentPrefabPool.Get();
    GameObject* row = littleSlotRow.Get();
    if (pool && row && littleSlotCount > 0) {
        const auto* cell = pool->GetObjectPrefabComponent<AnchorSlotIcon>(0);
        const float w = cell ? cell->GetComponent<RectTransform>()->sizeDelta.x : 0.0f;
        for (std::int32_t i = 0; i < littleSlotCount; ++i) {
            AnchorSlotIcon* slot = pool->Spawn<AnchorSlotIcon>(0, row);
            if (!slot) continue;
            // Assistants continue the main numbering: with 3 main seats, two assistants get Index
            // 3 and 4. This keeps Index equal to the position in AllSlots, which the range check
            // in SwitchSlot relies on.
            slot->Index = static_cast<std::int32_t>(_mainAnchorSlot.size()) + i;
            slot->anchorSlotContent = this;
            slot->gameObject()->SetName("AssistantSlot" + std::to_string(i));
            _littleAnchorSlotList.push_back(slot);
        }
        UIUtility::Horizontal(_littleAnchorSlotList, TextAnchor::MiddleCenter, 10.0f);
        // Each seat needs its width plus the 10 gap, and 100 is added for the row: two seats of
        // 160 give (160 + 10) * 2 + 100 = 440. The height is left as built.
        if (auto* rect = row->GetComponent<RectTransform>())
            rect->sizeDelta = {(w + 10.0f) * static_cast<float>(littleSlotCount) + 100.0f, rect->sizeDelta.y};
    }
    // Every seat is reset before the first is selected, because a seat's Spawn sets its state back
    // to None and would undo the selection.
    for (AnchorSlotWidget* slot : AllSlots()) slot->Spawn();
    SwitchSlot(0);
    _showSequence.Kill();
    _showSequence = Platform::Tweens::NewSequence();
    for (std::size_t k = 0; k < _mainAnchorSlot.size(); ++k) {
        GameObject& node = *_mainAnchorSlot[k]->gameObject();
        // All main seats shrink at once, so the later ones wait at 0.8 for their turn. Seat k
        // starts at 0.1 * k seconds and takes 0.2 s: the third starts at 0.2 and settles at 0.4.
        node.SetLocalScale({0.8f, 0.8f, 0.8f});
        const float at = 0.1f * static_cast<float>(k);
        _showSequence.Insert(at, Platform::Tweens::LocalScale(node, 1.1f, 0.1f));
        _showSequence.Insert(at + 0.1f, Platform::Tweens::LocalScale(node, 1.0f, 0.1f));
    }
}

// The main seats belong to the form and are only reset, keeping their Index for the next opening.
// Assistants go back to the pool and leave the list, or the next Spawn would add to the old ones.
void AnchorSlotContent::DeSpawn() {
    _showSequence.Kill();
    for (AnchorSlotWidget* slot : _mainAnchorSlot) slot->DeSpawn();
    // The cast holds because Spawn puts nothing but AnchorSlotIcon seats into this list.
    if (AttachParentPrefabPool* pool = attachParentPrefabPool.Get())
        for (AnchorSlotWidget* slot : _littleAnchorSlotList) pool->DeSpawn(0, static_cast<AnchorSlotIcon*>(slot));
    _littleAnchorSlotList.clear();
    _liveSceneData = nullptr;
}

// Returns a fresh copy with main seats first and assistants after, so position matches Index.
// Callers can change seats while walking it.
std::vector<AnchorSlotWidget*> AnchorSlotContent::AllSlots() const {
    std::vector<AnchorSlotWidget*> all = _mainAnchorSlot;
    all.insert(all.end(), _littleAnchorSlotList.begin(), _littleAnchorSlotList.end());
    return all;
}

// Selects one seat and unselects the rest, and records it as CurrentAnchorSlot, the seat the next
// picker click acts on. An index out of range leaves the present selection alone.
void AnchorSlotContent::SwitchSlot(std::int32_t index) {
    const std::vector<AnchorSlotWidget*> all = AllSlots();
    if (index < 0 || index >= static_cast<std::int32_t>(all.size())) return;
    for (AnchorSlotWidget* slot : all) {
        if (slot->Index == index) {
            slot->SetState(AnchorSlotWidget::StateType::Selected);
            if (_liveSceneData) _liveSceneData->CurrentAnchorSlot = slot;
        } else {
            slot->SetState(AnchorSlotWidget::StateType::UnSelected);
        }
    }
}

// Moves the selection to the nearest empty seat at or after `currentIndex`, and failing that wraps
// to the lowest empty one. With seats 0 and 3 empty, filling 1 selects 3; with 0 and 2 empty,
// filling 4 selects 0. When all are taken the selection stays.
void AnchorSlotContent::SwitchNextEmptySlot(std::int32_t currentIndex) {
    std::int32_t right = -1, left = -1;
    for (const AnchorSlotWidget* slot : AllSlots()) {
        if (slot->GetLiveAnchorData()) continue;
        if (slot->Index >= currentIndex) {
            if (right < 0 || slot->Index < right) right = slot->Index;
        } else if (left < 0 || slot->Index < left) {
            left = slot->Index;
        }
    }
    if (right >= 0)
        SwitchSlot(right);
    else if (left >= 0)
        SwitchSlot(left);
}

bool AnchorSlotContent::HaveEmptySlot() const {
    for (const AnchorSlotWidget* slot : AllSlots())
        if (!slot->GetLiveAnchorData()) return true;
    return false;
}

// In Index order, which makes auto-assign fill the main seats before the assistants.
std::vector<AnchorSlotWidget*> AnchorSlotContent::GetAllEmptyAnchorSlotList() const {
    std::vector<AnchorSlotWidget*> empty;
    for (AnchorSlotWidget* slot : AllSlots())
        if (!slot->GetLiveAnchorData()) empty.push_back(slot);
    return empty;
}

// ---- the picker ----

void AnchorSelectCell::Init(AnchorData& anchorData, LiveSceneData& liveSceneData) {
    // Both are kept as raw pointers for later clicks and refreshes, so the anchor and the record
    // must outlive the cell's use.
    _anchorData = &anchorData;
    _liveSceneData = &liveSceneData;
    gameObject()->SetName("Anchor_" + std::to_string(anchorData.id));
    const DRAnchor* row = anchorData.GetDRAnchor();
    const std::int32_t personal = anchorData.GetPersonalStyle();
    if (Platform::CanvasGroup* g = personalStyleGroup.Get())
        g->alpha = liveSceneData.IsContainsPersonalStyle(personal) ? 1.0f : 0.35f;
    const std::int32_t sceneDancing = liveSceneData.LiveDacingstyle();
    const bool dancingMatch =
        row && std::find(row->DancingStyle.begin(), row->DancingStyle.end(), sceneDancing) != row->DancingStyle.end();
    if (Platform::CanvasGroup* g = dancingStyleGroup.Get()) g->alpha = dancingMatch ? 1.0f : 0.35f;
    // Prefers the scene's own style, then the anchor's first, then 0 without any. For scene style
    // 3, an anchor with {1, 3} shows 3 at full strength, while one with {1, 2} shows 1 dimmed to
    // 0.35.
    const std::int32_t shownDancing = dancingMatch ? sceneDancing : (row && !row->DancingStyle.empty() ? row->DancingStyle[0] : 0);
    if (LiveTagsInfo* tags = LiveTagsInfo_LiveTagsInfo.Get()) tags->Init(personal, shownDancing);
    if (AnchorIcon* icon = anchorIcon.Get()) icon->InitUI(anchorData.GetRairityType(), anchorData.id, anchorData.level);
    RefreshSelected();
    if (LiveHotPercent* percent = HotPercent.Get()) percent->Init(liveSceneData.GetHotPercent(anchorData));
}

// Asks the record afresh instead of remembering a flag, so a cell reused for another anchor cannot
// show the previous one's mark.
void AnchorSelectCell::RefreshSelected() {
    SwitchState(_liveSceneData && _anchorData && _liveSceneData->IsSelectedAnchor(_anchorData));
}

void AnchorSelectCell::SwitchState(bool isSelected) {
    SetActive(mask, isSelected);
    SetActive(selectedMarker, isSelected);
}

// Acts on the selected seat. Clicking the anchor that sits there takes it out; any other anchor is
// handed to the record to be seated. Without a selected seat the click is ignored.
void AnchorSelectCell::OnClick() {
    if (!_liveSceneData || !_anchorData || !_liveSceneData->CurrentAnchorSlot) return;
    LiveAnchorData* occupant = _liveSceneData->CurrentAnchorSlot->GetLiveAnchorData();
    if (occupant && occupant->AnchorData == _anchorData) {
        _liveSceneData->RemoveLiveAnchorData(occupant);
        SwitchState(false);
    } else {
        _liveSceneData->AddLiveAnchorData(_anchorData);
        SwitchState(true);
    }
    PlayClick();
}

void AnchorSelectCell::Build(GameObject& view) {
    using namespace Platform;
    auto* rect = view.GetComponent<RectTransform>();
    rect->sizeDelta = {200.0f, 260.0f};
    // Both anchors at (0, 1) pin the card to the top left corner of its parent.
    rect->anchorMin = rect->anchorMax = {0.0f, 1.0f};
    auto& cell = *view.AddComponent<AnchorSelectCell>();
    cell.button = view.AddComponent<Button>();
    view.AddComponent<Image>();
    cell.anchorIcon = &BuildAnchorIcon(UIBuild::Node(view, "AnchorIcon"));
    GameObject& tags = UIBuild::Node(view, "Tags");
    LiveTagsInfo& info = LiveTagsInfo::Build(tags, false, true, true);
    cell.LiveTagsInfo_LiveTagsInfo = &info;
    // The lookup is used unchecked, so the tag block must have children with exactly these two
    // names. The groups let Init dim each tag on its own.
    cell.personalStyleGroup = tags.Find("PersonalStyle").Get()->AddComponent<CanvasGroup>();
    cell.dancingStyleGroup = tags.Find("DancingStyle").Get()->AddComponent<CanvasGroup>();
    cell.HotPercent = &LiveHotPercent::Build(UIBuild::Node(view, "HotPercent"));
    GameObject& mask = UIBuild::Node(view, "Mask");
    mask.AddComponent<Image>();
    mask.SetActive(false);
    cell.mask = mask.Ref();
    GameObject& marker = UIBuild::Node(view, "Selected");
    marker.AddComponent<Image>();
    marker.SetActive(false);
    cell.selectedMarker = marker.Ref();
    ComponentRef<AnchorSelectCell> self(&cell);
    cell.button->onClick.AddListener([self] {
        if (AnchorSelectCell* c = self.Get()) c->OnClick();
    });
}

void AnchorSelectContent::CirculateNode::CustomSpawnNode() {
    // Fills the cell from the node's data. Both pointers are set by the callback in
    // AnchorSelectContent::Spawn and are tested here before being dereferenced.
    if (AnchorSelectCell* cell = Cell(); cell && AnchorData && LiveSceneData) cell->Init(*AnchorData, *LiveSceneData);
}

AnchorSelectCell* AnchorSelectContent::CirculateNode::Cell() const {
    return dynamic_cast<AnchorSelectCell*>(ObjectPrefab());
}

void AnchorSelectContent::Spawn(std::vector<AnchorData*> anchorDataList, LiveSceneData& liveSceneData) {
    // Stored before the widget check below, so the list is there for GetUnSelectedAnchorDataList
    // even when there is nothing to scroll.
    _anchorDataList = std::move(anchorDataList);
    _liveSceneData = &liveSceneData;
    CircleScrollRect* scroll = ScrollView_CircleScrollRect.Get();
    AttachParentPrefabPool* pool = attachParentPrefabPool.Get();
    if (!scroll || !pool) return;
    // Clears the nodes of an earlier opening before new ones are built from the new list.
    scroll->DeSpawn();
    // Every opening starts at the top of the list.
    if (GameObject* content = scroll->content.Get()) Platform::SetAnchoredPosition(*content, {0.0f, 0.0f});
    // Each node keeps this raw pointer. The form therefore despawns the picker in OnClose before
    // it lets go of its record.
    LiveSceneData* live = &liveSceneData;
    CircleScrollRectUtility::InitData<AnchorSelectCell, CirculateNode, AnchorData*>(
        *scroll, *pool, _anchorDataList,
        [live](CirculateNode& node, AnchorData* const& anchor) {
            node.AnchorData = anchor;
            node.LiveSceneData = live;
        },
        10.0f, 10.0f, 0, 0, {0.0f, 20.0f, 0.0f, 0.0f}, 0.0f, 0, CircleScrollAxis::Vertical);
    scroll->RefreshNodes();
}

void AnchorSelectContent::DeSpawn() {
    if (CircleScrollRect* scroll = ScrollView_CircleScrollRect.Get()) scroll->DeSpawn();
    _anchorDataList.clear();
    _liveSceneData = nullptr;
}

// Updates the card of one anchor. If its node has no cell at the moment nothing is lost, because
// Init reads the selected state again when the cell is filled.
void AnchorSelectContent::RefreshSelected(AnchorData* anchorData) {
    const CircleScrollRect* scroll = ScrollView_CircleScrollRect.Get();
    if (!scroll) return;
    for (const auto& base : scroll->GetCirculateNodes()) {
        auto* node = dynamic_cast<CirculateNode*>(base.get());
        if (!node || node->AnchorData != anchorData) continue;
        if (AnchorSelectCell* cell = node->Cell()) cell->RefreshSelected();
        return;
    }
}

// Takes at most `count` unseated anchors in list order. The form passes a sorted list, so these
// are the best scoring ones; the result is shorter when too few are left.
std::vector<AnchorData*> AnchorSelectContent::GetUnSelectedAnchorDataList(std::int32_t count) const {
    std::vector<AnchorData*> out;
    for (AnchorData* anchor : _anchorDataList) {
        if (static_cast<std::int32_t>(out.size()) >= count) break;
        if (_liveSceneData && _liveSceneData->IsSelectedAnchor(anchor)) continue;
        out.push_back(anchor);
    }
    return out;
}

std::vector<AnchorSelectCell*> AnchorSelectContent::ShownCells() const {
    std::vector<AnchorSelectCell*> cells;
    if (const CircleScrollRect* scroll = ScrollView_CircleScrollRect.Get())
        for (const auto& base : scroll->GetCirculateNodes())
            if (auto* node = dynamic_cast<CirculateNode*>(base.get()))
                if (AnchorSelectCell* cell = node->Cell()) cells.push_back(cell);
    return cells;
}

// ---- LiveChooseAnchorUI ----

LiveChooseAnchorUI::LiveChooseAnchorUI() {
    // These names must match the buttons bound in RegisterTemplate, or the clicks reach no
    // handler.
    RegisterClick("BackButton", [this] { OnClickBack(); });
    RegisterClick("AutoAssignButton", [this] { OnClickAutoAssign(); });
    RegisterClick("StartButton", [this] { OnClickStart(); });
}

// Orders anchors by hot percent times charm plus talent, highest first. A percent of 1.5 with
// charm 200 and talent 100 scores 450. Scores are cut to whole numbers, and the stable sort keeps
// equal ones in their incoming order.
std::vector<AnchorData*> LiveChooseAnchorUI::SortedAnchors(std::vector<AnchorData*> anchors, const LiveSceneData& live) {
    // Nulls go first because the key dereferences each anchor. It also makes both lists equally
    // long for the copy back.
    std::erase(anchors, nullptr);
    auto key = [&live](AnchorData* a) {
        return static_cast<std::int32_t>(live.GetHotPercent(*a) * (a->GetCharmValue() + a->GetTalentValue()));
    };
    std::vector<std::pair<std::int32_t, AnchorData*>> keyed;
    keyed.reserve(anchors.size());
    for (AnchorData* a : anchors) keyed.emplace_back(key(a), a);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) anchors[i] = keyed[i].second;
    return anchors;
}

void LiveChooseAnchorUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    _started = false;
    UGUIParamsPtr bag = UGUIParams::FromUserData(userData);
    _liveSceneData = bag ? bag->GetEnumParams<LiveSceneDataPtr>(std::string(LiveSceneData::LiveSceneDataTag)) : nullptr;
    // Without a record or its scene data the form closes at once. The record is cleared first, so
    // OnClose has no listeners or seats to undo.
    if (!_liveSceneData || !_liveSceneData->LiveSceneUnlockData) {
        _liveSceneData = nullptr;
        Close();
        return;
    }
    if (SceneInfo* info = SceneInfo_SceneInfo.Get()) info->Init(*_liveSceneData->LiveSceneUnlockData);
    AnchorProxy* roster = ProxyManager::AnchorProxy();
    std::vector<AnchorData*> anchors =
        roster ? SortedAnchors(roster->GetAllUnlockAnchorDataList(), *_liveSceneData) : std::vector<AnchorData*>();
    if (AnchorSelectContent* picker = anchorSelectContent.Get()) picker->Spawn(std::move(anchors), *_liveSceneData);
    if (AnchorSlotContent* slots = anchorSlotContent.Get()) slots->Spawn(*_liveSceneData, _liveSceneData->GetAssistanceCount());
    // Needs the seats spawned, since it asks them whether one is empty. The refresh event has not
    // been subscribed yet, so the first state is set by hand.
    CheckAndSwitchButton(nullptr);
    Subscribe(true);
    _showSequence.Kill();
    if (AnchorSelectContent* picker = anchorSelectContent.Get()) {
        GameObject& node = *picker->gameObject();
        // The picker is put at height 130 and slides up to 196 in half a second, keeping its
        // horizontal place.
        Platform::SetAnchoredPosition(node, {Platform::GetAnchoredPosition(node).x, 130.0f});
        _showSequence = Platform::Tweens::AnchorPosY(node, 196.0f, 0.5f);
    }
}

// Adds or removes the two refresh listeners as a pair. _listening makes a repeated call harmless,
// so nothing is added twice. It needs the record, so OnClose must unsubscribe before clearing it.
void LiveChooseAnchorUI::Subscribe(bool on) {
    if (on == _listening || !_liveSceneData) return;
    AnchorSelectContent* picker = anchorSelectContent.Get();
    using L = EventAction<AnchorData*>::ListenerType;
    if (on) {
        if (picker) _liveSceneData->RefreshAnchorSelectAction.AddListener(L::Bind(picker, &AnchorSelectContent::RefreshSelected));
        _liveSceneData->RefreshAnchorSelectAction.AddListener(L::Bind(this, &LiveChooseAnchorUI::CheckAndSwitchButton));
    } else {
        if (picker)
            _liveSceneData->RefreshAnchorSelectAction.RemoveListener(L::Bind(picker, &AnchorSelectContent::RefreshSelected));
        _liveSceneData->RefreshAnchorSelectAction.RemoveListener(L::Bind(this, &LiveChooseAnchorUI::CheckAndSwitchButton));
    }
    _listening = on;
}

// Shows one of the two buttons: auto-assign while a seat is empty, start when all are filled. The
// anchor argument is there for the event's signature. Without a seat row, start stays hidden.
void LiveChooseAnchorUI::CheckAndSwitchButton(AnchorData*) {
    const AnchorSlotContent* slots = anchorSlotContent.Get();
    const bool empty = !slots || slots->HaveEmptySlot();
    SetActive(autoAssignButton, empty);
    SetActive(startButton, !empty);
}

void LiveChooseAnchorUI::OnClickAutoAssign() {
    AnchorSlotContent* slots = anchorSlotContent.Get();
    AnchorSelectContent* picker = anchorSelectContent.Get();
    if (!slots || !picker || !_liveSceneData) return;
    // Both lists are taken before anything is seated, because each assignment changes which seats
    // are empty and which anchors are free.
    const std::vector<AnchorSlotWidget*> empty = slots->GetAllEmptyAnchorSlotList();
    const std::vector<AnchorData*> candidates = picker->GetUnSelectedAnchorDataList(static_cast<std::int32_t>(empty.size()));
    // All or nothing: with two empty seats and one free anchor, no seat is filled.
    if (candidates.size() < empty.size()) return;
    // Pairs by position and names the seat explicitly, so the best scoring free anchor gets the
    // lowest empty seat, whatever seat is selected.
    for (std::size_t i = 0; i < empty.size(); ++i) _liveSceneData->AddLiveAnchorData(candidates[i], empty[i]);
    PlayClick();
}

void LiveChooseAnchorUI::OnClickStart() {
    const AnchorSlotContent* slots = anchorSlotContent.Get();
    if (_started || !_liveSceneData || !slots || slots->HaveEmptySlot()) return;
    // The power may have gone since the platform choice looked (spent on another broadcast).
    if (LiveChoosePlatformUI::TryOrReduceGameItem(true) == 0) {
        InsufficientResourcesUI::Open(GameItemType::LivePower, 0, 1);
        PlayClick();
        return;
    }
    // Blocks a second press while the transition plays. It is lifted when the swap is refused or
    // the form is opened again.
    _started = true;
    // The callback carries its own handle to the record, because OnClose clears the form's. The
    // form itself is looked up through `self`, as it may be gone by then.
    LiveSceneDataPtr record = _liveSceneData;
    Platform::ComponentRef<LiveChooseAnchorUI> self(this);
    LiveTransitionUI::Transition([record, self] {
        UGUIParamsPtr bag = UGUIParams::Create();
        bag->AddValue(std::string(LiveSceneData::LiveSceneDataTag), record);
        // A swap asked for while another is under way is ignored.
        const bool busy = GameStateManager::IsSwitching();
        if (!busy) GameStateManager::ChangeUIInGameState(UIFormType::LiveChooseAnchorUI, UIFormType::LiveUI, bag);
        // An accepted request leaves IsSwitching true, so false right after asking means refusal.
        // `busy` is tested as well because another swap would also keep the flag true.
        if (busy || !GameStateManager::IsSwitching()) {
            // The swap was refused (another one is under way): no broadcast, so no power is
            // spent, the cover lifts and Start can be pressed again.
            Platform::EngineLog::Warning("LiveChooseAnchorUI: the swap into the broadcast was refused");
            if (GameEntry::UI)
                if (auto* cover = dynamic_cast<LiveTransitionUI*>(
                        UIComponentExtend::GetUIForm(*GameEntry::UI, UIFormType::LiveTransitionUI)))
                    cover->FinishAnimation(nullptr);
            if (LiveChooseAnchorUI* form = self.Get()) form->_started = false;
            return;
        }
        // Reached after an accepted swap alone; with false the call spends the power that the
        // earlier call with true just checked.
        LiveChoosePlatformUI::TryOrReduceGameItem(false);
    });
    PlayClick();
}

void LiveChooseAnchorUI::OnClickBack() {
    if (!_liveSceneData) return;
    LiveSceneDataPtr record = _liveSceneData;
    UGUIParamsPtr bag = UGUIParams::Create();
    bag->AddValue(std::string(LiveSceneData::LiveSceneDataTag), record);
    // Going back gives up all seating but keeps the record. The bag holds the same record, so the
    // scene choice receives it with an empty list.
    record->LiveAnchorDataList.clear();
    GameStateManager::ChangeUIInGameState(UIFormType::LiveChooseAnchorUI, UIFormType::LiveChooseSceneUI, bag);
    PlayClick();
}

void LiveChooseAnchorUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    _showSequence.Kill();
    // Comes before the record is cleared below, since Subscribe returns early without one and
    // would leave the listeners attached.
    Subscribe(false);
    if (AnchorSelectContent* picker = anchorSelectContent.Get()) picker->DeSpawn();
    if (AnchorSlotContent* slots = anchorSlotContent.Get()) slots->DeSpawn();
    // The seats stay with this form: the record carries no pointer to them beyond it.
    if (_liveSceneData) {
        // The record can live on in the broadcast, so the seated anchors stay in its list and lose
        // just their links to this form's seats.
        for (const LiveAnchorDataPtr& seated : _liveSceneData->LiveAnchorDataList) seated->AnchorSlot = nullptr;
        _liveSceneData->CurrentAnchorSlot = nullptr;
    }
    _liveSceneData = nullptr;
}

void LiveChooseAnchorUI::RegisterTemplate() {
    FormTemplates::Register<LiveChooseAnchorUI>(
        UIFormType::LiveChooseAnchorUI, std::string(AssetPath),
        [](GameObject& root, LiveChooseAnchorUI& form) {
            using namespace Platform;
            auto* rect = root.GetComponent<RectTransform>();
            if (!rect) rect = root.AddComponent<RectTransform>();
            rect->sizeDelta = {1080.0f, 1920.0f};
            form.SceneInfo_SceneInfo = &SceneInfo::Build(UIBuild::Node(root, "SceneInfo"));

            GameObject& slotsNode = UIBuild::Node(root, "Slots");
            auto& slots = *slotsNode.AddComponent<AnchorSlotContent>();
            GameObject& main = UIBuild::Node(slotsNode, "Main");
            for (std::int32_t i = 0; i < kMainSlots; ++i) AnchorSlotSpine::Build(UIBuild::Node(main, "Slot" + std::to_string(i)));
            slots.mainSlotArea = main.Ref();
            GameObject& little = UIBuild::Node(slotsNode, "Assistants");
            Size(little, {100.0f, 180.0f});
            slots.littleSlotRow = little.Ref();
            auto& slotPool = UIBuild::Widget<AttachParentPrefabPool>(slotsNode, "Pool");
            // This is template 0, the number AnchorSlotContent uses to spawn assistant seats and
            // give them back.
            slotPool.AddTemplate("AnchorSlotIcon", [](GameObject& view) { AnchorSlotIcon::Build(view); });
            slots.attachParentPrefabPool = &slotPool;
            // Runs after the three main seats are built; called earlier it would find none, and
            // assistants would be numbered from 0.
            slots.CollectMainSlots();
            form.anchorSlotContent = &slots;

            GameObject& pickerNode = UIBuild::Node(root, "AnchorSelect");
            auto& picker = *pickerNode.AddComponent<AnchorSelectContent>();
            GameObject& list = UIBuild::Node(pickerNode, "ScrollView");
            CircleScrollRect& scroll = CircleScrollRectUtility::BuildList(list, {1000.0f, 700.0f});
            scroll.vertical = true;
            scroll.horizontal = false;
            picker.ScrollView_CircleScrollRect = &scroll;
            auto& pickerPool = UIBuild::Widget<AttachParentPrefabPool>(pickerNode, "Pool");
            pickerPool.AddTemplate("AnchorSelectCell", [](GameObject& view) { AnchorSelectCell::Build(view); });
            picker.attachParentPrefabPool = &pickerPool;
            form.anchorSelectContent = &picker;

            // Makes a button under the root and binds it by name, which is how the constructor's
            // RegisterClick entries find it.
            auto button = [&root](const char* name) -> GameObject& {
                auto& b = UIBuild::Widget<Button>(root, name);
                UIBuild::Widget<Image>(root, name);
                UIBuild::Bind(root, name, b);
                return *b.gameObject();
            };
            form.backButton = button("BackButton").Ref();
            form.autoAssignButton = button("AutoAssignButton").Ref();
            GameObject& start = button("StartButton");
            // Starts hidden because the seats start empty; CheckAndSwitchButton shows it once they
            // are filled.
            start.SetActive(false);
            form.startButton = start.Ref();
        },
        "LiveChooseAnchorUI");
}

}  // namespace QXGame
