/*
 * Builds and drives the screens of a profit ranking activity: a form with goal, leaderboard and
 * rank reward tabs, a rules dialog, and the button that opens the form. The RegisterTemplate and
 * Build functions create the node trees in code and set the component fields that the later
 * methods read. When a panel is selected it gathers its data, from the activity record or the data
 * tables, and fills a pooled list through FillList. Rank data comes back through callbacks, so the
 * goal and rank panels each carry a generation number that UnSelect raises, and an answer to an
 * earlier showing is dropped.
 */
#include "business/activity/ProfitRankForms.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "business/BusinessProxy.h"
#include "core/audio/SoundExtension.h"
#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/EventManager.h"
#include "core/framework/RedPointSystem.h"
#include "core/states/GameStates.h"
#include "core/time/TimeManager.h"
#include "core/time/TimeUtils.h"
#include "platform/framework/GameEntry.h"
#include "platform/resources/TextFormat.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "progression/UnifyFunctionManager.h"
#include "progression/UnifyFunctionUnlockProxy.h"
#include "tables/AtlasID.h"
#include "tables/Constant.h"
#include "tables/LocalizationUtils.h"
#include "ui/FormTemplates.h"
#include "ui/GameItemManager.h"
#include "ui/UIComponentExtend.h"
#include "ui/rewards/GeneralRewardUI.h"
#include "ui/sprites/SpriteAtlasManager.h"
#include "ui/widgets/RedPoint.h"
#include "ui/widgets/UniversalTimeCountdown.h"

