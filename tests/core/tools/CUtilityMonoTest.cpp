/*
 * Runs the CUtility::Mono helpers on real scene objects: making them from a prefab, destroying
 * them, finding components, emptying lists, sorting by an axis and resetting placement. The
 * fixture's Make builds the objects, and small component types defined here serve as the things to
 * find, count and recycle. Destruction is checked after a frame has been stepped, through
 * references that can still be asked once the object is gone. Where a helper's effect shows only
 * in the log, the test captures the log and counts lines.
 */
#include "core/tools/CUtilityMono.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/assets/BaseUnitObject.h"
#include "platform/kernel/Log.h"
#include "platform/resources/PrefabRegistry.h"
#include "support/HostFixture.h"

namespace QXGame {
namespace {

using Platform::Component;
using Platform::ComponentRef;
using Platform::GameObject;
using Platform::GameObjectRef;
using Platform::Vec3;
namespace Mono = CUtility::Mono;

// Has no behaviour of its own; it gives the lookups, destroy helpers and sorts a type to work
// with.
class Marker : public Component {};
// Is never added to an object, so asking for it must come back empty.
class Other : public Component {};

class CUtilityMonoTest : public Testing::HostFixture {
protected:
    // Without a parent an empty reference is passed and the object stands at the top of the scene.
    // The raw pointer serves only while the object lives; a test that destroys it takes Ref()
    // beforehand.
    GameObject* Make(const char* name, GameObject* parent = nullptr) {
        return GetScene().Create(name, parent ? parent->Ref() : GameObjectRef{}).Get();
    }
};

TEST_F(CUtilityMonoTest, InstantiateResetsPlacementAndActivates) {
    constexpr const char* kPath = "Assets/GameAsset/Test/MonoCard.prefab";
    // Every placement value is off its default and the root is inactive, so a helper that kept any
    // of the prefab's own state would fail a check below.
    Platform::PrefabRegistry::Register(kPath, [](GameObject& root) {
        root.AddComponent<Marker>();
        root.SetLocalPosition({5, 6, 7});
        root.SetLocalScale({2, 2, 2});
        root.SetLocalEulerAngles({0, 0, 90});
        root.SetActive(false);
    });
    GameObject* parent = Make("List");
    Marker* card = Mono::Instantiate<Marker>(kPath, parent->Ref());
    ASSERT_NE(card, nullptr);
    GameObject* clone = card->gameObject();
    EXPECT_EQ(clone->Parent(), parent);
    EXPECT_EQ(clone->LocalPosition(), Vec3::Zero());
    EXPECT_EQ(clone->LocalScale(), Vec3::One());
    EXPECT_EQ(clone->LocalEulerAngles(), Vec3::Zero());
    EXPECT_TRUE(clone->ActiveSelf());
    EXPECT_EQ(Mono::Instantiate<Other>(kPath, parent->Ref()), nullptr);  // made, but carries no Other

    // An empty path gives a dead reference, just as an unregistered one does.
    EXPECT_FALSE(Mono::Instantiate("", parent->Ref()).IsAlive());
    {
        // The capture covers this one call, so the single error counted belongs to the missing
        // prefab.
        Platform::ScopedLogCapture capture;
        EXPECT_FALSE(Mono::Instantiate("Assets/GameAsset/Test/Missing.prefab", parent->Ref()).IsAlive());
        EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 1);
    }
    // The registry is reached through static calls and is not part of the fixture, so the entry is
    // taken out for the tests that follow.
    Platform::PrefabRegistry::Unregister(kPath);
}

TEST_F(CUtilityMonoTest, DestroyHelpersTakeTheWholeObjectAndAcceptNone) {
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    GameObject* c = Make("C");
    GameObject* d = Make("D");
    // Taken while the objects are alive: after the frame the raw pointers may no longer be used,
    // but a reference can still answer IsAlive().
    GameObjectRef ra = a->Ref(), rb = b->Ref(), rc = c->Ref(), rd = d->Ref();
    // Passing a component destroys the object that carries it, not just the component; the list of
    // components below does the same for C and D.
    Mono::Destroy(a->AddComponent<Marker>());
    Mono::Destroy(rb);
    std::vector<ComponentRef<Marker>> list{c->AddComponent<Marker>(), d->AddComponent<Marker>()};
    Mono::DestoryCollectionMono(list);
    EXPECT_TRUE(list.empty());
    // A bare nullptr names no component type, so the casts on these lines select which form of the
    // helper gets the null.
    Mono::Destroy(static_cast<Marker*>(nullptr));
    Mono::Destroy(GameObjectRef{});
    Mono::DestoryCollectionMono(static_cast<std::vector<GameObject*>*>(nullptr));
    // The frame gives the scene the chance to carry out the destruction; the checks do not claim
    // that an object dies within the call.
    StepFrames();
    EXPECT_FALSE(ra.IsAlive());
    EXPECT_FALSE(rb.IsAlive());
    EXPECT_FALSE(rc.IsAlive());
    EXPECT_FALSE(rd.IsAlive());
}

TEST_F(CUtilityMonoTest, ComponentLookups) {
    GameObject* root = Make("Root");
    GameObject* mid = Make("Mid", root);
    GameObject* leaf = Make("Leaf", mid);

    Marker* added = Mono::AddComponent<Marker>(leaf);
    EXPECT_EQ(Mono::AddComponent<Marker>(leaf), added);  // the existing one, not a second
    EXPECT_EQ(leaf->GetComponents<Marker>().size(), 1u);
    EXPECT_EQ(Mono::AddComponent<Marker>(nullptr), nullptr);
    EXPECT_EQ(Mono::GetComponent<Marker>(leaf), added);
    EXPECT_EQ(Mono::GetComponent<Marker>(nullptr), nullptr);
    // The search starts at Root and has to go two levels down, since Mid carries nothing yet.
    EXPECT_EQ(Mono::GetComponentInChildren<Marker>(root), added);
    EXPECT_EQ(Mono::GetComponentInChildren<Marker>(nullptr), nullptr);

    // The object's own T is never the answer: only ancestors count.
    EXPECT_EQ(Mono::GetParentFirstComponent<Marker>(leaf), nullptr);
    // The markers are added in this order on purpose: first only Root can answer, then Mid has one
    // too and, being nearer to Leaf, must win. Root has a marker itself but no ancestor, so it
    // gets null.
    Marker* top = root->AddComponent<Marker>();
    EXPECT_EQ(Mono::GetParentFirstComponent<Marker>(leaf), top);
    Marker* near = mid->AddComponent<Marker>();
    EXPECT_EQ(Mono::GetParentFirstComponent<Marker>(leaf), near);
    EXPECT_EQ(Mono::GetParentFirstComponent<Marker>(root), nullptr);
    EXPECT_EQ(Mono::GetParentFirstComponent<Marker>(nullptr), nullptr);
}

// A pooled item that takes itself out of its list while recycling.
class SelfRemovingUnit : public Component {
public:
    // Must be set before DoRecycle, which uses it unchecked, and must point to the very list being
    // cleared.
    std::vector<SelfRemovingUnit*>* list = nullptr;
    int recycled = 0;
    void DoRecycle() {
        ++recycled;
        // Erasing moves the later items down and invalidates iterators into the list. A plain
        // index loop would recycle U1, find U3 at index 1 and miss U2.
        std::erase(*list, this);
    }
};

TEST_F(CUtilityMonoTest, ClearTUnitCollectionRecyclesEveryItemOnceEvenWhenItemsLeaveTheList) {
    std::vector<SelfRemovingUnit*> list;
    for (const char* name : {"U1", "U2", "U3"}) {
        auto* unit = Make(name)->AddComponent<SelfRemovingUnit>();
        unit->list = &list;
        list.push_back(unit);
    }
    // A copy, because the list itself is empty after the call. A count of exactly 1 rules out both
    // a skipped item and one recycled twice.
    const auto units = list;
    Mono::ClearTUnitCollection(list);
    EXPECT_TRUE(list.empty());
    for (auto* unit : units) EXPECT_EQ(unit->recycled, 1) << unit->gameObject()->Name();
}

TEST_F(CUtilityMonoTest, ClearNormalTUnitCollectionDespawnsLiveItemsOnly) {
    GameObject* gone = Make("Gone");
    std::vector<ComponentRef<BaseUnitObject>> list{Make("Live")->AddComponent<BaseUnitObject>(),
                                                   gone->AddComponent<BaseUnitObject>()};
    // Destroyed before the call, so its entry stays in the list as a dead reference that the
    // helper must pass over and still remove.
    GetScene().Destroy(gone->Ref());
    StepFrames();
    Platform::ScopedLogCapture capture;
    Mono::ClearNormalTUnitCollection(list);
    EXPECT_TRUE(list.empty());
    // The pool manager's Despawn names its preferred spelling once per object it is handed.
    int despawned = 0;
    // One line stands for the live object; a second would mean that the dead entry had been handed
    // to the pool as well.
    for (const auto& line : capture.Lines()) despawned += line.text == "请使用异步卸载DeSpawnAsync" ? 1 : 0;
    EXPECT_EQ(despawned, 1);
}

TEST_F(CUtilityMonoTest, SortByWorldAxis) {
    GameObject* parent = Make("Row");
    // World x is local x plus 100 for all of them, so the orders below can be read from the local
    // values.
    parent->SetLocalPosition({100, 0, 0});
    std::vector<GameObject*> objects;
    const Vec3 places[] = {{3, 1, 9}, {1, 2, 8}, {2, 3, 7}, {1, 0, 6}};
    for (const auto& p : places) {
        GameObject* o = Make("Item", parent);
        o->SetLocalPosition(p);
        objects.push_back(o);
    }
    std::vector<Marker*> list;
    for (auto* o : objects) list.push_back(o->AddComponent<Marker>());
    // Turns each marker back into the creation index of its object, so an order can be compared as
    // plain numbers.
    auto order = [&] {
        std::vector<int> idx;
        for (auto* m : list)
            idx.push_back(static_cast<int>(std::find(objects.begin(), objects.end(), m->gameObject()) - objects.begin()));
        return idx;
    };
    // The x values in creation order are 3, 1, 2, 1; items 1 and 3 tie and stay in the order they
    // had.
    Mono::SortTransform(list, 0, true);
    EXPECT_EQ(order(), (std::vector<int>{1, 3, 2, 0}));  // equal x keep their order
    // The y values are 1, 2, 3, 0, so descending gives items 2, 1, 0, 3.
    Mono::SortTransform(list, 1, false);
    EXPECT_EQ(order(), (std::vector<int>{2, 1, 0, 3}));
    Mono::SortTransform(list, 2, true);
    EXPECT_EQ(order(), (std::vector<int>{3, 2, 1, 0}));
    Mono::SortTransform(list, 7, true);  // no such axis: left alone
    EXPECT_EQ(order(), (std::vector<int>{3, 2, 1, 0}));

    std::vector<Vec3> points{{3, 1, 0}, {1, 2, 0}, {2, 0, 0}};
    Mono::SortVector3(points, 0, false);
    EXPECT_EQ(points, (std::vector<Vec3>{{3, 1, 0}, {2, 0, 0}, {1, 2, 0}}));
    Mono::SortVector3(points, 1, true);
    EXPECT_EQ(points, (std::vector<Vec3>{{2, 0, 0}, {3, 1, 0}, {1, 2, 0}}));
    // An axis below the range is ignored like one above it, and the order of the previous sort
    // stays.
    Mono::SortVector3(points, -1, true);
    EXPECT_EQ(points, (std::vector<Vec3>{{2, 0, 0}, {3, 1, 0}, {1, 2, 0}}));
}

TEST_F(CUtilityMonoTest, SetIdentity) {
    GameObject* o = Make("Node");
    o->SetLocalPosition({1, 2, 3});
    // The zero matters: no factor could bring that axis back to 1, so the scale has to be
    // assigned.
    o->SetLocalScale({0, 4, 1});
    o->SetLocalEulerAngles({10, 20, 30});
    Mono::SetIdentity(o);
    EXPECT_EQ(o->LocalPosition(), Vec3::Zero());
    EXPECT_EQ(o->LocalScale(), Vec3::One());
    EXPECT_EQ(o->LocalEulerAngles(), Vec3::Zero());
    Mono::SetIdentity(nullptr);
}

}  // namespace
}  // namespace QXGame
