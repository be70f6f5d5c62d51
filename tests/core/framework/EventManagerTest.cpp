/*
 * Exercises the static event bus and the groups that record listeners for later removal. Listeners
 * write into a journal owned by the fixture, so one comparison shows who ran, in which order and
 * with which payload, while a log capture shows what the bus refused. The first tests cover
 * identity, order and removal; the middle ones change the listener list, throw or raise again
 * while a raise is running. The last ones tie listeners to groups and to scene objects, whose end
 * must take the listeners along. As the bus outlives each test, it is emptied before and after
 * every one.
 */
#include "core/framework/EventManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/kernel/Log.h"
#include "platform/kernel/SceneObject.h"

namespace QXGame {
namespace {

using Platform::LogLevel;
using Platform::ScopedLogCapture;
using Delegate = EventManager::EventDelegate;

// The payload reaches listeners as the base type, and they get the count back through As.
struct CountArgs : CustomEventArgs {
    explicit CountArgs(int64_t n) : count(n) {}
    int64_t count;
};

// A plain listener owner that writes what it heard into a shared journal.
struct Listening {
    std::string name;
    std::vector<std::string>* journal;
    // A raise without a payload, or with one of another type, journals the bare name: "a:250"
    // shows that the count arrived, "a" that there was none.
    void OnEvent(const CustomEventArgs* args) {
        const auto* counted = args ? args->As<CountArgs>() : nullptr;
        journal->push_back(counted ? name + ":" + std::to_string(counted->count) : name);
    }
    void OnOther(const CustomEventArgs*) { journal->push_back(name + "-other"); }
    // Each call builds a new delegate. Removal works with a fresh one because equality rests on
    // the owner and the method, not on the delegate object.
    Delegate Listener() { return Delegate::Bind(this, &Listening::OnEvent); }
};

class EventManagerTest : public ::testing::Test {
protected:
    // The bus is static, so listeners left by an earlier test would still be called and would
    // distort the counts.
    void SetUp() override { EventManager::Dispose(); }
    void TearDown() override { EventManager::Dispose(); }

