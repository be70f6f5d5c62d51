#include "core/framework/RedPointSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/Log.h"
#include "platform/kernel/SceneObject.h"

namespace QXGame {
namespace {

using Platform::LogLevel;
using Platform::ScopedLogCapture;
using Listener = RedPointSystem::RedPointListener;

// A badge: its own count and every count it was told.
struct Badge {
    explicit Badge(int32_t count = 0) : own(count) {}
    int32_t own;
    std::vector<int32_t> told;
    void OnChange(int32_t count) { told.push_back(count); }
    Listener Hears() { return Listener::Bind(this, &Badge::OnChange); }
    void Attach(std::string_view path, bool noSpecificNum = false) {
        RedPointSystem::AddListener(path, Hears(), [this] { return own; }, noSpecificNum);
    }
};

class RedPointSystemTest : public ::testing::Test {
protected:
    void SetUp() override { RedPointSystem::Dispose(); }
    void TearDown() override { RedPointSystem::Dispose(); }

    static RedPointSystem::RedPointTreeNode& Node(std::string_view path) {
        return RedPointSystem::Instance().GetOrAddRedPointTreeNode(path);
    }
};

TEST_F(RedPointSystemTest, ParentCountsItselfOnlyWhileNoChildIsLive) {
    Badge parent{7}, child{3};
    parent.Attach("Home");
    EXPECT_EQ(parent.told, std::vector<int32_t>{7});

    // Registering tells only the new listener; the parent waits for a notification below it.
    child.Attach("Home/Daily");
    EXPECT_EQ(child.told, std::vector<int32_t>{3});
    EXPECT_EQ(Node("Home").RedPointNum(), 7);

    RedPointSystem::Notify("Home/Daily");
    EXPECT_EQ(Node("Home").RedPointNum(), 3);
    EXPECT_EQ(parent.told, (std::vector<int32_t>{7, 3}));
    EXPECT_EQ(child.told, std::vector<int32_t>{3});  // the child's own count did not change

    // Without its listener the child no longer counts: the unchanged child still walks up.
    RedPointSystem::RemoveListener("Home/Daily", child.Hears());
    EXPECT_FALSE(Node("Home/Daily").HasCountFunction());
    EXPECT_EQ(Node("Home/Daily").RedPointNum(), 3);  // its count is kept
    RedPointSystem::Notify("Home/Daily");
    EXPECT_EQ(parent.told, (std::vector<int32_t>{7, 3, 7}));
}

TEST_F(RedPointSystemTest, SumsOfLiveChildrenAndNoSpecificNum) {
    struct Case {
        std::vector<int32_t> children;
        bool noSpecificNum;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {{2, 0, 5}, false, 7},
        {{2, 0, 5}, true, 2},   // stops at the first positive partial sum
        {{0, 0, 5}, true, 5},
        {{0, 0, 0}, true, 0},
        {{4, -1, 1}, false, 4},
        // Sums that leave int32 are held at the limit they passed, whatever order they come in.
        {{INT32_MAX, 1, 0}, false, INT32_MAX},
        {{INT32_MAX, INT32_MAX, -2}, false, INT32_MAX},
        {{INT32_MIN, -1, 0}, false, INT32_MIN},
        {{INT32_MAX, 1, -2}, false, INT32_MAX - 1},  // the exact sum, not one held on the way
        {{-3, INT32_MAX, 5}, true, INT32_MAX - 3},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "noSpecificNum " << test.noSpecificNum << ", expected " << test.expected);
        RedPointSystem::Dispose();
        Badge parent{99};
        parent.Attach("Anchor", test.noSpecificNum);
        std::vector<Badge> children(test.children.size());
        for (size_t i = 0; i < children.size(); ++i) {
            children[i].own = test.children[i];
            children[i].Attach("Anchor/Tab" + std::to_string(i));
        }
        RedPointSystem::Notify("Anchor/Tab2");
        EXPECT_EQ(Node("Anchor").RedPointNum(), test.expected);
        EXPECT_EQ(parent.told.back(), test.expected);
    }
}

TEST_F(RedPointSystemTest, NotifyRecomputesEveryAncestorFromStoredChildCounts) {
    Badge enter{0}, tab{0}, button{0};
    enter.Attach("AnchorEnter");
    tab.Attach("AnchorEnter/Anchor_3/UpgradeTab");
    button.Attach("AnchorEnter/Anchor_3/UpgradeTab/UpgradeButton");
    // Anchor_3 has no listener: it counts for its parent only if it is live, so the badge on
    // the entry stays 0 even though a grandchild has something.
    button.own = 2;
    RedPointSystem::Notify("AnchorEnter/Anchor_3/UpgradeTab/UpgradeButton");
    EXPECT_EQ(button.told, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(tab.told, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(Node("AnchorEnter/Anchor_3").RedPointNum(), 2);
    EXPECT_EQ(enter.told, std::vector<int32_t>{0});

    Badge anchor{0};
    anchor.Attach("AnchorEnter/Anchor_3");  // its own function says 0, but its children count
    EXPECT_EQ(anchor.told, std::vector<int32_t>{0});
    RedPointSystem::Notify("AnchorEnter/Anchor_3");
    EXPECT_EQ(anchor.told, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(enter.told, (std::vector<int32_t>{0, 2}));
}

TEST_F(RedPointSystemTest, PathsKeepEmptySegmentsAndStopAtANodeNamedRoot) {
    auto& deep = Node("Shop//Item");
    EXPECT_EQ(deep.Name(), "Item");
    ASSERT_NE(deep.Parent(), nullptr);
    EXPECT_EQ(deep.Parent()->Name(), "");
    EXPECT_EQ(deep.Parent()->Parent()->Name(), "Shop");
    EXPECT_EQ(deep.GetPath(), "RootShopItem");
    EXPECT_EQ(Node("/Lead").Parent()->Name(), "");
    EXPECT_EQ(Node("Tail/").Name(), "");

    Badge top{0}, inner{0}, leaf{4};
    top.Attach("Outer");
    inner.Attach("Outer/Root");
    leaf.Attach("Outer/Root/Leaf");
    RedPointSystem::Notify("Outer/Root/Leaf");
    EXPECT_EQ(Node("Outer/Root/Leaf").RedPointNum(), 4);
    EXPECT_EQ(Node("Outer/Root").RedPointNum(), 0);  // "Root" ends the walk before itself
    EXPECT_EQ(top.told, std::vector<int32_t>{0});
}

TEST_F(RedPointSystemTest, AKnownPathNotifiesTheNodeOfItsPathInEachNewTree) {
    const RedPointSystem::KnownPath path("Biz/Building_3");
    for (int32_t tree = 1; tree <= 2; ++tree) {
        SCOPED_TRACE(tree);
        RedPointSystem::Dispose();  // the first tree's nodes are gone: the path resolves again
        Badge parent{0}, building{0};
        parent.Attach("Biz");
        building.Attach("Biz/Building_3");
        building.own = tree;
        RedPointSystem::Notify(path);
        EXPECT_EQ(building.told, (std::vector<int32_t>{0, tree}));
        EXPECT_EQ(parent.told, (std::vector<int32_t>{0, tree}));
    }
}

TEST_F(RedPointSystemTest, DuplicateAndUnknownListenersAreLogged) {
    ScopedLogCapture log;
    Badge badge{1};
    badge.Attach("Mission/Claim");
    badge.Attach("Mission/Claim");  // kept twice: told twice
    EXPECT_TRUE(log.Contains(LogLevel::Error, "重复添加红点行为, 路径为:RootMissionClaim"));
    EXPECT_EQ(badge.told, (std::vector<int32_t>{1, 1}));
    badge.own = 3;
    RedPointSystem::Notify("Mission/Claim");
    EXPECT_EQ(badge.told, (std::vector<int32_t>{1, 1, 3, 3}));

    RedPointSystem::RemoveListener("Mission/Claim", badge.Hears());  // the first entry only
    badge.own = 0;
    RedPointSystem::Notify("Mission/Claim");
    EXPECT_EQ(badge.told.back(), 0);
    EXPECT_EQ(badge.told.size(), 5u);
    EXPECT_EQ(Node("Mission/Claim").ListenerCount(), 1);

    Badge stranger;
    log.Clear();
    RedPointSystem::RemoveListener("Mission/Claim", stranger.Hears());
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Lines().back().text, "重复删除红点行为, 路径为:RootMissionClaim");
    EXPECT_EQ(Node("Mission/Claim").ListenerCount(), 1);
}

TEST_F(RedPointSystemTest, BoolCountFunctionsCountOneOrZero) {
    bool ready = true;
    Badge parent;
    parent.Attach("Daily");
    std::vector<int32_t> told;
    RedPointSystem::AddListener(
        "Daily/Box", Listener::Make(ListenerOwner::Of(&told), "box", [&](int32_t n) { told.push_back(n); }),
        [&] { return ready; });
    ready = false;
    RedPointSystem::Notify("Daily/Box");
    EXPECT_EQ(told, (std::vector<int32_t>{1, 0}));
    ready = true;
    RedPointSystem::Notify("Daily/Box");
    EXPECT_EQ(Node("Daily").RedPointNum(), 1);
}

TEST_F(RedPointSystemTest, ListenersMayNotifyAndUnregisterWhileBeingTold) {
    Badge parent{9};
    parent.Attach("Biz");
    int32_t childCount = 1;
    std::vector<int32_t> told;
    Listener self = Listener::Make(ListenerOwner::Of(&told), "self", [&](int32_t n) {
        told.push_back(n);
        if (n == 5) {
            RedPointSystem::RemoveListener("Biz/Building_1", Listener::Make(ListenerOwner::Of(&told), "self", nullptr));
            RedPointSystem::Notify("Biz");  // nested
        }
    });
    RedPointSystem::AddListener("Biz/Building_1", self, [&] { return childCount; });
    childCount = 5;
    RedPointSystem::Notify("Biz/Building_1");
    EXPECT_EQ(told, (std::vector<int32_t>{1, 5}));
    // The child stopped counting inside its own call, so neither the nested nor the outer walk
    // gave the parent the child's 5: it kept counting itself.
    EXPECT_EQ(parent.told, std::vector<int32_t>{9});
    EXPECT_EQ(Node("Biz").RedPointNum(), 9);
}

TEST_F(RedPointSystemTest, AListenerTakenOffDuringANotifyIsNotToldLaterInIt) {
    // The first listener takes the second off and deletes its owner, a plain object: telling it
    // afterwards would call into freed memory.
    int32_t count = 1;
    int laterCalls = 0;
    auto* later = new Badge{0};
    Listener laterListener = Listener::Make(ListenerOwner::Of(later), "later", [&laterCalls, later](int32_t n) {
        ++laterCalls;
        later->told.push_back(n);
    });
    std::vector<int32_t> told;
    RedPointSystem::AddListener(
        "Shop/Gift", Listener::Make(ListenerOwner::Of(&told), "first", [&](int32_t n) {
            told.push_back(n);
            if (n != 2 || later == nullptr) return;
            RedPointSystem::RemoveListener("Shop/Gift", laterListener);
            delete later;
            later = nullptr;
        }),
        [&] { return count; });
    RedPointSystem::AddListener("Shop/Gift", laterListener, [&] { return count; });
    EXPECT_EQ(laterCalls, 1);  // told its count on registering
    count = 2;
    RedPointSystem::Notify("Shop/Gift");
    EXPECT_EQ(told, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(laterCalls, 1);
    EXPECT_EQ(Node("Shop/Gift").ListenerCount(), 1);
}

TEST_F(RedPointSystemTest, SiblingsCountOnceEachInCreationOrderWhateverOrderTheyRegisterIn) {
    Badge pack{0}, first{2}, second{5};
    pack.Attach("Pack", true);
    Node("Pack/First");
    Node("Pack/Second");
    second.Attach("Pack/Second");
    first.Attach("Pack/First");
    RedPointSystem::Notify("Pack/Second");
    EXPECT_EQ(Node("Pack").RedPointNum(), 2);  // the first-made child ends the sum, not the first registered

    // Off and on again, with and without a notify in between: still one share.
    Badge total{0}, part{3};
    total.Attach("Sum");
    part.Attach("Sum/Part");
    RedPointSystem::RemoveListener("Sum/Part", part.Hears());
    part.Attach("Sum/Part");
    RedPointSystem::Notify("Sum/Part");
    EXPECT_EQ(Node("Sum").RedPointNum(), 3);
    RedPointSystem::RemoveListener("Sum/Part", part.Hears());
    RedPointSystem::Notify("Sum/Part");
    EXPECT_EQ(Node("Sum").RedPointNum(), 0);
    part.Attach("Sum/Part");
    RedPointSystem::Notify("Sum/Part");
    EXPECT_EQ(Node("Sum").RedPointNum(), 3);
    EXPECT_EQ(total.told, (std::vector<int32_t>{0, 3, 0, 3}));
}

// A shown widget: it registers with its own count function and forgets to unregister.
class BadgeWidget : public Platform::Component {
public:
    BadgeWidget(int32_t count, int* countCalls) : _count(count), _countCalls(countCalls) {}
    void Show(std::string_view path) {
        RedPointSystem::AddListener(path, Listener::Bind(this, &BadgeWidget::OnChange), [this] {
            ++*_countCalls;
            return _count;
        });
    }
    void OnChange(int32_t count) { told.push_back(count); }
    std::vector<int32_t> told;

private:
    int32_t _count;
    int* _countCalls;
};

TEST_F(RedPointSystemTest, AListenerOfADestroyedOwnerIsDroppedWithItsCountFunction) {
    ScopedLogCapture log;
    Platform::Scene scene;
    Badge parent{0};
    parent.Attach("Home");
    int earlierCalls = 0, laterCalls = 0;
    auto earlier = scene.Create("earlier");
    auto later = scene.Create("later");
    earlier->AddComponent<BadgeWidget>(2, &earlierCalls)->Show("Home/Tab");
    later->AddComponent<BadgeWidget>(6, &laterCalls)->Show("Home/Tab");  // its function is the node's now
    RedPointSystem::Notify("Home/Tab");
    EXPECT_EQ(Node("Home").RedPointNum(), 6);

    // The later widget goes: the earlier one's function takes over.
    scene.Destroy(later);
    scene.FlushDestroys();
    const int laterBefore = laterCalls;
    RedPointSystem::Notify("Home/Tab");
    EXPECT_EQ(laterCalls, laterBefore);
    EXPECT_EQ(Node("Home/Tab").ListenerCount(), 1);
    EXPECT_EQ(Node("Home").RedPointNum(), 2);
    EXPECT_EQ(earlierCalls, 2);  // registration, then this notify

    // With the last widget gone the node is no longer live and the parent counts itself.
    scene.Destroy(earlier);
    scene.FlushDestroys();
    RedPointSystem::Notify("Home/Tab");
    EXPECT_FALSE(Node("Home/Tab").IsLive());
    EXPECT_EQ(Node("Home").RedPointNum(), 0);
    EXPECT_EQ(parent.told, (std::vector<int32_t>{0, 6, 2, 0}));
    EXPECT_EQ(earlierCalls, 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(RedPointSystemTest, ADestroyedWidgetStopsCountingWhenASiblingIsNotified) {
    Platform::Scene scene;
    Badge parent{0}, plain{1};
    parent.Attach("Home");
    int calls = 0;
    auto widget = scene.Create("widget");
    widget->AddComponent<BadgeWidget>(4, &calls)->Show("Home/Shown");
    plain.Attach("Home/Plain");
    RedPointSystem::Notify("Home/Plain");
    EXPECT_EQ(Node("Home").RedPointNum(), 5);

    scene.Destroy(widget);
    scene.FlushDestroys();
    RedPointSystem::Notify("Home/Plain");  // the widget's own path is never notified
    EXPECT_EQ(Node("Home").RedPointNum(), 1);
    EXPECT_EQ(Node("Home/Shown").ListenerCount(), 0);
    EXPECT_EQ(calls, 1);  // at registration only
    EXPECT_EQ(parent.told, (std::vector<int32_t>{0, 5, 1}));
}

// Owners are looked at again only after the scene destroyed or deactivated something, so a
// component destroyed on an object that lives on must count as such a change.
TEST_F(RedPointSystemTest, AWidgetComponentDestroyedOnALiveObjectStopsCounting) {
    Platform::Scene scene;
    Badge parent{0}, plain{1};
    parent.Attach("Home");
    int calls = 0;
    auto holder = scene.Create("holder");
    auto* shown = holder->AddComponent<BadgeWidget>(4, &calls);
    shown->Show("Home/Shown");
    plain.Attach("Home/Plain");
    RedPointSystem::Notify("Home/Plain");
    RedPointSystem::Notify("Home/Plain");  // nothing died in between: nothing to drop
    EXPECT_EQ(Node("Home").RedPointNum(), 5);

    scene.DestroyComponent(shown);
    scene.FlushDestroys();
    ASSERT_TRUE(holder.IsAlive());
    RedPointSystem::Notify("Home/Plain");
    EXPECT_EQ(Node("Home").RedPointNum(), 1);
    EXPECT_EQ(Node("Home/Shown").ListenerCount(), 0);
    EXPECT_EQ(calls, 1);  // at registration only
}

TEST_F(RedPointSystemTest, AWidgetsCountFunctionIsNotUsedOnceItIsDestroyedEvenAfterItUnregistered) {
    Platform::Scene scene;
    Badge stays{1};
    stays.Attach("Shop");
    int calls = 0;
    auto widget = scene.Create("widget");
    auto* shown = widget->AddComponent<BadgeWidget>(4, &calls);
    shown->Show("Shop");
    // Another listener is left, so the widget's function stays the node's.
    RedPointSystem::RemoveListener("Shop", Listener::Bind(shown, &BadgeWidget::OnChange));
    RedPointSystem::Notify("Shop");
    EXPECT_EQ(Node("Shop").RedPointNum(), 4);
    EXPECT_EQ(calls, 2);

    scene.Destroy(widget);
    scene.FlushDestroys();
    RedPointSystem::Notify("Shop");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Node("Shop").RedPointNum(), 1);
    EXPECT_EQ(stays.told, (std::vector<int32_t>{1, 1}));
}

}  // namespace
}  // namespace QXGame
