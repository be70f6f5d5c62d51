// Scene objects: component life cycle, activity, deferred destroy, weak handles, lookups.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/kernel/Host.h"
#include "support/HostFixture.h"

namespace QXGame::Platform {
namespace {

using Testing::EventLog;
using Strings = std::vector<std::string>;

// Logs every life-cycle call as "<name>.<call>".
class Recorder : public Component {
public:
    Recorder(EventLog& log, std::string name) : _log(&log), _name(std::move(name)) {}
    // Runs inside Update, right after the call is logged. Tests use it to change the scene while
    // the Update walk is under way; left empty, it does nothing.
    std::function<void()> onUpdate;

protected:
    void Awake() override { _log->Add(_name + ".Awake"); }
    void OnEnable() override { _log->Add(_name + ".OnEnable"); }
    void Start() override { _log->Add(_name + ".Start"); }
    void Update() override {
        _log->Add(_name + ".Update");
        if (auto f = onUpdate) f();  // a copy: the hook may clear itself
    }
    void LateUpdate() override { _log->Add(_name + ".LateUpdate"); }
    void OnDisable() override { _log->Add(_name + ".OnDisable"); }
    void OnDestroy() override { _log->Add(_name + ".OnDestroy"); }

private:
    EventLog* _log;
    std::string _name;
};

// Overrides nothing, so it serves handle and lookup tests without logging, and stands for a
// component that has no per-frame call.
class Marker : public Component {};

// googletest builds a new fixture object for each test, so the log starts out empty every time.
class SceneObjectTest : public Testing::HostFixture {
protected:
    EventLog log;
};

// Follows one component from AddComponent to its end. Awake and OnEnable run at once on an active
// object, Start waits for the next frame and runs once, and the closing calls come when the object
// is really removed.
TEST_F(SceneObjectTest, ComponentLifecycleOnAnActiveObject) {
    GameObjectRef go = GetScene().Create("Go");
    go->AddComponent<Recorder>(log, "r");
    EXPECT_EQ(log.events, (Strings{"r.Awake", "r.OnEnable"})) << "inside AddComponent";
    log.Clear();
    StepFrames(1);
    EXPECT_EQ(log.events, (Strings{"r.Start", "r.Update", "r.LateUpdate"}));
    log.Clear();
    StepFrames(1);
    EXPECT_EQ(log.events, (Strings{"r.Update", "r.LateUpdate"}));
    log.Clear();
    // Asked for between two frames, the destroy is carried out at the end of the next one, so the
    // object still gets a full Update and LateUpdate first.
    GetScene().Destroy(go);
    EXPECT_TRUE(go.IsAlive()) << "destroy waits for the end of the frame";
    EXPECT_TRUE(go->IsPendingDestroy());
    EXPECT_TRUE(log.events.empty());
    StepFrames(1);
    EXPECT_EQ(log.events, (Strings{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_FALSE(go.IsAlive());
    log.Clear();
    // One more frame shows that nothing of the object is left in the walks.
    StepFrames(1);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(SceneObjectTest, InactiveObjectDefersAwakeAndDisabledComponentSkipsStartAndUpdate) {
    GameObjectRef go = GetScene().Create("Go");
    // Must come before AddComponent, which would run Awake and OnEnable at once on an active
    // object.
    go->SetActive(false);
    Recorder* r = go->AddComponent<Recorder>(log, "r");
    StepFrames(1);
    EXPECT_TRUE(log.events.empty()) << "nothing runs on an object that was never active";
    // The activation makes up for the skipped Awake and OnEnable inside the call, without waiting
    // for a frame.
    go->SetActive(true);
    EXPECT_EQ(log.events, (Strings{"r.Awake", "r.OnEnable"}));
    log.Clear();
    // Disabled before any frame has run Start. OnDisable comes at once, and the two frames that
    // follow add nothing.
    r->SetEnabled(false);
    StepFrames(2);
    EXPECT_EQ(log.events, Strings{"r.OnDisable"});
    EXPECT_FALSE(r->HasStarted());
    log.Clear();
    // Start is still owed, and comes in the first frame that finds the component enabled.
    r->SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(log.events, (Strings{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));

    // A component that never woke gets neither OnDisable nor OnDestroy.
    log.Clear();
    GameObjectRef sleeper = GetScene().Create("Sleeper");
    sleeper->SetActive(false);
    sleeper->AddComponent<Recorder>(log, "s");
    GetScene().Destroy(sleeper);
    StepFrames(1);
    // Only r, still active from the first part, shows up; s left the scene without a single call.
    EXPECT_EQ(log.events, (Strings{"r.Update", "r.LateUpdate"}));
}

TEST_F(SceneObjectTest, ParentActivityDrivesChildrenInHierarchy) {
    GameObjectRef parent = GetScene().Create("P");
    GameObjectRef child = GetScene().Create("C", parent);
    GameObjectRef offChild = GetScene().Create("Off", parent);
    child->AddComponent<Recorder>(log, "c");
    offChild->SetActive(false);
    // Added while its object is off, so it has not woken and must stay silent when the parent is
    // switched on again.
    offChild->AddComponent<Recorder>(log, "off");
    log.Clear();

    parent->SetActive(false);
    EXPECT_EQ(log.events, Strings{"c.OnDisable"});
    // ActiveSelf is the object's own flag and is left alone by the parent; ActiveInHierarchy also
    // needs the ancestors to be active.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    log.Clear();
    parent->SetActive(true);
    EXPECT_EQ(log.events, Strings{"c.OnEnable"}) << "a child inactive by itself stays inactive";
    EXPECT_FALSE(offChild->ActiveInHierarchy());

    // Moving an active child under an inactive parent disables it.
    log.Clear();
    GameObjectRef hidden = GetScene().Create("Hidden");
    hidden->SetActive(false);
    // Changing the parent works out the activity anew, and the call to OnDisable comes inside
    // SetParent.
    child->SetParent(hidden.Get());
    EXPECT_EQ(log.events, Strings{"c.OnDisable"});
}

TEST_F(SceneObjectTest, UpdatesRunInComponentCreationOrderAndLateStartersWaitAFrame) {
    GameObjectRef a = GetScene().Create("A");
    GameObjectRef b = GetScene().Create("B");
    // The objects are created as a, b but get their components as b, a. The expected order starts
    // with b, so the creation order of components counts, not that of objects.
    b->AddComponent<Recorder>(log, "b");
    Recorder* ra = a->AddComponent<Recorder>(log, "a");
    StepFrames(1);
    log.Clear();
    ra->onUpdate = [&] {
        // Clears itself so that the next frame does not add another component.
        ra->onUpdate = nullptr;
        a->AddComponent<Recorder>(log, "late");
    };
    StepFrames(1);
    // The late component wakes inside the walk but gets neither Update nor LateUpdate in this
    // frame, because it has not started.
    EXPECT_EQ(log.events, (Strings{"b.Update", "a.Update", "late.Awake", "late.OnEnable", "b.LateUpdate", "a.LateUpdate"}));
    log.Clear();
    StepFrames(1);
    // The Start pass runs ahead of the first Update, so the newcomer starts first and yet takes
    // the last place in both walks.
    EXPECT_EQ(log.events, (Strings{"late.Start", "b.Update", "a.Update", "late.Update", "b.LateUpdate", "a.LateUpdate",
                                   "late.LateUpdate"}));
}

// Pooled objects leave and rejoin the frame walk; whatever a call changes mid-walk, the walk
// keeps creation order: an object taken out of its pool after the walk's place gets this
// frame's Update (one before it only the LateUpdate), one put back or destroyed is skipped.
TEST_F(SceneObjectTest, ObjectsActivatedDeactivatedOrDestroyedDuringUpdateKeepCreationOrder) {
    std::vector<GameObjectRef> objects;
    // Runs parallel to objects: index 0 to 4 stands for a to e in both lists.
    std::vector<Recorder*> parts;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        objects.push_back(GetScene().Create(name));
        parts.push_back(objects.back()->AddComponent<Recorder>(log, name));
    }
    GameObjectRef fresh = GetScene().Create("f");
    fresh->SetActive(false);
    fresh->AddComponent<Recorder>(log, "f");  // never active yet: no Awake, no Start
    StepFrames(1);
    objects[0]->SetActive(false);  // a and e go back to their pool
    objects[4]->SetActive(false);
    // One whole frame passes with a and e inactive, so they have really left the walk before they
    // are brought back.
    StepFrames(1);
    log.Clear();
    // The hook sits on c, the middle one, so the walk has b behind it and d and e still ahead when
    // the changes are made.
    parts[2]->onUpdate = [&] {
        parts[2]->onUpdate = nullptr;
        objects[0]->SetActive(true);   // before c: no Update this frame
        objects[4]->SetActive(true);   // after c: its Update still comes
        fresh->SetActive(true);        // after c but not started: Start next frame
        objects[3]->SetActive(false);  // after c: skipped
        // The destroyed b has had its Update already. It stays until the end of the frame, so it
        // still gets its LateUpdate and then OnDisable and OnDestroy.
        GetScene().Destroy(objects[1]);
    };
    StepFrames(1);
    // The changes log their calls at once, between c.Update and e.Update. After that a appears
    // only in the LateUpdate walk, which begins later, and f in neither, as it has not started.
    EXPECT_EQ(log.events, (Strings{"b.Update", "c.Update", "a.OnEnable", "e.OnEnable", "f.Awake", "f.OnEnable", "d.OnDisable",
                                   "e.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "e.LateUpdate", "b.OnDisable",
                                   "b.OnDestroy"}))
        << log.Joined();
    log.Clear();
    objects[3]->SetActive(true);
    // Drops the OnEnable that switching d on has just logged, leaving the next frame's calls alone
    // in the log.
    log.Clear();
    StepFrames(1);
    EXPECT_EQ(log.events, (Strings{"f.Start", "a.Update", "c.Update", "d.Update", "e.Update", "f.Update", "a.LateUpdate",
                                   "c.LateUpdate", "d.LateUpdate", "e.LateUpdate", "f.LateUpdate"}))
        << log.Joined();
}

// Many objects in and out of a pool in one frame, some twice: each live one is called once
// per frame, in creation order.
TEST_F(SceneObjectTest, PoolChurnCallsEachLiveObjectOncePerFrameInCreationOrder) {
    std::vector<GameObjectRef> pool;
    for (int i = 0; i < 40; ++i) {
        pool.push_back(GetScene().Create("p" + std::to_string(i)));
        pool.back()->AddComponent<Recorder>(log, std::to_string(i));
    }
    // Created last, so its Update comes after those of the whole pool and its hook makes the
    // changes once the pool's own walk is past.
    GameObjectRef driver = GetScene().Create("driver");
    Recorder* d = driver->AddComponent<Recorder>(log, "driver");
    StepFrames(1);
    // Half the pool is out before the churn, so the changes below include objects that rejoin,
    // objects that leave and objects whose state does not change.
    for (int i = 0; i < 40; ++i)
        if (i % 2 == 0) pool[static_cast<size_t>(i)]->SetActive(false);
    StepFrames(1);
    d->onUpdate = [&] {
        d->onUpdate = nullptr;
        for (int i = 39; i >= 0; --i) {  // out of order, and some toggled twice
            pool[static_cast<size_t>(i)]->SetActive(i % 3 != 0);
            // Multiples of 5 are flipped once more. For example 15 is set inactive as a multiple
            // of 3 and then active, while 10 is set active and then inactive.
            if (i % 5 == 0) pool[static_cast<size_t>(i)]->SetActive(!pool[static_cast<size_t>(i)]->ActiveSelf());
        }
    };
    StepFrames(1);
    // The frame with the churn is not compared; what matters is that the next one finds the walk
    // in order and without duplicates.
    log.Clear();
    StepFrames(1);
    Strings expected;
    for (const char* call : {".Update", ".LateUpdate"}) {
        for (int i = 0; i < 40; ++i) {
            // The same rule as in the hook, written as an exclusive or: 0 and 15 are live because
            // both conditions apply, 5 and 10 are not, and 7 is.
            const bool live = (i % 3 != 0) != (i % 5 == 0);
            if (live) expected.push_back(std::to_string(i) + call);
        }
        expected.push_back(std::string("driver") + call);
    }
    EXPECT_EQ(log.events, expected) << log.Joined();
}

// Components overriding only some of the frame's calls, each logging "<name>.<call>".
class Named : public Component {
public:
    // Stores the target and the name but overrides no frame call, so a derived type's hooks are
    // just those it overrides itself or takes from a type in between.
    Named(EventLog& log, std::string name) : _log(&log), _name(std::move(name)) {}

protected:
    void Log(const char* call) { _log->Add(_name + "." + call); }

private:
    EventLog* _log;
    std::string _name;
};

class UpdateOnly : public Named {
public:
    using Named::Named;
    // Lets a test change the scene in the middle of the Update walk, as in Recorder.
    std::function<void()> onUpdate;

private:
    void Update() override {  // private on purpose: still found as an override
        Log("Update");
        if (auto f = onUpdate) f();
    }
};

class LateOnly : public Named {
public:
    using Named::Named;

protected:
    void LateUpdate() override { Log("LateUpdate"); }
};

class StartOnly : public Named {
public:
    using Named::Named;

protected:
    void Start() override { Log("Start"); }
};

// Adds no override of its own, so its LateUpdate can be found only through the base class.
class LateSubclass : public LateOnly {
    using LateOnly::LateOnly;
};

// Being static assertions, these also require HooksOf to work at compile time, from the type alone
// and without an instance.
static_assert(Component::HooksOf<Marker>() == 0);
static_assert(Component::HooksOf<UpdateOnly>() == Component::kUpdateHook);
static_assert(Component::HooksOf<LateSubclass>() == Component::kLateUpdateHook);
// Recorder overrides Awake, OnEnable, OnDisable and OnDestroy too, but the mask stands for Start,
// Update and LateUpdate alone.
static_assert(Component::HooksOf<Recorder>() ==
              (Component::kStartHook | Component::kUpdateHook | Component::kLateUpdateHook));

// Each call walks only the components whose type overrides it, and the walks keep creation
// order across kinds, with the same rules for what a call changes mid-walk as above: a
// component enabled after the walk's place is called this frame, one before it is not, one
// added during the frame starts next frame; a component with no per-frame call still starts.
TEST_F(SceneObjectTest, EachCallWalksOnlyTheTypesThatOverrideItInCreationOrder) {
    // The prefixes old and new tell whether a component was created before or after the driver,
    // which decides how the driver's changes affect it.
    GameObjectRef oldLate = GetScene().Create("oldLate");
    oldLate->AddComponent<LateOnly>(log, "oldLate");
    GameObjectRef oldUpdate = GetScene().Create("oldUpdate");
    oldUpdate->AddComponent<UpdateOnly>(log, "oldUpdate");
    GameObjectRef mixed = GetScene().Create("mixed");
    mixed->AddComponent<StartOnly>(log, "s");
    // Placed between other components of the same object, so the order must hold within an object
    // as well as across objects.
    UpdateOnly* driver = mixed->AddComponent<UpdateOnly>(log, "driver");
    Marker* silent = mixed->AddComponent<Marker>();
    mixed->AddComponent<LateSubclass>(log, "late");
    mixed->AddComponent<Recorder>(log, "r");
    GameObjectRef newUpdate = GetScene().Create("newUpdate");
    newUpdate->AddComponent<UpdateOnly>(log, "newUpdate");
    GameObjectRef doomedLate = GetScene().Create("doomedLate");
    doomedLate->AddComponent<LateOnly>(log, "doomedLate");
    log.Clear();
    StepFrames(1);
    // The Start pass names only s and r, the two whose types override Start. Each later walk then
    // picks its own subset, still in creation order.
    EXPECT_EQ(log.events, (Strings{"s.Start", "r.Start", "oldUpdate.Update", "driver.Update", "r.Update", "newUpdate.Update",
                                   "oldLate.LateUpdate", "late.LateUpdate", "r.LateUpdate", "doomedLate.LateUpdate"}))
        << log.Joined();
    EXPECT_TRUE(silent->HasStarted()) << "started in the frame's Start pass though it has no Start of its own";

    oldLate->SetActive(false);
    oldUpdate->SetActive(false);
    newUpdate->SetActive(false);
    // Lets one frame go by with the three objects out, so that the driver really brings them back
    // into the walks.
    StepFrames(1);
    log.Clear();
    driver->onUpdate = [&] {
        driver->onUpdate = nullptr;
        oldUpdate->SetActive(true);  // before the driver: no Update this frame
        newUpdate->SetActive(true);  // after it: its Update still comes
        oldLate->SetActive(true);    // the LateUpdate walk has not begun: it gets one
        // Switched off before the LateUpdate walk begins, so it misses that call in this same
        // frame.
        doomedLate->SetActive(false);
        mixed->AddComponent<UpdateOnly>(log, "added");
    };
    StepFrames(1);
    // oldUpdate and added are absent: the first was enabled behind the walk's place, and the
    // second has not started.
    EXPECT_EQ(log.events, (Strings{"driver.Update", "r.Update", "newUpdate.Update", "oldLate.LateUpdate", "late.LateUpdate",
                                   "r.LateUpdate"}))
        << log.Joined();
    log.Clear();
    StepFrames(1);
    // Now oldUpdate is back in its first place, and added comes last as the newest component. It
    // logs no Start because its type has none.
    EXPECT_EQ(log.events, (Strings{"oldUpdate.Update", "driver.Update", "r.Update", "newUpdate.Update", "added.Update",
                                   "oldLate.LateUpdate", "late.LateUpdate", "r.LateUpdate"}))
        << log.Joined();
}

// Destroys the middle of a three-level chain from inside an Update and checks that the branch
// below goes with it while the part above stays.
TEST_F(SceneObjectTest, DestroyTakesTheSubtreeAtTheEndOfTheFrameItWasAskedIn) {
    GameObjectRef root = GetScene().Create("Root");
    GameObjectRef kid = GetScene().Create("Kid", root);
    GameObjectRef grandkid = GetScene().Create("Grandkid", kid);
    GameObjectRef other = GetScene().Create("Other");
    root->AddComponent<Recorder>(log, "root");
    kid->AddComponent<Recorder>(log, "kid");
    grandkid->AddComponent<Recorder>(log, "grand");
    Recorder* killer = other->AddComponent<Recorder>(log, "other");
    StepFrames(1);
    log.Clear();
    killer->onUpdate = [&] {
        killer->onUpdate = nullptr;
        GetScene().Destroy(kid);
        // The mark reaches the descendants inside the Destroy call, although the removal itself
        // waits.
        EXPECT_TRUE(grandkid->IsPendingDestroy());
    };
    int objectsBefore = GetScene().ObjectCount();
    StepFrames(1);
    // The marked objects still finish the frame with LateUpdate. At its end the whole branch is
    // disabled before anything in it is destroyed, each time with the parent ahead of the child.
    EXPECT_EQ(log.events, (Strings{"root.Update", "kid.Update", "grand.Update", "other.Update", "root.LateUpdate",
                                   "kid.LateUpdate", "grand.LateUpdate", "other.LateUpdate", "kid.OnDisable",
                                   "grand.OnDisable", "kid.OnDestroy", "grand.OnDestroy"}));
    EXPECT_FALSE(kid.IsAlive());
    EXPECT_FALSE(grandkid.IsAlive());
    EXPECT_TRUE(root.IsAlive());
    // The dead child must also be gone from its parent's list.
    EXPECT_EQ(root->ChildCount(), 0);
    // Just kid and grandkid are gone from the count.
    EXPECT_EQ(GetScene().ObjectCount(), objectsBefore - 2);
}

TEST_F(SceneObjectTest, WeakHandlesNeverDangle) {
    GameObjectRef first = GetScene().Create("First");
    Marker* marker = first->AddComponent<Marker>();
    ComponentRef<Marker> markerRef(marker);
    EXPECT_EQ(markerRef.Get(), marker);
    GetScene().Destroy(first);
    StepFrames(1);
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_FALSE(markerRef.IsAlive());
    // Get() reports a dead target as null, but the arrow operator throws, so a stale handle cannot
    // be used unnoticed.
    EXPECT_THROW((void)first->Name(), std::logic_error);
    EXPECT_THROW((void)markerRef->Enabled(), std::logic_error);

    // The freed slot is reused by the next object; the old handle must not see it.
    GameObjectRef second = GetScene().Create("Second");
    EXPECT_EQ(first.Get(), nullptr);
    // The handles compare unequal even though the slot is the same, so the slot alone cannot be
    // what identifies an object.
    EXPECT_NE(first, second);
    EXPECT_EQ(second->Name(), "Second");

    // A removed component goes while its object stays.
    Marker* m2 = second->AddComponent<Marker>();
    ComponentRef<Marker> m2Ref(m2);
    GetScene().DestroyComponent(m2);
    // Removing a single component is deferred in the same way as destroying an object, so the
    // handle stays valid until the frame ends.
    EXPECT_TRUE(m2Ref.IsAlive());
    StepFrames(1);
    EXPECT_FALSE(m2Ref.IsAlive());
    EXPECT_EQ(second->GetComponent<Marker>(), nullptr);

    // Handles outliving their whole scene resolve to nothing.
    Recreate(Testing::TestHostOptions());
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_TRUE(GameObjectRef{}.IsEmpty());
    // IsEmpty tells whether the handle was ever set, not whether its target lives, so a dead
    // handle is still not empty.
    EXPECT_FALSE(second.IsEmpty());
}

TEST_F(SceneObjectTest, FindByPath) {
    GameObjectRef root = GetScene().Create("Root");
    GameObjectRef a = GetScene().Create("A", root);
    GameObjectRef b = GetScene().Create("B", a);
    GameObjectRef c = GetScene().Create("C", b);
    // Path "A" must give the first of the two siblings, so the lookup goes by child order.
    GameObjectRef a2 = GetScene().Create("A", root);  // same name, later sibling
    b->SetActive(false);                               // inactive objects are found too
    struct Case {
        const char* path;
        GameObjectRef expected;
    };
    // Relative paths begin at the children and leave out the starting object's own name. An empty
    // part matches nothing, whether it comes from an empty path or from a leading, doubled or
    // trailing slash.
    const std::vector<Case> relative = {
        {"A", a}, {"A/B", b}, {"A/B/C", c}, {"A/X", {}}, {"", {}}, {"A//B", {}}, {"/A", {}}, {"A/", {}},
    };
    for (const Case& k : relative) EXPECT_EQ(root->Find(k.path), k.expected) << k.path;
    // From the scene the path begins with the name of a root object, and Path() below gives back
    // the same form.
    EXPECT_EQ(GetScene().Find("Root/A/B/C"), c);
    EXPECT_EQ(GetScene().Find("Root"), root);
    EXPECT_EQ(GetScene().Find("Nope/A"), GameObjectRef{});
    EXPECT_EQ(GetScene().FindRoot("Root"), root);
    EXPECT_EQ(c->Path(), "Root/A/B/C");
    EXPECT_NE(a2, a);
}

TEST_F(SceneObjectTest, ParentingPlacementAndSiblings) {
    GameObjectRef parent = GetScene().Create("P");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalScale({2, 2, 2});
    GameObjectRef child = GetScene().Create("C");
    child->SetLocalPosition({14, 4, 0});
    // Keeping the world placement means solving for the local one: ((14 - 10) / 2, (4 - 0) / 2, 0)
    // = (2, 2, 0), and a scale of 1 / 2 = 0.5.
    ASSERT_TRUE(child->SetParent(parent.Get(), true));
    EXPECT_EQ(child->LocalPosition(), (Vec3{2, 2, 0}));
    EXPECT_EQ(child->Position(), (Vec3{14, 4, 0}));
    EXPECT_EQ(child->LocalScale(), (Vec3{0.5f, 0.5f, 0.5f}));
    GameObjectRef other = GetScene().Create("O");
    ASSERT_TRUE(child->SetParent(other.Get(), false));
    EXPECT_EQ(child->LocalPosition(), (Vec3{2, 2, 0})) << "without keepWorldPlacement the local placement stays";

    ScopedLogCapture capture;
    GameObjectRef grand = GetScene().Create("G", child);
    // The chain is O, C, G, so putting O under G would close a loop. The call returns false and
    // logs an error.
    EXPECT_FALSE(other->SetParent(grand.Get())) << "an object cannot go under its own descendant";
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "cannot be the parent"));

    // C has moved to O, so S1 and S2 are the only children of P and their indices are 0 and 1.
    GameObjectRef s1 = GetScene().Create("S1", parent);
    GameObjectRef s2 = GetScene().Create("S2", parent);
    s2->SetAsFirstSibling();
    EXPECT_EQ(parent->Child(0), s2.Get());
    EXPECT_EQ(s1->SiblingIndex(), 1);
    // An index past the end is cut to the last place, which is 1 with two children.
    s2->SetSiblingIndex(99);
    EXPECT_EQ(s2->SiblingIndex(), 1);
}

TEST_F(SceneObjectTest, ComponentLookupsAndMarkers) {
    GameObjectRef root = GetScene().Create("Root");
    GameObjectRef off = GetScene().Create("Off", root);
    GameObjectRef deep = GetScene().Create("Deep", off);
    Marker* m = deep->AddComponent<Marker>();
    // Deep keeps its own active flag and is inactive only through its parent, which is enough for
    // the default lookup to skip it.
    off->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr) << "inactive objects are skipped";
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), m);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 1u);
    // Called on a component, the lookup searches the object the component sits on.
    EXPECT_EQ(m->GetComponent<Marker>(), m);
    EXPECT_EQ(deep->GetComponentInParent<Recorder>(), nullptr);

