// Drawing depth inside forms, the pooled particle's stop callback and sprites by atlas name.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/ResourceTestFixture.h"
#include "platform/kernel/Log.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/scene/Renderer.h"
#include "platform/ui/UICanvas.h"
#include "support/HostFixture.h"
#include "ui/depth/UIDepth.h"
#include "ui/effects/ParticlePrefab.h"
#include "ui/sprites/SpriteAtlasManager.h"

namespace QXGame {
namespace {

using Platform::Canvas;
using Platform::GameObject;
using Platform::GameObjectRef;
using Platform::Renderer;
using Platform::SpriteMask;
using Platform::SpriteRenderer;

// The fixture keeps the form in _form so that FormCanvas() can move its order after setup.
// FormWithChild must run first, because FormCanvas() dereferences _form without a check.
class DepthTest : public Testing::HostFixture {
protected:
    // A form's canvas at `order` with one child node.
    GameObject& FormWithChild(int order) {
        auto& scene = GetHost().Scene();
        GameObjectRef form = scene.Create("Form");
        form->AddComponent<Canvas>()->sortingOrder = order;
        form->GetComponent<Canvas>()->overrideSorting = true;
        _form = form;
        return *scene.Create("Effect", form);
    }
    Canvas& FormCanvas() { return *_form->GetComponent<Canvas>(); }
    GameObjectRef _form;
};

// Distinct authored orders are packed into consecutive steps around the canvas order, and equal
// orders share a step. Here -5, -1, 0, 3 become -2, -1, +1, +2 around 21100. Offset 0 stays unused
// because it belongs to the canvas itself, so an authored 0 already draws above it.
TEST_F(DepthTest, EffectDepthRenumbersAroundTheCanvasKeepingAuthoredOrder) {
    GameObject& effect = FormWithChild(21100);
    auto& scene = GetHost().Scene();
    std::vector<Renderer*> renderers;
    for (int order : {3, -5, 0, -1, 3, -5}) {
        auto* r = scene.Create("r", effect.Ref())->AddComponent<SpriteRenderer>();
        r->sortingOrder = order;
        renderers.push_back(r);
    }
    auto hidden = scene.Create("hidden", effect.Ref());
    hidden->AddComponent<SpriteRenderer>()->sortingOrder = 7;
    // The object is inactive before the depth component exists, so the collection of renderers
    // passes it over and its authored 7 survives.
    hidden->SetActive(false);
    auto* depth = effect.AddComponent<UIEffectDepth>();
    StepFrames(1);

    EXPECT_EQ(depth->BaseDepth(), 21100);
    std::vector<int> got;
    for (Renderer* r : renderers) got.push_back(r->sortingOrder);
    EXPECT_EQ(got, (std::vector<int>{21102, 21098, 21101, 21099, 21102, 21098}));
    EXPECT_EQ(depth->Renderers().size(), 6u) << "hidden renderers are not sorted";
    EXPECT_EQ(hidden->GetComponent<SpriteRenderer>()->sortingOrder, 7);

    // A manual depth lowers the authored orders: 3 - 3 = 0 joins the groups at or above the canvas.
    depth->ManualDepth(3);
    got.clear();
    for (Renderer* r : renderers) got.push_back(r->sortingOrder);
    // Lowered by 3, the authored orders are 0, -8, -3, -4, 0, -8. The three negative groups -8,
    // -4, -3 take -3, -2, -1 and the zeros take +1, so the renderer authored as 0 drops from above
    // the canvas to just below it.
    EXPECT_EQ(got, (std::vector<int>{21101, 21097, 21099, 21098, 21101, 21097}));

    // The form moves up: the renderers follow it.
    FormCanvas().sortingOrder = 22200;
    StepFrames(1);
    EXPECT_EQ(depth->BaseDepth(), 22200);
    // The offsets from the manual depth are kept when the base changes: 22200 + 1 and 22200 - 3.
    EXPECT_EQ(renderers[0]->sortingOrder, 22201);
    EXPECT_EQ(renderers[1]->sortingOrder, 22197);
}

// The final order is the form's order plus the offset, 21100 + 5 = 21105. The first refresh
// happens on a frame, not when the component is added, which is why IsRefreshed() is false until
// StepFrames.
TEST_F(DepthTest, UIDepthGivesItsCanvasTheOrderAboveAndFollowsTheForm) {
    GameObject& node = FormWithChild(21100);
    auto* depth = node.AddComponent<UIDepth>();
    depth->sortingOrder = 5;
    EXPECT_FALSE(depth->IsRefreshed());
    StepFrames(1);
    ASSERT_TRUE(depth->IsRefreshed());
    Canvas* own = node.GetComponent<Canvas>();
    ASSERT_NE(own, nullptr) << "a canvas is added";
    EXPECT_TRUE(own->overrideSorting);
    EXPECT_EQ(own->sortingOrder, 21105);

    depth->SetSortingOrderId(8);
    EXPECT_EQ(own->sortingOrder, 21108) << "a new offset applies at once";
    // Writing 1 straight to the canvas plants a marker: if setting the same offset again
    // recalculated the order, the marker would be overwritten with 21108.
    own->sortingOrder = 1;
    depth->SetSortingOrderId(8);
    EXPECT_EQ(own->sortingOrder, 1) << "the same offset does nothing";

    FormCanvas().sortingOrder = 23100;
    // A move of the form does trigger a recalculation, which replaces the marker with 23100 + 8.
    StepFrames(1);
    EXPECT_EQ(own->sortingOrder, 23108);
}

// With isUI off, the offset goes to renderers below the node and no canvas is added. 490 + 10
// gives 500, and the mask range reaches one step to either side, 499 to 501, so that it encloses
// that order. Inactive children are included here, unlike in the effect depth test above.
TEST_F(DepthTest, UIDepthOnRenderersSetsEveryRendererAndTheMaskRange) {
    GameObject& node = FormWithChild(490);
    auto& scene = GetHost().Scene();
    auto hidden = scene.Create("hidden", node.Ref());
    auto* r = hidden->AddComponent<SpriteRenderer>();
    auto* mask = hidden->AddComponent<SpriteMask>();
    hidden->SetActive(false);
    auto* depth = node.AddComponent<UIDepth>();
    depth->isUI = false;
    depth->sortingOrder = 10;
    depth->Refresh();
    EXPECT_EQ(node.GetComponent<Canvas>(), nullptr);
    EXPECT_EQ(r->sortingOrder, 500);
    EXPECT_TRUE(mask->isCustomRangeActive);
    EXPECT_EQ(mask->frontSortingOrder, 501);
    EXPECT_EQ(mask->backSortingOrder, 499);
}

// The base comes from a canvas above the node. With none there it counts as 0, so the result is 0
// + 42, and the node's own 900 is overwritten instead of being added.
TEST_F(DepthTest, UIDepthWithoutACanvasAboveUsesItsOffset) {
    GameObjectRef root = GetHost().Scene().Create("Loose");
    root->AddComponent<Canvas>()->sortingOrder = 900;  // its own canvas does not count
    auto* depth = root->AddComponent<UIDepth>();
    depth->sortingOrder = 42;
    depth->Refresh();
    EXPECT_EQ(root->GetComponent<Canvas>()->sortingOrder, 42);
}

// ---- pooled particle ----

constexpr int32_t kBurst = 60900;
constexpr const char* kBurstPath = "Assets/GameAsset/Prefabs/Effect/TestBurst.prefab";

// Stands in for real asset loading: the template carries just the path, and the pool gets its
// object from the builder registered under that same path. Unknown ids give null. The shared
// pointer owns the template, so releasing it needs no work here.
class TemplateSource : public IPoolAssetSource {
public:
    std::shared_ptr<Platform::Asset> LoadTemplate(int32_t assetId) override {
        if (assetId != kBurst) return nullptr;
        return std::make_shared<Platform::TemplateAsset>(kBurstPath);
    }
    void ReleaseTemplate(const Platform::Asset*) override {}
};

class ParticlePrefabTest : public Testing::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // The builder deliberately leaves looping on, so the test can tell that creating the
        // pooled particle switched it off. The 0.5 s duration is the figure the timings below are
        // measured against.
        Platform::PrefabRegistry::Register(kBurstPath, [](GameObject& root) {
            root.AddComponent<UIParticlePrefab>();
            auto fx = root.GetScene().Create("fx", root.Ref());
            auto* system = fx->AddComponent<Platform::ParticleSystem>();
            system->duration = 0.5f;
            system->loop = true;
            fx->AddComponent<Platform::UIParticle>();
        });
        PrefabObjectPoolManager::Instance()->SetAssetSource(std::make_shared<TemplateSource>());
    }
    // The builder was registered through a static call, so it is removed by hand, before the base
    // fixture takes down the host.
    void TearDown() override {
        Platform::PrefabRegistry::Unregister(kBurstPath);
        HostFixture::TearDown();
    }
    // The callback writes to a local variable, so this relies on the spawn completing before
    // SpawnAsync returns. Callers assert that the result is not null.
    UIParticlePrefab* Spawn() {
        UIParticlePrefab* got = nullptr;
        PrefabObjectPoolManager::Instance()->SpawnAsync<UIParticlePrefab>(kBurst, [&](UIParticlePrefab* p) { got = p; });
        return got;
    }
    // Dereferences the lookup directly, so a particle has to be spawned first for the pool to
    // exist.
    const PrefabObjectPoolManager::PrefabObjectPool& Pool() {
        return *PrefabObjectPoolManager::Instance()->FindPool(kBurst);
    }
};

