// The paged carousel (pages, moving by itself and always forward, drags snapping to the next
// page edge and wrapping at both ends, the page dots) and the animated layout group (placement
// by alignment with padding and gap, its own size, staggered moves, skipped hidden children).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/TemplatePoolSource.h"
#include "core/assets/ResourceTestFixture.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/resources/ResourceAsset.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIBuild.h"
#include "support/HostFixture.h"
#include "ui/widgets/LayoutGroupNew.h"
#include "ui/widgets/PackScrollRect.h"

namespace QXGame {
namespace {

using Platform::GameObject;
using Platform::RectTransform;
using Platform::Vec2;
namespace UIBuild = Platform::UIBuild;


constexpr float kPage = 500.0f;
// The distance from one page's start to the next. Positions in the carousel tests are whole
// multiples of it.
constexpr float kPitch = kPage + PackScrollRect::PageGap;

class CarouselTest : public Testing::ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        // The content is a mere placeholder and not an image; the dots are checked by atlas and
        // sprite name.
        _tree.Write("Assets/RawAsset/Sprites/ShopUI/point_white.png", "png");
        InstallEditor(_tree.Path().string());
        Point::RegisterTemplate();
        // The pool resolves the dot's asset id to the path whose template was registered above, so
        // dots can be taken from the pool without a real prefab.
        PrefabObjectPoolManager::Instance()->SetAssetSource(std::make_shared<Testing::TemplatePoolSource>(
            std::map<int32_t, std::string>{{Point::AssetId, std::string(Point::AssetPath)}}));
    }
    void TearDown() override {
        Platform::PrefabRegistry::Unregister(Point::AssetPath);
        ResourceFixture::TearDown();
    }
    // A carousel of `pages` pages (plus one hidden child that is not a page) with its dots.
    PackScrollRect& Make(int pages) {
        GameObject& root = *GetHost().Scene().Create("Carousel").Get();
        // The root doubles as the viewport and is one pitch wide, so a page at rest fills it
        // together with its gap.
        root.AddComponent<RectTransform>()->sizeDelta = {kPitch, 300.0f};
        GameObject& content = UIBuild::Node(root, "Content");
        for (int i = 0; i < pages; ++i)
            UIBuild::Node(content, "Page" + std::to_string(i)).GetComponent<RectTransform>()->sizeDelta = {kPage, 300.0f};
        UIBuild::Node(content, "Hidden").SetActive(false);
        auto* carousel = root.AddComponent<PackScrollRect>();
        carousel->content = content.Ref();
        carousel->viewport = root.Ref();
        carousel->vertical = false;
        auto* dots = UIBuild::Node(root, "Dots").AddComponent<PointsUI>();
        dots->packScroll = carousel;
        dots->points = UIBuild::Node(root, "Dots/Points").Ref();
        dots->empty = UIBuild::Node(root, "Dots/Empty").Ref();
        carousel->pointsUI = dots;
        // Init comes last because it measures the pages and fills the dots through the references
        // set above.
        carousel->Init();
        return *carousel;
    }
    // Negative when pages are in view: page k is at rest at -(k + 1) x kPitch, since the first
    // slot of the content is a spare.
    float ContentX(PackScrollRect& c) { return Platform::GetAnchoredPosition(*c.content.Get()).x; }
    float PageX(PackScrollRect& c, int page) {
        return Platform::GetAnchoredPosition(*c.Pages()[static_cast<size_t>(page)].Get()).x;
    }
    // The dot of each page: "*" shows the current-page sprite, "." none.
    std::string Dots(PackScrollRect& c) {
        std::string out;
        for (const auto& ref : c.pointsUI.Get()->pointsImg) {
            const Platform::Image* dot = ref.Get();
            const bool current = dot && dot->AtlasName() == "ShopUI" && dot->SpriteName() == "point_white";
            // A missing dot or one with another sprite gives "?", so it cannot pass for an
            // ordinary dot without a sprite.
            out += current ? "*" : (dot && !dot->HasSprite() ? "." : "?");
        }
        return out;
    }
    // Sends the whole gesture within one frame, one OnDrag per horizontal delta. An empty list is
    // a press and release without movement.
    void Drag(PackScrollRect& c, std::vector<float> deltas) {
        GameObject& node = *c.gameObject();
        c.OnBeginDrag(node);
        for (float d : deltas) c.OnDrag(node, {d, 0.0f});
        c.OnEndDrag(node);
    }
    Testing::TempFolder _tree;
};

