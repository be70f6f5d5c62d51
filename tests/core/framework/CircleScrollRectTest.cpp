// The view pool and the virtual list: only the rows in view (plus the margin) have views, views
// are reused oldest first in both directions, and the layout arithmetic of a build.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/framework/AttachParentPrefabPool.h"
#include "core/framework/CircleScrollRect.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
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
using Platform::GameObjectRef;
using Platform::RectTransform;
using Platform::Vec2;
namespace UIBuild = Platform::UIBuild;

class RowCell : public Platform::Component, public IObjectPrefab {
public:
    void Spawn() override { ++spawns; }
    void DeSpawn() override { ++despawns; }
    int spawns = 0;
    int despawns = 0;
    int shownItem = -1;
};

class RowNode : public CirculateNodeBase {
public:
    int item = 0;
    void CustomSpawnNode() override {
        if (auto* cell = dynamic_cast<RowCell*>(ObjectPrefab())) cell->shownItem = item;
    }
};

// Without the pooled-view hooks: a list cannot show it.
class PlainCell : public Platform::Component {};

class CircleScrollRectTest : public Testing::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        auto& scene = GetHost().Scene();
        GameObjectRef screen = scene.Create("Screen");
        screen->AddComponent<RectTransform>()->sizeDelta = {1080.0f, 1920.0f};
        screen->AddComponent<Platform::Canvas>();
        screen->AddComponent<Platform::GraphicRaycaster>();
        _screen = screen;
        GameObject& list = UIBuild::Node(*screen, "List");
        UIBuild::Widget<Platform::Image>(*screen, "List");
        scroll = &CircleScrollRectUtility::BuildList(list, {700.0f, 1000.0f});
        scroll->horizontal = false;
        pool = &UIBuild::Widget<AttachParentPrefabPool>(*screen, "Pool");
        pool->AddTemplate("Row", [](GameObject& row) {
            auto* r = row.GetComponent<RectTransform>();
            r->sizeDelta = {200.0f, 100.0f};
            r->anchorMin = r->anchorMax = {0.0f, 1.0f};
            row.AddComponent<RowCell>();
        });
    }

    CircleScrollData Build(int count, int32_t maxColumn = 1, CircleScrollBorder border = {},
                           CircleScrollAxis axis = CircleScrollAxis::Vertical, float spaceX = 0.0f, float spaceY = 0.0f) {
        std::vector<int> items(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) items[static_cast<size_t>(i)] = i;
        return CircleScrollRectUtility::InitData<RowCell, RowNode, int>(
            *scroll, *pool, items, [](RowNode& node, const int& item) { node.item = item; }, spaceX, spaceY, maxColumn, 0,
            border, 0.0f, 0, axis);
    }
    // Items whose nodes have a view, checked against what the views show.
    std::vector<int> Shown() {
        std::vector<int> out;
        for (const auto& n : scroll->GetCirculateNodes()) {
            if (!n->ObjectPrefab()) continue;
            const auto& node = static_cast<const RowNode&>(*n);
            EXPECT_EQ(static_cast<RowCell*>(n->ObjectPrefab())->shownItem, node.item);
            out.push_back(node.item);
        }
        return out;
    }
    static std::vector<int> Range(int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i) v.push_back(i);
        return v;
    }
    void ScrollTo(float y) { scroll->SetContentPosition({0.0f, y}); }

    GameObjectRef _screen;
    CircleScrollRect* scroll = nullptr;
    AttachParentPrefabPool* pool = nullptr;
};

TEST_F(CircleScrollRectTest, OnlyRowsInTheWindowAndItsMarginHaveViews) {
    Build(1000);
    // Rows are 100 high at |y| = 50 + 100 r; the window is 0..1000 plus one row on each side.
    EXPECT_EQ(Shown(), Range(0, 10));
    EXPECT_EQ(pool->CreatedCount(), 11);
    EXPECT_EQ(scroll->content->GetComponent<RectTransform>()->sizeDelta, (Vec2{200.0f, 100000.0f}));
    const auto& first = *scroll->GetCirculateNodes()[3];
    EXPECT_EQ(first.NodeRect()->AnchoredPosition(), (Vec2{100.0f, -350.0f})) << "placed at its computed position";

    ScrollTo(250.0f);
    EXPECT_EQ(Shown(), Range(1, 13));
    EXPECT_EQ(pool->CreatedCount(), 13) << "row 0's view was reused";
    ScrollTo(99000.0f);  // the end
    EXPECT_EQ(Shown(), Range(989, 999));
    EXPECT_LE(pool->CreatedCount(), 14);
}

