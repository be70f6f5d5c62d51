#include "core/assets/PrefabObjectPoolManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/QXPoolObjectBase.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/resources/PrefabRegistry.h"

namespace QXGame {
namespace {

using Platform::LogLevel;
using Platform::PrefabRegistry;
using Platform::ScopedLogCapture;

constexpr int32_t kCoin = 30006;      // a QXPoolObjectBase with hook children
constexpr int32_t kFinger = 10666;    // an ActivatablePoolPrefabBase
constexpr int32_t kBare = 30003;      // a template without a pooled-object behaviour
constexpr int32_t kMissing = 30099;   // no template at all

const std::map<int32_t, std::string> kPaths = {
    {kCoin, "Assets/GameAsset/Test/Pool/Coin.prefab"},
    {kFinger, "Assets/GameAsset/Test/Pool/Finger.prefab"},
    {kBare, "Assets/GameAsset/Test/Pool/Bare.prefab"},
    {kMissing, "Assets/GameAsset/Test/Pool/Missing.prefab"},
};

// Counts every hook call of all instances of one template.
struct HookTally {
    int init = 0;
    int spawn = 0;
    int despawn = 0;
    bool giveBackAgainInOnDeSpawn = false;
    std::vector<int32_t> spawnIdsSeenInOnSpawn;
    std::vector<std::string> childCalls;
    std::vector<float> childUpdates;
};
HookTally* tally = nullptr;

class Coin : public QXPoolObjectBase {
public:
    void OnInit(PrefabObjectPoolManager* manager) override {
        ++tally->init;
        QXPoolObjectBase::OnInit(manager);
    }
    void OnSpawn(PrefabObjectPoolManager* manager) override {
        ++tally->spawn;
        tally->spawnIdsSeenInOnSpawn.push_back(SpawnId);
        QXPoolObjectBase::OnSpawn(manager);
    }
    void OnDeSpawn(PrefabObjectPoolManager* manager) override {
        ++tally->despawn;
        QXPoolObjectBase::OnDeSpawn(manager);
        if (tally->giveBackAgainInOnDeSpawn) PrefabObjectPoolManager::Instance()->DeSpawnAsync(this);
    }
};

class Sparkle : public Platform::Component, public IQXPoolObjectChild {
public:
    explicit Sparkle(std::string name) : _name(std::move(name)) {}
    void OnInit(PrefabObjectPoolManager*) override { tally->childCalls.push_back(_name + ".init"); }
    void OnSpawn(PrefabObjectPoolManager*) override { tally->childCalls.push_back(_name + ".spawn"); }
    void OnDeSpawn(PrefabObjectPoolManager*) override { tally->childCalls.push_back(_name + ".despawn"); }
    void OnUpdate(float deltaTime) override {
        if (_name == "root") tally->childUpdates.push_back(deltaTime);
    }

private:
    std::string _name;
};

class Finger : public ActivatablePoolPrefabBase {};

// Serves registered templates as the resource component would, and counts loads and releases.
class FakePoolAssetSource : public IPoolAssetSource {
public:
    std::shared_ptr<Platform::Asset> LoadTemplate(int32_t assetId) override {
        ++loads[assetId];
        auto path = kPaths.find(assetId);
        if (path == kPaths.end() || !PrefabRegistry::Contains(path->second)) return nullptr;
        return std::make_shared<Platform::TemplateAsset>(path->second);
    }
    void ReleaseTemplate(const Platform::Asset* asset) override { released.push_back(asset->Name()); }

