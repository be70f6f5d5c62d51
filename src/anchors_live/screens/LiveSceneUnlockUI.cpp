/*
 * Builds and runs the form where roller brushes are spent to unlock and upgrade live scenes, plus
 * the button that leads to it. RegisterTemplate lays out the form, OnInit spawns the style tabs
 * and OnOpen switches to the first style. A style tab drives a page with a strip of scene cards;
 * each card is itself a tab keyed by scene id and drives the details panel. That panel pays for
 * the upgrade and raises the level on a shared LiveSceneUnlockData record, whose level event the
 * cards listen to. Spawned views come from one pool and must go back under the template index they
 * were taken with.
 */
#include "anchors_live/screens/LiveSceneUnlockUI.h"

#include <algorithm>
#include <climits>
#include <string>

#include "anchors_live/AnchorModel.h"
#include "anchors_live/LiveModel.h"
#include "anchors_live/LiveProxy.h"
#include "anchors_live/screens/AnchorScreenParts.h"
#include "anchors_live/widgets/AnchorWidgets.h"
#include "business/shortfall/InsufficientResourcesUI.h"
#include "core/data/ProxyManager.h"
#include "core/framework/UIUtility.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "progression/UnifyFunctionManager.h"
#include "tables/AnchorTypeNames.h"
#include "tables/AtlasID.h"
#include "tables/LocalizationUtils.h"
#include "ui/FormTemplates.h"
#include "ui/GameItemManager.h"
#include "ui/UIFormType.h"
#include "ui/rewards/DynamicCurrencyGroupHelper.h"
#include "ui/sprites/SpriteAtlasManager.h"
#include "ui/widgets/UIGray.h"