TEST_F(ParticlePrefabTest, StopActionRunsOnceAfterTheDurationThenTheParticleGoesBack) {
    UIParticlePrefab* p = Spawn();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->System(), nullptr);
    EXPECT_FALSE(p->System()->loop) << "looping is switched off at creation";
    EXPECT_FALSE(p->System()->playOnAwake);
    EXPECT_FLOAT_EQ(p->TotalDuration(), 0.5f);
    EXPECT_EQ(p->System()->PlayCount(), 1) << "spawned with autoPlay: the UI particle plays";

    std::vector<std::string> calls;
    // The action records the pool's used count at the moment it runs. A 1 in the text proves that
    // the particle had not yet been returned.
    p->SetStopAction([&] { calls.push_back("stopped, used " + std::to_string(Pool().UsedCount())); });
    StepSeconds(0.4);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Pool().UsedCount(), 1);
    // This brings the total to 0.6 s, past the 0.5 s duration. The extra second further down shows
    // that the action was dropped after its single run.
    StepSeconds(0.2);
    EXPECT_EQ(calls, (std::vector<std::string>{"stopped, used 1"})) << "the caller's action runs before the recycle";
    EXPECT_EQ(Pool().UsedCount(), 0);
    EXPECT_EQ(Pool().FreeCount(), 1);
    StepSeconds(1.0);
    EXPECT_EQ(calls.size(), 1u);
}