    std::map<int32_t, int> loads;
    std::vector<std::string> released;
};

class PrefabObjectPoolManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        PrefabRegistry::Register(kPaths.at(kCoin), [](Platform::GameObject& root) {
            root.AddComponent<Coin>();
            root.AddComponent<Sparkle>("root");
            auto glow = root.GetScene().Create("Glow", root.Ref());
            glow->SetActive(false);  // inactive parts are hooked too
            glow->AddComponent<Sparkle>("glow");
        });
        PrefabRegistry::Register(kPaths.at(kFinger), [](Platform::GameObject& root) { root.AddComponent<Finger>(); });
        PrefabRegistry::Register(kPaths.at(kBare), [](Platform::GameObject&) {});
    }
    static void TearDownTestSuite() {
        for (const auto& [id, path] : kPaths) PrefabRegistry::Unregister(path);
    }

    void SetUp() override {
        tally = &_tally;
        Restart();
    }
    void TearDown() override {
        _host.reset();
        tally = nullptr;
    }

    // A new game: the old host goes with its scene and its pool manager.
    void Restart() {
        _host.reset();
        _host = std::make_unique<Platform::Host>();
        manager = PrefabObjectPoolManager::Instance();
        ASSERT_NE(manager, nullptr);
        manager->SetAssetSource(source);
    }
    Platform::Host& host() { return *_host; }

    template <typename T = BaseUnitObject>
    std::pair<std::shared_ptr<UnitData>, T*> Spawn(int32_t assetId) {
        T* got = nullptr;
        bool called = false;
        auto handle = manager->SpawnAsync<T>(assetId, [&](T* object) {
            called = true;
            got = object;
        });
        EXPECT_TRUE(called);
        return {handle, got};
    }
    int PoolCount() const { return manager->PoolCount(); }

    HookTally _tally;
    std::unique_ptr<Platform::Host> _host;
    std::shared_ptr<FakePoolAssetSource> source = std::make_shared<FakePoolAssetSource>();
    PrefabObjectPoolManager* manager = nullptr;
};

TEST_F(PrefabObjectPoolManagerTest, FirstSpawnHandsOutThePreMadeObjectAndASecondOneIsCloned) {
    auto [first, coin] = Spawn<Coin>(kCoin);
    ASSERT_NE(coin, nullptr);
    const auto* pool = manager->FindPool(kCoin);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(_tally.init, 1);  // the one made with the pool, not a second one
    EXPECT_EQ(pool->UsedCount(), 1);
    EXPECT_EQ(pool->FreeCount(), 0);
    EXPECT_TRUE(coin->gameObject()->ActiveSelf());
    EXPECT_EQ(coin->gameObject()->Parent(), manager->gameObject());
    EXPECT_EQ(coin->AssetId, kCoin);
    EXPECT_EQ(coin->SpawnId, first->SpawnID);
    EXPECT_EQ(coin->UnitData, first);
    EXPECT_EQ(first->BaseUnitObject.Get(), coin);

    auto [second, other] = Spawn<Coin>(kCoin);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, coin);
    EXPECT_NE(second->SpawnID, first->SpawnID);
    EXPECT_EQ(_tally.init, 2);
    EXPECT_EQ(other->gameObject()->Parent(), manager->gameObject());
    EXPECT_EQ(pool->ToString(), "Coin T2-U2:F0");
    EXPECT_EQ(source->loads[kCoin], 1);
}

TEST_F(PrefabObjectPoolManagerTest, AGivenBackObjectIsReusedAndInitRunsOnce) {
    auto [first, coin] = Spawn<Coin>(kCoin);
    manager->DeSpawnAsync(*first);
    EXPECT_FALSE(coin->gameObject()->ActiveSelf());
    EXPECT_EQ(coin->gameObject()->Parent(), manager->gameObject());
    EXPECT_EQ(manager->FindPool(kCoin)->ToString(), "Coin T1-U0:F1");

    auto [second, again] = Spawn<Coin>(kCoin);
    EXPECT_EQ(again, coin);
    EXPECT_EQ(_tally.init, 1);
    EXPECT_EQ(_tally.spawn, 2);
    EXPECT_EQ(_tally.despawn, 1);
    // Inside OnSpawn the object still carries the previous spawn's id.
    EXPECT_EQ(_tally.spawnIdsSeenInOnSpawn, (std::vector<int32_t>{0, first->SpawnID}));
    EXPECT_EQ(coin->SpawnId, second->SpawnID);
    EXPECT_EQ(coin->UnitData, second);
}