TEST_F(CarouselTest, InitLaysThePagesOutAPitchApartWithASpareAtEachEnd) {
    PackScrollRect& c = Make(3);
    EXPECT_EQ(c.imageCount, 3) << "the hidden child is not a page";
    EXPECT_FLOAT_EQ(c.imgWidth, kPitch);
    EXPECT_FLOAT_EQ(c.contentWidth, 3 * kPitch);
    // The content has five slots for three pages. Slots 0 and 4 are the spares used for wrapping,
    // and the pages take slots 1 to 3.
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(PageX(c, k), kPitch * static_cast<float>(k + 1));
    EXPECT_FLOAT_EQ(c.content.Get()->GetComponent<RectTransform>()->sizeDelta.x, 5 * kPitch);
    // Shifted left by one pitch, so the view shows slot 1, the home of page 0, and not the empty
    // spare.
    EXPECT_FLOAT_EQ(ContentX(c), -kPitch);
    EXPECT_EQ(Dots(c), "*..");
    EXPECT_TRUE(c.pointsUI.Get()->points.Get()->ActiveSelf());
    EXPECT_TRUE(c.pointsUI.Get()->empty.Get()->ActiveSelf());
}

TEST_F(CarouselTest, NoPageHidesItAndOnePageNeitherMovesNorTakesDrags) {
    PackScrollRect& none = Make(0);
    EXPECT_FALSE(none.gameObject()->ActiveSelf()) << "no page: hidden (and no page is measured)";
    EXPECT_EQ(none.imageCount, 0);

    PackScrollRect& one = Make(1);
    EXPECT_TRUE(one.gameObject()->ActiveSelf());
    EXPECT_FALSE(one.pointsUI.Get()->points.Get()->ActiveSelf());
    EXPECT_FALSE(one.pointsUI.Get()->empty.Get()->ActiveSelf());
    // Long enough for two turns of the five-second timer, had a single page been allowed to move.
    StepSeconds(12.0);
    EXPECT_FLOAT_EQ(ContentX(one), -kPitch);
    Drag(one, {-200.0f, -200.0f});
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(ContentX(one), -kPitch);
    EXPECT_EQ(one.currentIndex, 0);
}

TEST_F(CarouselTest, ItAdvancesEveryFiveSecondsAndAfterTheLastPageComesForwardToTheFirst) {
    PackScrollRect& c = Make(3);
    // Five seconds of waiting and 0.6 s for the move to finish, so the content is exactly on the
    // next page when checked.
    StepSeconds(5.6);
    EXPECT_EQ(c.currentIndex, 1);
    EXPECT_FLOAT_EQ(ContentX(c), -2 * kPitch);
    EXPECT_EQ(Dots(c), ".*.");
    StepSeconds(5.6);
    EXPECT_EQ(c.currentIndex, 2);
    // From the last page: only forward, the first page waiting after the last.
    float before = ContentX(c);
    bool backwards = false;
    bool firstWaitedAfterLast = false;
    // The frame limit ends the loop if the carousel never leaves the last page; the index check
    // below then fails instead of the test hanging.
    for (int i = 0; i < 6 * 60 && c.currentIndex == 2; ++i) {
        StepFrames(1);
        // Leaves before the comparison: on this frame the content returns from the spare slot to
        // page 0's home, a jump to a larger x that would read as a backward move.
        if (c.currentIndex != 2) break;
        // Forward movement lowers the content's x, so a rise beyond the rounding margin is a step
        // backwards.
        backwards = backwards || ContentX(c) > before + 1e-3f;
        before = ContentX(c);
        // Slot 4 lies right after the last page's slot 3. Page 0 has to stand there during the
        // move, or the view would slide onto an empty slot.
        firstWaitedAfterLast = firstWaitedAfterLast || PageX(c, 0) == 4 * kPitch;
    }
    EXPECT_FALSE(backwards);
    EXPECT_TRUE(firstWaitedAfterLast);
    EXPECT_EQ(c.currentIndex, 0);
    EXPECT_FLOAT_EQ(ContentX(c), -kPitch) << "then jumps back to the first page's home";
    EXPECT_FLOAT_EQ(PageX(c, 0), kPitch);
    EXPECT_EQ(Dots(c), "*..");
}