    std::vector<std::string> journal;
    Listening a{"a", &journal};
    Listening b{"b", &journal};
    Listening c{"c", &journal};
};

// Keeps the order of logging and drops other levels, so a test can compare the exact list of
// errors.
std::vector<std::string> ErrorTexts(const ScopedLogCapture& log) {
    std::vector<std::string> texts;
    for (const auto& line : log.Lines())
        if (line.level == LogLevel::Error) texts.push_back(line.text);
    return texts;
}

TEST_F(EventManagerTest, ListenerIdentityDecidesDuplicatesAndRemovals) {
    auto lambdaOne = [this](const CustomEventArgs*) { journal.push_back("lambda-1"); };
    auto lambdaTwo = [this](const CustomEventArgs*) { journal.push_back("lambda-2"); };
    // With same set, the second add must be refused as a duplicate of the first; otherwise both
    // must be registered.
    struct Case {
        const char* what;
        Delegate first;
        Delegate second;
        bool same;
    };
    // A named delegate is identified by its owner and name, so two different lambdas called "cb"
    // count as one listener, while one lambda under "cb" and "cb2" counts as two. A name never
    // equals a bound method, even when it spells the method's name.
    const std::vector<Case> cases = {
        {"same owner, same method", a.Listener(), Delegate::Bind(&a, &Listening::OnEvent), true},
        {"same owner, other method", a.Listener(), Delegate::Bind(&a, &Listening::OnOther), false},
        {"other owner, same method", a.Listener(), b.Listener(), false},
        {"same owner and name, other lambda", Delegate::Make(ListenerOwner::Of(&a), "cb", lambdaOne),
         Delegate::Make(ListenerOwner::Of(&a), "cb", lambdaTwo), true},
        {"same owner, other name", Delegate::Make(ListenerOwner::Of(&a), "cb", lambdaOne),
         Delegate::Make(ListenerOwner::Of(&a), "cb2", lambdaOne), false},
        {"name against method", Delegate::Make(ListenerOwner::Of(&a), "OnEvent", lambdaOne), a.Listener(), false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        EventManager::Dispose();
        ScopedLogCapture log;
        EventManager::AddListener(7, test.first);
        EventManager::AddListener(7, test.second);
        EXPECT_EQ(EventManager::ListenerCount(7), test.same ? 1 : 2);
        if (test.same) {
            EXPECT_EQ(ErrorTexts(log), std::vector<std::string>{"Event: 7 is already added"});
        } else {
            EXPECT_TRUE(ErrorTexts(log).empty());
        }
        // Removing through the second value takes off exactly the listener it is equal to.
        EventManager::RemoveListener(7, test.second);
        // For equal delegates the one shared entry goes and 0 remain; for different ones the
        // second goes and the first stays, leaving 1.
        EXPECT_EQ(EventManager::ListenerCount(7), test.same ? 0 : 1);
    }
}

// Two refusals have different texts: event 8 has no list at all, while -12 has a list that lacks
// b. The negative number also shows that such ids are accepted.
TEST_F(EventManagerTest, RefusedRemovalsLogTheirTextsAndChangeNothing) {
    ScopedLogCapture log;
    EventManager::RemoveListener(8, a.Listener());
    EventManager::AddListener(-12, a.Listener());
    EventManager::RemoveListener(-12, b.Listener());
    EXPECT_EQ(ErrorTexts(log),
              (std::vector<std::string>{"Event: 8 is not added", "Event: -12 is not added this eventDelegate"}));
    // A refused removal must not create an empty list as a side effect.
    EXPECT_FALSE(EventManager::HasEventList(8));
    // The failed removal of b must leave a registered, which the raise proves.
    EventManager::NotifyEvent(-12);
    EXPECT_EQ(journal, std::vector<std::string>{"a"});
}

TEST_F(EventManagerTest, ListenersRunInRegistrationOrderWithThePayload) {
    // Registered as b, a, c so that an order sorted by name could not pass for registration order.
    EventManager::AddListener(1, b.Listener());
    EventManager::AddListener(1, a.Listener());
    EventManager::AddListener(1, c.Listener());
    EventManager::NotifyEvent(1, CountArgs(250));
    EventManager::NotifyEvent(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"b:250", "a:250", "c:250", "b", "a", "c"}));
}

TEST_F(EventManagerTest, RemovingTheLastListenerLeavesAnEmptyListThatRaisesNothing) {
    ScopedLogCapture log;
    EventManager::NotifyEvent(500);  // never registered: nothing at all
    EventManager::AddListener(500, a.Listener());
    EventManager::RemoveListener(500, a.Listener());
    // The list stays after its last listener is gone, so HasEventList answers true while
    // ListenerCount is 0. A caller cannot take the presence of a list as a sign that someone
    // listens.
    EXPECT_TRUE(EventManager::HasEventList(500));
    EXPECT_EQ(EventManager::ListenerCount(500), 0);
    EventManager::NotifyEvent(500);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EventManagerTest, ARaiseSkipsListenersRemovedDuringItAndLeavesNewOnesToTheNext) {
    // The first listener changes the list on the first raise only; b comes after it.
    struct Case {
        const char* what;
        // Receives the group that holds b, so that a case can close the group as well as call the
        // bus directly.
        std::function<void(EventGroup&)> change;
        // The journal expected from the raise during which the change happens; second is the one
        // from the raise after it.
        std::vector<std::string> first;
        std::vector<std::string> second;
    };
    const std::vector<Case> cases = {
        {"removes b", [&](EventGroup&) { EventManager::RemoveListener(2, b.Listener()); }, {"changer"}, {"changer"}},
        {"adds c", [&](EventGroup&) { EventManager::AddListener(2, c.Listener()); }, {"changer", "b"},
         {"changer", "b", "c"}},
        {"removes b and adds c",
         [&](EventGroup&) {
             EventManager::RemoveListener(2, b.Listener());
             EventManager::AddListener(2, c.Listener());
         },
         {"changer"}, {"changer", "c"}},
        {"closes the group holding b", [&](EventGroup& group) { group.RemoveAllListener(); }, {"changer"}, {"changer"}},
        {"raises an event whose listener removes b",
         [&](EventGroup&) {
             auto removeB = [&](const CustomEventArgs*) { EventManager::RemoveListener(2, b.Listener()); };
             // The removal happens in a raise of event 4 nested inside the raise of event 2, and
             // the outer raise must still notice that b is gone.
             EventManager::AddListener(4, Delegate::Make(ListenerOwner::Of(this), "nested", removeB));
             EventManager::NotifyEvent(4);
         },
         {"changer"}, {"changer"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // The changer captures locals of the loop body by reference and stays on the bus when the
        // iteration ends. Emptying the bus here drops it before event 2 is raised again.
        EventManager::Dispose();
        journal.clear();
        EventGroup group;
        bool changed = false;
        EventManager::AddListener(2, Delegate::Make(ListenerOwner::Of(this), "changer", [&](const CustomEventArgs*) {
                                      journal.push_back("changer");
                                      // Without this flag the second raise would repeat the
                                      // change, for example adding c again, and would no longer
                                      // show the settled list.
                                      if (changed) return;
                                      changed = true;
                                      test.change(group);
                                  }));
        // b comes after the changer, so it has not run yet when the change is made. It is added
        // through the group so that closing the group can remove it.
        group.AddListener(2, b.Listener());
        EventManager::NotifyEvent(2);
        EXPECT_EQ(journal, test.first);
        journal.clear();
        EventManager::NotifyEvent(2);
        EXPECT_EQ(journal, test.second);
    }
}

TEST_F(EventManagerTest, AListenerRemovedAndDeletedByAnEarlierOneIsNotCalled) {
    // A plain owner does not tell the bus it is gone: calling it after its delete would read freed
    // memory (the sanitizer build reports it).
    ScopedLogCapture log;
    int laterCalls = 0;
    auto* later = new Listening{"later", &journal};
    // The lambda holds its own copy of the pointer, so setting the local variable to null later
    // does not protect it; the bus must not call it.
    const Delegate laterListener =
        Delegate::Make(ListenerOwner::Of(later), "later", [&laterCalls, later](const CustomEventArgs* args) {
            // Counted before the owner is touched, so a wrong call is recorded even if the access
            // after it goes unnoticed.
            ++laterCalls;
            later->OnEvent(args);
        });
    EventManager::AddListener(6, Delegate::Make(ListenerOwner::Of(this), "closer", [&](const CustomEventArgs*) {
                                  journal.push_back("closer");
                                  // The listener is taken off before its owner is deleted; in the
                                  // other order the bus would hold a dangling owner in between.
                                  EventManager::RemoveListener(6, laterListener);
                                  delete later;
                                  later = nullptr;
                              }));
    EventManager::AddListener(6, laterListener);
    // a is registered last to show that skipping the removed entry does not end the raise.
    EventManager::AddListener(6, a.Listener());
    EventManager::NotifyEvent(6);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"closer", "a"}));
    EXPECT_TRUE(ErrorTexts(log).empty());
}

