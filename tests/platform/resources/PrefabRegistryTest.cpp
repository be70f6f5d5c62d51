/*
 * Checks a registry that maps path strings to builder callbacks, and the object trees those
 * builders produce in a scene. A test registers a lambda that fills in a root object, instantiates
 * the path and inspects what was built. The registry is reached through static calls, so its
 * entries outlive a test, while the fixture and its scene are new for each one. That is why the
 * fixture takes its paths out again at the end.
 */
#include "platform/resources/PrefabRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/kernel/Log.h"

namespace QXGame::Platform {
namespace {

class Marker : public Component {
public:
    explicit Marker(int value) : value(value) {}
    int value;
};

class PrefabRegistryTest : public ::testing::Test {
protected:
    void TearDown() override {
        // All three paths are tried whichever of them the test registered; for an absent one
        // Unregister just returns false.
        for (const char* path : {kShop, kBroken, kNested}) PrefabRegistry::Unregister(path);
    }
    static constexpr const char* kShop = "Assets/GameAsset/Test/Registry/ShopItem.prefab";
    static constexpr const char* kBroken = "Assets/GameAsset/Test/Registry/Broken.prefab";
    static constexpr const char* kNested = "Assets/GameAsset/Test/Registry/Nested";
    Scene scene;
};

TEST_F(PrefabRegistryTest, EachInstanceIsAFreshTreeUnderItsParent) {
    ASSERT_TRUE(PrefabRegistry::Register(kShop, [](GameObject& root) {
        root.AddComponent<Marker>(1);
        root.GetScene().Create("Price", root.Ref())->AddComponent<Marker>(2);
    }));
    auto holder = scene.Create("Holder");
    auto first = PrefabRegistry::Instantiate(scene, kShop, holder);
    auto second = PrefabRegistry::Instantiate(scene, kShop);
    ASSERT_TRUE(first.IsAlive());
    ASSERT_TRUE(second.IsAlive());
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Name(), "ShopItem");
    EXPECT_EQ(first->Parent(), holder.Get());
    EXPECT_EQ(second->Parent(), nullptr);
    ASSERT_TRUE(first->Find("Price").IsAlive());
    // Different children under the two roots show that the whole tree is built again, not just the
    // root.
    EXPECT_NE(first->Find("Price").Get(), second->Find("Price").Get());
    EXPECT_EQ(first->Find("Price")->GetComponent<Marker>()->value, 2);

    // Registering again replaces the builder for later instances.
    PrefabRegistry::Register(kShop, [](GameObject& root) { root.AddComponent<Marker>(7); });
    EXPECT_EQ(PrefabRegistry::Instantiate(scene, kShop)->GetComponent<Marker>()->value, 7);
    // The older instance keeps the 1 its own builder gave it, so replacing a builder does not
    // reach back into built trees.
    EXPECT_EQ(first->GetComponent<Marker>()->value, 1);
}

TEST_F(PrefabRegistryTest, UnknownPathsAndEmptyRegistrationsAreRefused) {
    ScopedLogCapture log;
    EXPECT_FALSE(PrefabRegistry::Instantiate(scene, "Assets/GameAsset/Test/Registry/None.prefab").IsAlive());
    EXPECT_FALSE(PrefabRegistry::Register("", [](GameObject&) {}));
    EXPECT_FALSE(PrefabRegistry::Register(kShop, nullptr));
    EXPECT_FALSE(PrefabRegistry::Contains(kShop));
    // One error for each refusal: the unknown path, the empty path and the null builder. Contains
    // on an absent path adds none.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    // A failed Instantiate must not leave an empty root behind in the scene.
    EXPECT_EQ(scene.ObjectCount(), 0);
}

TEST_F(PrefabRegistryTest, PathsAreListedAndRootNamesDropTheFolderAndExtension) {
    PrefabRegistry::Register(kNested, [](GameObject&) {});
    PrefabRegistry::Register(kShop, [](GameObject&) {});
    auto paths = PrefabRegistry::Paths();
    EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end()));
    // Searched for rather than compared as a whole list, so other registered paths do not matter.
    EXPECT_NE(std::find(paths.begin(), paths.end(), kShop), paths.end());
    EXPECT_TRUE(PrefabRegistry::Unregister(kNested));
    EXPECT_FALSE(PrefabRegistry::Unregister(kNested));
    EXPECT_FALSE(PrefabRegistry::Contains(kNested));

    EXPECT_EQ(PrefabRegistry::RootName("Assets/UI/ShopItem.prefab"), "ShopItem");
    EXPECT_EQ(PrefabRegistry::RootName("Assets/UI/Nested"), "Nested");
    // The dot in the folder v1.2 must not be taken for the start of the extension.
    EXPECT_EQ(PrefabRegistry::RootName("Assets/UI/v1.2/Toast.prefab"), "Toast");
    EXPECT_EQ(PrefabRegistry::RootName("Plain"), "Plain");
    // A leading dot belongs to the name; cutting there would leave nothing.
    EXPECT_EQ(PrefabRegistry::RootName("Assets/.hidden"), ".hidden");
}

TEST_F(PrefabRegistryTest, ABuilderThatThrowsLeavesItsRootToBeDestroyed) {
    PrefabRegistry::Register(kBroken, [](GameObject& root) {
        // The child exists before the throw, so cleaning up has to cover a half-built tree and not
        // just a bare root.
        root.GetScene().Create("Half", root.Ref());
        throw std::runtime_error("missing part");
    });
    EXPECT_THROW(PrefabRegistry::Instantiate(scene, kBroken), std::runtime_error);
    // The count is taken after pending destroys have run, since a root marked for destruction may
    // still be counted until then.
    scene.FlushDestroys();
    EXPECT_EQ(scene.ObjectCount(), 0);
}

}  // namespace
}  // namespace QXGame::Platform
