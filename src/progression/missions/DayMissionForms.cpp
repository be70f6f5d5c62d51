/*
 * Builds and drives two mission forms with their points tracks, plus the pair of buttons that open
 * such functions. The RegisterTemplate methods supply builder lambdas that create the node tree
 * and fill the form's pointers; OnInit, OnOpen and OnClose then work on those pointers and test
 * the ones that may be null. Mission data comes from the proxies and reaches the screen as list
 * items pairing a record with its row's rewards. Red point listeners are added on opening or
 * spawning and removed on the way out, with a flag in each owner keeping the two balanced. In the
 * seven-day form the tab number doubles as the day number, so numbering, locking, badges and the
 * list must agree on it.
 */
#include "progression/missions/DayMissionForms.h"

#include <algorithm>

#include "core/data/DataTableAccess.h"
#include "core/data/ProxyManager.h"
#include "core/framework/ListenerIdentity.h"
#include "core/framework/RedPointSystem.h"
#include "core/time/TimeUtils.h"
#include "platform/resources/TextFormat.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UIText.h"
#include "platform/ui/Widgets.h"
#include "progression/DailyMissionProxy.h"
#include "progression/SevenDayActivityMissionProxy.h"
#include "progression/missions/MissionFamily.h"
#include "tables/AtlasID.h"
#include "tables/Constant.h"
#include "tables/LocalizationUtils.h"
#include "ui/FormTemplates.h"
#include "ui/widgets/RedPoint.h"

