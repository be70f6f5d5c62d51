// The tab group (exactly one tab selected, unselect calls before the select call, nothing for a
// tab whose state stays) and the row, column and grid layouts.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/framework/UIUtility.h"
#include "core/framework/UniversalSelectTabGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputRouting.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuild.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIText.h"
#include "support/HostFixture.h"

namespace QXGame {
namespace {

using Platform::GameObject;
using Platform::RectTransform;
using Platform::Vec2;
namespace UIBuild = Platform::UIBuild;

// Writes to the same log as the tab callbacks, so the tests can see the order between a callback
// and its panel call.
class LogPanel : public IUniversalISelectTabPanel {
public:
    explicit LogPanel(std::vector<std::string>& log) : _log(log) {}
    void Select(int32_t tabType) override { _log.push_back("panel select " + std::to_string(tabType)); }
    void UnSelect(int32_t tabType) override { _log.push_back("panel unselect " + std::to_string(tabType)); }

private:
    // Held by reference, so the log has to outlive the panel.
    std::vector<std::string>& _log;
};

// Counts the calls separately from the log, because Spawn and DeSpawn must reach tabs even when no
// selection event fires.
class CountingTab : public UniversalTab {
public:
    int spawns = 0;
    int despawns = 0;
    void Spawn() override { ++spawns; }
    void DeSpawn() override { ++despawns; }
};

// Builds a screen with one group of three tabs. The group isn't initialised here: a test calls
// group->Init first, choosing a static or a dynamic group, and then InitTabs to connect the
// callbacks.
class TabGroupTest : public Testing::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        GameObject& screen = *GetHost().Scene().Create("Screen");
        screen.AddComponent<RectTransform>();
        screen.AddComponent<Platform::Canvas>();
        screen.AddComponent<Platform::GraphicRaycaster>();
        GameObject& tabs = UIBuild::Node(screen, "Tabs");
        group = tabs.AddComponent<UniversalSelectTabGroup>();
        // The types are out of numeric order on purpose for the checks: events that arrive as 3,
        // then 2 follow the order of the children, not of the types.
        for (int type : {3, 1, 2}) AddTab(tabs, type);
        tabs.Child(2)->SetActive(false);  // inactive tabs belong to the group too
    }
    CountingTab* AddTab(GameObject& tabs, int type) {
        GameObject& node = UIBuild::Node(tabs, "Tab" + std::to_string(type));
        UIBuild::Widget<Platform::Image>(tabs, "Tab" + std::to_string(type));
        auto* tab = node.AddComponent<CountingTab>();
        tab->tabType = type;
        return tab;
    }
    // Works on the tabs the group returns, so the group has to be initialised before this runs.
    // All tabs share one panel and one log, and each keeps its own type.
    void InitTabs() {
        for (UniversalTab* tab : group->GetAllUniversalTabs())
            tab->Init(group, tab->TabType(), &panel,
                      [this](int32_t t) { log.push_back("select " + std::to_string(t)); },
                      [this](int32_t t) { log.push_back("unselect " + std::to_string(t)); });
    }
    // Swapping empties the log, so each check sees only the events since the previous Take.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    int SelectedCount() {
        int n = 0;
        for (UniversalTab* tab : group->GetAllUniversalTabs()) n += tab->CurrentState() == UniversalTab::State::Select;
        return n;
    }

    UniversalSelectTabGroup* group = nullptr;
    std::vector<std::string> log;
    // Declared after log, so the log exists when the reference is bound and is destroyed after the
    // panel.
    LogPanel panel{log};
};