TEST_F(CircleScrollRectTest, ViewsAreReusedOldestFirstInBothDirections) {
    Build(100);
    std::vector<RowCell*> cells;
    for (const auto& n : scroll->GetCirculateNodes())
        if (n->ObjectPrefab()) cells.push_back(static_cast<RowCell*>(n->ObjectPrefab()));
    ScrollTo(400.0f);  // rows 0..2 go back, in that order; 11..14 come in
    EXPECT_EQ(Shown(), Range(3, 14));
    EXPECT_EQ(pool->FreeCount(0), 0);
    EXPECT_EQ(pool->CreatedCount(), 12) << "three views went back and came out again";
    auto cellOf = [&](int item) { return static_cast<RowCell*>(scroll->GetCirculateNodes()[static_cast<size_t>(item)]->ObjectPrefab()); };
    EXPECT_EQ(cellOf(11), cells[0]) << "the view returned first comes out first";
    EXPECT_EQ(cellOf(12), cells[1]);
    EXPECT_EQ(cellOf(13), cells[2]);
    RowCell* lowest = cellOf(14);

    // Back up: the rows leaving at the bottom go back before the rows at the top come in, so
    // nothing new is made; the bottom row's view went back first and serves the first row in.
    ScrollTo(0.0f);
    EXPECT_EQ(Shown(), Range(0, 10));
    EXPECT_EQ(pool->CreatedCount(), 12);
    EXPECT_EQ(cellOf(2), lowest);
    EXPECT_EQ(cells[0]->spawns, 2);
    EXPECT_EQ(cells[0]->despawns, 2);

    // Around the circle: to the end and straight back to the top, nothing new is made.
    for (float y = 0.0f; y <= 9000.0f; y += 37.0f) ScrollTo(y);
    ScrollTo(0.0f);
    EXPECT_EQ(Shown(), Range(0, 10));
    EXPECT_LE(pool->CreatedCount(), 13);
    for (GameObject* child : pool->gameObject()->Children())
        EXPECT_EQ(child->LocalPosition(), (Platform::Vec3{})) << "waiting views sit at the pool's origin";
}

TEST_F(CircleScrollRectTest, AScrolledGridShowsWhatAFullCheckShows) {
    // Three columns of 200 in a view 700 wide (fitted), rows of 110; the pass after a move only
    // asks the nodes that can change, and must agree with asking every node.
    Build(3000, 0, {}, CircleScrollAxis::Vertical, 20.0f, 10.0f);
    Platform::IRandom& random = GetHost().Random();
    for (int i = 0; i < 200; ++i) {
        const float y = static_cast<float>(random.Range(0, 110000));
        ScrollTo(y);
        const std::vector<int> moved = Shown();
        scroll->RefreshNodes();
        ASSERT_EQ(Shown(), moved) << "at " << y;
        ASSERT_LE(moved.size(), 3u * 13u);
    }
}

TEST_F(CircleScrollRectTest, AHorizontalListShowsTheColumnsInView) {
    scroll->horizontal = true;
    scroll->vertical = false;
    Build(100, 0, {}, CircleScrollAxis::Horizontal);
    // Cells 200 wide at |x| = 100 + 200 c; the window is 0..700 plus a margin of one cell height.
    EXPECT_EQ(Shown(), Range(0, 3));
    scroll->SetContentPosition({-1000.0f, 0.0f});
    EXPECT_EQ(Shown(), Range(4, 8));
    scroll->SetContentPosition({0.0f, 0.0f});
    EXPECT_EQ(Shown(), Range(0, 3));
    EXPECT_EQ(pool->CreatedCount(), 5);
}

TEST_F(CircleScrollRectTest, JumpToAnIndexShowsItsRowAtTheTop) {
    Build(1000);
    scroll->JumpToIndex(500);
    EXPECT_FLOAT_EQ(scroll->ContentPosition().y, 50000.0f);
    EXPECT_EQ(Shown(), Range(499, 510));
    scroll->JumpToIndex(5000);  // past the end: the last rows, the content held at its end
    EXPECT_FLOAT_EQ(scroll->ContentPosition().y, 99000.0f);
    EXPECT_EQ(Shown(), Range(989, 999));
    scroll->JumpToIndex(0);
    EXPECT_EQ(Shown(), Range(0, 10));
}

