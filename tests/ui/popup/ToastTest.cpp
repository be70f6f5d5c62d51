// Toasts: the toast form's rise and fade, its holders reused, an early close that completes the
// toast once, and the builder under a caller's parent.
#include <gtest/gtest.h>

#include <cmath>

#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/ResourcePoolAssetSource.h"
#include "platform/resources/PrefabRegistry.h"
#include "platform/ui/RectTransform.h"
#include "ui/FormTestFixture.h"
#include "ui/popup/Toast.h"

namespace QXGame::Testing {
namespace {

using Platform::GameObject;

// Runs toasts along two paths: through the toast form, which opens for one text and closes when
// that toast ends, and straight through ToastManager under a parent chosen by the caller. In both,
// a ToastData holder is animated while it carries an element taken from a prefab pool. At the end
// the element goes back to its pool and the holder waits in the manager's free queue for the next
// toast. The tests follow that cycle through the pool's used count and the manager's free count.
constexpr int32_t kToast = static_cast<int32_t>(UIFormType::GlobalToast);

class ToastTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        TestForm form(kToast, "Toast", false, true);
        form.registered = false;
        form.path = std::string(GlobalToast::AssetPath);
        AddForm(form);
        GlobalToast::RegisterTemplate();
        UnifyToastPrefab::RegisterTemplates();
        // The form's path and the four toast elements.
        std::string xml = "<Resources><Resource AssetID=\"10004\" AssetPath=\"" + std::string(GlobalToast::AssetPath) + "\"/>";
        // The resource list is built from the same table that TearDown walks, so an element added
        // to kToasts is both listed and unregistered.
        for (const auto& [id, path] : kToasts)
            xml += "<Resource AssetID=\"" + std::to_string(id) + "\" AssetPath=\"" + path + "\"/>";
        xml += "</Resources>";
        ResourceIdentificationTool::Dispose();
        ASSERT_TRUE(ResourceIdentificationTool::Instance().InitResourceIdentificationInfos(xml));
        PrefabObjectPoolManager::Instance()->SetAssetSource(std::make_shared<ResourcePoolAssetSource>());
    }
    void TearDown() override {
        // The manager is disposed first, while the templates and the scene its holders live in
        // still exist.
        ToastManager::Dispose();
        FormTemplates::Unregister(kToast);
        for (const auto& [id, path] : kToasts) Platform::PrefabRegistry::Unregister(path);
        StepFrames(1);
        FormFixture::TearDown();
    }
    static int32_t Used(int32_t assetId) {
        const auto* pool = PrefabObjectPoolManager::Instance()->FindPool(assetId);
        return pool ? pool->UsedCount() : 0;
    }
    // Looks the form up afresh on each call and gives null once it has closed, so it can serve as
    // a wait condition.
    GlobalToast* Toast() { return dynamic_cast<GlobalToast*>(Form(kToast)); }

    static constexpr std::pair<int32_t, const char*> kToasts[] = {
        {70001, "Assets/GameAsset/Prefabs/Toast/UnifyToastPrefab.prefab"},
        {70002, "Assets/GameAsset/Prefabs/Toast/AnchorLevelUpToast.prefab"},
        {70003, "Assets/GameAsset/Prefabs/Toast/ToastPrefab.prefab"},
        {70004, "Assets/GameAsset/Prefabs/Toast/AnchorBuffToastPrefab.prefab"},
    };
};

TEST_F(ToastTest, TheToastFormRisesAndFadesInWithOutCircThenCloses) {
    // The toast runs from height 0 to 600 with the element of asset 70003, the pool counted below.
    GlobalToast::Toast("Reach", 0.0f, 600.0f, 70003);
    ASSERT_TRUE(StepUntil([&] { return Toast() != nullptr; }, 5));
    GlobalToast* form = Toast();
    EXPECT_EQ(form->Content(), "Reach");
    // InstanceIfAlive does not create the manager, so a result here shows that the toast itself
    // brought it to life.
    ToastManager* manager = ToastManager::InstanceIfAlive();
    ASSERT_NE(manager, nullptr);
    ToastData* holder = form->gameObject()->GetComponentInChildren<ToastData>();
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->Element(), nullptr);
    EXPECT_EQ(holder->Element()->text->GetText(), "Reach");
    EXPECT_EQ(Used(70003), 1);
    // A toast lies over other UI, so it must let taps through to what is under it.
    EXPECT_FALSE(holder->canvasGroup->blocksRaycasts);

    // Half way through 1.5 s, out-circ is at sqrt(1 - 0.25) of the way.
    const double startTime = GetHost().Time().time;
    StepUntil([&] { return GetHost().Time().time - startTime >= 0.75f; }, 200);
    // Progress is computed from the time really reached, since the last frame may step past 0.75
    // s. At exactly half way t is 0.5 and eased is sqrt(0.75), about 0.866, so the height is near
    // 520 where a linear rise would be at 300.
    const float t = static_cast<float>((GetHost().Time().time - startTime) / 1.5);
    const float eased = std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    EXPECT_NEAR(holder->rectTransform->AnchoredPosition().y, 600.0f * eased, 15.0f);
    EXPECT_GT(holder->rectTransform->AnchoredPosition().y, 600.0f * t + 100.0f) << "eased, not linear";
    EXPECT_NEAR(holder->canvasGroup->alpha, eased, 0.03f);

    // Together with the 0.75 s above this makes 1.95 s, which leaves about 0.45 s after the 1.5 s
    // toast for the form to fade.
    StepSeconds(1.2);  // the end, then the form's fade-out
    EXPECT_EQ(Toast(), nullptr) << "the form closes when its toast ends";
    EXPECT_EQ(Used(70003), 0);
    EXPECT_EQ(manager->FreeCount(), 1u);
    // The holder outlives the form it was shown in: it is switched off and moved under the
    // manager, which is why this pointer is still usable here.
    EXPECT_FALSE(holder->gameObject()->ActiveSelf());
    EXPECT_EQ(holder->gameObject()->Parent(), manager->gameObject());
}