TEST_F(TabGroupTest, ExactlyOneTabIsSelectedAndOnlyChangesAreTold) {
    group->Init(false);
    ASSERT_EQ(group->GetAllUniversalTabs().size(), 3u);
    InitTabs();
    group->Spawn();

    group->SwitchTab(1);  // first switch: the others were None, so they are told too
    // The unselect events come in child order before the select events, and for each tab the
    // callback runs before the panel.
    EXPECT_EQ(Take(), (std::vector<std::string>{"unselect 3", "panel unselect 3", "unselect 2", "panel unselect 2",
                                                "select 1", "panel select 1"}));
    EXPECT_EQ(SelectedCount(), 1);
    EXPECT_EQ(group->GetCurrentSelectTab()->TabType(), 1);
    EXPECT_FALSE(group->GetTabByTabType(1)->GetButton()->interactable) << "a selected tab cannot be clicked again";
    EXPECT_TRUE(group->GetTabByTabType(3)->GetButton()->interactable);

    group->SwitchTab(1);
    EXPECT_TRUE(Take().empty()) << "switching to the selected tab tells nobody";

    // Goes through input routing instead of calling SwitchTab, which shows that the tab's button
    // is connected to the group.
    ASSERT_TRUE(Platform::InputRouting::Click(group->GetTabByTabType(3)->gameObject())) << "a click switches";
    EXPECT_EQ(Take(), (std::vector<std::string>{"unselect 1", "panel unselect 1", "select 3", "panel select 3"}));
    EXPECT_EQ(SelectedCount(), 1);
    EXPECT_FALSE(Platform::InputRouting::Click(group->GetTabByTabType(3)->gameObject())) << "refused: not interactable";

    group->SwitchTab(99);  // no such tab: all unselected
    // Tab 3 was the selected one, so it alone changes state; the other two were unselected already
    // and stay silent.
    EXPECT_EQ(Take(), (std::vector<std::string>{"unselect 3", "panel unselect 3"}));
    EXPECT_EQ(SelectedCount(), 0);

    // Tab 2 sits on an inactive object and can still be selected. The Take below discards those
    // events so that the next check sees only what DeSpawn causes.
    group->SwitchTab(2);
    Take();
    group->DeSpawn();
    EXPECT_EQ(Take(), (std::vector<std::string>{"unselect 2", "panel unselect 2"}));
    group->DeSpawn();
    EXPECT_TRUE(Take().empty()) << "all unselected already: no event";
    for (UniversalTab* tab : group->GetAllUniversalTabs()) {
        // The cast holds because AddTab puts only CountingTab components on the nodes. The second
        // DeSpawn logged nothing, yet it still raises the count to 2.
        EXPECT_EQ(static_cast<CountingTab*>(tab)->spawns, 1);
        EXPECT_EQ(static_cast<CountingTab*>(tab)->despawns, 2) << "every DeSpawn reaches every tab";
    }
}

TEST_F(TabGroupTest, SetStateFiresOnlyOnAChange) {
    group->Init(false);
    InitTabs();
    UniversalTab* tab = group->GetTabByTabType(2);
    // A tab starts in None, so setting None is no change. After that the first Select fires and
    // the repeat doesn't. The other tabs log nothing, since SetState concerns its own tab and not
    // the group.
    tab->SetState(UniversalTab::State::None);
    EXPECT_TRUE(Take().empty());
    tab->SetState(UniversalTab::State::Select);
    tab->SetState(UniversalTab::State::Select);
    EXPECT_EQ(Take(), (std::vector<std::string>{"select 2", "panel select 2"}));
}