namespace QXGame {

using Platform::GameObject;
namespace UIBuild = Platform::UIBuild;

namespace {

// Time for one cell, not for the whole list. The tweens are appended to one sequence, so ten cells
// take 10 * 0.15 = 1.5 seconds to unfold.
constexpr float kRevealSeconds = 0.15f;
constexpr std::int32_t kDayTabKey = 4701;

void SetActive(const Platform::GameObjectRef& ref, bool on) {
    if (GameObject* o = ref.Get()) o->SetActive(on);
}

// Five nodes: four normal ones and the large one at the end.
const std::vector<PointsTrackNode::Kind>& TrackKinds(PointsTrackNode::Kind large) {
    using K = PointsTrackNode::Kind;
    // Both lists are function statics, built on the first call and alive until the program ends,
    // so the returned reference stays valid for whoever holds it.
    static const std::vector<K> daily = {K::Normal, K::Normal, K::Normal, K::Normal, K::LargeAll};
    static const std::vector<K> week = {K::Normal, K::Normal, K::Normal, K::Normal, K::LargeFirst};
    return large == K::LargeAll ? daily : week;
}

// What both families' tracks read, from their proxy: the node records (made when first asked
// for), the node badge and the largest threshold of the node table.
template <class Row, class Node, class Proxy>
PointsTrackFamily FamilyOf(GameItemType points, std::string_view atlas, std::string_view nodePath, Proxy* (*proxy)(),
                           Node& (Proxy::*node)(std::int32_t), std::int32_t (Proxy::*badge)() const) {
    // The proxy is passed as an accessor function, and the lambdas call it again on each use
    // instead of keeping its result. A family can therefore be made before the proxy exists, and
    // its badge then counts 0.
    PointsTrackFamily f;
    f.points = points;
    f.atlas = atlas;
    f.nodeBadgePath = nodePath;
    f.nodeBadgeCount = [proxy, badge] {
        Proxy* p = proxy();
        return p ? (p->*badge)() : 0;
    };
    f.totalPoint = [] { return LargestPoint<Row>(); };
    f.node = [proxy, node](std::int32_t number) {
        const Row* row = GameTableRow<Row>(number);
        // Looks the record up again by number on each call, so no reference into the proxy's
        // storage is held between calls. All three callbacks below go through it and cope with a
        // null result.
        auto find = [proxy, node, number]() -> Node* {
            Proxy* p = proxy();
            return p ? &(p->*node)(number) : nullptr;
        };
        find();  // the record exists from the track's first look on
        TrackNodeRecord record;
        // A number without a table row still gives a usable record, with a threshold of 0 and
        // whatever RowRewards returns for a null row.
        record.point = row ? row->Point : 0;
        record.rewards = RowRewards(row);
        // Arrival and claim state are read live through callbacks, while the threshold and rewards
        // above are fixed when the record is made.
        record.isArrive = [find] { Node* n = find(); return n && n->IsArrive(); };
        record.isClaim = [find] { Node* n = find(); return n && n->IsClaim; };
        record.setClaim = [find] {
            if (Node* n = find()) n->SetClaim();
        };
        return record;
    };
    return f;
}

}  // namespace

// ---- daily ----

const MissionCellStyle DailyMissionUI::CellStyle{UIFormType::DailyMissionUI, AtlasID::DailyMissionUI, false, 0};

DailyMissionUI::DailyMissionUI() {
    RegisterClick("Background", [this] { Close(); });
    RegisterClick("Close", [this] { Close(); });
}

PointsTrackFamily DailyMissionUI::Family() {
    PointsTrackFamily f = FamilyOf<DRDailyMissionProgressReward>(
        GameItemType::DailyMissionPoint, AtlasID::DailyMissionUI, Constant::RedPointPath::DailyMissionProgressNode,
        &ProxyManager::DailyMissionProxy, &DailyMissionProxy::GetDailyMissionProgressNode,
        &DailyMissionProxy::RedPoint_ProgressNode);
    // The end is computed at the moment of the call, so a track that asks again after midnight
    // gets the new day's end.
    f.endSeconds = [] { return TimeUtils::GetTodayEndTimeStampSeconds(); };
    f.clampNegative = false;
    return f;
}

void DailyMissionUI::OnOpen(const std::any& userData) {
    ScaleDialog::OnOpen(userData);
    // The base class has already opened the dialog by this point, so without a proxy the form
    // still shows, with its list left unfilled.
    DailyMissionProxy* proxy = ProxyManager::DailyMissionProxy();
    if (!proxy) return;
    std::vector<DailyMissionData>& missions = proxy->GetAllMissions();
    // Sorted in place: the saved order follows what the player saw.
    MissionFamily::SortByState(missions);
    // GetAllMissions returns a reference to the proxy's own vector, so the sort has already
    // reordered the stored data and Save writes that order out. Sorting a copy would leave the
    // saved order unchanged.
    proxy->Save();
    std::vector<MissionList::Item> items;
    // The items hold pointers to elements of the proxy's vector. They have to be taken after the
    // sort, which moves records between positions, and they stay good only while that vector isn't
    // resized or reordered.
    for (DailyMissionData& m : missions) items.push_back({&m, RowRewards(m.GetDRDailyMission())});
    list.Fill(std::move(items), CellStyle, {0.0f, 0.0f, 0.0f, 20.0f});
}

void DailyMissionUI::OnClose(bool isShutdown, const std::any& userData) {
    ScaleDialog::OnClose(isShutdown, userData);
    list.Clear();
}

void DailyMissionUI::RegisterTemplate() {
    FormTemplates::Register<DailyMissionUI>(
        UIFormType::DailyMissionUI, std::string(AssetPath),
        [](GameObject& root, DailyMissionUI& form) {
            using namespace Platform;
            GameObject& panel = ScaleDialog::BuildFrame(root, form);
            UIBuild::Widget<Text>(panel, "Title").SetText(LocalizationUtils::GetString(4111, "Daily Missions"));
            // The track takes its data source from Family and its node shapes from TrackKinds.
            // Build returns a reference and the form keeps its address, so the form doesn't own
            // the track through this pointer.
            form.track = &MissionPointsTrack::Build(panel, Family(), TrackKinds(PointsTrackNode::Kind::LargeAll));
            form.list = MissionList::Build(panel, {1000.0f, 1100.0f});
        },
        "DailyMissionUI");
}

// ---- seven-day: the day's list ----

void SevenDayActivityTabPanel::Select(int32_t tabType) {
    // tabType is the day, because OpenServerActivityUI::OnInit numbers the tabs from 1. Without a
    // proxy the method leaves the list and any running reveal as they are.
    SevenDayActivityMissionProxy* proxy = ProxyManager::SevenDayActivityMissionProxy();
    if (!proxy) return;
    std::vector<MissionList::Item> items;
    for (SevenDayActivityMissionData& m : proxy->GetSortMissionByDays(tabType))
        items.push_back({&m, RowRewards(m.GetDRSevenDayActivityMission())});
    list.Fill(std::move(items), OpenServerActivityUI::CellStyle, {0.0f, 20.0f, 0.0f, 20.0f});
    // The cells unfold one after another.
    _reveal.Kill();
    // A fresh sequence is needed for each selection, since the tweens belong to the cells that
    // Fill has just laid out. The previous one is killed first so that two reveals don't run side
    // by side.
    _reveal = Platform::Tweens::NewSequence();
    for (MissionCell* cell : list.Cells()) {
        GameObject& node = *cell->gameObject();
        // Flattening the height at once hides the cell until its turn. The third cell, for
        // example, stays flat for 2 * 0.15 = 0.30 seconds while the two before it unfold.
        node.SetLocalScale({1.0f, 0.0f, 1.0f});
        _reveal.Append(Platform::Tweens::LocalScale(node, Platform::Vec3{1.0f, 1.0f, 1.0f}, kRevealSeconds));
    }
}

void SevenDayActivityTabPanel::UnSelect(int32_t) {
    // The sequence has to stop before the list is cleared, because its tweens work on the nodes of
    // the list's cells.
    _reveal.Kill(true);
    list.Clear();
}

// ---- seven-day: a day's tab ----

void SevenDayActivityTabCell::Init(UniversalSelectTabGroup* group, int32_t type, IUniversalISelectTabPanel* panel,
                                   TabAction selectAction, TabAction unSelectAction) {
    // The base Init goes first with the group, number and panel. The number then fills the
    // placeholder, so with the text "Day {0}" type 3 reads "Day 3" on both labels, whichever of
    // the two is showing.
    UniversalTab::Init(group, type, panel, std::move(selectAction), std::move(unSelectAction));
    const std::string text = Platform::TextFormat::Format(LocalizationUtils::GetString(kDayTabKey, "Day {0}"), type);
    if (label) label->SetText(text);
    if (selectedLabel) selectedLabel->SetText(text);
}

void SevenDayActivityTabCell::Spawn() {
    SevenDayActivityMissionProxy* proxy = ProxyManager::SevenDayActivityMissionProxy();
    // A tab is locked while its day lies ahead: on day 3, tabs 1 to 3 are open and tab 4 is
    // locked. A missing proxy locks the tab too. The result is stored here and not recomputed on a
    // click, so a day that changes while the form is open shows up at the next Spawn.
    _isLock = !proxy || proxy->GetCurrentDay() < TabType();
    SetActive(lockIcon, _isLock);
    const std::int32_t day = TabType();
    // The listener may be called after the component is gone, so it captures a ComponentRef and
    // checks it on each call instead of capturing this.
    Platform::ComponentRef<SevenDayActivityTabCell> self(this);
    RedPointSystem::AddListener(Constant::RedPointPath::GetDayTabPath(day),
                                RedPointSystem::RedPointListener::Make(ListenerOwner::Of(this), "SevenDayActivityTabCell",
                                                                       [self](std::int32_t count) {
                                                                           if (auto* t = self.Get(); t && t->redPoint)
                                                                               t->redPoint->Refresh(RedPointType::Point, count);
                                                                       }),
                                [day] {
                                    // The count callback captures the day by value and needs
                                    // nothing from the cell, so it works whether or not the cell
                                    // still exists.
                                    SevenDayActivityMissionProxy* p = ProxyManager::SevenDayActivityMissionProxy();
                                    return p ? p->RedPoint_DayTab(day) : 0;
                                });
    _listening = true;
}

void SevenDayActivityTabCell::DeSpawn() {
    // Makes a second DeSpawn, or one without a Spawn before it, do nothing.
    if (!_listening) return;
    _listening = false;
    // Removal builds a new listener with the same owner and name as in Spawn; its body is empty
    // because it serves only to identify the registration. Changing the name in one place and not
    // the other would break the pairing, and so would a different tab number, which gives a
    // different path.
    RedPointSystem::RemoveListener(Constant::RedPointPath::GetDayTabPath(TabType()),
                                   RedPointSystem::RedPointListener::Make(ListenerOwner::Of(this), "SevenDayActivityTabCell",
                                                                          [](std::int32_t) {}));
}

void SevenDayActivityTabCell::Click_Button() {
    // Stops a locked tab before the base class handles the click, so a future day can't be
    // selected by tapping it.
    if (_isLock) return;
    UniversalTab::Click_Button();
}

void SevenDayActivityTabCell::SelectEvent() {
    UniversalTab::SelectEvent();
    // The selected tab is larger, 122 by 96 against 112 by 72, and UnSelectEvent must restore both
    // the size and the two backgrounds changed here.
    if (auto* rect = GetComponent<Platform::RectTransform>()) rect->sizeDelta = SelectedSize;
    SetActive(selectedBackground, true);
    SetActive(normalBackground, false);
}

void SevenDayActivityTabCell::UnSelectEvent() {
    UniversalTab::UnSelectEvent();
    if (auto* rect = GetComponent<Platform::RectTransform>()) rect->sizeDelta = NormalSize;
    SetActive(selectedBackground, false);
    SetActive(normalBackground, true);
}

// ---- seven-day: the form ----

const MissionCellStyle OpenServerActivityUI::CellStyle{UIFormType::OpenServerActivityUI, AtlasID::OpenServerActivityUI,
                                                       false, 0};

OpenServerActivityUI::OpenServerActivityUI() {
    RegisterClick("Background", [this] { Close(); });
    RegisterClick("Close", [this] { Close(); });
}

PointsTrackFamily OpenServerActivityUI::Family() {
    PointsTrackFamily f = FamilyOf<DRSevenDayActivityProgressReward>(
        GameItemType::SevenDayOpenServerPoint, AtlasID::OpenServerActivityUI,
        Constant::RedPointPath::SevenDayOpenServerProgressNode, &ProxyManager::SevenDayActivityMissionProxy,
        &SevenDayActivityMissionProxy::GetSevenDayActivityProgressNode, &SevenDayActivityMissionProxy::RedPoint_ProgressNode);
    f.endSeconds = [] {
        // Asked at call time, like the other callbacks of the family. Without a proxy the end is
        // 0.
        SevenDayActivityMissionProxy* proxy = ProxyManager::SevenDayActivityMissionProxy();
        return proxy ? proxy->GetEndTimeStampSeconds() : 0;
    };
    f.clampNegative = true;
    return f;
}

void OpenServerActivityUI::OnInit(const std::any& userData) {
    UGuiForm::OnInit(userData);
    if (!tabGroup) return;
    tabGroup->Init(false);
    // Numbers start at 1 to match the days. The panel's list, the lock test and the badge path all
    // take this number as the day, so starting at 0 would shift each tab by one. The tabs share
    // one panel and pass empty select and unselect actions.
    std::int32_t type = 1;
    for (UniversalTab* tab : tabGroup->GetAllUniversalTabs()) tab->Init(tabGroup, type++, panel, {}, {});
}

void OpenServerActivityUI::OnOpen(const std::any& userData) {
    // The first opening starts the activity, before the points track reads its end.
    SevenDayActivityMissionProxy* proxy = ProxyManager::SevenDayActivityMissionProxy();
    if (proxy) proxy->StartActivity();
    UGuiForm::OnOpen(userData);
    if (!proxy || !tabGroup) return;
    // The tabs are spawned before one is selected, so that locks and badge listeners are set up by
    // the time the selection shows.
    tabGroup->Spawn();
    // Opens on today's tab, held to the last one: with 7 tabs, day 3 selects tab 3, while day 9
    // selects tab 7.
    tabGroup->SwitchTab(std::min(tabGroup->GetMaxTabType(), proxy->GetCurrentDay()));
}

void OpenServerActivityUI::OnClose(bool isShutdown, const std::any& userData) {
    UGuiForm::OnClose(isShutdown, userData);
    // Counterpart of the Spawn in OnOpen, needed because the tabs' badge listeners would otherwise
    // outlive the opening.
    if (tabGroup) tabGroup->DeSpawn();
}

void OpenServerActivityUI::RegisterTemplate() {
    FormTemplates::Register<OpenServerActivityUI>(
        UIFormType::OpenServerActivityUI, std::string(AssetPath),
        [](GameObject& root, OpenServerActivityUI& form) {
            using namespace Platform;
            auto* rootRect = root.GetComponent<RectTransform>();
            if (!rootRect) rootRect = root.AddComponent<RectTransform>();
            rootRect->sizeDelta = {1080.0f, 1920.0f};
            auto& background = UIBuild::Widget<Button>(root, "Background");
            UIBuild::Widget<Image>(root, "Background");
            // The bound names must match those given to RegisterClick in the constructor, or the
            // buttons would have no handler.
            UIBuild::Bind(root, "Background", background);
            auto& close = UIBuild::Widget<Button>(root, "Close");
            UIBuild::Widget<Image>(root, "Close");
            UIBuild::Bind(root, "Close", close);
            UIBuild::Widget<Text>(root, "Title").SetText(LocalizationUtils::GetString(4106, "Seven-Day Event"));
            form.track = &MissionPointsTrack::Build(root, Family(), TrackKinds(PointsTrackNode::Kind::LargeFirst));

            GameObject& tabs = UIBuild::Node(root, "Tabs");
            // OnInit and OnOpen work through tabGroup and panel, so the builder has to set both
            // before the form is initialised.
            form.tabGroup = tabs.AddComponent<UniversalSelectTabGroup>();
            for (std::int32_t day = 1; day <= DayTabs; ++day) {
                const std::string name = "DayTab" + std::to_string(day);
                GameObject& t = UIBuild::Node(tabs, name);
                UIBuild::Widget<Image>(tabs, name);
                auto* tab = t.AddComponent<SevenDayActivityTabCell>();
                tab->normalBackground = UIBuild::Node(t, "Normal").Ref();
                tab->selectedBackground = UIBuild::Node(t, "Selected").Ref();
                // Each label sits under its own background node, so switching the backgrounds
                // switches the labels with them and both can be given the same text once.
                tab->label = &UIBuild::Widget<Text>(t, "Normal/Label");
                tab->selectedLabel = &UIBuild::Widget<Text>(t, "Selected/Label");
                tab->lockIcon = UIBuild::Node(t, "Lock").Ref();
                UIBuild::Widget<Image>(t, "Lock");
                GameObject& badge = UIBuild::Node(t, "RedPoint");
                tab->redPoint = badge.AddComponent<RedPoint>();
                tab->redPoint->point = UIBuild::Node(badge, "Point").Ref();
                UIBuild::Widget<Image>(badge, "Point");
                // Starts the badge at zero, so it has a defined look before the listener added in
                // Spawn reports a count.
                tab->redPoint->Refresh(RedPointType::Point, 0);
            }
            GameObject& missions = UIBuild::Node(root, "MissionPanel");
            form.panel = missions.AddComponent<SevenDayActivityTabPanel>();
            form.panel->list = MissionList::Build(missions, {1000.0f, 1000.0f});
        },
        "OpenServerActivityUI");
}

// ---- the entry buttons ----

void DayMissionEnterButtons::OnInit() {
    for (Entry& e : entries) e.button->OnInit();
}

void DayMissionEnterButtons::OnOpen() {
    // A repeated OnOpen is ignored as a whole, so the listeners aren't added twice and the buttons
    // aren't opened twice.
    if (_open) return;
    _open = true;
    for (Entry& e : entries) {
        e.button->OnOpen();
        // The badge is captured as a raw pointer and is used only after self is found alive. Build
        // places the badges below this component's own node, which ties their lifetimes together.
        RedPoint* badge = e.redPoint;
        Platform::ComponentRef<DayMissionEnterButtons> self(this);
        RedPointSystem::AddListener(e.path,
                                    RedPointSystem::RedPointListener::Make(ListenerOwner::Of(this), std::string(e.path),
                                                                           [self, badge](std::int32_t count) {
                                                                               if (self.Get()) badge->Refresh(RedPointType::Point, count);
                                                                           }),
                                    e.count);
    }
}

void DayMissionEnterButtons::OnClose() {
    if (!_open) return;
    _open = false;
    for (Entry& e : entries) {
        e.button->OnClose();
        // The listener name is the entry's path, the same as in OnOpen, and tells this owner's two
        // registrations apart.
        RedPointSystem::RemoveListener(e.path, RedPointSystem::RedPointListener::Make(ListenerOwner::Of(this),
                                                                                      std::string(e.path), [](std::int32_t) {}));
    }
}

DayMissionEnterButtons& DayMissionEnterButtons::Build(GameObject& parent) {
    using namespace Platform;
    GameObject& root = UIBuild::Node(parent, "MissionEnters");
    auto* enters = root.AddComponent<DayMissionEnterButtons>();
    struct Spec {
        const char* name;
        UnifyFunctionType function;
        std::string_view path;
        std::function<std::int32_t()> count;
    };
    // One row per button; a further entry needs only another row here, since the loop below builds
    // the whole button from it.
    const Spec specs[] = {
        {"DailyMissionEnter", UnifyFunctionType::DailyMission, Constant::RedPointPath::DailyMissionEnter,
         [] {
             DailyMissionProxy* p = ProxyManager::DailyMissionProxy();
             return p ? p->RedPoint_Enter() : 0;
         }},
        {"SevenDayOpenServerEnter", UnifyFunctionType::SevenDayOpenServerActivity,
         Constant::RedPointPath::SevenDayOpenServerEnter,
         [] {
             SevenDayActivityMissionProxy* p = ProxyManager::SevenDayActivityMissionProxy();
             return p ? p->RedPoint_Enter() : 0;
         }},
    };
    for (const Spec& spec : specs) {
        auto& button = UIBuild::Widget<Button>(root, spec.name);
        UIBuild::Widget<Image>(root, spec.name);
        GameObject& node = *button.gameObject();
        auto* enter = node.AddComponent<UIFunctionEnterButton>();
        enter->unifyFunctionType = spec.function;
        enter->button = &button;
        UIBuild::Widget<Text>(node, "Label")
            .SetText(LocalizationUtils::GetString(4100 + static_cast<std::int32_t>(spec.function), spec.name));
        enter->lockLook = UIBuild::Node(node, "Lock").Ref();
        enter->unlockLook = UIBuild::Node(node, "Unlock").Ref();
        GameObject& badge = UIBuild::Node(node, "RedPoint");
        auto* redPoint = badge.AddComponent<RedPoint>();
        redPoint->point = UIBuild::Node(badge, "Point").Ref();
        UIBuild::Widget<Image>(badge, "Point");
        redPoint->Refresh(RedPointType::Point, 0);
        enter->redPoint = redPoint;
        // The count callback is copied into the entry, which lets it outlive the local spec table.
        // OnOpen later hands it to the red point system.
        enters->entries.push_back({enter, redPoint, spec.path, spec.count});
    }
    return *enters;
}

}  // namespace QXGame
