// Strong guides: chains of Guide rows shown in the guide form, finger steps that lift their
// targets and press the real button through the tap area, dialog steps, the wait for a step's
// form, and every way a step can fail (which ends its chain with input back on).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/assets/PrefabObjectPoolManager.h"
#include "core/assets/ResourcePoolAssetSource.h"
#include "core/tools/BoundsTool.h"
#include "core/tools/EventSystemTool.h"
#include "platform/kernel/Host.h"
#include "platform/kernel/Log.h"
#include "platform/resources/Localization.h"
#include "platform/ui/InputRouting.h"
#include "progression/guide/GuideHelperTool.h"
#include "progression/guide/GuideManager.h"
#include "progression/guide/GuideUI.h"
#include "ui/FormTestFixture.h"
#include "ui/UiDriver.h"

namespace QXGame {
namespace {

constexpr int32_t kTargetForm = 20001;
constexpr int32_t kLateForm = 20002;
constexpr int32_t kMutexDialog = 20003;

class GuideManagerTest : public Testing::FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        GuideManager::Reset();
        GuideHelperTool::Reset();
        Testing::TestForm guide(GuideManager::GuideFormId, "Guide");
        guide.registered = false;
        guide.path = std::string(GuideUI::AssetPath);
        AddForm(guide);
        GuideUI::RegisterTemplate();
        Testing::TestForm finger(FingerGuide::AssetId, "Default");
        finger.registered = false;
        finger.path = std::string(FingerGuide::AssetPath);
        AddForm(finger);
        FingerGuide::RegisterTemplate();
        PrefabObjectPoolManager::Instance()->SetAssetSource(std::make_shared<ResourcePoolAssetSource>());

        AddCustomForm<Testing::ProbeForm<UGuiForm>>(
            Testing::TestForm(kTargetForm, "Default"), [this](Platform::GameObject& root, Testing::ProbeForm<UGuiForm>&) {
                using namespace Platform;
                BuildBody(root, 0, false);
                auto& go = UIBuild::Widget<Button>(root, "Panel/GoButton");
                UIBuild::Widget<Image>(root, "Panel/GoButton").GetComponent<RectTransform>()->sizeDelta = {200, 80};
                UIBuild::Node(root, "Panel/GoButton").SetLocalPosition({100, -300, 0});
                UIBuild::Widget<Text>(root, "Panel/GoButton/Label", "Go!");
                go.onClick.AddListener([this] { ++presses; });
                UIBuild::Widget<Image>(root, "Panel/Second").GetComponent<RectTransform>()->sizeDelta = {100, 100};
                UIBuild::Node(root, "Panel/Second").SetLocalPosition({-200, 200, 0});
            });
        AddForm(Testing::TestForm(kLateForm, "Default"));
        AddForm(Testing::TestForm(kMutexDialog, "Dialog", true));

        guides = tables->CreateDataTable<DRGuide>(nullptr);
        fingers = tables->CreateDataTable<DRFingerGuide>(nullptr);
        dialogs = tables->CreateDataTable<DRDialogGuide>(nullptr);
        anchors = tables->CreateDataTable<DRAnchor>(nullptr);
        DRAnchor mia;
        mia.Id = 1;
        mia.Name = "2001";
        std::string error;
        ASSERT_TRUE(anchors->AddDataRow(std::move(mia), error)) << error;
        localization = std::make_unique<Platform::LocalizationService>(assets);
        localization->AddRawString("2001", "Mia");
        localization->AddRawString("8006", "Welcome, manager!");
        GameEntry::Localization = localization.get();
    }
    void TearDown() override {
        GuideManager::Reset();
        GuideHelperTool::Reset();
        EventSystemTool::EnableEventSystem();
        GameEntry::Localization = nullptr;
        FormTemplates::Unregister(GuideManager::GuideFormId);
        Platform::PrefabRegistry::Unregister(std::string(FingerGuide::AssetPath));
        PrefabObjectPoolManager::Dispose();
        FormFixture::TearDown();
    }

public:
    void Guide(int32_t id, int32_t wait, GuideStyle style, int32_t next) {
        DRGuide r;
        r.Id = id;
        r.WaitUIOpenType = wait;
        r.GuideType = static_cast<int32_t>(style);
        r.NextId = next;
        std::string error;
        ASSERT_TRUE(guides->AddDataRow(std::move(r), error)) << error;
    }
    void Finger(int32_t id, std::string root, std::string paths, std::string button = "-1",
                Platform::Vec2 pivot = {0.5f, 0.5f}, std::string scene = "UI") {
        DRFingerGuide r;
        r.Id = id;
        r.SceneName = std::move(scene);
        r.RootName = std::move(root);
        r.HigtLightTargetPath = std::move(paths);
        r.ButtonPath = std::move(button);
        r.Pivot = pivot;
        std::string error;
        ASSERT_TRUE(fingers->AddDataRow(std::move(r), error)) << error;
    }
    void Dialog(int32_t id) {
        DRDialogGuide r;
        r.Id = id;
        r.AnchorID = 1;
        r.ClothID = 1;
        r.Content = "8006";
        std::string error;
        ASSERT_TRUE(dialogs->AddDataRow(std::move(r), error)) << error;
    }