TEST_F(EventManagerTest, AListenerMayRemoveItselfWhileItRuns) {
    // The lambda owns a string; it must stay alive until the call returns.
    std::string tail(64, 'x');
    // 64 characters are more than common string implementations keep inline, so the text lies on
    // the heap and its early release can be detected.
    Delegate self = Delegate::Make(ListenerOwner::Of(this), "self", [this, tail](const CustomEventArgs*) {
        // Owner and name are enough to find the entry, so the delegate used for removal needs no
        // callback.
        EventManager::RemoveListener(3, Delegate::Make(ListenerOwner::Of(this), "self", nullptr));
        // Reads the captured string after the removal, which fails if the bus destroyed the
        // running callback together with its entry.
        journal.push_back(tail.substr(0, 2));
    });
    EventManager::AddListener(3, self);
    EventManager::AddListener(3, a.Listener());
    EventManager::NotifyEvent(3);
    EventManager::NotifyEvent(3);
    // The first raise gives "xx" and "a"; the second gives just "a", since the listener has
    // removed itself.
    EXPECT_EQ(journal, (std::vector<std::string>{"xx", "a", "a"}));
}

TEST_F(EventManagerTest, NestedRaisesRunInsideTheOuterListener) {
    EventManager::AddListener(10, Delegate::Make(ListenerOwner::Of(this), "outer", [&](const CustomEventArgs*) {
                                  journal.push_back("outer-begin");
                                  // The nested raise is run to its end before this call returns,
                                  // so "a:5" lands between the two outer entries and ahead of b.
                                  EventManager::NotifyEvent(11, CountArgs(5));
                                  journal.push_back("outer-end");
                              }));
    EventManager::AddListener(10, b.Listener());
    EventManager::AddListener(11, a.Listener());
    EventManager::NotifyEvent(10);
    // Written after the outer raise, so its last place shows that NotifyEvent returns when its
    // listeners are done and does not queue them.
    journal.push_back("raiser");
    EXPECT_EQ(journal, (std::vector<std::string>{"outer-begin", "a:5", "outer-end", "b", "raiser"}));
}