TEST_F(PrefabObjectPoolManagerTest, GivingBackTwiceNeverFreesAnObjectTwice) {
    ScopedLogCapture log;
    auto [handle, coin] = Spawn<Coin>(kCoin);
    manager->DeSpawnAsync(*handle);
    manager->DeSpawnAsync(*handle);  // by handle: silently nothing
    manager->DeSpawnAsync(coin);     // by the handle on the object: nothing either
    EXPECT_EQ(_tally.despawn, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    auto [next, reused] = Spawn<Coin>(kCoin);
    ASSERT_EQ(reused, coin);
    manager->DeSpawnSync(reused);  // the old spelling: logged, then given back by object
    manager->Despawn(reused);      // no longer in use: logged, and nothing given back
    EXPECT_EQ(_tally.despawn, 2);
    EXPECT_EQ(manager->FindPool(kCoin)->FreeCount(), 1);
    ASSERT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_EQ(log.Lines()[0].text, "请使用异步卸载DeSpawnAsync");
    EXPECT_EQ(log.Lines()[1].text, "请使用异步卸载DeSpawnAsync");
    EXPECT_EQ(log.Lines()[2].text, "PrefabObjectPool: 'Coin' of AssetID 30006 is not in use; nothing given back");

    // Two requesters get two objects: had the object been freed twice, both would get it.
    auto [a, one] = Spawn<Coin>(kCoin);
    auto [b, two] = Spawn<Coin>(kCoin);
    EXPECT_NE(one, two);

    // A hook that gives its object back again from inside the give-back changes nothing.
    _tally.giveBackAgainInOnDeSpawn = true;
    manager->DeSpawnAsync(*a);
    EXPECT_EQ(_tally.despawn, 3);
    EXPECT_EQ(manager->FindPool(kCoin)->FreeCount(), 1);
    EXPECT_EQ(manager->FindPool(kCoin)->UsedCount(), 1);
}

TEST_F(PrefabObjectPoolManagerTest, DoRecycleGivesBackOncePerSpawn) {
    auto [handle, coin] = Spawn<Coin>(kCoin);
    int heard = 0;
    coin->OnRecycle.Add(PoolObjectRecycleD::Make(ListenerOwner::Of(&heard), "count", [&](QXPoolObjectBase* object) {
        EXPECT_EQ(object, coin);
        ++heard;
        object->DoRecycle();  // from inside its own recycle: nothing more happens
        manager->DeSpawnAsync(object);
    }));
    coin->DoRecycle();
    coin->DoRecycle();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(_tally.despawn, 1);
    EXPECT_TRUE(coin->Recycled());

    // A new spawn may recycle again.
    auto [next, again] = Spawn<Coin>(kCoin);
    ASSERT_EQ(again, coin);
    EXPECT_FALSE(coin->Recycled());
    coin->DoRecycle();
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(_tally.despawn, 2);
}

TEST_F(PrefabObjectPoolManagerTest, ChildHooksReachEveryPartInTheOrderFound) {
    auto [handle, coin] = Spawn<Coin>(kCoin);
    EXPECT_EQ(coin->ChildCount(), 2u);
    EXPECT_EQ(_tally.childCalls, (std::vector<std::string>{"root.init", "glow.init", "root.spawn", "glow.spawn"}));
    host().Time().timeScale = 0.5f;
    host().StepFrames(2);
    EXPECT_EQ(_tally.childUpdates, (std::vector<float>{0.5f / 60.0f, 0.5f / 60.0f}));
    manager->DeSpawnAsync(*handle);
    EXPECT_EQ(_tally.childCalls.back(), "glow.despawn");
    host().StepFrames(2);  // a pooled object is inactive: no updates
    EXPECT_EQ(_tally.childUpdates.size(), 2u);
}

TEST_F(PrefabObjectPoolManagerTest, ActivatableObjectsAreActiveOnlyWhileSpawned) {
    auto [handle, finger] = Spawn<Finger>(kFinger);
    ASSERT_NE(finger, nullptr);
    EXPECT_TRUE(finger->gameObject()->ActiveSelf());
    EXPECT_EQ(finger->CachedTransform(), finger->gameObject());
    manager->DeSpawnAsync(finger);
    EXPECT_FALSE(finger->gameObject()->ActiveSelf());
}

TEST_F(PrefabObjectPoolManagerTest, RefusedAndEmptyRequests) {
    ScopedLogCapture log;
    auto handle = manager->SpawnAsync<Coin>(kCoin);  // no success action: nothing spawned
    EXPECT_FALSE(handle->BaseUnitObject.IsAlive());
    EXPECT_EQ(handle->AssetId, kCoin);
    EXPECT_EQ(PoolCount(), 0);
    EXPECT_EQ(source->loads[kCoin], 0);

    EXPECT_EQ(manager->Spawn(kCoin), nullptr);
    EXPECT_EQ(manager->SpawnSync<Coin>(kCoin), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "请勿使用同步生成对象写法"));
    EXPECT_EQ(PoolCount(), 0);
}