TEST_F(CircleScrollRectTest, DataChangedWhileScrolled) {
    Build(1000);
    ScrollTo(50000.0f);
    ASSERT_EQ(Shown(), Range(499, 510));
    const int created = pool->CreatedCount();

    // Rebuilt shorter (a panel's items changed): the old views go back, the place is kept as far
    // as the new content reaches.
    scroll->DeSpawn();
    EXPECT_EQ(pool->FreeCount(0), created);
    Build(200);
    EXPECT_FLOAT_EQ(scroll->ContentPosition().y, 19000.0f);
    EXPECT_EQ(Shown(), Range(189, 199));
    EXPECT_EQ(pool->CreatedCount(), created) << "the new build reuses the waiting views";

    // Items changed in place: the panel refreshes, the rows in view stay shown.
    for (const auto& n : scroll->GetCirculateNodes()) static_cast<RowNode&>(*n).item += 1000;
    scroll->RefreshNodes();
    EXPECT_EQ(scroll->ShownCount(), 11);

    // Built again without DeSpawn: the old views come back and the list listens once.
    Build(50);
    Build(50);
    EXPECT_EQ(scroll->onValueChanged.ListenerCount(), 1);
    EXPECT_EQ(Shown(), Range(39, 49));
    EXPECT_EQ(pool->FreeCount(0) + scroll->ShownCount(), pool->CreatedCount());
}

TEST_F(CircleScrollRectTest, ANodeOnTheTopBorderIsShownAndJustAboveItHidden) {
    Build(0);
    RowNode node;
    node.Init(pool, 0, 100.0f, -150.0f, scroll->content.Get());
    node.CheckBorder(150.0f, 1000.0f, 0.0f, 700.0f);
    EXPECT_NE(node.ObjectPrefab(), nullptr);
    node.CheckBorder(150.01f, 1000.0f, 0.0f, 700.0f);
    EXPECT_EQ(node.ObjectPrefab(), nullptr);
    EXPECT_EQ(pool->FreeCount(0), 1);
}

TEST_F(CircleScrollRectTest, ATemplateWithoutThePooledViewHooksIsDestroyedWithOneLogLine) {
    const int32_t plain = pool->AddTemplate("Plain", [](GameObject& o) {
        auto* r = o.GetComponent<RectTransform>();
        r->sizeDelta = {200.0f, 100.0f};
        r->anchorMin = r->anchorMax = {0.0f, 1.0f};
        o.AddComponent<PlainCell>();
    });
    Platform::ScopedLogCapture capture;
    std::vector<int> items(300);
    CircleScrollRectUtility::InitData<PlainCell, RowNode, int>(*scroll, *pool, items, {}, 0.0f, 0.0f, 1, 0, {}, 0.0f,
                                                               plain, CircleScrollAxis::Vertical);
    for (float y = 0.0f; y < 20000.0f; y += 100.0f) ScrollTo(y);
    StepFrames(1);
    EXPECT_EQ(scroll->ShownCount(), 0);
    EXPECT_EQ(pool->gameObject()->ChildCount(), 2) << "only the two templates: no copy stays behind";
    EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 1);
    EXPECT_EQ(pool->Spawn<PlainCell>(plain, _screen.Get()) != nullptr, true) << "as a plain cell it still serves";
}