namespace QXGame {

using Platform::GameObject;
using Platform::RectTransform;
namespace UIBuild = Platform::UIBuild;

namespace {

constexpr std::int32_t kProfitRank = static_cast<std::int32_t>(ActivityType::ProfitRank);
// Used both for the player's own rank on the goal panel and for the leaderboard cells, so the two
// places word the same rank alike.
constexpr std::int32_t kRankTextLimit = 1000;
constexpr std::int32_t kGoalClaimSound = 82015;
// Places 4 to 50 go below the podium.
constexpr std::size_t kListBelowPodium = 47;

// Looks the record up afresh on each call instead of caching it. The result is null when the proxy
// does not exist, so callers test it before use.
ProfitRankActivityData* Record() {
    TimeLimitActivityProxy* proxy = ProxyManager::TimeLimitActivityProxy();
    return proxy ? proxy->GetTimeLimitActivityData<ProfitRankActivityData>(kProfitRank) : nullptr;
}

std::string Short(std::int64_t n) { return GameItemManager::ConversionNumToString(n); }

void SetActive(const Platform::GameObjectRef& ref, bool on) {
    if (GameObject* o = ref.Get()) o->SetActive(on);
}

// Clears the button's listeners before adding its own, so binding the same button twice still runs
// the method once per click. Listeners added by other code before this call are lost.
template <class Self>
void BindClick(Platform::Button* button, Self* self, void (Self::*method)()) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    // The listener holds a component reference, not the raw pointer, so a click that comes after
    // the component is gone does nothing.
    Platform::ComponentRef<Self> ref(self);
    button->onClick.AddListener([ref, method] {
        if (Self* s = ref.Get()) (s->*method)();
    });
}

// A vertical one-column list: the scroll view, its content and a pool with one cell template.
ProfitPanelList BuildList(GameObject& panel, const std::string& cellName, Platform::Vec2 size, Platform::Vec2 cellSize,
                          const std::function<void(GameObject&)>& buildCell) {
    ProfitPanelList out;
    GameObject& view = UIBuild::Node(panel, "List");
    view.GetComponent<RectTransform>()->sizeDelta = size;
    UIBuild::Widget<Platform::Image>(panel, "List");
    out.scroll = view.AddComponent<CircleScrollRect>();
    out.scroll->horizontal = false;
    GameObject& content = UIBuild::Node(view, "Content");
    auto* c = content.GetComponent<RectTransform>();
    // Anchors and pivot sit at the top left corner, so the content grows down and to the right
    // from the corner of the view. The cells below use the same anchor.
    c->anchorMin = c->anchorMax = {0.0f, 1.0f};
    c->pivot = {0.0f, 1.0f};
    out.scroll->content = content.Ref();
    out.scroll->viewport = view.Ref();
    out.pool = &UIBuild::Widget<AttachParentPrefabPool>(panel, "Pool");
    out.pool->AddTemplate(cellName, [buildCell, cellSize](GameObject& cell) {
        auto* r = cell.GetComponent<RectTransform>();
        // The size is set before buildCell runs, so the rect must exist by then; it is added only
        // if the cell came without one.
        if (!r) r = cell.AddComponent<RectTransform>();
        r->sizeDelta = cellSize;
        r->anchorMin = r->anchorMax = {0.0f, 1.0f};
        buildCell(cell);
    });
    return out;
}

// One list entry. It keeps its own copy of the item and of the fill function, so whichever pooled
// cell it is given can be filled again from the node alone. When Data is a pointer only the
// pointer is copied, and its target must outlive the list's contents.
template <class Cell, class Data>
class ListNode : public CirculateNodeBase {
public:
    Data data{};
    std::function<void(Cell&, const Data&)> fill;
    // A cell without the expected component, or a node without a fill function, is left as it is.
    // A mismatch between the Cell type and the template therefore shows up as unfilled rows, not
    // as a crash.
    void CustomSpawnNode() override {
        if (auto* cell = dynamic_cast<Cell*>(ObjectPrefab()); cell && fill) fill(*cell, data);
    }
};

// Replaces the whole content of a list made by BuildList. The old nodes are despawned first, then
// each item gets a node carrying the item and the fill function. Cell must be the component that
// the list's template builder puts on its cells.
template <class Cell, class Data>
void FillList(ProfitPanelList& list, const std::vector<Data>& items, float rowGap, CircleScrollBorder border,
              std::function<void(Cell&, const Data&)> fill) {
    if (!list.scroll || !list.pool) return;
    list.scroll->DeSpawn();
    using Node = ListNode<Cell, Data>;
    CircleScrollRectUtility::InitData<Cell, Node, Data>(
        *list.scroll, *list.pool, items,
        [fill](Node& node, const Data& d) {
            node.data = d;
            node.fill = fill;
        },
        10.0f, rowGap, 1, 0, border, 0.0f, 0, CircleScrollAxis::Vertical);
}

// Makes one labelled figure with two alternative looks, the value and a loading sign, and returns
// it with the value showing.
ProfitGoalData& BuildValue(GameObject& parent, const std::string& name, const std::string& label) {
    GameObject& node = UIBuild::Node(parent, name);
    auto* value = node.AddComponent<ProfitGoalData>();
    UIBuild::Widget<Platform::Text>(node, "Label").SetText(label);
    value->valueParent = UIBuild::Node(node, "Value").Ref();
    value->valueText = &UIBuild::Widget<Platform::Text>(node, "Value/Text");
    value->loading = UIBuild::Node(node, "Loading").Ref();
    UIBuild::Widget<Platform::Image>(node, "Loading");
    value->SetLoadingState(false);
    return *value;
}

// Shared by the podium, the player's own entry and the list rows. With withRank false no rank text
// is created, and ProfitRankCell::Show skips the missing field. A component already on the cell is
// reused, not added twice.
ProfitRankCell& BuildRankCell(GameObject& cell, bool withRank) {
    auto* c = cell.GetComponent<ProfitRankCell>();
    if (!c) c = cell.AddComponent<ProfitRankCell>();
    c->avatar = &UIBuild::Widget<Platform::Image>(cell, "Avatar");
    c->nameText = &UIBuild::Widget<Platform::Text>(cell, "Name");
    // Names come from the server: shown as they stand, never read as markup.
    c->nameText->richText = false;
    c->pointsText = &UIBuild::Widget<Platform::Text>(cell, "Points");
    if (withRank) c->rankText = &UIBuild::Widget<Platform::Text>(cell, "Rank");
    return *c;
}

}  // namespace

// ---- small parts ----

void ProfitGoalData::SetLoadingState(bool on) {
    // The two nodes are always switched to opposite states, so the loading sign and the value
    // never show together after this call.
    SetActive(loading, on);
    SetActive(valueParent, !on);
}

// Also ends the loading state, so a late answer needs only this one call to appear.
void ProfitGoalData::SetCount(const std::string& text) {
    if (valueText) valueText->SetText(text);
    SetLoadingState(false);
}

// Reads the state from the loading node itself, so there is no separate flag to keep in step. A
// missing node counts as not loading.
bool ProfitGoalData::IsLoading() const {
    const GameObject* l = loading.Get();
    return l != nullptr && l->ActiveSelf();
}

// Empties the list but keeps the scroll view and the pool, so FillList can use them again at the
// next Select.
void ProfitPanelList::Clear() {
    if (scroll) scroll->DeSpawn();
}

// ---- goals ----

void ProfitGoalCell::Bind() {
    BindClick(goButton, this, &ProfitGoalCell::Go);
    BindClick(getButton, this, &ProfitGoalCell::Get);
}