TEST_F(PrefabObjectPoolManagerTest, TemplatesWithoutAPooledBehaviourYieldNothingUntilPurged) {
    ScopedLogCapture log;
    auto [bare, none] = Spawn(kBare);
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(bare->BaseUnitObject.IsAlive());
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Lines()[0].text, "资源异常,AssetID:30003, name:Bare, 没有挂载对象脚本");
    auto [missing, nothing] = Spawn(kMissing);
    EXPECT_EQ(nothing, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);  // the loader speaks for a missing template, not the pool

    // Later spawns don't try again while the pools live ...
    Spawn(kBare);
    Spawn(kMissing);
    EXPECT_EQ(source->loads[kBare], 1);
    EXPECT_EQ(source->loads[kMissing], 1);
    // ... both pools go once idle, and only the one that holds a template releases it.
    host().StepFor(50.0);
    EXPECT_EQ(PoolCount(), 0);
    EXPECT_EQ(source->released, std::vector<std::string>{kPaths.at(kBare)});
    Spawn(kMissing);
    EXPECT_EQ(source->loads[kMissing], 2);
}

TEST_F(PrefabObjectPoolManagerTest, AnIdlePoolGoesAtTheFirstCheckAfterFortySecondsOfRealTime) {
    auto [handle, coin] = Spawn<Coin>(kCoin);
    manager->DeSpawnAsync(*handle);
    auto coinObject = coin->gameObject()->Ref();

    // Idle for less than 40 s at every check so far.
    host().StepFor(39.9);
    EXPECT_EQ(PoolCount(), 1);
    // Checks come every 5 s of game time: the one after 40 s drops it.
    int frames = 0;
    while (PoolCount() == 1 && frames < 600) {
        host().Step();
        ++frames;
    }
    ASSERT_EQ(PoolCount(), 0);
    EXPECT_GT(host().Time().realtimeSinceStartup, 40.0);
    EXPECT_LE(host().Time().realtimeSinceStartup, 45.2);
    EXPECT_EQ(source->released, std::vector<std::string>{kPaths.at(kCoin)});
    EXPECT_FALSE(coinObject.IsAlive());  // its free objects went with it

    // A later spawn starts over: a fresh pool and a fresh load.
    auto [next, fresh] = Spawn<Coin>(kCoin);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(source->loads[kCoin], 2);
    EXPECT_EQ(_tally.init, 2);
}