    using FormFixture::SetPathKnown;

protected:
    // The guides' own error lines (every one names the step); the asset loaders add theirs.
    static int GuideErrors(const Platform::ScopedLogCapture& capture) {
        int n = 0;
        for (const auto& line : capture.Lines())
            if (line.level == Platform::LogLevel::Error &&
                (line.text.find("Step=") != std::string::npos || line.text.find("DRGuide") != std::string::npos))
                ++n;
        return n;
    }
    GuideUI* GuideForm() { return dynamic_cast<GuideUI*>(Form(GuideManager::GuideFormId)); }
    bool InputOn() { return GetHost().Input().Enabled(); }
    Platform::GameObject* Node(int32_t form, const char* path) {
        UGuiForm* f = Form(form);
        return f ? f->gameObject()->Find(path).Get() : nullptr;
    }
    void OpenTarget() {
        Open(kTargetForm);
        ASSERT_TRUE(StepUntil([&] { return Form(kTargetForm) != nullptr; }, 10));
    }
    void Start(int32_t id) {
        GuideManager::ExecuteGuide(id, [this] { ++finished; });
        StepFrames(3);
    }
    void TapFullScreen() {
        ASSERT_NE(GuideForm(), nullptr);
        EXPECT_TRUE(Platform::InputRouting::Click(GuideForm()->gameObject()->Find("Button").Get()));
        StepFrames(2);
    }
    void TapArea() {
        ASSERT_NE(GuideForm(), nullptr);
        EXPECT_TRUE(Platform::InputRouting::Click(GuideForm()->fingerCell->GuideButton_Button->gameObject()));
        StepFrames(2);
    }

    Platform::DataTable<DRGuide>* guides = nullptr;
    Platform::DataTable<DRFingerGuide>* fingers = nullptr;
    Platform::DataTable<DRDialogGuide>* dialogs = nullptr;
    Platform::DataTable<DRAnchor>* anchors = nullptr;
    std::unique_ptr<Platform::LocalizationService> localization;
    int presses = 0;
    int finished = 0;
};

TEST_F(GuideManagerTest, AChainShowsItsStepsInTurnAndRunsItsCallbackOnceAtTheEnd) {
    // 6 (dialog) -> 7 (finger) -> 9 (dialog), the callback given at the start.
    Guide(6, -1, GuideStyle::Dialog, 7);
    Guide(7, kTargetForm, GuideStyle::Finger, 9);
    Guide(9, -1, GuideStyle::Dialog, 0);
    Dialog(6);
    Dialog(9);
    Finger(7, std::to_string(kTargetForm), "Panel/GoButton");
    OpenTarget();

    Start(6);
    ASSERT_NE(GuideForm(), nullptr);
    EXPECT_EQ(GuideManager::CurrentGuideId(), 6);
    EXPECT_TRUE(GuideHelperTool::IsGuidingByKey(GuideHelperToolKey::GuideUI));
    EXPECT_TRUE(GuideForm()->dialogCell->gameObject()->ActiveSelf());
    EXPECT_FALSE(GuideForm()->fingerCell->gameObject()->ActiveSelf());
    EXPECT_EQ(GuideForm()->dialogCell->nameText->VisibleText(), "Mia");
    EXPECT_FLOAT_EQ(GuideForm()->backGround->Alpha(), 0.0f);
    // A second start of the running step, or of no step, changes nothing.
    GuideManager::ExecuteGuide(6, [this] { finished += 100; });
    GuideManager::ExecuteGuide(0);
    GuideManager::ExecuteGuide(-3);
    EXPECT_EQ(GuideManager::CurrentGuideId(), 6);

    TapFullScreen();
    ASSERT_NE(GuideForm(), nullptr);
    EXPECT_EQ(GuideManager::CurrentGuideId(), 7);
    EXPECT_TRUE(GuideForm()->fingerCell->Ready());
    EXPECT_FLOAT_EQ(GuideForm()->backGround->Alpha(), GuideUI::FingerDarkening);
    // The full-screen area does nothing during a finger step.
    TapFullScreen();
    EXPECT_EQ(GuideManager::CurrentGuideId(), 7);
    EXPECT_EQ(presses, 0);

    TapArea();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(GuideManager::CurrentGuideId(), 9);
    EXPECT_EQ(finished, 0);
    TapFullScreen();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(GuideManager::CurrentGuideId(), -1);
    EXPECT_FALSE(GuideManager::HasFinishCallback());
    EXPECT_EQ(GuideForm(), nullptr);
    EXPECT_FALSE(GuideHelperTool::IsGuiding());
    EXPECT_TRUE(InputOn());
}