// A null goal or a goal without a table row is accepted: the description then shows the number 0
// and the reward list is empty.
void ProfitGoalCell::SetGoal(ProfitRankGoalData* goal) {
    _goal = goal;
    const DRProfitGoalReward* row = goal ? goal->GetDRProfitGoalReward() : nullptr;
    if (descriptionText) {
        // The colour tag wraps only the number, so the rest of the localized sentence keeps the
        // text's own colour.
        const std::string number = "<color=#6dff13>" + Short(row ? row->ProfitGoal : 0) + "</color>";
        descriptionText->SetText(Platform::TextFormat::Format(LocalizationUtils::GetString(181, "{0}"), number));
    }
    if (rewardContent) rewardContent->OnOpen(row ? row->Rewards : std::vector<GameItemData>{});
    RefreshLook();
}

// Dropping the goal makes Get return at once, so a cell lying in the pool cannot claim for the row
// it showed before.
void ProfitGoalCell::DeSpawn() {
    if (rewardContent) rewardContent->OnClose();
    _goal = nullptr;
}

void ProfitGoalCell::Go() {
    UnifyFunctionManager::SkipFunction(UnifyFunctionType::Business);
    if (GameEntry::UI) UIComponentExtend::CloseUIForm(*GameEntry::UI, UIFormType::ProfitGoalUI);
}

void ProfitGoalCell::Get() {
    // The claim button is visible only when CanClaim held at the last RefreshLook. The record may
    // have changed since, so it is asked again here.
    if (!_goal || !_goal->CanClaim()) return;
    if (GameEntry::Sound) SoundExtension::PlaySound(*GameEntry::Sound, kGoalClaimSound);
    if (rewardContent) {
        rewardContent->AddReward();
        rewardContent->FlyReward();
    }
    // The claim is recorded before RefreshLook, which reads the new state back from the goal. The
    // list is not sorted again here, so a goal just claimed keeps its place until the list is next
    // filled.
    _goal->SetClaim();
    RefreshLook();
}

// Picks the look from the goal's state: the tick when claimed, the claim button when claimable,
// the go button when neither. Every part is set on each call, including full opacity, because a
// pooled cell may still carry the faded look of an earlier goal.
void ProfitGoalCell::RefreshLook() {
    const bool claimed = _goal && _goal->GetIsClaim();
    const bool claimable = _goal && _goal->CanClaim();
    if (getButton) getButton->gameObject()->SetActive(claimable);
    SetActive(tick, claimed);
    if (goButton) goButton->gameObject()->SetActive(!claimed && !claimable);
    const float alpha = claimed ? 0.6f : 1.0f;
    if (rewardContent)
        if (auto* group = rewardContent->GetComponent<Platform::CanvasGroup>()) group->alpha = alpha;
    if (descriptionText) {
        // The description lies outside the rewards node and its canvas group, so it is faded
        // separately. Only the alpha changes; the colour is read back and kept.
        Platform::Color color = descriptionText->GetColor();
        color.a = alpha;
        descriptionText->SetColor(color);
    }
}

// Returns one pointer per row of the goal table, pointing into the record, so the record's goal
// entries must stay in place while cells show them. A missing table gives an empty list.
std::vector<ProfitRankGoalData*> ProfitGoalPanel::SortedGoals(ProfitRankActivityData& record) {
    std::vector<ProfitRankGoalData*> goals;
    if (const auto* table = GameTable<DRProfitGoalReward>())
        for (const DRProfitGoalReward* row : table->GetAllDataRows()) goals.push_back(&record.GetProfitRankGoalData(row->Id));
    // Unclaimed goals come first, and within each group the lower ID leads. With goals 1, 2 and 3
    // where only 1 is claimed, the order is 2, 3, 1.
    std::stable_sort(goals.begin(), goals.end(), [](const ProfitRankGoalData* a, const ProfitRankGoalData* b) {
        if (a->IsClaim != b->IsClaim) return !a->IsClaim;
        return a->ID < b->ID;
    });
    return goals;
}