TEST_F(EventManagerTest, AThrowingListenerIsLoggedAndTheRestStillRun) {
    ScopedLogCapture log;
    EventManager::AddListener(1000, a.Listener());
    // Both throwing listeners have an empty owner, and their different names keep the second from
    // being refused as a duplicate.
    EventManager::AddListener(1000, Delegate::Make(ListenerOwner(), "throws",
                                                   [](const CustomEventArgs*) { throw std::runtime_error("boom"); }));
    // An int has no what() text, so it takes a separate path with the "unknown error" message.
    EventManager::AddListener(1000, Delegate::Make(ListenerOwner(), "throws-int", [](const CustomEventArgs*) { throw 42; }));
    // Placed after both throwing listeners, so b in the journal proves that neither exception
    // stopped the raise or reached the raiser.
    EventManager::AddListener(1000, b.Listener());
    EventManager::NotifyEvent(1000);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ErrorTexts(log), (std::vector<std::string>{
                                   "Event: 1000 have exception, some eventDelegate error : boom\nthrown as std::runtime_error",
                                   "Event: 1000 have exception, some eventDelegate error : unknown error\nthrown as a "
                                   "value that is not a std::exception",
                               }));
}

TEST_F(EventManagerTest, TwoGroupsWithTheSameListenerShareOneBusEntry) {
    ScopedLogCapture log;
    EventGroup first;
    EventGroup second;
    first.AddListener(504, a.Listener());
    second.AddListener(504, a.Listener());
    EXPECT_EQ(ErrorTexts(log), std::vector<std::string>{"Event: 504 is already added"});
    EXPECT_FALSE(second.Empty());  // the group records it although the bus refused it
    EXPECT_EQ(EventManager::ListenerCount(504), 1);

    // Removes the single bus entry, although the second group still has the same listener on
    // record.
    first.RemoveAllListener();
    EXPECT_EQ(EventManager::ListenerCount(504), 0);
    EXPECT_TRUE(first.Empty());
    // The second group now asks for an entry that is already gone, which logs the removal error.
    // Together with the refused add that makes two errors.
    second.RemoveAllListener();
    EXPECT_EQ(ErrorTexts(log).back(), "Event: 504 is not added this eventDelegate");
    EXPECT_EQ(ErrorTexts(log).size(), 2u);
}

TEST_F(EventManagerTest, AGroupRefusesItsOwnDuplicateAndRemovesEverythingItAdded) {
    ScopedLogCapture log;
    {
        EventGroup group;
        group.AddListener(1, a.Listener());
        // Refused by the group itself and not recorded, unlike a duplicate across two groups,
        // which the bus refuses but the second group records.
        group.AddListener(1, a.Listener());
        group.AddListener(501, a.Listener());
        group.AddListener(1, b.Listener());
        EXPECT_EQ(ErrorTexts(log), std::vector<std::string>{"Event: 1 is already added"});
        group.RemoveAllListener();
        // Had the group kept the duplicate, this removal would have logged a second error.
        EXPECT_EQ(ErrorTexts(log).size(), 1u);
        EXPECT_EQ(EventManager::ListenerCount(1), 0);
        EXPECT_EQ(EventManager::ListenerCount(501), 0);

        // A group can be filled again after RemoveAllListener. This listener is left in place so
        // that the end of the scope has to remove it.
        group.AddListener(502, c.Listener());
    }  // the group goes with its owner and takes its listener with it
    EXPECT_EQ(EventManager::ListenerCount(502), 0);
    EventManager::NotifyEvent(502);
    EXPECT_TRUE(journal.empty());
    // Still the one error from the duplicate add, so the group's destruction removed its listener
    // without complaint.
    EXPECT_EQ(ErrorTexts(log).size(), 1u);
}