TEST_F(CarouselTest, DragsSnapToThePageEdgeInTheirDirectionAndWrapAtBothEnds) {
    struct Case {
        const char* rule;
        std::vector<float> deltas;
        int index;
        float contentX;
        std::string dots;
    };
    const std::vector<Case> cases = {
        {"a drag to the left snaps on to the next page", {-100, -100, -100}, 1, -2 * kPitch, ".*."},
        {"a drag to the right on the first page wraps to the last", {100, 100, 100}, 2, -3 * kPitch, "..*"},
        {"a drag that ends on a page edge does not move", {}, 0, -kPitch, "*.."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rule);
        // A new carousel per case, so a case begins on page 0 whatever the one before it did.
        PackScrollRect& c = Make(3);
        Drag(c, k.deltas);
        StepSeconds(0.5);
        EXPECT_FALSE(c.isScroll);
        EXPECT_EQ(c.currentIndex, k.index);
        EXPECT_FLOAT_EQ(ContentX(c), k.contentX);
        EXPECT_EQ(Dots(c), k.dots);
        EXPECT_EQ(c.Velocity().x, 0.0f) << "the snap stops the inertia";
        GetHost().Scene().Destroy(c.gameObject()->Ref());
        StepFrames(1);
    }
}

TEST_F(CarouselTest, DragsWaitWhileASnapRunsAndTheTimerRestartsAfterADrag) {
    PackScrollRect& c = Make(3);
    StepSeconds(4.0);
    Drag(c, {-100, -100, -100});
    ASSERT_TRUE(c.isScroll);
    Drag(c, {-400, -400});  // ignored: the snap still runs
    // The ignored drag would have added 800 units to the left. The index moving by one page alone
    // shows that it left no trace.
    StepSeconds(0.5);
    EXPECT_EQ(c.currentIndex, 1);
    StepSeconds(4.0);
    EXPECT_EQ(c.currentIndex, 1) << "5 s from the drag's end, not from Init";
    // Now 6.1 s after the drag, beyond the five seconds and the move. The check before this was at
    // 4.5 s after the drag but 8.5 s after Init, when a timer counting from Init would already
    // have turned the page.
    StepSeconds(1.6);
    EXPECT_EQ(c.currentIndex, 2);
}

TEST_F(CarouselTest, InitAgainGivesTheOldDotsBack) {
    PackScrollRect& c = Make(3);
    c.Init();
    const auto* pool = PrefabObjectPoolManager::Instance()->FindPool(Point::AssetId);
    ASSERT_NE(pool, nullptr);
    // Three and not six: the second Init returned the first set of dots to the pool before or
    // while taking its own.
    EXPECT_EQ(pool->UsedCount(), 3);
    EXPECT_EQ(c.pointsUI.Get()->pointsImg.size(), 3u);
}

// ---- layout group ----

class LayoutGroupTest : public Testing::HostFixture {
protected:
    // Children are handed to the group one by one in the order of sizes, so index i in
    // rectTransforms is Child i.
    LayoutGroupNew& Make(std::vector<Vec2> sizes) {
        GameObject& root = *GetScene().Create("Group").Get();
        root.AddComponent<RectTransform>()->sizeDelta = {1000.0f, 800.0f};
        auto* group = root.AddComponent<LayoutGroupNew>();
        for (size_t i = 0; i < sizes.size(); ++i) {
            auto* rect = UIBuild::Node(root, "Child" + std::to_string(i)).GetComponent<RectTransform>();
            rect->sizeDelta = sizes[i];
            group->AddRectTransform(rect);
        }
        return *group;
    }
    static Vec2 Pos(const LayoutGroupNew& g, size_t i) { return g.rectTransforms[i].Get()->AnchoredPosition(); }
    // Steps by what is left to an absolute time, so errors of earlier steps do not add up. A time
    // already reached does nothing.
    void StepTo(double t) {
        const double dt = t - GetTime().time;
        if (dt > 0.0) GetHost().Step(static_cast<float>(dt));
    }
};