TEST_F(PrefabObjectPoolManagerTest, EverySpawnAndGiveBackRestartsTheIdleTime) {
    auto [first, coin] = Spawn<Coin>(kCoin);
    manager->DeSpawnAsync(*first);
    host().StepFor(30.0);
    auto [second, again] = Spawn<Coin>(kCoin);
    host().StepFor(5.0);
    manager->DeSpawnAsync(*second);  // last use now at 35 s
    host().StepFor(39.5);
    EXPECT_EQ(PoolCount(), 1);  // 74.5 s since the pool was made, 39.5 s idle
    host().StepFor(6.0);
    EXPECT_EQ(PoolCount(), 0);
}

TEST_F(PrefabObjectPoolManagerTest, APoolWithAnObjectInUseIsNeverDropped) {
    auto [held, coin] = Spawn<Coin>(kCoin);
    auto [given, other] = Spawn<Coin>(kCoin);
    manager->DeSpawnAsync(*given);
    host().StepFor(200.0);
    ASSERT_EQ(PoolCount(), 1);
    EXPECT_TRUE(coin->gameObject()->ActiveSelf());
    EXPECT_TRUE(source->released.empty());
}

TEST_F(PrefabObjectPoolManagerTest, TheCheckRunsOnGameTimeAndIdlenessOnRealTime) {
    struct Case {
        float timeScale;
        double realSeconds;
        bool dropped;
    };
    const std::vector<Case> cases = {
        {0.0f, 300.0, false},  // a stopped game never checks
        {10.0f, 39.0, false},  // 390 s of game time, yet only 39 s idle
        {10.0f, 41.0, true},   // checks every half second of real time
        {0.5f, 35.0, false},   // checks every 10 s of real time: idle 30 s at the last one
        {0.5f, 51.0, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "time scale " << test.timeScale << ", " << test.realSeconds << " s");
        Restart();
        auto handle = manager->SpawnAsync<Coin>(kCoin, [](Coin*) {});
        manager->DeSpawnAsync(*handle);
        host().Time().timeScale = test.timeScale;
        host().StepFor(test.realSeconds);
        EXPECT_EQ(PoolCount(), test.dropped ? 0 : 1);
        if (test.timeScale == 0.0f) {
            EXPECT_EQ(manager->PurgeCountdown(), PrefabObjectPoolManager::ToggleTime);
        }
    }
}

TEST_F(PrefabObjectPoolManagerTest, OnePoolGoesPerFrameAndTheNextFrameChecksAgain) {
    auto [coinHandle, coin] = Spawn<Coin>(kCoin);
    auto [fingerHandle, finger] = Spawn<Finger>(kFinger);
    manager->DeSpawnAsync(*coinHandle);
    manager->DeSpawnAsync(*fingerHandle);
    host().StepFor(39.0);
    ASSERT_EQ(PoolCount(), 2);
    int frames = 0;
    while (PoolCount() == 2 && frames < 600) {
        host().Step();
        ++frames;
    }
    ASSERT_EQ(PoolCount(), 1);
    EXPECT_EQ(manager->FindPool(kCoin), nullptr);  // the first pool made goes first
    EXPECT_EQ(manager->PurgeCountdown(), 0.0f);
    host().Step();
    EXPECT_EQ(PoolCount(), 0);
    EXPECT_EQ(source->released, (std::vector<std::string>{kPaths.at(kCoin), kPaths.at(kFinger)}));
}

TEST_F(PrefabObjectPoolManagerTest, AnObjectDestroyedByItsHolderIsForgottenByItsPool) {
    ScopedLogCapture log;
    auto [handle, coin] = Spawn<Coin>(kCoin);
    host().Scene().Destroy(coin->gameObject()->Ref());
    host().Step();
    EXPECT_FALSE(handle->BaseUnitObject.IsAlive());
    manager->DeSpawnAsync(*handle);  // nothing to give back
    EXPECT_EQ(manager->FindPool(kCoin)->UsedCount(), 0);
    host().StepFor(46.0);
    EXPECT_EQ(PoolCount(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace QXGame
