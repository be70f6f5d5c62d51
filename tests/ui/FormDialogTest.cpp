// The two dialog bases on virtual time: the pop by scale and the slide from below.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/FormTestFixture.h"
#include "ui/FeedbackUI.h"
#include "platform/ui/InputRouting.h"
#include "platform/ui/RectTransform.h"
#include "ui/UGUIParams.h"
#include "ui/UIHelper.h"

namespace QXGame {
namespace {

using Platform::GameObject;
using Testing::TestForm;

class FormDialogTest : public Testing::FormFixture {
protected:
    GameObject* Panel(int32_t id) { return Form(id) ? Form(id)->gameObject()->Find("panel").Get() : nullptr; }
    // Expects the form to be open, unlike Panel, which gives null for a form that is not there. A
    // missing raycaster counts as off.
    bool RaycasterOn(int32_t id) {
        auto* r = Form(id)->gameObject()->GetComponent<Platform::GraphicRaycaster>();
        return r && r->Enabled();
    }
};

TEST_F(FormDialogTest, ScaleDialogPopsOpenThenRunsTheOpenCallback) {
    AddCustomForm<Testing::ProbeForm<ScaleDialog>>(
        {10001, "Dialog", false, false, UIFormBase::ScaleDialog},
        [](GameObject& root, Testing::ProbeForm<ScaleDialog>& f) {
            Testing::FormFixture::BuildBody(root, 0, true);
            Platform::UIBuild::Widget<Platform::ScrollRect>(root, "panel/List");
            f.panel = root.Find("panel");
        });
    int opened = 0;
    Open(10001, UGUIParams::Create([&] { ++opened; }, [] {}));
    StepFrames(1);
    UGuiForm* form = Form(10001);
    ASSERT_NE(form, nullptr);
    auto* list = form->gameObject()->Find("panel/List")->GetComponent<Platform::ScrollRect>();
    // The frame it arrives in has moved the pop by one frame already.
    EXPECT_FALSE(form->UIAnimationFinish());
    // Input and scrolling are held off while the panel pops; both come back at its end, when the
    // open callback runs.
    EXPECT_FALSE(RaycasterOn(10001));
    EXPECT_FALSE(list->Enabled());
    EXPECT_GT(Panel(10001)->LocalScale().x, 0.6f);
    EXPECT_EQ(opened, 0);

    // At 60 frames a second the pop has now run one frame. Ten more make 11, about 0.183 s, so the
    // 0.2 s are not over; two further frames make 13, about 0.217 s, and they are.
    StepSeconds(0.2 - 2.0 / 60.0);
    EXPECT_FALSE(form->UIAnimationFinish()) << "0.2 s have not passed";
    StepFrames(2);
    EXPECT_TRUE(form->UIAnimationFinish());
    EXPECT_TRUE(RaycasterOn(10001));
    EXPECT_TRUE(list->Enabled());
    EXPECT_EQ(Panel(10001)->LocalScale(), Platform::Vec3::One());
    EXPECT_EQ(opened, 1);

    // A reused instance pops again, but its scroll views are not held any more.
    form->Close();
    StepSeconds(0.2);
    Open(10001);
    StepFrames(2);
    ASSERT_NE(Form(10001), nullptr);
    EXPECT_FALSE(Form(10001)->UIAnimationFinish());
    // The scroll view is on although the pop is unfinished. list still points to the right object
    // because the closed instance is reused, not rebuilt.
    EXPECT_TRUE(list->Enabled());
}

TEST_F(FormDialogTest, ScaleDialogClosesOncePerOpening) {
    AddForm({10001, "Dialog", false, false, UIFormBase::ScaleDialog});
    int closed = 0;
    Open(10001, UGUIParams::Create([&] { ++closed; }));
    StepSeconds(0.3);
    UGuiForm* form = Form(10001);
    ASSERT_NE(form, nullptr);
    log.Clear();
    // Close starts a shrink, and the form is closed at its end. A second Close during the shrink
    // must neither close twice nor run the callback twice: one log entry and a count of 1.
    form->Close();
    StepFrames(2);
    EXPECT_LT(Panel(10001)->LocalScale().x, 1.0f);
    form->Close();  // during the shrink: ignored
    EXPECT_FALSE(RaycasterOn(10001));
    StepSeconds(0.1);
    EXPECT_EQ(Form(10001), nullptr);
    EXPECT_EQ(log.Joined(), "10001:close");
    EXPECT_EQ(closed, 1);
    StepSeconds(0.5);
    EXPECT_EQ(log.Joined(), "10001:close");

    // The next opening can be closed again.
    Open(10001);
    // Repeated closes are ignored within one opening; the next opening has to lift that, or this
    // form could not be closed any more.
    StepSeconds(0.3);
    ASSERT_NE(Form(10001), nullptr);
    Form(10001)->Close();
    StepSeconds(0.15);
    EXPECT_EQ(Form(10001), nullptr);
}

// A late close (a reward fly ending after its dialog had gone) reaches the closed instance; the
// instance opened again from the cache must still close. It used to stay up for good, with every
// close ignored.
TEST_F(FormDialogTest, AScaleDialogClosedWhileItWasClosedStillClosesAtItsNextOpening) {
    AddForm({10001, "Dialog", false, false, UIFormBase::ScaleDialog});
    Open(10001);
    StepSeconds(0.3);
    UGuiForm* form = Form(10001);
    ASSERT_NE(form, nullptr);
    form->Close();
    StepSeconds(0.3);
    ASSERT_EQ(Form(10001), nullptr);
    // The pointer is still good, as the closed instance stays in the cache. This call must leave
    // nothing behind that would make the next opening ignore its own Close or keep its raycaster
    // off.
    form->Close();  // the late one
    StepSeconds(0.3);

    Open(10001);
    StepSeconds(0.3);
    ASSERT_EQ(Form(10001), form) << "the cached instance opens again";
    EXPECT_TRUE(RaycasterOn(10001));
    form->Close();
    StepSeconds(0.3);
    EXPECT_EQ(Form(10001), nullptr);
}

TEST_F(FormDialogTest, PopUpDialogSlidesInAndOut) {
    AddForm({11000, "Dialog", false, false, UIFormBase::PopUpDialog});
    int opened = 0;
    Open(11000, UGUIParams::Create([&] { ++opened; }, [] {}));
    StepFrames(1);
    UGuiForm* form = Form(11000);
    ASSERT_NE(form, nullptr);
    GameObject* panel = Panel(11000);
    auto* mask = form->gameObject()->Find("maskBg")->GetComponent<Platform::Image>();
    // Unlike the scale dialog, this one takes input while it is still moving.
    EXPECT_TRUE(RaycasterOn(11000)) << "on at once";
    EXPECT_FALSE(form->UIAnimationFinish());
    // The panel starts below its resting place at y = 0 and slides up while the mask fades in
    // towards the template's 0.5.
    EXPECT_LT(Platform::GetAnchoredPosition(*panel).y, 0.0f);
    EXPECT_LT(mask->Alpha(), 0.5f);
    StepSeconds(0.2);
    EXPECT_TRUE(form->UIAnimationFinish());
    EXPECT_EQ(Platform::GetAnchoredPosition(*panel), (Platform::Vec2{0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(mask->Alpha(), 0.5f) << "the mask's alpha on the template";
    EXPECT_FLOAT_EQ(panel->GetComponent<Platform::CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(opened, 1);

    log.Clear();
    form->Close();
    // Input goes off in the call itself; the slide down then takes 0.1 s, and one frame more lets
    // the close happen.
    EXPECT_FALSE(RaycasterOn(11000));
    StepSeconds(0.1 + 1.0 / 60.0);
    EXPECT_EQ(Form(11000), nullptr);
    EXPECT_EQ(log.Joined(), "11000:close");
    // The panel pointer outlives the close because the instance is kept. The slide ends at y =
    // -400.
    EXPECT_FLOAT_EQ(Platform::GetAnchoredPosition(*panel).y, -400.0f);
}

TEST_F(FormDialogTest, PopUpDialogWithoutPanelOpensStillAndOnlyClosesWithoutAnimation) {
    AddCustomForm<Testing::ProbeForm<PopUpDialog>>({11000, "Dialog", false, false, UIFormBase::PopUpDialog},
                                                   [](GameObject&, Testing::ProbeForm<PopUpDialog>&) {});
    Platform::ScopedLogCapture capture;
    Open(11000);
    StepFrames(1);
    auto* form = dynamic_cast<PopUpDialog*>(Form(11000));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "panel in AndroidExitUI is Null"));
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "maskBg in AndroidExitUI is Null"));
    // The animated close needs the panel that this form lacks, so the form is still there after
    // 0.5 s. CloseWithAnim(false) skips the animation and closes within the call.
    form->Close();
    StepSeconds(0.5);
    EXPECT_NE(Form(11000), nullptr);
    form->CloseWithAnim(false);
    EXPECT_EQ(Form(11000), nullptr);
}

TEST_F(FormDialogTest, FeedbackConfirmEmptiesBothInputsAndCloses) {
    TestForm feedback{FeedbackUIAssetId, "Dialog", false, false, UIFormBase::ScaleDialog};
    // registered is off because the template comes from FeedbackUI::RegisterTemplate below, so the
    // real dialog is opened and not a fixture form.
    feedback.registered = false;
    feedback.path = std::string(FeedbackUI::AssetPath);
    AddForm(feedback);
    FeedbackUI::RegisterTemplate();
    UIComponentExtend::OpenUIForm(*ui, FeedbackUIAssetId);
    StepSeconds(0.3);
    auto* form = dynamic_cast<FeedbackUI*>(Form(FeedbackUIAssetId));
    ASSERT_NE(form, nullptr);
    Platform::InputRouting::SubmitText(form->emailField->gameObject(), "mia@example.invalid");
    Platform::InputRouting::SubmitText(form->problemsField->gameObject(), "the stage lights flicker");
    // Makes sure the texts arrived; otherwise the empty fields after the click would prove
    // nothing.
    ASSERT_EQ(form->emailField->GetText(), "mia@example.invalid");
    EXPECT_TRUE(Platform::InputRouting::Click(form->gameObject()->Find("panel/Confirm")));
    // The fields are emptied within the click, before the closing animation has run.
    EXPECT_EQ(form->emailField->GetText(), "");
    EXPECT_EQ(form->problemsField->GetText(), "");
    StepSeconds(0.15);
    EXPECT_EQ(Form(FeedbackUIAssetId), nullptr);
    // The template would otherwise stay registered for later tests in this process.
    FormTemplates::Unregister(FeedbackUIAssetId);
}

}  // namespace
}  // namespace QXGame
