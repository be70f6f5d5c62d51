// The pools on the game's own template source: the asset-id table and the resource component.
#include <gtest/gtest.h>

#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/ResourceComponentExtension.h"
#include "core/assets/ResourceIdentificationTool.h"
#include "core/assets/ResourceTestFixture.h"
#include "platform/resources/PrefabRegistry.h"

namespace QXGame {
namespace {

// Must match the AssetPath in the XML that SetUp reads: the table turns id 30005 into this path,
// and the registry finds the template under it.
constexpr const char* kBubblePath = "Assets/GameAsset/Prefabs/Test/PoolBubble.prefab";

class PoolBubble : public ActivatablePoolPrefabBase {};

class PrefabObjectPoolResourceTest : public Testing::ResourceFixture {
protected:
    // Dispose clears whatever table an earlier test left, so 30005 is the one id these tests can
    // resolve. No prefab is written into the folder; the template comes from the registry alone.
    void SetUp() override {
        ResourceFixture::SetUp();
        ResourceIdentificationTool::Dispose();
        Platform::PrefabRegistry::Register(kBubblePath, [](Platform::GameObject& root) { root.AddComponent<PoolBubble>(); });
        ASSERT_TRUE(ResourceIdentificationTool::Instance().InitResourceIdentificationInfos(std::string_view(
            R"(<Resources><Resource AssetID="30005" AssetPath="Assets/GameAsset/Prefabs/Test/PoolBubble.prefab"/></Resources>)")));
        InstallEditor(_tree.Path().string());
    }
    void TearDown() override {
        ResourceFixture::TearDown();
        Platform::PrefabRegistry::Unregister(kBubblePath);
        ResourceIdentificationTool::Dispose();
    }

    Testing::TempFolder _tree;
};

// Traces the handle count on one template: 1 for the test's own load, 2 once the pool has loaded
// it too, and back to 1 when the pool is dropped. Holding templ throughout keeps the asset there
// to be counted after the pool has gone.
TEST_F(PrefabObjectPoolResourceTest, TemplatesAreLoadedByIdAndUnloadedWithTheirPool) {
    auto* manager = PrefabObjectPoolManager::Instance();
    ASSERT_NE(manager, nullptr);
    // Our own hold on the template, to count the pool's.
    auto templ = ResourceComponentExtension::LoadAssetSync<Platform::Asset>(GameEntry::Resource, 30005);
    ASSERT_NE(templ, nullptr);
    auto& packages = static_cast<AssetPackageManager&>(*GameEntry::Resource->ResourceManager());
    EXPECT_EQ(packages.HandleCount(templ.get()), 1);

    PoolBubble* bubble = nullptr;
    auto handle = manager->SpawnAsync<PoolBubble>(30005, [&](PoolBubble* b) { bubble = b; });
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(manager->FindPool(30005)->TemplateAsset(), templ.get());
    EXPECT_EQ(packages.HandleCount(templ.get()), 2);

    manager->DeSpawnAsync(*handle);
    // 46 s covers the 40 s of idle time plus the wait of up to 5 s for the next purge check.
    StepSeconds(46.0);
    EXPECT_EQ(manager->PoolCount(), 0);
    EXPECT_EQ(packages.HandleCount(templ.get()), 1);
}

// The callback still runs for an id the table lacks, with a null object, so a requester must check
// what it gets. Exactly one error is expected: the table reports the id and the pool adds no line
// of its own.
TEST_F(PrefabObjectPoolResourceTest, AnUnknownIdGivesNoObjectAndTheTableSaysWhy) {
    Platform::ScopedLogCapture log;
    bool called = false;
    auto handle = PrefabObjectPoolManager::Instance()->SpawnAsync<PoolBubble>(30099, [&](PoolBubble* b) {
        called = true;
        EXPECT_EQ(b, nullptr);
    });
    EXPECT_TRUE(called);
    EXPECT_FALSE(handle->BaseUnitObject.IsAlive());
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "预制体不存在: 30099"));
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 1);
}

}  // namespace
}  // namespace QXGame