TEST_F(GuideManagerTest, ADialogStepTappedWhileItsLineTypesEndsAtOnce) {
    Guide(6, -1, GuideStyle::Dialog, 0);
    Dialog(6);
    Start(6);
    ASSERT_NE(GuideForm(), nullptr);
    ASSERT_TRUE(GuideForm()->dialogCell->IsTyping());
    EXPECT_NE(GuideForm()->dialogCell->dialogText->VisibleText(), "Welcome, manager!");
    TapFullScreen();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(GuideForm(), nullptr);
}

TEST_F(GuideManagerTest, AFailingStepEndsItsChainWithInputOnAndOneErrorLine) {
    struct Case {
        const char* rule;
        std::function<void(GuideManagerTest&)> setUp;
        int32_t start;
        const char* error;
    };
    // The first case runs before any guide form was made (a made one is kept for reuse).
    const std::vector<Case> cases = {
        {"a guide form that cannot be loaded",
         [](GuideManagerTest& t) {
             t.Guide(47, -1, GuideStyle::Dialog, 0);
             t.Dialog(47);
             FormTemplates::Unregister(GuideManager::GuideFormId);
         },
         47, "the guide form did not open, guide Step=47"},
        {"a step without a Guide row", [](GuideManagerTest&) {}, 40, "DRGuide is null id=40"},
        {"a chain whose next row is missing",
         [](GuideManagerTest& t) {
             t.Guide(41, -1, GuideStyle::Dialog, 99);
             t.Dialog(41);
         },
         41, "DRGuide is null id=99"},
        {"the step's form is not open",
         [](GuideManagerTest& t) {
             t.Guide(42, -1, GuideStyle::Finger, 0);
             t.Finger(42, std::to_string(kLateForm), "Panel");
         },
         42, "Cant find form formtype = 20002  guide Step=42"},
        {"a target path that is not there",
         [](GuideManagerTest& t) {
             t.Guide(43, -1, GuideStyle::Finger, 0);
             t.Finger(43, std::to_string(kTargetForm), "Panel/GoButton, Panel/Nothing");
         },
         43, "Cant find targetTrans path = Panel/Nothing  guide Step=43"},
        {"a scene root that is not there",
         [](GuideManagerTest& t) {
             t.Guide(44, -1, GuideStyle::Finger, 0);
             t.Finger(44, "NoRoot", "A", "-1", {0.5f, 0.5f}, "NoScene");
         },
         44, "Cant find targetTrans path = NoRoot  guide Step=44"},
        {"a target without a button",
         [](GuideManagerTest& t) {
             t.Guide(45, -1, GuideStyle::Finger, 0);
             t.Finger(45, std::to_string(kTargetForm), "Panel/Second");
         },
         45, "Cant find targetTrans path = -1  guide Step=45"},
        {"a finger step without its FingerGuide row", [](GuideManagerTest& t) { t.Guide(46, -1, GuideStyle::Finger, 0); },
         46, "no FingerGuide row, guide Step=46"},
    };
    OpenTarget();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        c.setUp(*this);
        finished = 0;
        Platform::ScopedLogCapture capture;
        GuideManager::ExecuteGuide(c.start, [this] { ++finished; });
        StepFrames(3);
        if (GuideForm() && GuideForm()->dialogCell->gameObject()->ActiveSelf()) TapFullScreen();
        StepFrames(3);
        EXPECT_EQ(GuideManager::CurrentGuideId(), -1);
        EXPECT_FALSE(GuideManager::HasFinishCallback());
        EXPECT_EQ(finished, 0);
        EXPECT_TRUE(InputOn());
        EXPECT_EQ(GuideForm(), nullptr);
        EXPECT_FALSE(GuideHelperTool::IsGuiding());
        EXPECT_EQ(GuideErrors(capture), 1);
        EXPECT_TRUE(capture.Contains(c.error));
        if (!FormTemplates::Find(GuideManager::GuideFormId)) GuideUI::RegisterTemplate();
    }
}

}  // namespace
}  // namespace QXGame