TEST_F(LayoutGroupTest, PlacementByAlignmentPaddingAndGapAndItsOwnSize) {
    struct Case {
        LayoutGroupNewType type;
        TextAnchor alignment;
        // Left aligned in a row: 10, then 10 + 100 + 20 = 130, then 130 + 60 + 20 = 210. Centred,
        // the children and two gaps span 280, so the row starts at -140 and the side padding does
        // not shift it.
        std::vector<Vec2> positions;
        Vec2 anchor;
        // The group's own size after fitting (the axis it fits).
        float fitted;
    };
    using L = LayoutGroupNewType;
    using A = TextAnchor;
    // Children 100x50, 60x40, 80x30; padding left 10, right 3, top 5, bottom 7; gap 20.
    const std::vector<Case> cases = {
        {L::Horizontal, A::UpperLeft, {{10, -5}, {130, -5}, {210, -5}}, {0, 1}, 313},
        {L::Horizontal, A::UpperCenter, {{-140, -5}, {-20, -5}, {60, -5}}, {0.5f, 1}, 293},
        {L::Horizontal, A::MiddleLeft, {{10, 0}, {130, 0}, {210, 0}}, {0, 0.5f}, 313},
        {L::Horizontal, A::MiddleCenter, {{-140, 0}, {-20, 0}, {60, 0}}, {0.5f, 0.5f}, 293},
        {L::Horizontal, A::LowerLeft, {{10, 7}, {130, 7}, {210, 7}}, {0, 0}, 313},
        {L::Horizontal, A::MiddleRight, {{0, 0}, {0, 0}, {0, 0}}, {0.5f, 0.5f}, 1000},
        {L::Vertical, A::UpperLeft, {{10, -5}, {10, -75}, {10, -135}}, {0, 1}, 192},
        {L::Vertical, A::UpperCenter, {{0, -5}, {0, -75}, {0, -135}}, {0.5f, 1}, 192},
        {L::Vertical, A::UpperRight, {{-3, -5}, {-3, -75}, {-3, -135}}, {1, 1}, 192},
        {L::Vertical, A::MiddleCenter, {{0, 80}, {0, 10}, {0, -50}}, {0.5f, 0.5f}, 172},
        {L::Vertical, A::LowerRight, {{-3, 7}, {-3, 77}, {-3, 137}}, {1, 0}, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type == L::Horizontal ? "horizontal " : "vertical ") +
                     std::to_string(static_cast<int>(c.alignment)));
        // Row sizes differ by alignment. Left aligned, a gap is counted after the last child too:
        // 10 + 240 + 3 x 20 + 3 = 313. Centred, only the gaps between children count: 10 + 240 + 2
        // x 20 + 3 = 293.
        LayoutGroupNew& g = Make({{100, 50}, {60, 40}, {80, 30}});
        g.layoutGroupType = c.type;
        g.childAlignment(c.alignment);
        g.left = 10;
        g.right = 3;
        g.top = 5;
        g.bottom = 7;
        g.space = 20;
        g.contentSizeFitter = true;
        g.Refresh();
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Pos(g, i), c.positions[i]) << "child " << i;
            EXPECT_EQ(g.rectTransforms[i].Get()->anchorMin, c.anchor);
        }
        const Vec2 own = g.GetComponent<RectTransform>()->sizeDelta;
        // Only the layout axis is compared. The cases expecting 1000 and 800 are alignments for
        // which the group keeps the size Make gave it, although the fitter is on.
        EXPECT_FLOAT_EQ(c.type == L::Horizontal ? own.x : own.y, c.fitted);
    }
}