// Shows the panel and fills in at once what is known locally: goals, countdown, profit and points.
// The rank has to be asked for, so its field shows the loading sign until the answer arrives.
// Without a record the panel is activated but nothing is filled.
void ProfitGoalPanel::Select(int32_t) {
    gameObject()->SetActive(true);
    ProfitRankActivityData* record = Record();
    if (!record) return;
    FillList<ProfitGoalCell, ProfitRankGoalData*>(list, SortedGoals(*record), 20.0f, {0.0f, 20.0f, 0.0f, 20.0f},
                                                  [](ProfitGoalCell& cell, ProfitRankGoalData* const& goal) {
                                                      cell.SetGoal(goal);
                                                  });
    if (countdown)
        countdown->SetTime(record->GetEndTimeStamp(), [](int64_t left) { return TimeUtils::Seconds_To_DHM(left, true); });
    const BusinessProxy* business = ProxyManager::BusinessProxy();
    if (dataProfit) dataProfit->SetCount(Short(business ? business->GetTotalProfitPerSeconds() : 0));
    if (dataPoints) dataPoints->SetCount(Short(record->GetPoint()));
    // Set before the request goes out. If the answer came back during the call itself, setting it
    // afterwards would cover the rank with the loading sign.
    if (dataRank) dataRank->SetLoadingState(true);
    Platform::ComponentRef<ProfitGoalPanel> self(this);
    // Remembers which showing asked. If this is 4 when the request starts, UnSelect makes it 5,
    // and the answer carrying 4 is ignored even if the panel has been opened again meanwhile.
    const std::int32_t generation = _generation;
    if (TimeLimitActivityProxy* proxy = ProxyManager::TimeLimitActivityProxy())
        proxy->GetRank(kProfitRank, RankType::OVERALL, record->GetPoint(), [self, generation](const RankItemData& me) {
            ProfitGoalPanel* panel = self.Get();
            if (!panel || panel->_generation != generation || !panel->dataRank) return;
            panel->dataRank->SetCount(TimeLimitActivityProxy::GetRankText(me.rank, kRankTextLimit));
        });
}

void ProfitGoalPanel::UnSelect(int32_t) {
    // Makes answers still on their way stale. The reference check in the callback covers only a
    // destroyed panel, not one that was merely hidden.
    ++_generation;
    list.Clear();
    gameObject()->SetActive(false);
}

// ---- the rank list ----

std::string ProfitRankCell::AvatarSprite(const std::string& avatar) {
    std::int32_t n = 0;
    const char* first = avatar.data();
    const char* last = first + avatar.size();
    // The whole text has to be a number that fits 32 bits. "12x" stops before the end and a too
    // long number sets an error code, so both fall back to the default picture, as does an empty
    // text.
    auto [end, ec] = std::from_chars(first, last, n);
    if (avatar.empty() || ec != std::errc() || end != last) return "DefaultAvatar0";
    // Wraps numbers from zero up onto the sprites 1 to 20: "7" gives DefaultAvatar8, "19" gives
    // DefaultAvatar20 and "20" starts again at DefaultAvatar1.
    return fmt::format("DefaultAvatar{}", n % 20 + 1);
}

void ProfitRankCell::Show(const RankItemData& entry) {
    if (pointsText) pointsText->SetText(Short(entry.token));
    if (nameText) nameText->SetText(entry.name);
    if (rankText) rankText->SetText(TimeLimitActivityProxy::GetRankText(entry.rank, kRankTextLimit));
    if (avatar) ImageExtension::SetSprite(*avatar, AtlasID::LiveProfilePicture, AvatarSprite(entry.avatar));
}

// Swaps the loading sign against the podium and the player's own cell. The list is not touched
// here: UnSelect empties it and Fill fills it.
void ProfitRankPanel::SetLoading(bool on) {
    SetActive(loading, on);
    for (ProfitRankCell* cell : rankCells)
        if (cell) cell->gameObject()->SetActive(!on);
    if (selfCell) selfCell->gameObject()->SetActive(!on);
}

// Takes the entries best first: the podium and the list go by position in the vector, not by the
// rank stored in each entry.
void ProfitRankPanel::Fill(const std::vector<RankItemData>& sorted) {
    SetLoading(false);
    // The player's own entry is shown in the separate cell in addition to its normal place, so it
    // is not removed from the podium or the list.
    for (const RankItemData& entry : sorted)
        if (entry.isSelf && selfCell) selfCell->Show(entry);
    std::vector<RankItemData> below = sorted;
    if (sorted.size() >= 3) {
        for (std::size_t i = 0; i < 3; ++i)
            if (rankCells[i]) rankCells[i]->Show(sorted[i]);
        below.erase(below.begin(), below.begin() + 3);
    }
    // Only ever shortens the list. With 60 entries, 3 go to the podium, 57 remain and 47 are kept,
    // which are places 4 to 50.
    if (below.size() > kListBelowPodium) below.resize(kListBelowPodium);
    _listed = below;
    FillList<ProfitRankCell, RankItemData>(list, below, 10.0f, {0.0f, 10.0f, 0.0f, 10.0f},
                                           [](ProfitRankCell& cell, const RankItemData& e) { cell.Show(e); });
}