TEST_F(TabGroupTest, ADynamicGroupFindsTabsAddedLaterAndTheTypeRangeHasItsEmptyValues) {
    UniversalSelectTabGroup* fixed = group;
    fixed->Init(false);
    // The second group is placed beside the first under the same screen, so the tabs of one aren't
    // children of the other.
    GameObject& other = UIBuild::Node(*group->gameObject()->Parent(), "More");
    auto* dynamic = other.AddComponent<UniversalSelectTabGroup>();
    dynamic->Init(true);
    // Without tabs the range is inverted, with a maximum of -1 below the minimum, so a loop from
    // minimum to maximum would do nothing.
    EXPECT_EQ(dynamic->GetMaxTabType(), -1);
    EXPECT_EQ(dynamic->GetMinTabType(), INT32_MAX) << "2147483647 for a group without tabs";
    EXPECT_EQ(dynamic->GetCurrentSelectTab(), nullptr);
    EXPECT_EQ(dynamic->GetTabByTabType(1), nullptr);

    AddTab(other, 7);
    AddTab(other, -4);
    // Both tabs were added after Init and are found without calling it again. Types may be
    // negative, as -4 shows.
    EXPECT_EQ(dynamic->GetAllUniversalTabs().size(), 2u);
    EXPECT_EQ(dynamic->GetMaxTabType(), 7);
    EXPECT_EQ(dynamic->GetMinTabType(), -4);

    // The static group collected its tabs in Init, so type 9 changes neither the tab count nor the
    // maximum of 3.
    AddTab(*fixed->gameObject(), 9);
    EXPECT_EQ(fixed->GetAllUniversalTabs().size(), 3u) << "a static group keeps what it collected";
    EXPECT_EQ(fixed->GetMaxTabType(), 3);
    EXPECT_EQ(fixed->GetMinTabType(), 1);
}

// ---- layouts ----

class LayoutTest : public Testing::HostFixture {
protected:
    // The parent is 600 by 200. Those numbers matter to the rows: the middle-left case places its
    // cells at y = -100, half the height below the top edge.
    void SetUp() override {
        HostFixture::SetUp();
        parent = GetHost().Scene().Create("Row")->AddComponent<RectTransform>();
        parent->sizeDelta = {600.0f, 200.0f};
    }
    // Makes an active child of the parent with a centred pivot unless told otherwise, so the
    // expected positions below are the centres of the cells.
    RectTransform* Cell(Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
        auto* r = GetHost().Scene().Create("Cell", parent->gameObject()->Ref())->AddComponent<RectTransform>();
        r->sizeDelta = size;
        r->pivot = pivot;
        return r;
    }
    RectTransform* parent = nullptr;
};

