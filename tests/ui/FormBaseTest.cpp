// The form base: id from the asset name, sorting order, handler binding, the fading close, the
// children and the tab-bar check, and the group questions of UIHelper.
#include <gtest/gtest.h>

#include <sstream>

#include "ui/FormTestFixture.h"
#include "platform/ui/InputRouting.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/kernel/Log.h"
#include "platform/scene/ObjectTag.h"
#include "ui/UGUIParams.h"
#include "ui/UIHelper.h"

namespace QXGame {
namespace {

using Platform::GameObject;
using Testing::TestForm;

TEST(FormIdFromAssetName, Cases) {
    struct Case {
        const char* name;
        int32_t id;
    };
    // The id is the run of digits after '#', with the extension cut off. 'Assets/Odd.dir/Form#12'
    // has a dot in a folder but no extension and still gives 12. A name without '#', with nothing
    // after it or with letters there gives 0.
    const Case cases[] = {
        {"Assets/GameAsset/Prefabs/UI/LaunchPage/LaunchPage#10003.prefab", 10003},
        {"LaunchPage#10003.prefab", 10003},
        {"Prefabs/UI/SplashPage#10025", 10025},
        {"Assets/Odd.dir/Form#12", 12},
        {"Assets/UI/NoHash.prefab", 0},
        {"Assets/UI/Form#abc.prefab", 0},
        {"Assets/UI/Form#.prefab", 0},
        {"Assets/UI/Form#12x.prefab", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(UGuiForm::ParseFormId(c.name), c.id) << c.name;
}

class FormBaseTest : public Testing::FormFixture {};

TEST_F(FormBaseTest, SortingOrderComesFromGroupDepthPlaceAndTheAssetsOwnOrder) {
    // Group "BottomTab" has depth 2 in the fixture.
    TestForm bar{10996, "BottomTab"};
    bar.multi = true;
    bar.canvasOrder = 5;
    AddForm(bar);
    for (int i = 0; i < 3; ++i) Open(10996);
    StepFrames(1);
    std::vector<Platform::UIForm*> forms = ui->GetUIGroup("BottomTab")->GetAllUIForms();  // top first
    ASSERT_EQ(forms.size(), 3u);
    // The values add up as 22000 for the group, 100 for each place from the bottom and 5 from the
    // asset: the top form of three has 22000 + 300 + 5 = 22305.
    const int32_t expected[] = {22305, 22205, 22105};
    for (int i = 0; i < 3; ++i) {
        auto* form = forms[i]->LogicAs<UGuiForm>();
        EXPECT_EQ(form->OriginalDepth(), 5);
        EXPECT_EQ(form->Depth(), expected[i]) << "place " << 3 - i;
    }
    // Closing the middle one moves the top one down a place.
    ui->CloseUIForm(*forms[1]);
    // No frame is stepped after the close: the form above has its new order when CloseUIForm
    // returns, 22305 less one place of 100.
    EXPECT_EQ(forms[0]->LogicAs<UGuiForm>()->Depth(), 22205);
}

// A form whose handlers write what reached them.
class DispatchForm : public UGuiForm {
public:
    // Static because the test does not construct the form itself and the handlers capture nothing.
    // A test must set it before the first input and reset it when done, as it points to the test's
    // own list.
    static inline std::vector<std::string>* calls = nullptr;
    DispatchForm() {
        RegisterClick("Confirm", [] { calls->push_back("OnClick_Confirm"); });
        RegisterClick("Locked", [] { calls->push_back("OnClick_Locked"); });
        RegisterToggle("Music", [](bool on) { calls->push_back(std::string("OnToggle_Music:") + (on ? "1" : "0")); });
        RegisterSlider("Volume", [](float v) {
            std::ostringstream s;
            s << "OnSlider_Volume:" << v;
            calls->push_back(s.str());
        });
        RegisterImageClick("Avatar", [](GameObject* clicked) {
            calls->push_back("OnClick_Avatar:" + (clicked ? clicked->Name() : std::string("none")));
        });
        RegisterImageClick("Deco", [](GameObject*) { calls->push_back("OnClick_Deco"); });
    }
};

TEST_F(FormBaseTest, BoundObjectsReachTheirHandlersByTag) {
    using namespace Platform;
    std::vector<std::string> calls;
    DispatchForm::calls = &calls;
    // The objects differ in what lets a click through or stops it: Locked has a handler but the
    // object tag 'Unclick', NoHandler a binding without a handler, Deco a handler but no raycast
    // target.
    AddCustomForm<DispatchForm>({10001}, [](GameObject& root, DispatchForm&) {
        auto& confirm = UIBuild::Widget<Button>(root, "Confirm");
        UIBuild::Widget<Image>(root, "Confirm");
        auto& locked = UIBuild::Widget<Button>(root, "Locked");
        UIBuild::Widget<Image>(root, "Locked");
        ObjectTag::Set(*locked.gameObject(), "Unclick");
        auto& nohandler = UIBuild::Widget<Button>(root, "NoHandler");
        UIBuild::Widget<Image>(root, "NoHandler");
        auto& music = UIBuild::Widget<Toggle>(root, "Music");
        UIBuild::Widget<Image>(root, "Music");
        auto& volume = UIBuild::Widget<Slider>(root, "Volume");
        auto& avatar = UIBuild::Widget<Image>(root, "Avatar");
        auto& deco = UIBuild::Widget<Image>(root, "Deco");
        deco.raycastTarget = false;
        UIBuild::Bind(root, "Confirm", confirm);
        UIBuild::Bind(root, "Locked", locked);
        UIBuild::Bind(root, "NoHandler", nohandler);
        UIBuild::Bind(root, "Music", music);
        UIBuild::Bind(root, "Volume", volume);
        UIBuild::Bind(root, "Avatar", avatar);
        UIBuild::Bind(root, "Deco", deco);
    });
    // The second callback is told the tag of a clicked object. It writes into the same list as the
    // handlers, so the list also shows that it runs before them.
    auto bag = UGUIParams::Create([] {}, [&](const std::string& tag) { calls.push_back("click:" + tag); });
    Open(10001, bag);
    StepFrames(1);
    UGuiForm* form = Form(10001);
    ASSERT_NE(form, nullptr);

    struct Case {
        const char* tag;
        enum { Click, Slide } how;
        std::vector<std::string> expected;
    };
    // The toggle and the slider go straight to their handler, without the click callback. Music
    // starts off, so one click reports 1. An empty list means that neither callback nor handler
    // was reached.
    const Case cases[] = {
        {"Confirm", Case::Click, {"click:Confirm", "OnClick_Confirm"}},
        {"Music", Case::Click, {"OnToggle_Music:1"}},
        {"Volume", Case::Slide, {"OnSlider_Volume:0.5"}},
        {"Avatar", Case::Click, {"click:Avatar", "OnClick_Avatar:Avatar"}},
        {"NoHandler", Case::Click, {"click:NoHandler"}},
        {"Locked", Case::Click, {}},
        {"Deco", Case::Click, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        calls.clear();
        GameObject* node = form->GetRef<GameObject>(c.tag);
        ASSERT_NE(node, nullptr);
        if (c.how == Case::Slide) InputRouting::SetSliderValue(node, 0.5f);
        else InputRouting::Click(node);
        EXPECT_EQ(calls, c.expected);
    }
    DispatchForm::calls = nullptr;
}

TEST_F(FormBaseTest, BindingAndLookupDiagnostics) {
    using namespace Platform;
    // Two objects share the tag Dup and the entry Empty has no object, so a single opening has to
    // report both problems.
    AddCustomForm<Testing::ProbeForm<UGuiForm>>({10001}, [](GameObject& root, Testing::ProbeForm<UGuiForm>&) {
        auto& a = UIBuild::Widget<Button>(root, "A");
        auto& b = UIBuild::Widget<Button>(root, "B");
        UIBuild::Bind(root, "Dup", a);
        UIBuild::Bind(root, "Dup", b);
        root.GetComponent<UIBindingList>()->Add("Empty", {});
    });
    // Capturing starts before Open because the binding errors are logged while the form comes up,
    // not at a later lookup.
    ScopedLogCapture capture;
    Open(10001);
    StepFrames(1);
    UGuiForm* form = Form(10001);
    ASSERT_NE(form, nullptr);
    const std::string root = form->gameObject()->Name();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, " " + root + "/Dup 有重复key "));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, " " + root + "/Empty对象为空"));
    // The first binding of a tag is the one kept.
    EXPECT_EQ(form->GetRef<GameObject>("Dup")->Name(), "A");
    EXPECT_EQ(form->GetRef<Button>("Missing"), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, root + " Missing key not find"));
}