void ProfitRankPanel::Select(int32_t) {
    gameObject()->SetActive(true);
    ProfitRankActivityData* record = Record();
    TimeLimitActivityProxy* proxy = ProxyManager::TimeLimitActivityProxy();
    if (!record || !proxy) return;
    // Has to come before the request, because Fill turns loading off again and may run as soon as
    // the answer is there.
    SetLoading(true);
    Platform::ComponentRef<ProfitRankPanel> self(this);
    const std::int32_t generation = _generation;
    proxy->GetRankItemData(kProfitRank, RankType::OVERALL, record->GetPoint(),
                           [self, generation](const std::vector<RankItemData>& list) {
                               // A panel closed (or destroyed) before the answer came ignores it.
                               ProfitRankPanel* panel = self.Get();
                               if (panel && panel->_generation == generation) panel->Fill(list);
                           });
}

ProfitRankPanel& ProfitRankPanel::Build(GameObject& parent) {
    GameObject& rank = UIBuild::Node(parent, "ProfitRankPanel");
    auto* panel = rank.AddComponent<ProfitRankPanel>();
    const char* podium[] = {"RankCell1", "RankCell2", "RankCell3"};
    // The podium cells are built without a rank text. Their order matters: Fill puts the first
    // entry into rankCells[0], the second into rankCells[1] and the third into rankCells[2].
    for (int i = 0; i < 3; ++i) panel->rankCells[i] = &BuildRankCell(UIBuild::Node(rank, podium[i]), false);
    panel->selfCell = &BuildRankCell(UIBuild::Node(rank, "RankCellSelf"), true);
    panel->loading = UIBuild::Node(rank, "Loading").Ref();
    UIBuild::Widget<Platform::Image>(rank, "Loading");
    panel->list = BuildList(rank, "ProfitRankCell", {1000.0f, 900.0f}, {1000.0f, 120.0f},
                            [](GameObject& cell) { BuildRankCell(cell, true); });
    return *panel;
}

void ProfitRankPanel::UnSelect(int32_t) {
    ++_generation;
    list.Clear();
    gameObject()->SetActive(false);
}

// ---- the rank rewards ----

std::string ProfitRewardCell::RangeText(const std::vector<std::int32_t>& range) {
    // Turns a range from the reward table into text. {4, 10} becomes "4-10", {51, -1} becomes
    // "51+" since a negative end means no upper bound, and {1} becomes "1".
    if (range.size() == 2)
        return range[1] < 0 ? fmt::format("{}+", range[0]) : fmt::format("{}-{}", range[0], range[1]);
    return range.empty() ? std::string() : std::to_string(range[0]);
}

void ProfitRewardCell::Show(const DRProfitRankReward& row) {
    // All four looks are switched off first, since a reused cell may still show the one of its
    // previous row.
    for (auto* look : {&left, &top1, &top2, &top3}) SetActive(*look, false);
    if (row.RankRange.size() == 2) SetActive(left, true);
    if (row.RankRange.size() == 1) {
        // Only the single places 1, 2 and 3 have a look of their own. Another single place, such
        // as 5, shows just its rank text.
        const std::int32_t a = row.RankRange[0];
        if (a == 1) SetActive(top1, true);
        if (a == 2) SetActive(top2, true);
        if (a == 3) SetActive(top3, true);
    }
    if (rankText) rankText->SetText(RangeText(row.RankRange));
    if (rewardContent) rewardContent->OnOpen(row.Rewards);
}

void ProfitRewardCell::DeSpawn() {
    if (rewardContent) rewardContent->OnClose();
}

// Needs neither the activity record nor a server answer, only the reward table, so this panel has
// no generation number. The cells receive pointers to table rows, which must stay loaded while the
// list is shown.
void ProfitRewardPanel::Select(int32_t) {
    gameObject()->SetActive(true);
    std::vector<const DRProfitRankReward*> rows;
    if (const auto* table = GameTable<DRProfitRankReward>()) rows = table->GetAllDataRows();
    FillList<ProfitRewardCell, const DRProfitRankReward*>(
        list, rows, 10.0f, {0.0f, 10.0f, 0.0f, 10.0f},
        [](ProfitRewardCell& cell, const DRProfitRankReward* const& row) { cell.Show(*row); });
}

void ProfitRewardPanel::UnSelect(int32_t) {
    list.Clear();
    gameObject()->SetActive(false);
}

// ---- the screen ----

void ProfitRankTab::SelectEvent() {
    UniversalTab::SelectEvent();
    SetActive(selectedLook, true);
    SetActive(unselectedLook, false);
}

void ProfitRankTab::UnSelectEvent() {
    UniversalTab::UnSelectEvent();
    SetActive(selectedLook, false);
    SetActive(unselectedLook, true);
}