namespace QXGame {

using Platform::GameObject;
using namespace AnchorScreenParts;
using Plain = EventAction<>::ListenerType;

namespace {

constexpr std::int32_t kUpgradeTextKey = 44;
constexpr std::int32_t kUnlockTextKey = 111;
// The style tabs' template in the form's pool.
constexpr std::int32_t kStyleTabTemplate = 0;

// Keeps the order of the nodes and drops those without a RectTransform, so the result can be
// shorter than the input. Callers pass it straight to UIUtility::Horizontal.
std::vector<Platform::RectTransform*> RectsOf(const std::vector<Platform::GameObject*>& nodes) {
    std::vector<Platform::RectTransform*> rects;
    for (Platform::GameObject* node : nodes)
        if (auto* r = node->GetComponent<Platform::RectTransform>()) rects.push_back(r);
    return rects;
}

}  // namespace

// ---- style tab ----

void LiveSceneUnlockDacingStyleTab::Init(UniversalSelectTabGroup* group, int32_t type, IUniversalISelectTabPanel* panel,
                                         TabAction selectAction, TabAction unSelectAction) {
    // The two actions are moved into the base class here, so the parameters must not be used
    // further down.
    UniversalTab::Init(group, type, panel, std::move(selectAction), std::move(unSelectAction));
    gameObject()->SetName(DancingStyleName(type));
    if (label) {
        label->SetText(DancingStyleName(type));
        // The width is measured after the text is set and replaces the template's 120; the height
        // of 80 stays. OnInit lays out the row after this call, so tabs of different widths are
        // spaced by their real size.
        if (auto* r = gameObject()->GetComponent<Platform::RectTransform>()) r->sizeDelta.x = label->PreferredWidth();
    }
    InitDivider(true);
}

// Runs the base class's handling first, then adds this tab's own highlight; UnSelectEvent mirrors
// it.
void LiveSceneUnlockDacingStyleTab::SelectEvent() {
    UniversalTab::SelectEvent();
    SetShown(selectedBackground, true);
}

void LiveSceneUnlockDacingStyleTab::UnSelectEvent() {
    UniversalTab::UnSelectEvent();
    SetShown(selectedBackground, false);
}

void LiveSceneUnlockDacingStyleTab::InitDivider(bool state) { SetShown(divider, state); }

// ---- scene card ----

void LiveSceneUnlockSceneCell::Spawn(LiveSceneUnlockData* record) {
    // Stored before the null check, so a card spawned without a record also forgets the one it
    // held before. DeSpawn needs this pointer to unsubscribe.
    _liveSceneUnlockData = record;
    if (!record) return;
    gameObject()->SetName("Scene_" + std::to_string(record->Id));
    if (picture) ImageExtension::SetSprite(*picture, AtlasID::LiveScene, "LiveScene_" + std::to_string(record->Id) + "_Thumbnails");
    Refresh();
    // Keeps the card in step when the details panel upgrades the same record. DeSpawn has to
    // remove a listener bound to the same object and method, or a pooled card would go on reacting
    // to a scene it no longer shows.
    record->OnLevelChangeEvent.AddListener(Plain::Bind(this, &LiveSceneUnlockSceneCell::Refresh));
}

// A missing record and level 0 both count as locked. The level text is not rewritten in that case,
// because it sits under the unlocked node, which is hidden then.
void LiveSceneUnlockSceneCell::Refresh() {
    const bool unlocked = _liveSceneUnlockData && _liveSceneUnlockData->Level > 0;
    if (gray) gray->SetGray(!unlocked);
    SetShown(lockedState, !unlocked);
    SetShown(unlockedState, unlocked);
    if (unlocked && levelText) levelText->SetText("Lv." + std::to_string(_liveSceneUnlockData->Level));
}

// The listener is removed while the record pointer is still set; clearing the pointer first would
// leave the subscription behind.
void LiveSceneUnlockSceneCell::DeSpawn() {
    UniversalTab::DeSpawn();
    if (_liveSceneUnlockData)
        _liveSceneUnlockData->OnLevelChangeEvent.RemoveListener(Plain::Bind(this, &LiveSceneUnlockSceneCell::Refresh));
    _liveSceneUnlockData = nullptr;
}

void LiveSceneUnlockSceneCell::SelectEvent() {
    UniversalTab::SelectEvent();
    SetShown(selectedMarker, true);
}

void LiveSceneUnlockSceneCell::UnSelectEvent() {
    UniversalTab::UnSelectEvent();
    SetShown(selectedMarker, false);
}

// ---- assistant seat ----

void LiveSceneUnlockAssistantCell::SetUnlockLevel(std::int32_t level) {
    // The number is kept as well as shown, since RefreshAssistant compares it with the scene's
    // level to decide the lock.
    _level = level;
    if (levelText) levelText->SetText("Lv." + std::to_string(level));
}

void LiveSceneUnlockAssistantCell::SetLockState(bool isLock) {
    _locked = isLock;
    if (gray) gray->SetGray(isLock);
    SetShown(lockObject, isLock);
}

// ---- details ----

void LiveSceneUnlockSceneInfo::Select(std::int32_t tabType) {
    // The tab type received here is a scene id, because each card registers itself with its
    // record's Id. The same number picks the record and the picture's path.
    LiveProxy* live = ProxyManager::LiveProxy();
    if (!live) return;
    _liveSceneUnlockData = &live->GetLiveSceneUnlockData(tabType);
    if (bigPicture) ImageExtension::SetBigSprite(*bigPicture, "LiveModule/LiveScene/LiveScene_" + std::to_string(tabType));
    // Seats have to exist before RefreshUI, which ends by setting their lock state from the
    // scene's level.
    InitAssistant();
    RefreshUI();
    // The style tags: the scene's personal styles, then its dancing style.
    ClearTags();
    // The old tags are already gone at this point, so a scene without a table row shows no tags
    // instead of those of the previous scene.
    const DRLiveScene* row = _liveSceneUnlockData->GetDRLiveScene();
    GameObject* tagRow = sceneTags.Get();
    if (!row || !pool || !tagRow) return;
    std::vector<GameObject*> nodes;
    for (std::int32_t style : row->PersonalStyle)
        if (auto* tag = pool->Spawn<PersonalTagsIcon>(PersonalTagTemplate, tagRow)) {
            tag->Init(style);
            // The template index is stored beside the view because two kinds of tag share this
            // list, and ClearTags must return each one under its own index.
            _tags.push_back({PersonalTagTemplate, tag});
            nodes.push_back(tag->gameObject());
        }
    if (auto* tag = pool->Spawn<DacingStyleTag>(DancingTagTemplate, tagRow)) {
        tag->Init(row->DancingStyle);
        _tags.push_back({DancingTagTemplate, tag});
        nodes.push_back(tag->gameObject());
    }
    // Laid out once after both kinds are spawned, so personal tags and the dancing tag form a
    // single row.
    UIUtility::Horizontal(RectsOf(nodes), TextAnchor::MiddleLeft, 10.0f, {});
}

// Returns the previous scene's seats to the pool before spawning new ones, so selecting scene
// after scene doesn't pile them up. The list is cleared even without a pool.
void LiveSceneUnlockSceneInfo::InitAssistant() {
    for (LiveSceneUnlockAssistantCell* seat : _liveSceneUnlockAssistantCells)
        if (pool) pool->DeSpawn(SeatTemplate, seat);
    _liveSceneUnlockAssistantCells.clear();
    GameObject* row = assistantRow.Get();
    if (!pool || !row) return;
    const auto* table = LiveProxy::LiveSceneUnlockDataTable();
    std::vector<GameObject*> nodes;
    for (std::int32_t i = 0; i < Seats; ++i) {
        auto* seat = pool->Spawn<LiveSceneUnlockAssistantCell>(SeatTemplate, row);
        if (!seat) continue;
        // Seat i looks for the unlock row whose AssistanceCount is i + 1: the first seat (i = 0)
        // takes its level from a row with a count of 1, the second from a row with a count of 2.
        const DRLiveSceneUnlock* level =
            table ? table->GetDataRow([i](const DRLiveSceneUnlock& r) { return r.AssistanceCount == i + 1; }) : nullptr;
        // A seat that no level opens shows "-" and stays locked.
        seat->SetUnlockLevel(level ? level->Level : INT32_MAX);
        // Must follow SetUnlockLevel, which has just written "Lv.2147483647" for the INT32_MAX
        // placeholder; the stored level stays at that maximum.
        if (!level && seat->levelText) seat->levelText->SetText("-");
        seat->gameObject()->SetName("Seat" + std::to_string(i + 1));
        _liveSceneUnlockAssistantCells.push_back(seat);
        nodes.push_back(seat->gameObject());
    }
    UIUtility::Horizontal(RectsOf(nodes), TextAnchor::MiddleCenter, 10.0f, {});
}

// Redraws what depends on the record's level: button, price, lock, title, room marks and seat
// locks. It runs on selection, after an upgrade and when the shortfall dialog calls back, so it
// has to be repeatable; that is why room marks are cleared before they are spawned again.
void LiveSceneUnlockSceneInfo::RefreshUI() {
    LiveSceneUnlockData* record = _liveSceneUnlockData;
    if (!record) return;
    if (unlockButton) unlockButton->gameObject()->SetActive(!record->IsLevelMax());
    // The price is read only while there is a next level. At the top level the button is hidden,
    // and the stored price and its text are left as they were.
    if (!record->IsLevelMax()) {
        _needResourceCount = record->GetNeedResourceCount();
        if (priceText) priceText->SetText(GameItemManager::ConversionNumToString(_needResourceCount));
    }
    const bool unlocked = record->IsUnlock();
    if (buttonText) buttonText->SetText(LocalizationUtils::GetString(unlocked ? kUpgradeTextKey : kUnlockTextKey, ""));
    if (pictureGray) pictureGray->SetGray(!unlocked);
    SetShown(lockObject, !unlocked);
    const DRLiveScene* row = record->GetDRLiveScene();
    // Without a table row the place name is empty, but the level is still shown.
    if (titleText)
        titleText->SetText((row ? LocalizationUtils::GetString(row->LocationName, "") : std::string()) +
                           " <color=#ffffff>Lv." + std::to_string(record->Level) + "</color>");
    // Six rooms for the three main anchors (each on air twice), one more per assistant seat.
    ClearRooms();
    if (GameObject* rooms = roomSlotContent.Get(); rooms && pool) {
        std::vector<GameObject*> nodes;
        // The number of marks follows the record's current assistant count: with two assistants
        // the row gets MainRooms + 2 marks, and an upgrade that adds an assistant adds a mark on
        // the next refresh.
        for (std::int32_t i = 0; i < record->GetAssistanceCount() + MainRooms; ++i)
            if (auto* mark = pool->Spawn<LiveSceneUnlockRoomMark>(RoomTemplate, rooms)) {
                _rooms.push_back(mark);
                nodes.push_back(mark->gameObject());
            }
        UIUtility::Horizontal(RectsOf(nodes), TextAnchor::MiddleLeft, 6.0f, {});
    }
    RefreshAssistant(record->Level);
}

void LiveSceneUnlockSceneInfo::RefreshAssistant(std::int32_t level) {
    // Reaching the level is enough: a seat that needs level 3 is locked at level 2 and open at
    // level 3. A seat holding INT32_MAX stays locked at any lower level.
    for (LiveSceneUnlockAssistantCell* seat : _liveSceneUnlockAssistantCells) seat->SetLockState(seat->Level() > level);
}

// Relies on the price RefreshUI stored for the selected scene, so the amount charged is the amount
// shown on the button.
void LiveSceneUnlockSceneInfo::ClickButton() {
    if (!_liveSceneUnlockData) return;
    const std::int64_t held = GameItemManager::GetItemCount(GameItemType::RollerBrush);
    // Holding exactly the price is enough: with a price of 50, 50 brushes pay for the upgrade and
    // 49 open the shortfall dialog.
    if (held < _needResourceCount) {
        // The dialog may call back after this panel is gone, so the callback holds a ComponentRef
        // and checks it instead of capturing the raw pointer. It only redraws the panel; the
        // player has to press the button again to upgrade.
        Platform::ComponentRef<LiveSceneUnlockSceneInfo> self(this);
        InsufficientResourcesUI::Open(GameItemType::RollerBrush, held, _needResourceCount, [self] {
            if (LiveSceneUnlockSceneInfo* info = self.Get()) info->RefreshUI();
        });
        return;
    }
    // Payment uses the current level's price, so it comes before UpgradeLevel. The RefreshUI at
    // the end then reads the price of the following level.
    GameItemManager::ReduceItem(GameItemType::RollerBrush, _needResourceCount);
    GameItemManager::NotifyItem(GameItemType::RollerBrush);
    _liveSceneUnlockData->UpgradeLevel();
    RefreshUI();
}

// Also called at the start of each room redraw. Clearing the list afterwards keeps a mark from
// being returned to the pool twice.
void LiveSceneUnlockSceneInfo::ClearRooms() {
    for (LiveSceneUnlockRoomMark* mark : _rooms)
        if (pool) pool->DeSpawn(RoomTemplate, mark);
    _rooms.clear();
}

void LiveSceneUnlockSceneInfo::ClearTags() {
    for (auto& [index, tag] : _tags)
        if (pool) pool->DeSpawn(index, tag);
    _tags.clear();
}

// Hands back the views this panel took from the pool: room marks, tags and seats. Select spawns
// them anew for the next scene.
void LiveSceneUnlockSceneInfo::UnSelect(std::int32_t) {
    ClearRooms();
    ClearTags();
    for (LiveSceneUnlockAssistantCell* seat : _liveSceneUnlockAssistantCells)
        if (pool) pool->DeSpawn(SeatTemplate, seat);
    _liveSceneUnlockAssistantCells.clear();
}

// ---- one style's page ----

void LiveSceneUnlockPanel::CircleNode::CustomSpawnNode() {
    // The list supplies a generic view, so the cast guards against one that is not a scene card; a
    // node without its record or panel is skipped too.
    auto* card = dynamic_cast<LiveSceneUnlockSceneCell*>(ObjectPrefab());
    if (!card || !record || !panel) return;
    card->Spawn(record);
    // Joins the card to the strip's tab group with the scene id as its tab type and the details
    // panel as its target. That is how choosing a card ends in LiveSceneUnlockSceneInfo::Select
    // with that id. No extra select actions are needed.
    card->Init(panel->content, record->Id, panel->sceneInfo, {}, {});
}

// Here the tab type is a dancing style, unlike in the details panel, where it is a scene id.
void LiveSceneUnlockPanel::Select(std::int32_t tabType) {
    LiveProxy* live = ProxyManager::LiveProxy();
    if (!live || !scroll || !pool || !content) return;
    LiveSceneUnlockPanel* self = this;
    CircleScrollRectUtility::InitData<LiveSceneUnlockSceneCell, CircleNode, LiveSceneUnlockData*>(
        *scroll, *pool, live->GetLiveSceneUnlockDataList(tabType),
        [self](CircleNode& node, LiveSceneUnlockData* const& record) {
            // Each node gets its record and this panel before a view is attached, since
            // CustomSpawnNode reads both.
            node.record = record;
            node.panel = self;
        },
        10.0f, 10.0f, 0, 0, {20, 0, 20, 0}, 0.0f, CardTemplate, CircleScrollAxis::Horizontal);
    content->Init(true);
    content->Spawn();
    // Opens the style on the card with the lowest scene id. The list is filled first because the
    // cards join this group as their nodes spawn.
    content->SwitchTab(content->GetMinTabType());
}

// Undoes Select in reverse order: the tab group is closed first, then the list that holds its
// cards.
void LiveSceneUnlockPanel::UnSelect(std::int32_t) {
    if (content) content->DeSpawn();
    if (scroll) scroll->DeSpawn();
}

// Returns the cards currently on view, which in a virtual list can be fewer than the style's
// scenes. Without a scroll the result is empty.
std::vector<LiveSceneUnlockSceneCell*> LiveSceneUnlockPanel::Cards() const {
    return scroll ? scroll->ShownViews<LiveSceneUnlockSceneCell>() : std::vector<LiveSceneUnlockSceneCell*>();
}

// ---- the form ----

LiveSceneUnlockUI::LiveSceneUnlockUI() { RegisterClick("Close", [this] { Close(); }); }

// Creates the style tabs when the form is set up, not when it opens; OnOpen and OnClose then just
// start and stop their group. The loop counts from Daily to Romantic, so the styles between them
// must have consecutive values.
void LiveSceneUnlockUI::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    if (!pool || !styleTabs || !tabPanel) return;
    GameObject* row = styleTabs->gameObject();
    std::vector<GameObject*> nodes;
    for (std::int32_t style = static_cast<std::int32_t>(DancingStyle::Daily);
         style <= static_cast<std::int32_t>(DancingStyle::Romantic); ++style)
        if (auto* tab = pool->Spawn<LiveSceneUnlockDacingStyleTab>(kStyleTabTemplate, row)) {
            tab->Init(styleTabs, style, tabPanel, {}, {});
            nodes.push_back(tab->gameObject());
        }
    // Comes after the tabs' Init calls, which set each width from its label.
    UIUtility::Horizontal(RectsOf(nodes), TextAnchor::MiddleLeft, 20.0f, {10, 0, 10, 0});
    styleTabs->Init(false);
}

void LiveSceneUnlockUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    if (currencyGroup) currencyGroup->InitCurrencyGroup({CurrencyStruct(GameItemType::RollerBrush)}, 50.0f);
    if (!styleTabs) return;
    styleTabs->Spawn();
    // Each opening starts on the Daily style, whichever one was shown last.
    styleTabs->SwitchTab(static_cast<std::int32_t>(DancingStyle::Daily));
}

void LiveSceneUnlockUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    if (styleTabs) styleTabs->DeSpawn();
}

// Registers the builder that assembles the form's nodes and wires the components to each other.
// The pointers set here are the ones the methods above check before use.
void LiveSceneUnlockUI::RegisterTemplate() {
    FormTemplates::Register<LiveSceneUnlockUI>(
        UIFormType::LiveSceneUnlockUI, std::string(AssetPath),
        [](GameObject& root, LiveSceneUnlockUI& form) {
            using namespace Platform;
            root.AddComponent<Canvas>();
            form.currencyGroup = &UIBuild::Widget<DynamicCurrencyGroupHelper>(root, "CurrencyGroup");
            BoundButton(root, "BackButton", "Close");
            form.styleTabs = &UIBuild::Widget<UniversalSelectTabGroup>(root, "DancingStyleContent");

            // The page the style tabs drive, with the scene strip and the details.
            GameObject& page = UIBuild::Node(root, "TabPanel");
            auto* panel = page.AddComponent<LiveSceneUnlockPanel>();
            panel->scroll = &CircleScrollRectUtility::BuildList(UIBuild::Node(page, "SceneScrollView"), {750.0f, 240.0f});
            panel->scroll->vertical = false;
            // The group sits on the scroll's content node, the parent of the cards, and becomes
            // the group they join in CustomSpawnNode.
            panel->content = panel->scroll->content.Get()->AddComponent<UniversalSelectTabGroup>();
            form.tabPanel = panel;

            GameObject& infoNode = UIBuild::Node(page, "SceneInfo");
            auto* info = infoNode.AddComponent<LiveSceneUnlockSceneInfo>();
            info->bigPicture = &UIBuild::Widget<Image>(infoNode, "Picture");
            // Placed on the picture's own node, so a locked scene greys the picture and not the
            // whole details panel.
            info->pictureGray = info->bigPicture->gameObject()->AddComponent<UIGray>();
            info->lockObject = UIBuild::Widget<Image>(infoNode, "Picture/Lock").gameObject()->Ref();
            info->titleText = TextAt(infoNode, "Title");
            info->sceneTags = UIBuild::Node(infoNode, "SceneTagsInfo").Ref();
            info->roomSlotContent = UIBuild::Node(infoNode, "LiveRoomSlotContent").Ref();
            info->assistantRow = UIBuild::Node(infoNode, "Assistants").Ref();
            // The path starts at the root so that the click is bound on the form, yet the button
            // lands under the SceneInfo node built above.
            auto& button = BoundButton(root, "TabPanel/SceneInfo/UnlockButton", "UnlockButton");
            info->unlockButton = &button;
            info->buttonText = TextAt(*button.gameObject(), "Text");
            info->priceText = TextAt(*button.gameObject(), "Price/PriceText");
            // The brush icon lies on the button, so it must not catch the pointer itself.
            UIBuild::Widget<Image>(*button.gameObject(), "Price/Brush").raycastTarget = false;
            ComponentRef<LiveSceneUnlockSceneInfo> self(info);
            // The listener reaches the details panel through a checked ComponentRef, so a click
            // does nothing once the panel is gone.
            button.onClick.AddListener([self] {
                if (LiveSceneUnlockSceneInfo* i = self.Get()) i->ClickButton();
            });
            panel->sceneInfo = info;

            // One pool for every spawned part: 0 style tab, 1 scene card, 2 seat, 3 room marker,
            // 4 and 5 the style tags.
            auto& pool = UIBuild::Widget<AttachParentPrefabPool>(root, "Pool");
            // AddTemplate takes no index, so the order of these calls must match the template
            // constants used when spawning. Inserting a template in the middle would shift those
            // after it.
            pool.AddTemplate("StyleTab", [](GameObject& view) {
                view.GetComponent<RectTransform>()->sizeDelta = {120.0f, 80.0f};
                view.AddComponent<Image>();
                auto* tab = view.AddComponent<LiveSceneUnlockDacingStyleTab>();
                tab->label = TextAt(view, "Label");
                tab->label->raycastTarget = false;
                auto& selected = UIBuild::Widget<Image>(view, "Selected");
                selected.raycastTarget = false;
                tab->selectedBackground = selected.gameObject()->Ref();
                // Starts hidden because the highlight is turned on by SelectEvent.
                selected.gameObject()->SetActive(false);
                auto& divider = UIBuild::Widget<Image>(view, "Divider");
                divider.raycastTarget = false;
                tab->divider = divider.gameObject()->Ref();
            });
            pool.AddTemplate("SceneCard", [](GameObject& view) {
                // Cards are placed by the scroll list, hence the top-left anchoring. The tabs,
                // seats and room marks are arranged by UIUtility::Horizontal and only get a size.
                CellRect(view, {200.0f, 200.0f});
                auto* card = view.AddComponent<LiveSceneUnlockSceneCell>();
                card->picture = view.AddComponent<Image>();
                card->gray = view.AddComponent<UIGray>();
                GameObject& locked = UIBuild::Node(view, "Locked");
                // Puts an image on the Locked node made just above. Unlocked stays a plain parent
                // for the level text, so showing or hiding it takes the text along.
                UIBuild::Widget<Image>(view, "Locked").raycastTarget = false;
                card->lockedState = locked.Ref();
                GameObject& unlocked = UIBuild::Node(view, "Unlocked");
                card->unlockedState = unlocked.Ref();
                card->levelText = TextAt(unlocked, "Level");
                auto& selected = UIBuild::Widget<Image>(view, "Selected");
                selected.raycastTarget = false;
                card->selectedMarker = selected.gameObject()->Ref();
                selected.gameObject()->SetActive(false);
            });
            pool.AddTemplate("Seat", [](GameObject& view) {
                view.GetComponent<RectTransform>()->sizeDelta = {120.0f, 120.0f};
                auto* seat = view.AddComponent<LiveSceneUnlockAssistantCell>();
                view.AddComponent<Image>();
                seat->gray = view.AddComponent<UIGray>();
                seat->levelText = TextAt(view, "Level");
                auto& lock = UIBuild::Widget<Image>(view, "Lock");
                seat->lockObject = lock.gameObject()->Ref();
            });
            pool.AddTemplate("RoomMark", [](GameObject& view) {
                view.GetComponent<RectTransform>()->sizeDelta = {40.0f, 40.0f};
                view.AddComponent<Image>();
                // Gives the mark a component type of its own, which RefreshUI spawns by and
                // ClearRooms returns.
                view.AddComponent<LiveSceneUnlockRoomMark>();
            });
            pool.AddTemplate("PersonalTag", [](GameObject& view) { PersonalTagsIcon::Build(view); });
            pool.AddTemplate("DancingTag", [](GameObject& view) { DacingStyleTag::Build(view); });
            // The form, the details panel and the scene page share this one pool, so their
            // template indices refer to the same list.
            form.pool = &pool;
            info->pool = &pool;
            panel->pool = &pool;
        },
        "LiveSceneUnlockUI");
}