    root->DontDestroyOnLoad();
    // The mark was set on the root alone, yet an object two levels below reports it.
    EXPECT_TRUE(deep->IsDontDestroyOnLoad());
    EXPECT_FALSE(GetScene().Create("Loose")->IsDontDestroyOnLoad());
}

TEST_F(SceneObjectTest, CreateUnderAGoneParentMakesARootAndSaysSo) {
    GameObjectRef gone = GetScene().Create("Gone");
    GetScene().Destroy(gone);
    // The frame is needed because Destroy by itself leaves the parent alive until the end of the
    // frame.
    StepFrames(1);
    ScopedLogCapture capture;
    GameObjectRef orphan = GetScene().Create("Orphan", gone);
    // Creation does not fail for want of a parent; the object becomes a root, and the error in the
    // log is the only sign.
    EXPECT_EQ(orphan->Parent(), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "the parent of 'Orphan' is gone"));
}

TEST_F(SceneObjectTest, ThrowingUpdateIsLoggedAndTheOthersStillRun) {
    // The exception is meant to escape from Update, so the fixture's watch must not count it as a
    // failure.
    AllowUncaughtExceptions();
    ScopedLogCapture capture;
    Recorder* bad = GetScene().Create("Bad")->AddComponent<Recorder>(log, "bad");
    GetScene().Create("Good")->AddComponent<Recorder>(log, "good");
    bad->onUpdate = [] { throw std::runtime_error("update broke"); };
    StepFrames(1);
    // The message names the object, Bad, and not the component's own label.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Uncaught exception in Update of Bad: update broke"));
    // Good comes after Bad in both walks, so its LateUpdate as the last entry shows that the frame
    // went on to its end.
    EXPECT_EQ(log.events.back(), "good.LateUpdate");
}

TEST_F(SceneObjectTest, HostTeardownDestroysEveryObjectWithItsCalls) {
    GameObjectRef go = GetScene().Create("Go");
    go->AddComponent<Recorder>(log, "r");
    log.Clear();
    // Replacing the Host tears down the old scene without stepping a frame, and living objects
    // still get OnDisable and then OnDestroy.
    Recreate(Testing::TestHostOptions());
    EXPECT_EQ(log.events, (Strings{"r.OnDisable", "r.OnDestroy"}));
}

}  // namespace
}  // namespace QXGame::Platform
