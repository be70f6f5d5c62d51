/*
 * Exercises how a MonoSingleton component is created on first use, registered, refused as a
 * duplicate, released and looked up again. Instance creates when nothing is registered, while
 * InstanceIfAlive only looks. The fixture tests share a scene from HostFixture, and destruction
 * becomes visible only after StepFrames. The last test runs with no host at all.
 */
#include "core/framework/MonoSingleton.h"

#include <gtest/gtest.h>

#include "platform/kernel/Log.h"
#include "support/HostFixture.h"

namespace QXGame {
namespace {

using Platform::GameObject;
using Platform::LogLevel;
using Platform::ScopedLogCapture;

// Counts its OnCreated calls, so a test can tell a new component from a reused one, including one
// that was refused registration.
class TestManager : public MonoSingleton<TestManager> {
public:
    static inline int created = 0;
    void OnCreated() override {
        ++created;
        MonoSingleton::OnCreated();
    }
};

class MonoSingletonTest : public Testing::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // The counter is static and outlives a test, so it has to start from zero each time.
        TestManager::created = 0;
    }
};

TEST_F(MonoSingletonTest, FirstUseMakesOnePersistentObjectNamedAfterTheType) {
    EXPECT_EQ(TestManager::InstanceIfAlive(), nullptr);  // nothing made eagerly
    TestManager* manager = TestManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(TestManager::Instance(), manager);
    EXPECT_EQ(TestManager::created, 1);
    GameObject* object = manager->gameObject();
    EXPECT_EQ(object->Name(), "TestManager");
    EXPECT_TRUE(object->IsDontDestroyOnLoad());
    EXPECT_EQ(object->Parent(), nullptr);
    EXPECT_EQ(GetScene().ObjectCount(), 1);
}

TEST_F(MonoSingletonTest, APlacedInstanceRegistersItselfAndASecondIsRefused) {
    GameObject* placed = GetScene().Create("Managers").Get();
    TestManager* first = placed->AddComponent<TestManager>();
    EXPECT_EQ(TestManager::Instance(), first);  // no new object made
    EXPECT_EQ(GetScene().ObjectCount(), 1);

    // Starts after the first component has registered, so the single captured line belongs to the
    // second.
    ScopedLogCapture capture;
    TestManager* second = GetScene().Create("More").Get()->AddComponent<TestManager>();
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(capture.Lines()[0].text, "typeName:TestManager is Already Exist");
    EXPECT_EQ(TestManager::Instance(), first);
    EXPECT_NE(second->gameObject(), nullptr);  // left alive, just not registered
    EXPECT_EQ(TestManager::created, 2);
}

TEST_F(MonoSingletonTest, ADestroyedInstanceIsReplacedByAFreshObject) {
    TestManager* old = TestManager::Instance();
    // Taken before the destroy, because the raw pointer must not be followed once the frame has
    // ended. The reference can still be asked whether its object is alive.
    Platform::GameObjectRef oldObject = old->gameObjectRef();
    TestManager::Dispose();
    EXPECT_EQ(TestManager::InstanceIfAlive(), old);  // destroys wait for the end of the frame
    StepFrames();
    EXPECT_FALSE(oldObject.IsAlive());
    EXPECT_EQ(TestManager::InstanceIfAlive(), nullptr);
    TestManager* fresh = TestManager::Instance();
    ASSERT_NE(fresh, nullptr);
    // References are compared, not addresses, since a new object may be given the old one's
    // memory.
    EXPECT_NE(fresh->gameObjectRef(), oldObject);
    EXPECT_TRUE(fresh->gameObject()->IsDontDestroyOnLoad());
    EXPECT_EQ(TestManager::created, 2);
    TestManager::Dispose();
    TestManager::Dispose();  // twice, and with nothing registered, is harmless
    StepFrames();
    TestManager::Dispose();
}

TEST_F(MonoSingletonTest, DestroyForgetsButKeepsTheObject) {
    TestManager* old = TestManager::Instance();
    // Unlike Dispose, this only drops the registration, at once and without a frame step. The old
    // object stays, so the next Instance call brings the scene to two.
    old->Destroy();
    EXPECT_EQ(TestManager::InstanceIfAlive(), nullptr);
    TestManager* next = TestManager::Instance();
    EXPECT_NE(next, old);
    EXPECT_NE(old->gameObject(), nullptr);
    EXPECT_EQ(GetScene().ObjectCount(), 2);
}

TEST_F(MonoSingletonTest, AnInstanceOfAGoneHostCountsAsNone) {
    TestManager::Instance();
    // Replaces the host while the singleton still remembers a component from the previous one.
    // That component must not be handed out.
    Recreate(Testing::TestHostOptions());
    EXPECT_EQ(TestManager::InstanceIfAlive(), nullptr);
    TestManager* fresh = TestManager::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(&fresh->gameObject()->GetScene(), &GetScene());
}

TEST(MonoSingletonNoHostTest, WithoutAHostThereIsNoInstance) {
    // Precondition: a host left running by another test would make the checks below meaningless.
    ASSERT_EQ(Platform::Host::Current(), nullptr);
    ScopedLogCapture capture;
    EXPECT_EQ(TestManager::Instance(), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace QXGame