TEST_F(FormBaseTest, FadingCloseEndsClosedAndIsAbandonedByAnotherClose) {
    AddForm({10001});
    Open(10001);
    StepFrames(1);
    UGuiForm* form = Form(10001);
    ASSERT_NE(form, nullptr);
    {
        SCOPED_TRACE("a fade closes the form once it is done");
        log.Clear();
        // Close(false) starts a fade and returns with the form still open. After 0.15 s the alpha
        // is between 0 and 1 and no close is logged; after 0.35 s in all the form is gone.
        form->Close(false);
        StepSeconds(0.15);
        EXPECT_GT(form->CanvasGroup()->alpha, 0.0f);
        EXPECT_LT(form->CanvasGroup()->alpha, 1.0f);
        EXPECT_EQ(log.Joined(), "");
        StepSeconds(0.2);
        EXPECT_EQ(log.Joined(), "10001:close");
        EXPECT_EQ(Form(10001), nullptr);
    }
    {
        SCOPED_TRACE("closed some other way and opened again before the fade ends");
        Open(10001);
        StepFrames(2);  // the pooled instance comes back
        form = Form(10001);
        ASSERT_NE(form, nullptr);
        log.Clear();
        form->Close(false);
        StepSeconds(0.1);
        // Closes the form through the framework 0.1 s into the fade. What is left of the fade must
        // not touch the instance, because the same one may come back from the pool.
        ASSERT_TRUE(ui->CloseUIForm(form->GetUIForm()->SerialId()));
        Open(10001);
        StepFrames(2);
        ASSERT_NE(Form(10001), nullptr);
        // The abandoned fade had lowered the alpha; a new opening starts opaque again.
        EXPECT_FLOAT_EQ(Form(10001)->CanvasGroup()->alpha, 1.0f);
        // One second is far longer than the fade, so a fade still running would have closed the
        // form by now.
        StepSeconds(1.0);
        EXPECT_NE(Form(10001), nullptr) << "the old fade must not close the new opening";
        EXPECT_FLOAT_EQ(Form(10001)->CanvasGroup()->alpha, 1.0f);
        EXPECT_EQ(log.Joined(), "10001:close 10001:open");
    }
    {
        SCOPED_TRACE("closed some other way while fading: the fade does not close it again");
        form = Form(10001);
        form->Close(false);
        StepSeconds(0.1);
        // Captures from before the outside close until the fade would have ended, so an attempt to
        // close the form a second time would show in the log.
        Platform::ScopedLogCapture capture;
        ASSERT_TRUE(ui->CloseUIForm(form->GetUIForm()->SerialId()));
        StepSeconds(0.5);
        EXPECT_FALSE(capture.Contains("CloseUIForm:formId:SettingUI"));
    }
}