// Recycling at 0.2 s has to discard the waiting action. Otherwise it would fire for whoever
// receives the same object next, and the full second after the second spawn is long enough to
// reveal that.
TEST_F(ParticlePrefabTest, GivenBackEarlyItNeverRaisesItsStopActions) {
    UIParticlePrefab* p = Spawn();
    ASSERT_NE(p, nullptr);
    int stops = 0;
    p->autoRecycle = false;
    p->SetStopAction([&] { ++stops; });
    StepSeconds(0.2);
    p->DoRecycle();
    EXPECT_EQ(Pool().UsedCount(), 0);
    UIParticlePrefab* again = Spawn();
    ASSERT_EQ(again, p) << "the same object comes back out";
    StepSeconds(1.0);
    EXPECT_EQ(stops, 0);
    EXPECT_FLOAT_EQ(again->CurrentDuration(), 0.0f) << "no action waits, so the timer does not run";
}

TEST_F(ParticlePrefabTest, WithoutAutoRecycleItStaysOutAfterStopping) {
    UIParticlePrefab* p = Spawn();
    ASSERT_NE(p, nullptr);
    p->autoRecycle = false;
    int stops = 0;
    p->SetStopAction([&] { ++stops; });
    StepSeconds(0.6);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(Pool().UsedCount(), 1);
}