TEST_F(ToastTest, EmptyTextOpensNothing) {
    GlobalToast::Toast("");
    UIManager::Toast("");
    StepFrames(5);
    EXPECT_EQ(Toast(), nullptr);
    // Empty text is turned away before the manager is even created. The check relies on TearDown
    // having disposed the manager of an earlier test.
    EXPECT_EQ(ToastManager::InstanceIfAlive(), nullptr);
}

TEST_F(ToastTest, ClosingEarlyCompletesTheToastOnceAndTheFormClosesOnce) {
    UIManager::Toast("Saved");
    ASSERT_TRUE(StepUntil([&] { return Toast() != nullptr; }, 5));
    ToastData* holder = Toast()->gameObject()->GetComponentInChildren<ToastData>();
    ASSERT_NE(holder, nullptr);
    // Capturing starts before the close, so an error logged by the close itself is counted too.
    Platform::ScopedLogCapture capture;
    UIComponentExtend::CloseUIForm(*ui, kToast);
    StepFrames(2);
    EXPECT_EQ(Toast(), nullptr);
    EXPECT_EQ(Used(70003), 0);
    EXPECT_EQ(ToastManager::InstanceIfAlive()->FreeCount(), 1u);
    // A second recycle of the same holder leaves the queue as it is.
    ToastManager::InstanceIfAlive()->RecycleRectTransform(holder);
    EXPECT_EQ(ToastManager::InstanceIfAlive()->FreeCount(), 1u);
    // Steps on beyond the 1.5 s measured in the first test, so that a completion still pending
    // from the closed toast would run now and show up in the log.
    StepSeconds(2.0);
    EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 0) << "nothing closed or recycled twice";
    // The next toast takes that holder again.
    UIManager::Toast("Again");
    ASSERT_TRUE(StepUntil([&] { return Toast() != nullptr; }, 5));
    EXPECT_EQ(Toast()->gameObject()->GetComponentInChildren<ToastData>(), holder);
}

TEST_F(ToastTest, TheBuilderReusesFinishedHoldersAndRunsTheCustomAction) {
    ToastManager* manager = ToastManager::Instance();
    // A plain scene object serves as parent, which shows that the builder needs no toast form.
    GameObject& parent = *GetHost().Scene().Create("parent").Get();
    UnifyToastPrefab* dressed = nullptr;
    // The arguments are start, end, text, parent, seconds, asset id and the custom action. The
    // action runs before the call returns, because dressed is checked below without a frame in
    // between.
    Platform::Sequence first = manager->ToastSequence({10.0f, 20.0f, 5.0f}, {10.0f, 220.0f, 9.0f}, "one", parent, 1.0f,
                                                      70001, [&](UnifyToastPrefab* t) { dressed = t; });
    ToastData* a = parent.GetComponentInChildren<ToastData>();
    ASSERT_NE(a, nullptr);
    // The holder is placed at the start position at once: y is 20 before any time has passed.
    EXPECT_EQ(a->rectTransform->AnchoredPosition().y, 20.0f);
    ASSERT_NE(dressed, nullptr);
    EXPECT_EQ(dressed->text->GetText(), "one");
    // While the first runs, a second toast needs a holder of its own.
    manager->ToastSequence({0.0f, 0.0f, 0.0f}, {0.0f, 100.0f, 0.0f}, "two", parent, 0.5f, 70002);
    EXPECT_EQ(parent.ChildCount(), 2);
    // 1.2 s outlasts both toasts, of 1.0 s and 0.5 s.
    StepSeconds(1.2);
    EXPECT_EQ(parent.ChildCount(), 0);
    EXPECT_EQ(manager->FreeCount(), 2u);
    EXPECT_EQ(Used(70001) + Used(70002), 0);
    // Once both finished, the next toast takes the holder freed first.
    manager->ToastSequence({0.0f, 0.0f, 0.0f}, {0.0f, 50.0f, 0.0f}, "three", parent);
    // Two holders were free and one was taken, so one is left; had a new holder been made, the
    // count would still be 2.
    EXPECT_EQ(manager->FreeCount(), 1u);
}

}  // namespace
}  // namespace QXGame::Testing