// A tween on a closed form's nodes (alone or on a sequence) must not call back into the form
// however the form was closed; a tween on anything else goes on.
TEST_F(FormBaseTest, ClosingKillsTheTweensOnTheFormsNodes) {
    namespace Tweens = Platform::Tweens;
    struct Case {
        const char* name;
        std::function<void(UGuiForm&)> close;
    };
    const Case cases[] = {
        {"Close", [](UGuiForm& f) { f.Close(); }},
        {"a fading close", [](UGuiForm& f) { f.Close(false); }},
        {"the framework's close by serial id", [this](UGuiForm& f) { ui->CloseUIForm(f.GetUIForm()->SerialId()); }},
    };
    AddForm({10001});
    // Not a node of the form, so its tween is the control: it must complete after each kind of
    // close.
    Platform::GameObjectRef outside = GetScene().Create("Outside");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(10001);
        StepFrames(2);
        UGuiForm* form = Form(10001);
        ASSERT_NE(form, nullptr);
        GameObject* title = form->gameObject()->Find("Title").Get();
        ASSERT_NE(title, nullptr);
        std::vector<std::string> calls;
        // These tweens last 1 s and the close comes after one frame, so none has completed by
        // then. Waiting 1.5 s gives any survivor time to call back, and ends the outside tween
        // while calls, which it refers to, still exists.
        Tweens::LocalScale(*title, 2.0f, 1.0f).OnComplete([&] { calls.push_back("node"); });
        Tweens::LocalScale(*form->gameObject(), 0.5f, 1.0f).OnComplete([&] { calls.push_back("root"); });
        Platform::Sequence sequence = Tweens::NewSequence();
        // The tween belongs to a sequence here, and the sequence's own callback must stay silent
        // as well.
        sequence.Append(Tweens::LocalScale(*title, 1.0f, 1.0f)).OnComplete([&] { calls.push_back("sequence"); });
        Tweens::LocalScale(*outside.Get(), 3.0f, 1.0f).OnComplete([&] { calls.push_back("outside"); });
        StepFrames(1);
        c.close(*form);
        StepSeconds(1.5);
        EXPECT_EQ(Form(10001), nullptr);
        EXPECT_EQ(calls, std::vector<std::string>{"outside"});
        EXPECT_FALSE(Tweens::IsTweening(form->gameObject()->Ref()));
    }
}