// A widget of the scene: listens through its group and directly on the bus.
class Widget : public Platform::Component {
public:
    explicit Widget(std::vector<std::string>* journal) : _journal(journal) {}
    // Registers in two ways: event 1 is recorded in the group, while for event 503 the widget
    // keeps no record and never removes it. That one has to disappear through the bus's link to
    // the scene owner.
    void Open() {
        _events.AddListener(1, EventManager::EventDelegate::Bind(this, &Widget::OnGrouped));
        EventManager::AddListener(503, EventManager::EventDelegate::Bind(this, &Widget::OnDirect));
    }
    // Reads the game object's name, so the journal tells the widgets apart and a call needs a live
    // owner.
    void OnGrouped(const CustomEventArgs*) { _journal->push_back(gameObject()->Name() + "-grouped"); }
    void OnDirect(const CustomEventArgs*) { _journal->push_back(gameObject()->Name() + "-direct"); }

private:
    // Not owned; the journal belongs to the fixture and has to outlive the widget.
    std::vector<std::string>* _journal;
    EventGroup _events;
};

TEST_F(EventManagerTest, ListenersGoWithTheirDestroyedSceneOwner) {
    ScopedLogCapture log;
    Platform::Scene scene;
    auto doomed = scene.Create("doomed");
    auto kept = scene.Create("kept");
    auto removed = scene.Create("removed");
    doomed->AddComponent<Widget>(&journal)->Open();
    kept->AddComponent<Widget>(&journal)->Open();
    auto* removedWidget = removed->AddComponent<Widget>(&journal);
    removedWidget->Open();

    // One owner loses its whole object, another just its component, and the third is left alone as
    // a control.
    scene.Destroy(doomed);
    scene.DestroyComponent(removedWidget);
    // Destroys wait for the end of the frame: until then the owners still listen.
    EventManager::NotifyEvent(503);
    EXPECT_EQ(journal, (std::vector<std::string>{"doomed-direct", "kept-direct", "removed-direct"}));
    journal.clear();

    // The pending destroys take effect here, and from now on the bus must not reach the two
    // widgets.
    scene.FlushDestroys();
    EventManager::NotifyEvent(1);
    EventManager::NotifyEvent(503);
    EXPECT_EQ(journal, (std::vector<std::string>{"kept-grouped", "kept-direct"}));
    // The object "removed" still exists without its widget, so a count of 1 shows that the
    // listener's life follows the component, not the object holding it.
    EXPECT_EQ(EventManager::ListenerCount(1), 1);
    EXPECT_EQ(EventManager::ListenerCount(503), 1);
    // Taking off a listener of a destroyed owner is no error: it went with its owner.
    EXPECT_TRUE(ErrorTexts(log).empty());
}

TEST_F(EventManagerTest, AGroupOutlivingItsOwnerDropsItsListenersQuietly) {
    ScopedLogCapture log;
    Platform::Scene scene;
    auto owner = scene.Create("owner");
    EventGroup group;
    // The scene object is named as owner while the lambda captures the fixture alone, so the bus
    // must link the two through the owner, not through the callback.
    group.AddListener(1, Delegate::Make(ListenerOwner::Scene(owner), "OnChange",
                                        [this](const CustomEventArgs*) { journal.push_back("owner"); }));
    scene.Destroy(owner);
    scene.FlushDestroys();
    EventManager::NotifyEvent(1);
    EXPECT_TRUE(journal.empty());
    // The group still has the dead owner's listener on record. Its removal finds no entry and
    // stays silent, whereas for a plain owner the same miss logs "is not added this
    // eventDelegate".
    group.RemoveAllListener();
    EXPECT_TRUE(ErrorTexts(log).empty());
    EXPECT_EQ(EventManager::ListenerCount(1), 0);
}

}  // namespace
}  // namespace QXGame