void ProfitGoalUI::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    Platform::ComponentRef<ProfitGoalUI> self(this);
    if (closeButton)
        closeButton->onClick.AddListener([self] {
            if (ProfitGoalUI* form = self.Get()) form->Close();
        });
    if (!tabGroup) return;
    tabGroup->Init(false);
    IUniversalISelectTabPanel* panels[] = {goalPanel, rankPanel, rewardPanel};
    const auto& tabs = tabGroup->GetAllUniversalTabs();
    // Tabs and panels are paired by position and numbered from 1, so the order of this array has
    // to match the order in which RegisterTemplate creates the tabs. The loop stops at whichever
    // side is shorter.
    for (std::size_t i = 0; i < tabs.size() && i < 3; ++i)
        tabs[i]->Init(tabGroup, static_cast<int32_t>(i + 1), panels[i], {}, {});
}

void ProfitGoalUI::OnOpen(const std::any& userData) {
    UGuiForm::OnOpen(userData);
    // Starts with every panel hidden, since a panel activates itself in Select. This way only the
    // one chosen below becomes visible.
    for (Platform::Component* panel : std::initializer_list<Platform::Component*>{goalPanel, rankPanel, rewardPanel})
        if (panel) panel->gameObject()->SetActive(false);
    if (!tabGroup) return;
    tabGroup->Spawn();
    // Tabs count from 1, so the form opens on the goals.
    tabGroup->SwitchTab(1);
}

void ProfitGoalUI::OnClose(bool isShutdown, const std::any& userData) {
    if (tabGroup) tabGroup->DeSpawn();
    UGuiForm::OnClose(isShutdown, userData);
}

// Registers the code that builds the form's nodes. OnInit and OnOpen rely on the close button, tab
// group and panels assigned here and quietly skip those that are null, so a field left unset shows
// up as a dead control.
void ProfitGoalUI::RegisterTemplate() {
    FormTemplates::Register<ProfitGoalUI>(
        UIFormType::ProfitGoalUI, std::string(AssetPath),
        [](GameObject& root, ProfitGoalUI& form) {
            using namespace Platform;
            auto* rootRect = root.GetComponent<RectTransform>();
            if (!rootRect) rootRect = root.AddComponent<RectTransform>();
            rootRect->sizeDelta = {1080.0f, 1920.0f};
            UIBuild::Widget<Image>(root, "Background");
            form.closeButton = &UIBuild::Widget<Button>(root, "Close");
            UIBuild::Widget<Image>(root, "Close");
            ActivityTipsButton::Build(root, "Tips");

            GameObject& tabs = UIBuild::Node(root, "Tabs");
            form.tabGroup = tabs.AddComponent<UniversalSelectTabGroup>();
            // Names and labels run in parallel, and tabType below repeats the same numbering from
            // 1 that OnInit passes to the tabs. A new tab needs an entry in each array and a panel
            // in OnInit.
            const char* names[] = {"GoalTab", "RankTab", "RewardTab"};
            const int32_t labels[] = {4601, 4602, 4603};
            for (int i = 0; i < 3; ++i) {
                GameObject& t = UIBuild::Node(tabs, names[i]);
                UIBuild::Widget<Image>(tabs, names[i]);
                auto* tab = t.AddComponent<ProfitRankTab>();
                tab->tabType = i + 1;
                tab->selectedLook = UIBuild::Node(t, "Selected").Ref();
                tab->unselectedLook = UIBuild::Node(t, "Unselected").Ref();
                UIBuild::Widget<Text>(t, "Label").SetText(LocalizationUtils::GetString(labels[i], names[i]));
            }

            GameObject& goal = UIBuild::Node(root, "ProfitGoalPanel");
            form.goalPanel = goal.AddComponent<ProfitGoalPanel>();
            GameObject& timeNode = UIBuild::Node(goal, "Countdown");
            form.goalPanel->countdown = timeNode.AddComponent<UniversalTimeCountdown>();
            form.goalPanel->countdown->timeText = &UIBuild::Widget<Text>(goal, "Countdown");
            form.goalPanel->dataProfit = &BuildValue(goal, "DataProfit", LocalizationUtils::GetString(4604, "Profit"));
            form.goalPanel->dataPoints = &BuildValue(goal, "DataPoints", LocalizationUtils::GetString(4605, "Points"));
            form.goalPanel->dataRank = &BuildValue(goal, "DataRank", LocalizationUtils::GetString(4606, "Rank"));
            form.goalPanel->list = BuildList(goal, "ProfitGoalCell", {1000.0f, 1100.0f}, {1000.0f, 200.0f}, [](GameObject& cell) {
                auto* c = cell.AddComponent<ProfitGoalCell>();
                UIBuild::Widget<Image>(cell, "Background");
                c->descriptionText = &UIBuild::Widget<Text>(cell, "Description");
                c->goButton = &UIBuild::Widget<Button>(cell, "Go");
                UIBuild::Widget<Text>(cell, "Go/Label").SetText(LocalizationUtils::GetString(4607, "Go"));
                c->getButton = &UIBuild::Widget<Button>(cell, "Get");
                UIBuild::Widget<Text>(cell, "Get/Label").SetText(LocalizationUtils::GetString(4608, "Get"));
                c->tick = UIBuild::Node(cell, "Tick").Ref();
                UIBuild::Widget<Image>(cell, "Tick");
                GameObject& rewards = UIBuild::Node(cell, "Rewards");
                // RefreshLook looks for this group through rewardContent to fade claimed rewards.
                // Without it only the description would fade.
                rewards.AddComponent<Platform::CanvasGroup>();
                c->rewardContent = &UniversalRewardContent::Build(rewards, {600.0f, 120.0f}, CircleScrollAxis::Horizontal);
                // Must follow the creation of both buttons, because BindClick silently skips a
                // null one.
                c->Bind();
            });

            form.rankPanel = &ProfitRankPanel::Build(root);

            GameObject& reward = UIBuild::Node(root, "ProfitRewardPanel");
            form.rewardPanel = reward.AddComponent<ProfitRewardPanel>();
            form.rewardPanel->list =
                BuildList(reward, "ProfitRewardCell", {1000.0f, 1300.0f}, {1000.0f, 180.0f}, [](GameObject& cell) {
                    auto* c = cell.AddComponent<ProfitRewardCell>();
                    c->rankText = &UIBuild::Widget<Text>(cell, "Rank");
                    // The four looks need no starting state here, as Show hides them all and then
                    // turns on at most one.
                    c->left = UIBuild::Node(cell, "Left").Ref();
                    c->top1 = UIBuild::Node(cell, "Top1").Ref();
                    c->top2 = UIBuild::Node(cell, "Top2").Ref();
                    c->top3 = UIBuild::Node(cell, "Top3").Ref();
                    c->rewardContent =
                        &UniversalRewardContent::Build(UIBuild::Node(cell, "Rewards"), {600.0f, 120.0f}, CircleScrollAxis::Horizontal);
                });
        },
        "ProfitGoalUI");
}