TEST_F(CircleScrollRectTest, LayoutArithmetic) {
    struct Case {
        const char* name;
        float viewWidth, cellWidth, spaceX, spaceY;
        CircleScrollBorder border;
        int32_t maxColumn;
        int count;
        CircleScrollAxis axis;
        int32_t columns;
        float offsetX;
        Vec2 block;
        Vec2 content;
    };
    using A = CircleScrollAxis;
    const Case cases[] = {
        {"fitted", 700, 200, 20, 10, {}, 0, 7, A::Vertical, 3, 30, {640, 320}, {640, 320}},
        {"fitted with borders", 700, 200, 20, 10, {10, 5, 10, 5}, 0, 7, A::Vertical, 3, 30, {640, 320}, {660, 330}},
        {"given columns", 700, 200, 20, 10, {}, 2, 5, A::Vertical, 2, 0, {420, 320}, {420, 320}},
        {"horizontal", 700, 200, 20, 10, {15, 0, 15, 0}, 0, 5, A::Horizontal, 5, 0, {1080, 100}, {1110, 100}},
        {"no items", 700, 200, 20, 10, {10, 5, 10, 5}, 0, 0, A::Vertical, 3, 30, {-20, -10}, {0, 0}},
        {"cell wider than the view", 150, 200, 20, 10, {}, 0, 3, A::Vertical, 1, -25, {200, 320}, {200, 320}},
        {"cell of no width", 700, 0, 0, 0, {}, 0, 4, A::Vertical, 1, 350, {0, 400}, {0, 400}},
        {"negative columns", 700, 200, 20, 10, {}, -3, 3, A::Vertical, 1, 0, {200, 320}, {200, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scroll->viewport->GetComponent<RectTransform>()->sizeDelta.x = c.viewWidth;
        RectTransform cell;
        cell.sizeDelta = {c.cellWidth, 100.0f};
        cell.anchorMin = cell.anchorMax = {0.0f, 1.0f};
        const auto l = CircleScrollRectUtility::Plan(*scroll, cell, c.count, c.spaceX, c.spaceY, c.maxColumn, c.border, c.axis);
        EXPECT_EQ(l.columns, c.columns);
        EXPECT_FLOAT_EQ(l.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(l.block.x, c.block.x);
        EXPECT_FLOAT_EQ(l.block.y, c.block.y);
        // "no items": |10 + 10 - 20| by |5 + 5 - 10|.
        EXPECT_FLOAT_EQ(l.contentSize.x, c.content.x);
        EXPECT_FLOAT_EQ(l.contentSize.y, c.content.y);
    }
    // Positions: the pivot at the cell's centre, the grid from the top-left corner.
    scroll->viewport->GetComponent<RectTransform>()->sizeDelta.x = 700.0f;
    RectTransform cell;
    cell.sizeDelta = {200.0f, 100.0f};
    cell.anchorMin = cell.anchorMax = {0.0f, 1.0f};
    const auto l = CircleScrollRectUtility::Plan(*scroll, cell, 7, 20, 10, 0, {10, 5, 10, 5}, CircleScrollAxis::Vertical);
    EXPECT_EQ(l.PositionOf(0), (Vec2{10 + 30 + 100, -50 - 5}));
    EXPECT_EQ(l.PositionOf(4), (Vec2{10 + 30 + 220 + 100, -110 - 50 - 5}));
}

TEST_F(CircleScrollRectTest, AVerticalGridLiesCentredInsideItsWindow) {
    // The window is 700 wide around the screen's centre; three 200-wide columns with gaps of 20
    // leave 30 on either side. A grid laid from anywhere but the window's left edge runs off it.
    Build(7, 0, {}, CircleScrollAxis::Vertical, 20.0f, 10.0f);
    const float windowLeft = scroll->gameObject()->Position().x - 350.0f;
    std::set<float> lefts;
    for (const auto& n : scroll->GetCirculateNodes()) {
        auto* view = dynamic_cast<RowCell*>(n->ObjectPrefab());
        if (!view) continue;
        lefts.insert(view->gameObject()->Position().x - 100.0f - windowLeft);
    }
    EXPECT_EQ(lefts, (std::set<float>{30.0f, 250.0f, 470.0f}));
}

TEST_F(CircleScrollRectTest, DragsScrollTheListAndTellTheirListeners) {
    Build(1000);
    std::vector<std::string> events;
    scroll->BeginDragEvent.AddListener([&] { events.push_back(scroll->IsDraging ? "begin dragging" : "begin"); });
    scroll->EndDragEvent.AddListener([&] { events.push_back(scroll->IsDraging ? "end dragging" : "end"); });
    GameObject* row = scroll->content->Child(0);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(Platform::InputRouting::BeginDrag(row)) << "a drag on a row reaches its list";
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Platform::InputRouting::DragBy(scroll->gameObject(), {0.0f, 100.0f}));
        StepFrames(1);
    }
    EXPECT_FLOAT_EQ(scroll->ContentPosition().y, 500.0f);
    EXPECT_EQ(Shown(), Range(4, 15));
    ASSERT_TRUE(Platform::InputRouting::EndDrag(scroll->gameObject()));
    EXPECT_EQ(events, (std::vector<std::string>{"begin dragging", "end"}));
    StepFrames(10);
    EXPECT_GT(scroll->ContentPosition().y, 500.0f) << "it coasts on after the finger left";
    const float coasting = scroll->ContentPosition().y;
    scroll->StopMovement();
    StepFrames(5);
    EXPECT_FLOAT_EQ(scroll->ContentPosition().y, coasting);

    // Under a zero-scaled parent the list does not move by itself.
    scroll->SetVelocity({0.0f, 1000.0f});
    pool->gameObject()->Parent()->SetLocalScale({0.0f, 0.0f, 0.0f});
    StepFrames(5);
    EXPECT_FLOAT_EQ(scroll->ContentPosition().y, coasting);
}

}  // namespace
}  // namespace QXGame