// Two cells 100 wide with a space of 10 take 210. Centred, the row starts at -105, which puts the
// centres at -55 and 55. For middle-right with a right border of 20, the last centre is -20 - 50 =
// -70 and the first is 110 further left, at -180. For upper-left with borders 15 and 8, the first
// centre is at x = 15 + 50 = 65 and y = -(8 + 20) = -28.
TEST_F(LayoutTest, RowsByAnchorSpacingAndBorder) {
    struct Case {
        const char* name;
        TextAnchor anchor;
        UIBorder border;
        // Expected for both anchorMin and anchorMax. Middle-left is the odd one: it anchors to the
        // top-left corner and reaches the middle through its y offset.
        Vec2 anchors;
        std::vector<Vec2> at;
    };
    const Case cases[] = {
        {"middle-centre", TextAnchor::MiddleCenter, {}, {0.5f, 0.5f}, {{-55, 0}, {55, 0}}},
        {"middle-right", TextAnchor::MiddleRight, {0, 0, 20, 0}, {1.0f, 0.5f}, {{-180, 0}, {-70, 0}}},
        {"upper-left", TextAnchor::UpperLeft, {15, 8, 0, 0}, {0.0f, 1.0f}, {{65, -28}, {175, -28}}},
        {"upper-centre", TextAnchor::UpperCenter, {}, {0.5f, 1.0f}, {{-55, -20}, {55, -20}}},
        {"middle-left", TextAnchor::MiddleLeft, {5, 0, 0, 0}, {0.0f, 1.0f}, {{55, -100}, {165, -100}}},
        {"lower-left", TextAnchor::LowerLeft, {}, {0.0f, 0.0f}, {{50, 20}, {160, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* a = Cell({100, 40});
        // Stands between the two visible cells and is 500 wide, so counting it would move the
        // second cell far from its expected place.
        RectTransform* hidden = Cell({500, 40});
        hidden->gameObject()->SetActive(false);
        hidden->SetAnchoredPosition({1, 2});
        RectTransform* b = Cell({100, 40});
        UIUtility::Horizontal(std::vector<RectTransform*>{a, hidden, b}, c.anchor, 10.0f, c.border);
        EXPECT_EQ(a->anchorMin, c.anchors);
        EXPECT_EQ(a->anchorMax, c.anchors);
        EXPECT_EQ(a->AnchoredPosition(), c.at[0]);
        EXPECT_EQ(b->AnchoredPosition(), c.at[1]);
        EXPECT_EQ(hidden->AnchoredPosition(), (Vec2{1, 2})) << "an inactive item takes no room and stays";
        GetHost().Scene().Destroy(a->gameObject()->Ref());
        GetHost().Scene().Destroy(hidden->gameObject()->Ref());
        GetHost().Scene().Destroy(b->gameObject()->Ref());
        // Steps a frame so that the queued destroys are carried out before the next case adds its
        // cells.
        StepFrames(1);
    }
    // An empty list must be accepted without touching a first or last item.
    UIUtility::Horizontal(std::vector<RectTransform*>{}, TextAnchor::MiddleCenter, 10.0f);  // nothing to do
}

// Upper and middle anchors place the first item on top, while lower anchors place it at the bottom
// and stack upwards. From the bottom, the centres are 20 and 40 + 10 + 30 = 80. In the middle case
// the block's top is at 55, so the centres are 55 - 20 = 35 and 55 - 40 - 10 - 30 = -25.
TEST_F(LayoutTest, ColumnsStackDownFromTheTopOrUpFromTheBottom) {
    struct Case {
        const char* name;
        TextAnchor anchor;
        Vec2 anchors;
        std::vector<Vec2> at;
    };
    // Heights 40 and 60, space 10: sum 110 for the middle anchors (cursor from -55).
    const Case cases[] = {
        {"upper-left", TextAnchor::UpperLeft, {0, 1}, {{50, -20}, {40, -80}}},
        {"upper-centre", TextAnchor::UpperCenter, {0.5f, 1}, {{0, -20}, {0, -80}}},
        {"upper-right", TextAnchor::UpperRight, {1, 1}, {{-50, -20}, {-40, -80}}},
        {"middle-centre", TextAnchor::MiddleCenter, {0.5f, 0.5f}, {{0, 35}, {0, -25}}},
        {"lower-centre", TextAnchor::LowerCenter, {0.5f, 0}, {{0, 20}, {0, 80}}},
        {"lower-right", TextAnchor::LowerRight, {1, 0}, {{-50, 20}, {-40, 80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* a = Cell({100, 40});
        // Narrower than the first cell, so the side anchors show that each item is aligned by its
        // own width: 50 against 40 from the edge.
        RectTransform* b = Cell({80, 60});
        UIUtility::Vertical(std::vector<RectTransform*>{a, b}, c.anchor, 10.0f);
        EXPECT_EQ(a->anchorMin, c.anchors);
        EXPECT_EQ(a->AnchoredPosition(), c.at[0]);
        EXPECT_EQ(b->AnchoredPosition(), c.at[1]);
        GetHost().Scene().Destroy(a->gameObject()->Ref());
        GetHost().Scene().Destroy(b->gameObject()->Ref());
        StepFrames(1);
    }
}

TEST_F(LayoutTest, GridsAreCentredRowByRow) {
    // A free-standing transform that serves as a measure: GridData gets the cell size from it and
    // returns positions without placing anything.
    RectTransform cell;
    cell.sizeDelta = {100, 100};
    parent->sizeDelta = {330, 400};
    // Seven cells in three columns: three rows, a block 320 high, the short last row centred.
    std::vector<Vec2> p = UIUtility::GridData(parent, cell, 7, {10, 10}, {}, Vec2{3, 0});
    ASSERT_EQ(p.size(), 7u);
    // Centres are 100 + 10 = 110 apart. The top of the 320 high block is at 160, so the first row
    // lies at 160 - 50 = 110 and the third at -110, where the single seventh cell sits at x = 0.
    EXPECT_EQ(p[0], (Vec2{-110, 110}));
    EXPECT_EQ(p[2], (Vec2{110, 110}));
    EXPECT_EQ(p[3], (Vec2{-110, 0}));
    EXPECT_EQ(p[6], (Vec2{0, -110}));
    // Without a count the columns fit the parent: floor((330 + 10) / 110) = 3.
    EXPECT_EQ(UIUtility::GridData(parent, cell, 7, {10, 10}), p);
    // A border shifts the cells and the top.
    EXPECT_EQ(UIUtility::GridData(parent, cell, 1, {10, 10}, {20, 5, 0, 0}, Vec2{3, 0})[0], (Vec2{20, -5}));
    // A count of zero or below gives an empty result, not an error.
    EXPECT_TRUE(UIUtility::GridData(parent, cell, 0).empty());
    EXPECT_TRUE(UIUtility::GridData(parent, cell, -2).empty());

    // No room for a column, or a cell of no size: one column, no division by zero.
    cell.sizeDelta = {500, 50};
    // floor((330 + 10) / 510) is 0, which is raised to one column. Two rows of 50 and a space of
    // 10 are 110 high, so the centres are 55 - 25 = 30 and -30.
    EXPECT_EQ(UIUtility::GridData(parent, cell, 2, {10, 10}), (std::vector<Vec2>{{0, 30}, {0, -30}}));
    cell.sizeDelta = {0, 0};
    EXPECT_EQ(UIUtility::GridData(parent, cell, 2), (std::vector<Vec2>{{0, 0}, {0, 0}}));
    cell.sizeDelta = {100, 100};
    // A negative column count still has to yield one position per cell.
    EXPECT_EQ(UIUtility::GridData(parent, cell, 2, {10, 10}, {}, Vec2{-1, 0}).size(), 2u);

    // Placing: centre anchors, inactive items included.
    std::vector<RectTransform*> cells{Cell({100, 100}), Cell({100, 100}), Cell({100, 100})};
    cells[1]->gameObject()->SetActive(false);
    // Unlike Horizontal, Grid keeps a slot for an inactive item. If the hidden cell were skipped,
    // the other two would be centred at -55 and 55 instead of -110 and 110.
    UIUtility::Grid(cells, parent, Vec2{10, 10});
    EXPECT_EQ(cells[0]->anchorMin, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(cells[0]->AnchoredPosition(), (Vec2{-110, 0}));
    EXPECT_EQ(cells[1]->AnchoredPosition(), (Vec2{0, 0}));
    EXPECT_EQ(cells[2]->AnchoredPosition(), (Vec2{110, 0}));
}

TEST_F(LayoutTest, ContentSizeTakesTheTextsPreferredSize) {
    RectTransform* r = Cell({10, 10});
    auto* text = r->gameObject()->AddComponent<Platform::Text>("abcd");
    text->fontSize = 20.0f;
    // The second argument picks the axis: 0 sets the width and 1 the height. Four characters at
    // font size 20 come to 40 wide, and one line is 24 high.
    UIUtility::ContentSize(*r, 0, Platform::ContentSizeFitter::FitMode::PreferredSize);
    EXPECT_FLOAT_EQ(r->sizeDelta.x, 40.0f);
    UIUtility::ContentSize(*r, 1, Platform::ContentSizeFitter::FitMode::PreferredSize);
    EXPECT_FLOAT_EQ(r->sizeDelta.y, 24.0f);
    // The minimum width of a text is 0, so this mode collapses the width that the first call had
    // set to 40.
    UIUtility::ContentSize(*r, 0, Platform::ContentSizeFitter::FitMode::MinSize);
    EXPECT_FLOAT_EQ(r->sizeDelta.x, 0.0f);
}

}  // namespace
}  // namespace QXGame