// ---- the rules dialog and its button ----

void ProfitRankTipsUI::OnInit(const std::any& userData) {
    ScaleDialog::OnInit(userData);
    Platform::ComponentRef<ProfitRankTipsUI> self(this);
    // One handler serves both the dimmed background and the close button, so a click on either
    // closes the dialog.
    auto close = [self] {
        if (ProfitRankTipsUI* d = self.Get()) d->Close();
    };
    if (backgroundButton) backgroundButton->onClick.AddListener(close);
    if (closeButton) closeButton->onClick.AddListener(close);
}

void ProfitRankTipsUI::RegisterTemplate() {
    FormTemplates::Register<ProfitRankTipsUI>(
        UIFormType::ProfitRankTipsUI, std::string(AssetPath),
        [](GameObject& root, ProfitRankTipsUI& form) {
            using namespace Platform;
            form.backgroundButton = &UIBuild::Widget<Button>(root, "Background");
            UIBuild::Widget<Image>(root, "Background").SetColor(Color{0.0f, 0.0f, 0.0f, 0.7f});
            GameObject& panel = UIBuild::Node(root, "panel");
            form.panel = panel.Ref();
            form.closeButton = &UIBuild::Widget<Button>(panel, "Close");
            UIBuild::Widget<Image>(panel, "Close");
            UIBuild::Widget<Text>(panel, "Title").SetText(LocalizationUtils::GetString(4609, "Rules"));
            UIBuild::Widget<Text>(panel, "Rules").SetText(LocalizationUtils::GetString(4610, ""));
        },
        "ProfitRankTipsUI");
}

void ActivityTipsButton::OnClick() {
    const auto* row = TimeLimitActivityProxy::GetDRUnifyTimeLimitActivity(static_cast<std::int32_t>(activityType));
    // The table row of the activity decides which rules dialog opens, so the same button can serve
    // other activities. A form type of zero or below means there is none, and the click does
    // nothing.
    if (row && row->TipsUIFormType > 0 && GameEntry::UI) UIComponentExtend::OpenUIForm(*GameEntry::UI, row->TipsUIFormType);
}