// Builds the entry button under the parent and ties it to the LiveSceneUnlock function, which also
// supplies its label.
LiveSceneUnlockEnterButton& LiveSceneUnlockEnterButton::Build(GameObject& parent) {
    auto& button = Platform::UIBuild::Widget<Platform::Button>(parent, NodeName);
    // Same node name as the button above: this adds the image to that node and does not create a
    // second one.
    Platform::UIBuild::Widget<Platform::Image>(parent, NodeName);
    GameObject& node = *button.gameObject();
    auto* enter = node.AddComponent<LiveSceneUnlockEnterButton>();
    enter->unifyFunctionType = UnifyFunctionType::LiveSceneUnlock;
    enter->button = Platform::ComponentRef<Platform::Button>(&button);
    Platform::UIBuild::Widget<Platform::Text>(node, "Label")
        .SetText(UnifyFunctionManager::GetGetDescription(UnifyFunctionType::LiveSceneUnlock));
    // The lock icon over the button while the function is only shown.
    GameObject& lock = Platform::UIBuild::Node(node, "Lock");
    Platform::UIBuild::Widget<Platform::Image>(node, "Lock");
    // Hidden at first; lockLook keeps a reference so that it can be shown later.
    lock.SetActive(false);
    enter->lockLook = lock.Ref();
    return *enter;
}

}  // namespace QXGame