// ---- sprites ----

class SpriteAtlasTest : public Testing::ResourceFixture {
protected:
    // Atlas sprites live in a subfolder named after the atlas, while big sprites sit directly in
    // Sprites_Big and need no atlas name. The 120 by 80 size is set up front so that tests can
    // detect a load that resizes the image.
    void SetUp() override {
        ResourceFixture::SetUp();
        _tree.Write("Assets/RawAsset/Sprites/Anchor/Icon/Anchor_3.png", "png");
        _tree.Write("Assets/RawAsset/Sprites_Big/Poster.png", "png");
        InstallEditor(_tree.Path().string());
        _image = GetHost().Scene().Create("Icon")->AddComponent<Platform::Image>();
        _image->gameObject()->AddComponent<Platform::RectTransform>()->sizeDelta = {120.0f, 80.0f};
    }
    Testing::TempFolder _tree;
    Platform::Image* _image = nullptr;
};

TEST_F(SpriteAtlasTest, SetSpriteLoadsTheFileOfTheAtlasFolderAndKeepsTheSize) {
    EXPECT_EQ(SpriteAtlasManager::SpriteAssetPath("Anchor/Icon", "Anchor_3"),
              "Assets/RawAsset/Sprites/Anchor/Icon/Anchor_3.png");
    ImageExtension::SetSprite(*_image, "Anchor/Icon", "Anchor_3");
    ASSERT_TRUE(_image->HasSprite());
    EXPECT_EQ(_image->AtlasName(), "Anchor/Icon");
    EXPECT_EQ(_image->SpriteName(), "Anchor_3");
    EXPECT_EQ(_image->GetComponent<Platform::RectTransform>()->sizeDelta, (Platform::Vec2{120.0f, 80.0f}));

    ImageExtension::SetBigSprite(*_image, "Poster");
    ASSERT_TRUE(_image->HasSprite());
    EXPECT_EQ(_image->SpriteName(), "Poster");
}

// A good sprite is loaded first, so the failed load has to clear it instead of leaving the old
// picture and name in place. The size set by the fixture survives the failure too.
TEST_F(SpriteAtlasTest, AFailedLoadLeavesTheImageWithoutASprite) {
    ImageExtension::SetSprite(*_image, "Anchor/Icon", "Anchor_3");
    ASSERT_TRUE(_image->HasSprite());
    Platform::ScopedLogCapture capture;
    ImageExtension::SetSprite(*_image, "Anchor/Icon", "Anchor_99", true);
    EXPECT_FALSE(_image->HasSprite());
    EXPECT_EQ(_image->SpriteName(), "");
    EXPECT_EQ(_image->GetComponent<Platform::RectTransform>()->sizeDelta, (Platform::Vec2{120.0f, 80.0f}));

    bool called = false;
    // The flag is read right after the call, so a failed load must report back before SetSprite
    // returns.
    SpriteAtlasManager::Instance().SetSprite("Anchor/Icon", "Anchor_99", [&](auto sprite) {
        called = true;
        EXPECT_EQ(sprite, nullptr);
    });
    EXPECT_TRUE(called) << "the callback runs with none";
}

// The requested file exists in the fixture's tree, so the null result comes from the method
// itself: it logs an error and returns nothing, whatever the name.
TEST_F(SpriteAtlasTest, GetSpriteIsRetired) {
    Platform::ScopedLogCapture capture;
    EXPECT_EQ(SpriteAtlasManager::Instance().GetSprite("Anchor/Icon", "Anchor_3"), nullptr);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "已废除，请改用 SetSprite 的方式"));
}

}  // namespace
}  // namespace QXGame