// Leaves activityType as it is; a caller that needs another activity sets it on the returned
// button, which reads it only at the click.
ActivityTipsButton& ActivityTipsButton::Build(GameObject& parent, const std::string& name) {
    auto& button = UIBuild::Widget<Platform::Button>(parent, name);
    UIBuild::Widget<Platform::Image>(parent, name);
    auto* tips = button.gameObject()->AddComponent<ActivityTipsButton>();
    BindClick(&button, tips, &ActivityTipsButton::OnClick);
    return *tips;
}

// ---- the entry button ----

ProfitRankEnterButton& ProfitRankEnterButton::Build(GameObject& parent) {
    auto& button = UIBuild::Widget<Platform::Button>(parent, "ProfitRankEnter");
    UIBuild::Widget<Platform::Image>(parent, "ProfitRankEnter");
    GameObject& node = *button.gameObject();
    auto* enter = node.AddComponent<ProfitRankEnterButton>();
    enter->unifyFunctionType = FunctionType;
    enter->button = Platform::ComponentRef<Platform::Button>(&button);
    GameObject& time = UIBuild::Node(node, "Countdown");
    enter->countdown = time.AddComponent<UniversalTimeCountdown>();
    enter->countdown->timeText = &UIBuild::Widget<Platform::Text>(node, "Countdown");
    GameObject& badge = UIBuild::Node(node, "RedPoint");
    auto* redPoint = badge.AddComponent<RedPoint>();
    redPoint->exclamationPoint = UIBuild::Node(badge, "Exclamation").Ref();
    UIBuild::Widget<Platform::Text>(badge, "Exclamation").SetText("!");
    // Puts the badge in its zero state until the listener added in OnOpen reports a real count.
    redPoint->Refresh(RedPointType::ExclamationPoint, 0);
    enter->redPoint = Platform::ComponentRef<RedPoint>(redPoint);
    GameObject& lock = UIBuild::Node(node, "Lock");
    lock.SetActive(false);
    enter->lockLook = lock.Ref();
    // Runs last, after the function type and all the child references have been set on the
    // component.
    enter->OnInit();
    return *enter;
}

namespace {
// OnOpen and OnClose each make a new listener with this function. Two lambdas cannot be compared,
// so the owner and the name are what tie them together and must be the same both times.
RedPointSystem::RedPointListener BadgeListener(ProfitRankEnterButton* owner) {
    Platform::ComponentRef<ProfitRankEnterButton> self(owner);
    return RedPointSystem::RedPointListener::Make(ListenerOwner::Of(owner), "ProfitRankEnterButton", [self](std::int32_t count) {
        if (auto* b = self.Get())
            if (RedPoint* badge = b->redPoint.Get()) badge->Refresh(RedPointType::ExclamationPoint, count);
    });
}
}  // namespace

void ProfitRankEnterButton::OnOpen() {
    // A second OnOpen without an OnClose between them is ignored, which keeps the badge listener
    // from being registered twice.
    if (_open) return;
    _open = true;
    UIFunctionEnterButton::OnOpen();
    // The last argument supplies the count from the activity record, or 0 while there is no
    // record.
    RedPointSystem::AddListener(Constant::RedPointPath::ProfitRankEnter, BadgeListener(this), [] {
        const ProfitRankActivityData* record = Record();
        return record ? record->GetRedPoint() : 0;
    });
}

// Undoes the registrations only if the button was opened, and clears the flag so that a later
// OnOpen registers again.
void ProfitRankEnterButton::OnClose() {
    if (!_open) return;
    _open = false;
    _eventGroup.RemoveAllListener();
    RedPointSystem::RemoveListener(Constant::RedPointPath::ProfitRankEnter, BadgeListener(this));
}

void ProfitRankEnterButton::RefreshEvent() {
    const ProfitRankActivityData* record = Record();
    const bool running = record && record->IsActivity();
    if (!countdown) return;
    countdown->gameObject()->SetActive(running);
    // The record is known to exist here, because running is true only for a non-null record.
    if (running) countdown->SetTime(record->GetEndTimeStamp(), [](int64_t left) { return TimeUtils::Seconds_To_DHMS(left); });
}

// What a click does depends on the activity's state: while it runs the form opens, once it has
// ended the click asks for the rank reward instead, and in other states nothing happens.
void ProfitRankEnterButton::OpenUI() {
    ProfitRankActivityData* record = Record();
    if (!record) return;
    if (record->IsActivity()) {
        if (GameEntry::UI) UIComponentExtend::OpenUIForm(*GameEntry::UI, UIFormType::ProfitGoalUI);
    } else if (record->State() == TimeLimitActivityState::End) {
        record->GetRankReward();
    }
}

}  // namespace QXGame