// A child component that reports the calls its form passes on. sink is static as AddComponent
// creates the object, and it must be set before OnInit, which uses it without a check.
class RecordingChild : public Platform::Component, public IUGUIChild {
public:
    static inline Testing::EventLog* sink = nullptr;
    void OnInit() override { sink->Add("child:init"); }
    void OnOpen() override { sink->Add("child:open"); }
    void OnUpdate(float, float) override {}
    void OnClose() override { sink->Add("child:close"); }
};

TEST_F(FormBaseTest, AQueuedFormStillWaitingLetsTheClosingFormFinishItsClose) {
    RecordingChild::sink = &log;
    int barChecks = 0;
    UGuiForm::CheckBottomBar = [&] { ++barChecks; };
    AddForm({10016, "Dialog", true});
    AddForm({10096, "Dialog", true});
    AddCustomForm<Testing::ProbeForm<UGuiForm>>({10001}, [](GameObject& root, Testing::ProbeForm<UGuiForm>&) {
        // Inactive children follow the form too.
        GameObject& hidden = Platform::UIBuild::Node(root, "Hidden");
        hidden.SetActive(false);
        hidden.AddComponent<RecordingChild>();
    });
    // 10016 stays open to the end and keeps 10096 waiting. Closing 10001 therefore does not let
    // the queued form in, and the close still has to run to its end, bar check included.
    Open(10016);
    Open(10001);
    StepFrames(1);
    Open(10096);
    ASSERT_EQ(Queued(), std::vector<int32_t>{10096});
    log.Clear();
    // Reset after the openings, so that just the close is counted.
    barChecks = 0;
    Form(10001)->Close();
    EXPECT_EQ(log.Joined(), "child:close 10001:close");  // the probe writes after the base close
    EXPECT_EQ(barChecks, 1);
    EXPECT_EQ(Queued(), std::vector<int32_t>{10096});
    RecordingChild::sink = nullptr;
}