TEST_F(LayoutGroupTest, AnimatedRefreshStartsTheMovesADelayApartAndThenCallsBack) {
    struct Case {
        bool reverse;
        // The start of each child's move in seconds after Refresh. In reverse the last child goes
        // first and child 0 waits 3 x 0.1 s.
        std::vector<double> starts;
    };
    for (const Case& c : {Case{false, {0.0, 0.1, 0.2, 0.3}}, Case{true, {0.3, 0.2, 0.1, 0.0}}}) {
        SCOPED_TRACE(c.reverse ? "reverse delay" : "delay");
        LayoutGroupNew& g = Make({{100, 10}, {100, 10}, {100, 10}, {100, 10}});
        g.SetAnimData(0.5f, Platform::Ease::Linear, true, 0.1f);
        g.SetReverseDelay(c.reverse);
        g.left = 10;
        int done = 0;
        const double start = GetTime().time;
        g.Refresh(true, [&] { ++done; });
        // Where each child sits before it moves (in its new anchors).
        std::vector<Vec2> home;
        // Read after Refresh, since that call changes the anchors and with them the anchored
        // position of a child that has not moved yet.
        for (size_t i = 0; i < 4; ++i) home.push_back(Pos(g, i));
        EXPECT_TRUE(g.IsAnimating());
        // Each child is still home just before its start and on its way just after.
        for (double t = 0.05; t < 0.4; t += 0.1) {
            // The samples at 0.05, 0.15, 0.25 and 0.35 s lie midway between starts, so rounding
            // cannot decide the result. At 0.15 s children 0 and 1 are moving, or 3 and 2 in
            // reverse.
            StepTo(start + t);
            for (size_t i = 0; i < 4; ++i) {
                const bool moving = Pos(g, i) != home[i];
                EXPECT_EQ(moving, c.starts[i] < t) << "child " << i << " at " << t;
            }
        }
        // The last move starts at 0.3 s and takes 0.5 s, so the callback is due at 0.8 s and is
        // checked just before and just after.
        StepTo(start + 0.79);
        EXPECT_EQ(done, 0);
        StepTo(start + 0.81);
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(g.IsAnimating());
        // Left padding 10 and three children of 100 before it, with no gap set.
        EXPECT_EQ(Pos(g, 3), (Vec2{310, 0}));
    }
}

TEST_F(LayoutGroupTest, HiddenChildrenTakeNoRoomWhenIgnoredUnlessPlacedAtOnce) {
    LayoutGroupNew& g = Make({{100, 10}, {50, 10}, {100, 10}});
    g.rectTransforms[1].Get()->gameObject()->SetActive(false);
    g.SetIgnoreInactiveObjects(true);
    g.Refresh();
    // Directly after the first child's 100; the hidden child's 50 is left out.
    EXPECT_EQ(Pos(g, 2), (Vec2{100, 0}));
    EXPECT_EQ(g.GetRectTransformIndex(g.rectTransforms[2].Get()), 1) << "counted among the shown";
    EXPECT_EQ(g.GetRectTransformIndex(g.rectTransforms[2].Get(), true), 2);

    // The hidden one is the rectangle put in place at once: it counts, the others animate.
    g.SetAnimData(0.5f, Platform::Ease::Linear, false, 0.0f);
    g.Refresh(g.rectTransforms[1].Get());
    // Checked before any step: the rectangle passed to Refresh is placed within the call, even
    // though it is hidden.
    EXPECT_EQ(Pos(g, 1), (Vec2{100, 0}));
    StepSeconds(0.6);
    // The hidden child now takes its 50, so the third goes to 100 + 50 once its 0.5 s move is
    // over.
    EXPECT_EQ(Pos(g, 2), (Vec2{150, 0}));

    // Moving the second shown child to the front skips the hidden one.
    RectTransform* third = g.rectTransforms[2].Get();
    // The 1 counts shown children, which makes it the third entry of the list. The entry is moved
    // and not copied, so the size stays 3.
    g.InsertRectTransform(0, 1);
    EXPECT_EQ(g.rectTransforms[0].Get(), third);
    EXPECT_EQ(g.rectTransforms.size(), 3u);
}

TEST_F(LayoutGroupTest, ARefreshDuringAnAnimationKillsItOrCompletesItFirst) {
    LayoutGroupNew& g = Make({{100, 10}, {100, 10}});
    int first = 0;
    g.Refresh(0.5f, [&] { ++first; }, false);
    StepSeconds(0.1);
    g.Refresh(0.5f, LayoutGroupNew::Callback{}, false);
    // Both moves would have ended by now, so a callback that was merely delayed would have been
    // counted.
    StepSeconds(1.0);
    EXPECT_EQ(first, 0) << "killed without its callback";
    g.Refresh(0.5f, [&] { ++first; }, false);
    StepSeconds(0.1);
    // The last argument decides what happens to a running animation: true finishes it and runs its
    // callback inside this call, false drops it together with its callback.
    g.Refresh(0.5f, LayoutGroupNew::Callback{}, true);
    EXPECT_EQ(first, 1) << "completed first";
}

}  // namespace
}  // namespace QXGame