TEST_F(FormBaseTest, BackKeyRuleAndBackground) {
    AddForm({10005, "Default"});
    AddCustomForm<Testing::ProbeForm<UGuiForm>>({10001, "Dialog-0"}, [](GameObject&, Testing::ProbeForm<UGuiForm>& f) {
        f.haveBackGround = true;
    });
    AddCustomForm<Testing::ProbeForm<UGuiForm>>({10002, "Dialog-0"}, [](GameObject&, Testing::ProbeForm<UGuiForm>& f) {
        // Read this flag against its name: true makes IsAndroid_CanClose return false.
        f.m_isAndroidClose = true;
    });
    Open(10005);
    Open(10001);
    StepFrames(1);
    EXPECT_FALSE(Form(10005)->IsAndroid_CanClose());
    EXPECT_TRUE(Form(10001)->IsAndroid_CanClose());
    // The background is an Image on the form's own root, with alpha 240 / 255, about 0.94. The
    // pointer is kept to follow it while another form covers this one.
    auto* bg = Form(10001)->gameObject()->GetComponent<Platform::Image>();
    ASSERT_NE(bg, nullptr);
    EXPECT_NEAR(bg->GetColor().a, 240.0f / 255.0f, 1e-6f);
    EXPECT_TRUE(bg->Enabled());
    Open(10002);
    StepFrames(1);
    EXPECT_FALSE(Form(10002)->IsAndroid_CanClose());
    EXPECT_FALSE(bg->Enabled()) << "a covered form hides its background";
    Form(10002)->Close();
    // No frame is stepped: closing the upper form brings the background back within the call.
    EXPECT_TRUE(bg->Enabled());
}

TEST_F(FormBaseTest, GroupQuestions) {
    AddForm({10005, "Default"});
    AddForm({10001, "Dialog"});
    AddForm({10002, "Dialog"});
    // With no form open the main-form question is already answered yes, but the bar is refused
    // until 10005 is up.
    EXPECT_TRUE(UIHelper::IsMainForm());
    EXPECT_FALSE(UIHelper::CanShowBottomFunctionBar());
    Open(10005);
    EXPECT_FALSE(UIHelper::IsMainForm()) << "a form still loading, in any group";
    StepFrames(1);
    EXPECT_TRUE(UIHelper::IsMainForm());
    EXPECT_TRUE(UIHelper::CanShowBottomFunctionBar());
    Open(10001);
    Open(10002);
    StepFrames(1);
    EXPECT_FALSE(UIHelper::IsMainForm());
    std::vector<UGuiForm*> dialogs = UIHelper::GetCurrentOpenUIForm("Dialog");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0], Form(10002)) << "top first";
    EXPECT_EQ(dialogs[1], Form(10001));
    EXPECT_TRUE(UIHelper::GetCurrentOpenUIForm("NoSuchGroup").empty());
    EXPECT_FLOAT_EQ(UIHelper::ScreenUIWidth(), static_cast<float>(GetHost().Device().screenWidth));
    EXPECT_FLOAT_EQ(UIHelper::ScreenUIHeight(), static_cast<float>(GetHost().Device().screenHeight));
}

TEST_F(FormBaseTest, FormsFromBuiltInResourcesAreNotListed) {
    const std::string path = "Prefabs/UI/TestSplash#10025";
    Platform::PrefabRegistry::Register(path, [](GameObject& root) { root.AddComponent<Testing::ProbeForm<UGuiForm>>(); });
    // This way of opening goes past the group's list: the form comes back at once, already opened
    // without a frame stepped, with serial id 0, while the group counts no forms and Shown() is
    // empty. The type 10025 comes from the part after '#' in the path.
    UGuiForm* form = UIComponentExtend::OpenUIInResources(*ui, path, "Loading");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetUIForm()->SerialId(), 0);
    EXPECT_EQ(static_cast<int32_t>(form->UIType()), 10025);
    EXPECT_EQ(log.Joined(), "10025:open");
    EXPECT_EQ(ui->GetUIGroup("Loading")->UIFormCount(), 0);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(UIComponentExtend::OpenUIInResources(*ui, path, "NoSuchGroup"), nullptr);
    // The registry is shared by the tests of this process, so the prefab is taken out again.
    Platform::PrefabRegistry::Unregister(path);
}

}  // namespace
}  // namespace QXGame
